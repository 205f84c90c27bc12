// velmora-decode: the main window's decoding for scripts and batch work.

#include "VelmoraVersion.h"
#include "cli/ExitStatus.h"
#include "cli/ExtractCommand.h"
#include "cli/OutputFormat.h"
#include "cli/StandardInputLines.h"
#include "cli/StandardOutput.h"
#include "cli/StandardStreamError.h"
#include "data/DatabaseError.h"
#include "data/DatabaseLocation.h"
#include "decoder/DmDLLUnit.h"
#include "decoder/PastedCaseNumber.h"

#include <QCoreApplication>
#include <QTextStream>

#include <optional>
#include <utility>

namespace {

// Printed by --help ahead of the column list and the exit-status table; the text is split on
// newlines with empty lines dropped before writing.
const char Usage[] = "Использование: velmora-decode [--db БАЗА] [--format text|tsv|csv|json] [НОМЕР ...]\n"
                     "               velmora-decode --extract [--db БАЗА] [--format text|tsv|csv|json] [ФАЙЛ ...]\n"
                     "               velmora-decode -h | --help | --version\n"
                     "Расшифровывает номера дел арбитражных судов так же, как главное окно Velmora:\n"
                     "из каждого НОМЕРА или строки берётся первый найденный в тексте номер дела.\n"
                     "Без НОМЕРОВ читает номера со стандартного ввода, по одному в строке; пустые строки пропускаются.\n"
                     "  --db БАЗА       справочная база: путь к файлу или адрес сервера PostgreSQL\n"
                     "                  postgresql://…; по умолчанию CaseNumber.db рядом с программой,\n"
                     "                  если он там есть или папка программы доступна для записи,\n"
                     "                  иначе ~/.local/share/Velmora/CaseNumber.db;\n"
                     "                  открывается только для чтения и никогда не создаётся;\n"
                     "                  базу по умолчанию создаёт программа velmora при первом запуске.\n"
                     "  --format text   строки главного окна, ответы разделены пустой строкой (по умолчанию);\n"
                     "  --format tsv    строка заголовка, затем по строке на номер, значения через табуляцию;\n"
                     "  --format csv    то же через запятую, по RFC 4180, в UTF-8;\n"
                     "  --format json   по объекту JSON в строке.\n"
                     "  --extract       расшифровывает все номера дел из документов ФАЙЛ (PDF, Word .docx,\n"
                     "                  Excel .xlsx, текст или CSV в UTF-8, UTF-16 или Windows-1251); ФАЙЛ «-»\n"
                     "                  и отсутствие ФАЙЛОВ — стандартный ввод; в TSV, CSV и JSON сначала file\n"
                     "                  и place (строка, страница или лист и ячейка).\n"
                     "  -h, --help      эта справка;\n"
                     "  --version       версия программы;\n"
                     "  --              всё, что дальше, — номера или файлы, даже если начинаются с дефиса.\n";

struct Arguments
{
    // Filled when the struct is built, which parseArguments does only after QCoreApplication
    // exists, so the default can depend on the program's folder; --db overwrites it.
    QString databasePath = caseNumberDatabasePath();
    QString formatName = QStringLiteral("text");
    QStringList numbers;
    bool help = false;
    bool version = false;
    bool extract = false;
};

// Everything after "--" is a number, so numbers that begin with a dash still
// decode; before it a word with one dash is a number too, "-h" alone excepted.
std::optional<Arguments> parseArguments(const QStringList &words, QString *problem)
{
    Arguments arguments;
    bool onlyNumbers = false;
    // Starts at 1 to skip the program name.
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString &word = words[i];
        // A lone "-" or a word like "-5" goes to the numbers, as only "--" prefixes and the exact
        // "-h" are options; once "--" has been seen every word, even "--help", is a number.
        if (onlyNumbers || (!word.startsWith(QLatin1String("--")) && word != QLatin1String("-h"))) {
            arguments.numbers << word;
        } else if (word == QLatin1String("--")) {
            onlyNumbers = true;
        } else if (word == QLatin1String("-h") || word == QLatin1String("--help")) {
            arguments.help = true;
        } else if (word == QLatin1String("--version")) {
            arguments.version = true;
        } else if (word == QLatin1String("--extract")) {
            arguments.extract = true;
        } else if (word == QLatin1String("--db") || word == QLatin1String("--format")) {
            // A value-taking option as the last word is an error; otherwise the next word is
            // consumed as its value even if it starts with dashes, so "--db --help" sets the path
            // to "--help".
            if (i + 1 == words.size()) {
                *problem = QStringLiteral("после %1 нужно значение").arg(word);
                return std::nullopt;
            }
            (word == QLatin1String("--db") ? arguments.databasePath : arguments.formatName) = words[++i];
        } else if (word.startsWith(QLatin1String("--db="))) {
            // The five characters of "--db=" are dropped: "--db=/tmp/x.db" gives "/tmp/x.db";
            // likewise nine for "--format=".
            arguments.databasePath = word.mid(5);
        } else if (word.startsWith(QLatin1String("--format="))) {
            arguments.formatName = word.mid(9);
        } else {
            *problem = QStringLiteral("неизвестный параметр %1").arg(word);
            // Any other double-dash word stops parsing; main reports the problem and exits with
            // Failure.
            return std::nullopt;
        }
    }
    return arguments;
}

