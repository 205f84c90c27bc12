#pragma once

#include <QString>

#include <span>

// How velmora-decode and velmora-db end, as grep does: the work was done and
// all is well; the work was done and its answer is that not all is well; the
// work could not be done. Scripts test these numbers, so they never change.
enum class ExitStatus { Success = 0, NotAllWell = 1, Failure = 2 };

struct ExitStatusMeaning
{
    ExitStatus status;
    const char *meaning; // UTF-8
};

// What each status means for each tool, as their help gives it and their
// manual pages tell it at more length.
inline constexpr ExitStatusMeaning DecodeExitStatuses[] = {
    {ExitStatus::Success, "суд найден для каждого номера"},
    {ExitStatus::NotAllWell, "суд не найден хотя бы для одного номера (с --extract — для номера арбитражного суда)"},
    {ExitStatus::Failure, "ошибка в параметрах, в базе данных, при чтении ввода или файла, при записи вывода"},
};

inline constexpr ExitStatusMeaning DatabaseToolExitStatuses[] = {
    {ExitStatus::Success, "сделано (check: ошибок нет)"},
    {ExitStatus::NotAllWell, "check нашёл ошибки"},
    {ExitStatus::Failure, "ошибка в параметрах или в базе данных"},
};

// The help's closing lines: a heading, then a line a status.
inline QString exitStatusHelp(std::span<const ExitStatusMeaning> statuses)
{
    QString help = QStringLiteral("Код выхода:\n");
    for (const ExitStatusMeaning &status : statuses)
        help += QStringLiteral("  %1 — %2\n").arg(int(status.status)).arg(QString::fromUtf8(status.meaning));
    return help;
}
