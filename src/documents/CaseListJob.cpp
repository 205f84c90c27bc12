/*
 * Runs the job's reading on a worker thread: start() spawns a QThread that calls run(), which
 * opens a read-only database connection of its own and feeds each file, then the pasted text,
 * through one CaseExtractor into a local CaseList. Progress, per-document failures and the
 * finished list go back as signals queued to the job's own thread. cancel() only sets an atomic
 * flag that the sink checks after every piece. The destructor therefore cancels first and then
 * waits for the thread before deleting it.
 */
#include "CaseListJob.h"

#include "data/DatabaseError.h"
#include "decoder/DmDLLUnit.h"
#include "documents/CaseExtractor.h"
#include "documents/DocumentError.h"
#include "documents/DocumentReader.h"
#include "documents/PlainText.h"

#include <QFileInfo>
#include <QThread>

#include <functional>
#include <new>

CaseListJob::CaseListJob(const QString &databasePath, const QStringList &files, const QString &pastedText, QObject *parent)
    : QObject(parent)
    , m_databasePath(databasePath)
    , m_files(files)
    , m_pastedText(pastedText)
{
}

CaseListJob::~CaseListJob()
{
    // Cancelling before waiting makes the worker stop at its next piece instead of reading the
    // remaining files while the owner blocks.
    cancel();
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void CaseListJob::start()
{
    // The lambda captures this, so the job must outlive the thread; the wait in the destructor
    // keeps that rule.
    m_thread = QThread::create([this] { run(); });
    m_thread->start();
}

void CaseListJob::cancel()
{
    m_cancelled = true;
}

void CaseListJob::report(int permille)
{
    // A sheet of 100 000 cells would otherwise queue as many repaints.
    if (permille == m_reportedPermille)
        return;
    m_reportedPermille = permille;
    // With this as context, the lambda runs on the job's own thread, so progressed() is emitted
    // there and not on the worker.
    QMetaObject::invokeMethod(
        this, [this, permille] { emit progressed(permille); }, Qt::QueuedConnection);
}

void CaseListJob::run()
{
    CaseList list;
    const auto fail = [this](const QString &line) {
        QMetaObject::invokeMethod(
            this, [this, line] { emit failed(line); }, Qt::QueuedConnection);
    };
    try {
        TDMDLL decoder;
        decoder.UniConnection1->setDatabasePath(m_databasePath);
        decoder.UniConnection1->setAccess(DatabaseConnection::Access::ReadOnly);
        decoder.UniConnection1->connectToDatabase();
        CaseExtractor extractor(decoder);

        // Pasted text counts as one more part; for example, 3 files and pasted text give 4 parts
        // of 250 permille each.
        const qsizetype parts = m_files.size() + (m_pastedText.isEmpty() ? 0 : 1);
        qsizetype part = 0;
        // Each document gets fresh extractor state through startDocument() and a sink whose take()
        // adds every found case under this document's name. take() returns false once cancel() has
        // been called, which stops the reader.
        const auto sink = [&](const QString &name) {
            extractor.startDocument();
            return TextSink{[&, name](const TextPiece &piece) {
                                extractor.extract(piece, [&](const ExtractedCase &found) { list.add(found, name); });
                                return !m_cancelled;
                            },
                            [&](qint64 done, qint64 total) {
                                // Progress within a part is scaled into the whole: halfway through
                                // part 1 of 4 gives 1000 * (1 + 0.5) / 4 = 375.
                                const double withinPart = total > 0 ? double(done) / double(total) : 0.0;
                                report(int(1000 * (double(part) + withinPart) / double(parts)));
                            },
                            [&fail, name](const QString &notice) { fail(name + QStringLiteral(": ") + notice); }};
        };
        // A DocumentError or an out-of-memory error is reported under the document's name, and the
        // loop goes on with the next document. Only DatabaseError reaches the outer handler.
        const auto readReporting = [&](const QString &name, const std::function<void(const TextSink &)> &read) {
            try {
                read(sink(name));
            } catch (const DocumentError &error) {
                fail(name + QStringLiteral(": ") + error.message());
            } catch (const std::bad_alloc &) {
                // The numbers read before the memory ran out stay in the list.
                fail(name + QStringLiteral(": ") + outOfMemoryMessage());
            }
        };
        // The progress lambda reads part by reference, so part must advance in this loop for the
        // arithmetic to hold.
        for (; part < m_files.size() && !m_cancelled; ++part) {
            const QString &file = m_files.at(part);
            readReporting(QFileInfo(file).fileName(), [&](const TextSink &fileSink) { readDocument(file, fileSink); });
        }
        // The pasted text is read with part equal to m_files.size(), which is the last slot.
        if (!m_pastedText.isEmpty() && !m_cancelled)
            readReporting(CaseList::PastedTextName, [&](const TextSink &pastedSink) { readTextLines(m_pastedText, pastedSink); });
    } catch (const DatabaseError &error) {
        // A database failure skips the remaining documents, but finished() is still posted below
        // with whatever was gathered.
        fail(QStringLiteral("База данных: ") + error.message());
    }
    // The flag is read once, so finished() carries one consistent value even if cancel() comes
    // later.
    const bool cancelled = m_cancelled;
    // The list is moved into the queued lambda and is delivered even after failures.
    QMetaObject::invokeMethod(
        this, [this, list = std::move(list), cancelled] { emit finished(list, cancelled); }, Qt::QueuedConnection);
}
