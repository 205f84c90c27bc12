#include "CaseNumberFinder.h"

#include "decoder/CaseNumberInput.h"
#include "decoder/CaseYear.h"
#include "decoder/LetterReading.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <numeric>

namespace {

// "_" stands for "/" in web addresses, a backslash in hurried typing.
bool isSlash(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'/' || u == u'\\' || u == u'_' || u == 0x2215 || u == 0x2044 || u == 0xFF0F;
}

// Unicode white space, so no-break and narrow no-break spaces from documents count too.
bool isBlank(QChar c)
{
    return c.isSpace();
}

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber();
}

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == 0x2028 || u == 0x2029;
}

// Soft hyphens, zero-width spaces and joiners, direction marks: characters
// that show nothing, copied along from web pages and Word. The length of the
// one at i, in UTF-16 units; 0 when there is none.
qsizetype invisibleLength(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    // Latin and Cyrillic, most of every text, hold none but the soft hyphen.
    if (c.unicode() < 0x0600)
        return c.unicode() == 0x00AD ? 1 : 0;
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return QChar::category(QChar::surrogateToUcs4(c, text[i + 1])) == QChar::Other_Format ? 2 : 0;
    return c.category() == QChar::Other_Format ? 1 : 0;
}

// The searched text without its invisible characters, which may stand even
// inside a court code's digits, and where each remaining character stood.
// Most texts hold none, and are searched as they are.
class VisibleText
{
public:
    explicit VisibleText(QStringView original)
        : m_text(original)
    {
        qsizetype i = 0;
        while (i < original.size() && invisibleLength(original, i) == 0)
            ++i;
        if (i == original.size())
            return;
        m_visible = original.first(i).toString();
        m_visible.reserve(original.size());
        m_positions.resize(i);
        std::iota(m_positions.begin(), m_positions.end(), qsizetype(0));
        while (i < original.size()) {
            if (const qsizetype invisible = invisibleLength(original, i)) {
                i += invisible;
                continue;
            }
            m_visible += original[i];
            m_positions << i;
            ++i;
        }
        m_text = m_visible;
    }
    // The view points into the visible copy.
    VisibleText(const VisibleText &) = delete;
    VisibleText &operator=(const VisibleText &) = delete;

    QStringView text() const { return m_text; }

    // Whether something invisible stood just before the character at i: it parts words as a blank does.
    bool invisibleBefore(qsizetype i) const
    {
        return !m_positions.isEmpty() && i > 0 && i < m_positions.size() && m_positions[i] != m_positions[i - 1] + 1;
    }

    // A found number's place in the original text, from its first to its last visible character.
    void placeInOriginal(FoundCaseNumber &found) const
    {
        if (m_positions.isEmpty())
            return;
        const qsizetype start = m_positions[found.position];
        const qsizetype end = m_positions[found.position + found.length - 1] + 1;
        found.position = start;
        found.length = end - start;
    }

private:
    QStringView m_text;
    QString m_visible;
    QList<qsizetype> m_positions;
};

struct Match
{
    QString text;
    qsizetype end = 0;
};

// A court code found in the text. Its text is made only once the whole
// number is there, so the near misses of a long text cost no allocation.
struct CodeMatch
{
    std::array<char16_t, 4> letters{};
    int size = 0;
    QString asStored; // a database's code, as the database writes it
    qsizetype end = 0;
    bool appeal = false;
    // "А 40", "А-40": a blank or dash typed between the letter and the digits.
    bool parted = false;

    QString text() const { return size == 0 ? asStored : QString(reinterpret_cast<const QChar *>(letters.data()), size); }
};

using CodeDigits = std::array<char16_t, 2>;

// Words after which a case number is what follows: "Дело № …", "по делу …",
// "номер дела …", "N …", "No. …". Compared as the court code's letters are.
const QString CaseNumberWords[] = {QStringLiteral("ДЕЛО"), QStringLiteral("ДЕЛА"), QStringLiteral("ДЕЛУ")};

} // namespace

// A cursor over the searched text; every step reads forward only, so no
// attempt costs more than the run of characters it looks at.
struct CaseNumberFinder::Scanner
{
    QStringView text;
    const QHash<QChar, QList<DatabaseCode>> &extraCodes;
    const VisibleText *visible = nullptr;
    // Codes and years repeat from number to number; a search for all of a
    // text's numbers keeps one copy of each instead of one per number.
    QSet<QString> *sharedTexts = nullptr;
    // Asked of the clock once per search, and only when a number is found.
    mutable int currentYear = 0;