// The columns of TSV, CSV and JSON by name, wrapped; what each holds is in the manual page.
QString columnsHelp()
{
    QString help = QStringLiteral("Столбцы TSV и CSV (и ключи JSON), их значения описаны в man velmora-decode:\n");
    QString line;
    // The TSV header lines are joined and split on tabs to get the column names one by one.
    for (const QString &name : OutputFormat::fromName(QStringLiteral("tsv"))->header().join(QString()).split(QLatin1Char('\t'))) {
        // Wraps before a line would pass 90 characters; a wrapped line keeps its trailing comma,
        // while the last line loses its final ", " through chopped(2).
        if (line.size() + name.size() > 90)
            help += QStringLiteral("  ") + std::exchange(line, QString()).trimmed() + QLatin1Char('\n');
        line += name + QStringLiteral(", ");
    }
    help += QStringLiteral("  ") + line.chopped(2) + QStringLiteral(";\n  с --extract перед ними file и place.\n");
    return help;
}

int fail(const QString &message)
{
    // Newlines become spaces so each failure is one line on standard error, prefixed with the
    // command's name.
    QTextStream(stderr) << "velmora-decode: " << QString(message).replace(QLatin1Char('\n'), QLatin1Char(' ')) << '\n';
    return int(ExitStatus::Failure);
}

} // namespace

int main(int argc, char *argv[])
{
    // Checked before anything else: with standard output closed no answer could be delivered, so
    // the run fails at once with a message on standard error.
    if (!StandardOutput::isOpen())
        return fail(QStringLiteral("стандартный вывод закрыт: ответы некуда записать"));
    QCoreApplication application(argc, argv);

    QString problem;
    // A parse problem is reported with a pointer to --help; nothing has been written to standard
    // output yet.
    const auto arguments = parseArguments(application.arguments(), &problem);
    if (!arguments)
        return fail(problem + QStringLiteral("; см. velmora-decode --help"));
    StandardOutput out;
    // --help wins over --version when both are given; either ends the run before the format or
    // database is looked at, so an unknown --format is not reported then.
    if (arguments->help || arguments->version) {
        const QString text = arguments->help ? QString::fromUtf8(Usage) + columnsHelp() + exitStatusHelp(DecodeExitStatuses)
                                             : QStringLiteral("velmora-decode ") + QLatin1String(VelmoraVersion);
        try {
            out.writeLines(text.split(QLatin1Char('\n'), Qt::SkipEmptyParts));
        } catch (const StandardStreamError &error) {
            // A reader that closed the pipe still yields Failure, but silently.
            return error.readerGone() ? int(ExitStatus::Failure) : fail(error.message());
        }
        return int(ExitStatus::Success);
    }
    const auto format = OutputFormat::fromName(arguments->formatName);
    if (!format) {
        return fail(QStringLiteral("формат %1 неизвестен: возможны %2")
                        .arg(arguments->formatName, OutputFormat::names().join(QStringLiteral(", "))));
    }

    // The decoder's connection is pointed at the chosen database and set read-only before
    // connectToDatabase is called inside the try block below.
    TDMDLL decoder;
    decoder.UniConnection1->setDatabasePath(arguments->databasePath);
    decoder.UniConnection1->setAccess(DatabaseConnection::Access::ReadOnly);
    ExitStatus status = ExitStatus::Success;
    bool isFirst = true;
    // Decodes one input, writes its answer in the chosen format and records a result that is not
    // found; status only moves from Success to NotAllWell, never back, so one failed number among
    // many still shows in the exit code.
    const auto answer = [&](const QString &input) {
        const DecodedInput decoded{input, decodePasted(decoder, input)};
        // isFirst is true only for the first answer written, so the format can set it apart from
        // later ones.
        out.writeLines(format->answer(decoded, isFirst));
        isFirst = false;
        if (decoded.decoded.info.error != StructInfo::FoundStatus)
            status = ExitStatus::NotAllWell;
    };
    try {
        // Connecting inside the try block lets a missing or unreadable database end the run
        // through fail with the engine's message.
        decoder.UniConnection1->connectToDatabase();
        if (arguments->extract) {
            // With --extract the words are file names, not numbers; extraction writes through the
            // same output and returns its own exit status, so the header and answer loop below are
            // skipped.
            return int(extractCaseNumbers(
                decoder, *format, arguments->numbers, [&](const QStringList &lines) { out.writeLines(lines); }, fail));
        }
        // The header goes out once, before any answer, even when no input follows.
        out.writeLines(format->header());
        if (!arguments->numbers.isEmpty()) {
            for (const QString &input : arguments->numbers)
                answer(input);
        } else {
            StandardInputLines lines;
            // Reads until standard input ends; lines holding only whitespace are skipped and
            // produce no answer.
            while (const std::optional<QString> line = lines.next()) {
                if (!line->trimmed().isEmpty())
                    answer(*line);
            }
        }
    } catch (const DatabaseError &error) {
        return fail(error.message());
    } catch (const StandardStreamError &error) {
        // Like any Unix filter, stop without a word when the reader has gone.
        return error.readerGone() ? int(ExitStatus::Failure) : fail(error.message());
    }
    // Reached only when every write succeeded: Success, or NotAllWell if any input did not decode
    // to a found case.
    return int(status);
}
