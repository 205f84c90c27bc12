#include "PdfDocument.h"

#include "documents/DocumentError.h"

#include <poppler-qt6.h>

#include <QRectF>
#include <QVariant>

#include <mutex>

namespace {

// Poppler writes its complaints in English to standard error; they are
// gathered here instead, for the reading on this thread to weigh them.
thread_local QStringList *popplerComplaints = nullptr;

void gatherComplaint(const QString &message, const QVariant &)
{
    if (popplerComplaints)
        popplerComplaints->append(message);
}

class PopplerComplaints
{
public:
    PopplerComplaints()
    {
        static std::once_flag installed;
        std::call_once(installed, [] { Poppler::setDebugErrorFunction(gatherComplaint, QVariant()); });
        popplerComplaints = &m_complaints;
    }
    ~PopplerComplaints() { popplerComplaints = nullptr; }

    PopplerComplaints(const PopplerComplaints &) = delete;
    PopplerComplaints &operator=(const PopplerComplaints &) = delete;

    // Whether poppler complained since the last call.
    bool any() { return !std::exchange(m_complaints, {}).isEmpty(); }

private:
    QStringList m_complaints;
};

} // namespace

bool readPdfDocument(const QString &path, const TextSink &sink)
{
    PopplerComplaints complaints;
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document)
        throw DocumentError(QStringLiteral("PDF повреждён или не читается"));
    if (document->isLocked())
        throw DocumentError(QStringLiteral("PDF защищён паролем; снимите защиту и откройте его снова"));
    complaints.any();

    const int pages = document->numPages();
    bool anyText = false;
    for (int i = 0; i < pages; ++i) {
        const std::unique_ptr<Poppler::Page> page = document->page(i);
        const QString text = page ? page->text(QRectF()) : QString();
        // A page poppler could not build, or whose text it lost on the way,
        // must not pass for a page without numbers.
        if (!page || (text.trimmed().isEmpty() && complaints.any()))
            throw DocumentError(QStringLiteral("PDF повреждён: страница %1 из %2 не читается").arg(i + 1).arg(pages));
        complaints.any();
        anyText = anyText || !text.trimmed().isEmpty();
        if (!sink.take({text, QStringLiteral("стр. %1").arg(i + 1)}))
            return false;
        if (sink.progress)
            sink.progress(i + 1, pages);
    }
    if (!anyText && pages > 0)
        throw DocumentError(QStringLiteral("в PDF нет текста: похоже, это скан; распознайте текст (OCR) и откройте файл снова"));
    return true;
}