    QString shared(const QString &repeatingText) const
    {
        if (!sharedTexts)
            return repeatingText;
        const auto known = sharedTexts->constFind(repeatingText);
        return known != sharedTexts->cend() ? *known : *sharedTexts->insert(repeatingText);
    }

    QChar at(qsizetype i) const { return i < text.size() ? text[i] : QChar(); }

    QChar letterAt(qsizetype i) const { return readLetter(at(i)); }

    bool startsWord(qsizetype i) const { return i == 0 || !isWordCharacter(text[i - 1]) || (visible && visible->invisibleBefore(i)); }

    // "NА40-…", "NoА40-…": the number sign's letters typed without a blank.
    bool startsWordOrFollowsNumberSign(qsizetype i) const
    {
        if (startsWord(i))
            return true;
        if (text[i - 1] == u'N')
            return startsWord(i - 1);
        return i >= 2 && text[i - 1] == u'o' && text[i - 2] == u'N' && startsWord(i - 2);
    }

    bool endsWord(qsizetype i) const { return i >= text.size() || !isWordCharacter(text[i]); }

    qsizetype skipBlanks(qsizetype i) const
    {
        while (i < text.size() && isBlank(text[i]))
            ++i;
        return i;
    }

    qsizetype digitsEnd(qsizetype i) const
    {
        while (i < text.size() && isDigit(text[i]))
            ++i;
        return i;
    }

    // A dash with any blanks around it; the position after them, or -1.
    qsizetype spacedDash(qsizetype i) const
    {
        i = skipBlanks(i);
        if (!readsAsDash(at(i)))
            return -1;
        return skipBlanks(i + 1);
    }

    // A slash with any blanks around it; the position after them, or -1.
    qsizetype spacedSlash(qsizetype i) const
    {
        i = skipBlanks(i);
        if (!isSlash(at(i)))
            return -1;
        return skipBlanks(i + 1);
    }

    std::optional<CodeDigits> twoCodeDigits(qsizetype i) const
    {
        const auto first = readCodeDigit(at(i));
        const auto second = readCodeDigit(at(i + 1));
        if (!first || !second)
            return std::nullopt;
        return CodeDigits{first->unicode(), second->unicode()};
    }

    // A court code's letter at i and its two digits: "А40", and "А 40", "А-40"
    // with one blank or dash typed inside after a capital. Whether the text
    // around allows the parted form is asked once the whole number is there.
    std::optional<CodeMatch> letterAndTwoDigits(qsizetype i, char16_t letter) const
    {
        const QChar between = at(i + 1);
        const bool parted = isCapitalLetter(at(i)) && (isBlank(between) || readsAsDash(between)) && isDigit(at(i + 2));
        const qsizetype d = parted ? i + 2 : i + 1;
        const auto digits = twoCodeDigits(d);
        if (!digits || !endsWord(d + 2))
            return std::nullopt;
        CodeMatch match{{letter, (*digits)[0], (*digits)[1]}, 3, {}, d + 2};
        match.parted = parted;
        return match;
    }

    // "А40" (first instance), "17АП" (appeal), "Ф05" (cassation), "С01",
    // "СИП", in any of the ways people and web addresses write them.
    std::optional<CodeMatch> courtCode(qsizetype i) const
    {
        const QChar first = letterAt(i);
        if (first == u'А') {
            if (auto match = letterAndTwoDigits(i, u'А'))
                return match;
        }
        if (isDigit(at(i))) {
            // Appeal courts are numbered with two digits; "9АП" is the ninth.
            const bool twoDigits = isDigit(at(i + 1));
            const qsizetype a = twoDigits ? i + 2 : i + 1;
            if (letterAt(a) == u'А' && letterAt(a + 1) == u'П' && endsWord(a + 2)) {
                const char16_t tens = twoDigits ? at(i).unicode() : u'0';
                return CodeMatch{{tens, at(a - 1).unicode(), u'А', u'П'}, 4, {}, a + 2, true};
            }
        }
        if (first == u'Ф') {
            if (auto match = letterAndTwoDigits(i, u'Ф'))
                return match;
        }
        if (first == u'С') {
            if (const auto digits = twoCodeDigits(i + 1); digits && *digits == CodeDigits{u'0', u'1'} && endsWord(i + 3))
                return CodeMatch{{u'С', u'0', u'1'}, 3, {}, i + 3};
            if (letterAt(i + 1) == u'И' && letterAt(i + 2) == u'П' && endsWord(i + 3))
                return CodeMatch{{u'С', u'И', u'П'}, 3, {}, i + 3};
        }
        return databaseCode(i);
    }

