#include "CachedCourtRows.h"

#include "data/ReadSnapshot.h"

namespace {

// A document of distinct numbers would otherwise keep every answer to its
// end (about a kilobyte each); past this many it starts again, and the rows
// behind it answer the numbers that come again.
constexpr qsizetype RememberedAnswersLimit = 10000;
// Numbers asked once are known by a hash alone, some sixteen bytes each.
constexpr qsizetype AskedOnceLimit = 100000;

} // namespace

size_t qHash(const CachedCourtRows::AnswerKey &key, size_t seed)
{
    return key.division ? qHashMulti(seed, key.code, *key.division) : qHashMulti(seed, key.code);
}

CourtRows::Answer CachedCourtRows::lookUp(const QString &code, const std::optional<QString> &division)
{
    const AnswerKey key{code, division};
    const auto known = m_answers.constFind(key);
    if (known != m_answers.cend())
        return *known;
    const Answer answer = [&] {
        const ReadSnapshot snapshot(m_connection);
        return m_source().lookUp(code, division);
    }();
    // Most numbers of a list of cases come once, and keeping each answer
    // crowded the file's pages out of the processor's caches: an answer is
    // kept when its number comes a second time. A hash shared by two numbers
    // only keeps one answer early.
    if (m_askedOnce.size() >= AskedOnceLimit)
        m_askedOnce.clear();
    const size_t hash = qHash(key, 0);
    if (!m_askedOnce.contains(hash)) {
        m_askedOnce.insert(hash);
        return answer;
    }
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
