#pragma once

#include <QStringList>

class TDMDLL;
struct PastedCaseNumber;

// The lines that follow a decode's answer and say why it is short: nothing
// to decode, a court code the reference lacks, a division it lacks, or a court
// whose compositions and divisions nobody has entered yet. Empty when the
// answer is whole or a line already says whose number the text holds.
// courtHasDivisions matters only for a court that was found.
QStringList answerHints(const PastedCaseNumber &decoded, bool courtHasDivisions);

// The same for the decoder's last decode, which has already learnt whether its court has divisions.
QStringList answerHints(const TDMDLL &decoder, const PastedCaseNumber &decoded);