    // Codes of other shapes that the reference database holds; the longest wins.
    std::optional<CodeMatch> databaseCode(qsizetype i) const
    {
        const auto candidates = extraCodes.constFind(letterAt(i));
        if (candidates == extraCodes.cend())
            return std::nullopt;
        std::optional<CodeMatch> best;
        for (const DatabaseCode &code : *candidates) {
            const qsizetype size = code.folded.size();
            if (i + size > text.size() || (best && best->end - i >= size))
                continue;
            qsizetype k = 0;
            while (k < size && letterAt(i + k) == code.folded[k])
                ++k;
            if (k == size && endsWord(i + k))
                best = CodeMatch{{}, 0, code.asStored, i + k};
        }
        return best;
    }

    // Two or four digits, and no digit after them.
    std::optional<Match> year(qsizetype i) const
    {
        const qsizetype end = digitsEnd(i);
        if (end - i != 2 && end - i != 4)
            return std::nullopt;
        return Match{text.mid(i, end - i).toString(), end};
    }

    // Whether the text says a case number follows at i: "Дело № ", "по делу ",
    // "N", "No.", with any blanks, dots and colons in between.
    bool followsCaseNumberWord(qsizetype i) const
    {
        while (i > 0 && (isBlank(text[i - 1]) || text[i - 1] == u'.' || text[i - 1] == u':'))
            --i;
        if (i > 0 && text[i - 1] == u'№')
            return true;
        qsizetype wordStart = i;
        while (wordStart > 0 && isWordCharacter(text[wordStart - 1]))
            --wordStart;
        const QStringView word = text.mid(wordStart, i - wordStart);
        if (word == u"N" || word == u"No")
            return true;
        if (word.size() != 4)
            return false;
        const QString read = readLetters(word);
        return std::find(std::begin(CaseNumberWords), std::end(CaseNumberWords), read) != std::end(CaseNumberWords);
    }

    // Whether the line from start to end holds nothing else but blanks.
    bool aloneOnItsLine(qsizetype start, qsizetype end) const
    {
        while (start > 0 && isBlank(text[start - 1]) && !isLineBreak(text[start - 1]))
            --start;
        while (end < text.size() && isBlank(text[end]) && !isLineBreak(text[end]))
            ++end;
        return (start == 0 || isLineBreak(text[start - 1])) && (end == text.size() || isLineBreak(text[end]));
    }

    // A segment after the year: digits ("503" of "503A"), and for the
    // division, the first of them, a letter if one ends it ("12А"), kept as
    // typed, since the reference names divisions that way. -1 when there is none.
    qsizetype tailSegmentEnd(qsizetype i, bool division) const
    {
        const qsizetype digits = digitsEnd(i);
        if (digits == i)
            return -1;
        return division && at(digits).isLetter() && endsWord(digits + 1) ? digits + 1 : digits;
    }

    std::optional<FoundCaseNumber> arbitration(qsizetype start) const
    {
        const auto code = courtCode(start);
        if (!code)
            return std::nullopt;
        const qsizetype afterDash = spacedDash(code->end);
        if (afterDash < 0)
            return std::nullopt;
        if (code->appeal && letterAt(afterDash) == u'А')
            return appealOfFirstInstance(start, code->text(), afterDash);

        const qsizetype serialStart = afterComposition(afterDash);
        const qsizetype serialEnd = digitsEnd(serialStart);
        if (serialEnd == serialStart)
            return std::nullopt;
        const qsizetype yearStart = spacedSlash(serialEnd);
        if (yearStart < 0)
            return std::nullopt;
        const auto yearMatch = year(yearStart);
        if (!yearMatch)
            return std::nullopt;

        // The old division tail "-101-503", "- 12А - 5"; "-ГК", "/з.8", "(2)" are not part of the number.
        QString tail;
        qsizetype end = yearMatch->end;
        for (;;) {
            const qsizetype segmentStart = spacedDash(end);
            const qsizetype segmentEnd = segmentStart < 0 ? -1 : tailSegmentEnd(segmentStart, tail.isEmpty());
            if (segmentEnd < 0)
                break;
            tail += QLatin1Char('-');
            tail += text.mid(segmentStart, segmentEnd - segmentStart);
            end = segmentEnd;
        }
        // A lone capital "А" or "A" is a word too: "Решение отменено. А 33-1234/2021 …" is not court А33.
        if (code->parted && !followsCaseNumberWord(start) && !aloneOnItsLine(start, end))
            return std::nullopt;
        return arbitrationNumber(start, end, code->text(), text.mid(serialStart, serialEnd - serialStart).toString(), yearMatch->text,
                                 tail);
    }

