#include "CachedCourtRows.h"

#include "data/ReadSnapshot.h"

namespace {

// A document of distinct numbers would otherwise keep every answer to its
// end (about a kilobyte each); past this many it starts again, and the rows
// behind it answer the numbers that come again.
constexpr qsizetype RememberedAnswersLimit = 10000;

// A code or a division may hold any character, so the key keeps their
// lengths; "no division" and an empty division stay apart.
QString keyOf(const QString &code, const std::optional<QString> &division)
{
    QString key = QString::number(code.size()) + QLatin1Char(':') + code;
    if (division)
        key += QLatin1Char(':') + *division;
    return key;
}

} // namespace

CourtRows::Answer CachedCourtRows::lookUp(const QString &code, const std::optional<QString> &division)
{
    const QString key = keyOf(code, division);
    const auto known = m_answers.constFind(key);
    if (known != m_answers.cend())
        return *known;
    const Answer answer = [&] {
        const ReadSnapshot snapshot(m_connection);
        return m_source().lookUp(code, division);
    }();
    if (m_answers.size() >= RememberedAnswersLimit)
        m_answers.clear();
    return *m_answers.insert(key, answer);
}

std::optional<QString> CachedCourtRows::courtOnlyName(const QString &code)
{
    const auto known = m_courtOnlyNames.constFind(code);
    if (known != m_courtOnlyNames.cend())
        return *known;
    const std::optional<QString> name = [&] {
        const ReadSnapshot snapshot(m_connection);
        return m_source().courtOnlyName(code);
    }();
    if (m_courtOnlyNames.size() >= RememberedAnswersLimit)
        m_courtOnlyNames.clear();
    return *m_courtOnlyNames.insert(code, name);
}
