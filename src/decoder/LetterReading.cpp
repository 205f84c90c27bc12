#include "LetterReading.h"

#include <array>
#include <string_view>

namespace {

enum class Why {
    Case,
    LookAlike,
    Transliteration,
    // Only where a court code's digits stand.
    LookAlikeDigit,
};

struct Readings
{
    std::u16string_view typed;
    std::u16string_view readsAs; // letter for letter
    Why why;
};

// Every reading of a typed letter. Case comes first: a reading of a capital
// holds for its small letter too. Latin P is read as П, not as its look-alike
// Р: court addresses write "15ap-…" and "sip-…", and no court code holds Р.
constexpr Readings LetterReadings[] = {
    {u"abcdefghijklmnopqrstuvwxyz", u"ABCDEFGHIJKLMNOPQRSTUVWXYZ", Why::Case},
    {u"абвгдеёжзийклмнопрстуфхцчшщъыьэюя", u"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ", Why::Case},
    {u"ABCEHKMOTXY", u"АВСЕНКМОТХУ", Why::LookAlike},
    {u"FGIPRS", u"ФГИПРС", Why::Transliteration},
    {u"ОЗ", u"03", Why::LookAlikeDigit},
};

constexpr bool everyRowReadsLetterForLetter()
{
    for (const Readings &row : LetterReadings) {
        if (row.typed.size() != row.readsAs.size())
            return false;
    }
    return true;
}
static_assert(everyRowReadsLetterForLetter());

// Latin and Cyrillic only; nothing above reads any other character.
constexpr char16_t TableEnd = 0x0460;
using ReadingTable = std::array<char16_t, TableEnd>;

constexpr char16_t apply(const ReadingTable &table, char16_t c)
{
    return c < TableEnd ? table[c] : c;
}

// One table per place a letter can stand, made when the program is compiled:
// a scan asks once per character.
constexpr ReadingTable buildTable(bool digitPlace)
{
    ReadingTable table{};
    for (char16_t c = 0; c < TableEnd; ++c)
        table[c] = c;
    for (const Readings &row : LetterReadings) {
        if (row.why == Why::LookAlikeDigit && !digitPlace)
            continue;
        // Rows build on the rows above them: "o" is "O" by case, then "О" by look.
        ReadingTable next = table;
        for (char16_t c = 0; c < TableEnd; ++c) {
            const std::size_t at = row.typed.find(table[c]);
            if (at != std::u16string_view::npos)
                next[c] = row.readsAs[at];
        }
        table = next;
    }
    return table;
}

constexpr ReadingTable LetterTable = buildTable(false);
constexpr ReadingTable DigitPlaceTable = buildTable(true);

} // namespace

QChar readLetter(QChar typed)
{
    return QChar(apply(LetterTable, typed.unicode()));
}

std::optional<QChar> readCodeDigit(QChar typed)
{
    const char16_t read = apply(DigitPlaceTable, typed.unicode());
    if (read >= u'0' && read <= u'9')
        return QChar(read);
    return std::nullopt;
}

bool readsAsDash(QChar typed)
{
    const char16_t u = typed.unicode();
    return u == u'-' || (u > 0x7F && (typed.category() == QChar::Punctuation_Dash || u == 0x2212 || u == 0x2043));
}

QString readLetters(QStringView typed)
{
    QString read;
    read.reserve(typed.size());
    for (const QChar c : typed)
        read += readLetter(c);
    return read;
}