    // "А41-К1-12345/05": the Moscow region's court once named the
    // composition before the serial; the decoder is given the serial alone.
    qsizetype afterComposition(qsizetype i) const
    {
        if (letterAt(i) != u'К')
            return i;
        const qsizetype numberEnd = digitsEnd(i + 1);
        const qsizetype serialStart = numberEnd > i + 1 ? spacedDash(numberEnd) : -1;
        return serialStart < 0 ? i : serialStart;
    }

    // "06АП-А73/2008-2/3653": an appeal court's old numbering, with the first
    // instance's code after its own and the serial last.
    std::optional<FoundCaseNumber> appealOfFirstInstance(qsizetype start, const QString &code, qsizetype i) const
    {
        if (!twoCodeDigits(i + 1) || !isSlash(at(i + 3)))
            return std::nullopt;
        const auto yearMatch = year(i + 4);
        if (!yearMatch || !readsAsDash(at(yearMatch->end)))
            return std::nullopt;
        const qsizetype partEnd = digitsEnd(yearMatch->end + 1);
        if (partEnd == yearMatch->end + 1 || !isSlash(at(partEnd)))
            return std::nullopt;
        const qsizetype serialEnd = digitsEnd(partEnd + 1);
        if (serialEnd == partEnd + 1)
            return std::nullopt;
        return arbitrationNumber(start, serialEnd, code, text.mid(partEnd + 1, serialEnd - partEnd - 1).toString(), yearMatch->text,
                                 QString());
    }

    // "КА-А40/13679-07", "КГ-А40/…": the Moscow district's cassation court
    // numbered its cases this way before it became Ф05.
    std::optional<FoundCaseNumber> moscowCassation(qsizetype start) const
    {
        const QChar kind = letterAt(start + 1);
        if (letterAt(start) != u'К' || (kind != u'А' && kind != u'Г') || !endsWord(start + 2))
            return std::nullopt;
        const qsizetype i = spacedDash(start + 2);
        if (i < 0 || letterAt(i) != u'А' || !twoCodeDigits(i + 1) || !isSlash(at(i + 3)))
            return std::nullopt;
        const qsizetype serialEnd = digitsEnd(i + 4);
        if (serialEnd == i + 4 || !readsAsDash(at(serialEnd)))
            return std::nullopt;
        const auto yearMatch = year(serialEnd + 1);
        if (!yearMatch)
            return std::nullopt;
        return arbitrationNumber(start, yearMatch->end, QStringLiteral("Ф05"), text.mid(i + 4, serialEnd - i - 4).toString(),
                                 yearMatch->text, QString());
    }

    FoundCaseNumber arbitrationNumber(qsizetype start, qsizetype end, const QString &code, const QString &serial, const QString &yearText,
                                      const QString &tail) const
    {
        if (currentYear == 0)
            currentYear = thisYear();
        FoundCaseNumber found;
        found.system = CourtSystem::Arbitration;
        found.position = start;
        found.length = end - start;
        found.courtCode = shared(code);
        found.serial = serial;
        found.year = shared(yearText);
        found.fullYear = shared(fullCaseYear(yearText, currentYear));
        found.number = code + QLatin1Char('-') + serial + QLatin1Char('/') + yearText + tail;
        return found;
    }

    FoundCaseNumber otherCourt(CourtSystem system, qsizetype start, qsizetype end) const
    {
        FoundCaseNumber found;
        found.system = system;
        found.position = start;
        found.length = end - start;
        for (qsizetype i = start; i < end; ++i) {
            if (readsAsDash(text[i]))
                found.number += QLatin1Char('-');
            else if (!isBlank(text[i]))
                found.number += text[i];
        }
        return found;
    }

    static bool isCapitalLetter(QChar c)
    {
        const char16_t u = c.unicode();
        return (u >= u'A' && u <= u'Z') || (u >= u'А' && u <= u'Я') || u == u'Ё';
    }

    qsizetype capitalsEnd(qsizetype i) const
    {
        while (i < text.size() && isCapitalLetter(text[i]))
            ++i;
        return i;
    }

    qsizetype lettersEnd(qsizetype i, qsizetype most) const
    {
        const qsizetype last = std::min(i + most, text.size());
        while (i < last && text[i].isLetter())
            ++i;
        return i;
    }

    // "305-ЭС19-12345", "77-КГ19-13", "305-ES19-20514" (a region or board,
    // the kind of case with the year, the serial), and "АКПИ22-118", "АПЛ21-341".
    std::optional<FoundCaseNumber> supremeCourt(qsizetype start) const
    {
        qsizetype i = start;
        const qsizetype boardEnd = digitsEnd(i);
        if (boardEnd > i) {
            if (boardEnd - i > 3 || !readsAsDash(at(boardEnd)))
                return std::nullopt;
            i = boardEnd + 1;
        }
        const qsizetype lettersEnd = capitalsEnd(i);
        const qsizetype letters = lettersEnd - i;
        if (letters < (boardEnd > start ? 1 : 2) || letters > 5 || digitsEnd(lettersEnd) - lettersEnd != 2
            || !readsAsDash(at(lettersEnd + 2)))
            return std::nullopt;
        const qsizetype serialEnd = digitsEnd(lettersEnd + 3);
        // With a "/" after it, it is the shape of an arbitration number, not of these.
        if (serialEnd == lettersEnd + 3 || isSlash(at(serialEnd)) || !endsWord(serialEnd))
            return std::nullopt;
        return otherCourt(CourtSystem::SupremeCourt, start, serialEnd);
    }

    // "2-521/2023", "33а-1234/2020", "3га-77/2019", "88-22372/2024",
    // "М-1764/2019": a general-jurisdiction court's register, serial and
    // four-digit year; a lettered register ("3А-244/19") may write two.
    std::optional<FoundCaseNumber> generalJurisdiction(qsizetype start) const
    {
        qsizetype i = digitsEnd(start);
        bool lettered = false;
        if (i == start) {
            if (letterAt(i) != u'М')
                return std::nullopt;
            ++i;
        } else if (i - start > 3) {
            return std::nullopt;
        } else {
            // "2а-…" administrative, "8Г-…" a cassation court's register, "3га-…" a regional court's appeals.
            const qsizetype registerEnd = lettersEnd(i, 2);
            lettered = registerEnd > i;
            i = registerEnd;
        }
        const qsizetype serialStart = spacedDash(i);
        if (serialStart < 0)
            return std::nullopt;
        const qsizetype serialEnd = digitsEnd(serialStart);
        if (serialEnd == serialStart || at(skipBlanks(serialEnd)) == u'_')
            return std::nullopt;
        const qsizetype yearStart = spacedSlash(serialEnd);
        if (yearStart < 0)
            return std::nullopt;
        const qsizetype yearEnd = digitsEnd(yearStart);
        if (yearEnd - yearStart != 4 && !(lettered && yearEnd - yearStart == 2))
            return std::nullopt;
        return otherCourt(CourtSystem::GeneralJurisdiction, start, yearEnd);
    }

    // The unique identifier of a general-jurisdiction case:
    // "50RS0016-01-2024-000805-79" (region, "RS", court, then four groups).
    std::optional<FoundCaseNumber> generalJurisdictionIdentifier(qsizetype start) const
    {
        if (digitsEnd(start) != start + 2 || letterAt(start + 2) != u'Р' || letterAt(start + 3) != u'С')
            return std::nullopt;
        qsizetype i = start + 4;
        if (digitsEnd(i) != i + 4)
            return std::nullopt;
        i += 4;
        for (int group = 0; group < 4; ++group) {
            if (!readsAsDash(at(i)) || digitsEnd(i + 1) == i + 1)
                return std::nullopt;
            i = digitsEnd(i + 1);
        }
        return otherCourt(CourtSystem::GeneralJurisdiction, start, i);
    }

    std::optional<FoundCaseNumber> numberAt(qsizetype i) const
    {
        // Every shape starts with a letter or a digit, save a database code of
        // its own; blanks and punctuation, most of a long text, are passed at once.
        if (!isWordCharacter(text[i]) && !extraCodes.contains(letterAt(i)))
            return std::nullopt;
        if (!startsWord(i)) {
            if (startsWordOrFollowsNumberSign(i))
                return arbitration(i);
            return std::nullopt;
        }
        if (auto found = arbitration(i))
            return found;
        if (auto found = moscowCassation(i))
            return found;
        if (auto found = supremeCourt(i))
            return found;
        if (auto found = generalJurisdiction(i))
            return found;
        return generalJurisdictionIdentifier(i);
    }
};

CaseNumberFinder::CaseNumberFinder(const QStringList &courtCodes)
{
    setCourtCodes(courtCodes);
}

void CaseNumberFinder::setCourtCodes(const QStringList &courtCodes)
{
    m_extraCodes.clear();
    for (const QString &code : courtCodes) {
        // A code with a separator in it can never be cut out of a number whole.
        bool usable = !code.isEmpty();
        for (const QChar c : code)
            usable = usable && !isBlank(c) && !readsAsDash(c) && !isSlash(c);
        // Codes of the courts' own shapes are found by the rules above already.
        if (!usable || courtCodeReading(code))
            continue;
        const QString folded = readLetters(code);
        QList<DatabaseCode> &sameStart = m_extraCodes[folded.at(0)];
        const bool known =
            std::any_of(sameStart.cbegin(), sameStart.cend(), [&](const DatabaseCode &other) { return other.folded == folded; });
        if (!known)
            sameStart << DatabaseCode{folded, code};
    }
}

QList<FoundCaseNumber> CaseNumberFinder::findAll(QStringView text) const
{
    const VisibleText visible(text);
    QSet<QString> sharedTexts;
    const Scanner scanner{visible.text(), m_extraCodes, &visible, &sharedTexts};
    QList<FoundCaseNumber> numbers;
    qsizetype i = 0;
    while (i < scanner.text.size()) {
        if (auto found = scanner.numberAt(i)) {
            i = found->position + found->length;
            visible.placeInOriginal(*found);
            numbers << std::move(*found);
        } else {
            ++i;
        }
    }
    return numbers;
}

std::optional<FoundCaseNumber> CaseNumberFinder::findFirst(QStringView text) const
{
    const VisibleText visible(text);
    const Scanner scanner{visible.text(), m_extraCodes, &visible};
    std::optional<FoundCaseNumber> firstOther;
    qsizetype i = 0;
    while (i < scanner.text.size()) {
        if (auto found = scanner.numberAt(i)) {
            i = found->position + found->length;
            visible.placeInOriginal(*found);
            if (found->system == CourtSystem::Arbitration)
                return found;
            if (!firstOther)
                firstOther = std::move(found);
        } else {
            ++i;
        }
    }
    return firstOther;
}

std::optional<QString> CaseNumberFinder::courtCodeReading(QStringView code)
{
    const QHash<QChar, QList<DatabaseCode>> none;
    const Scanner scanner{code, none};
    const auto match = code.isEmpty() ? std::nullopt : scanner.courtCode(0);
    if (!match || match->end != code.size())
        return std::nullopt;
    return match->text();
}

QString decoderInput(const std::optional<FoundCaseNumber> &found, const QString &text)
{
    if (found && found->system == CourtSystem::Arbitration)
        return found->number;
    return cleanedTypedNumber(text);
}

bool readsAsItsOwnCourtCode(const QString &code)
{
    return CaseNumberFinder::courtCodeReading(code) == code;
}

QString readTypedCourtCode(QStringView typed)
{
    return CaseNumberFinder::courtCodeReading(typed).value_or(readLetters(typed));
}

QString otherCourtExplanation(CourtSystem system)
{
    switch (system) {
    case CourtSystem::Arbitration:
        return QString();
    case CourtSystem::SupremeCourt:
        return QStringLiteral("Это номер дела Верховного Суда Российской Федерации, а не арбитражного суда.");
    case CourtSystem::GeneralJurisdiction:
        return QStringLiteral("Это номер дела суда общей юрисдикции, а не арбитражного суда.");
    }
    return QString();
}
