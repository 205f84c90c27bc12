#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

#include <optional>

// How a letter typed in a court code is read: whatever alphabet or case it
// was typed in, the Cyrillic capital it stands for, by the one table of
// readings in LetterReading.cpp. Every shape of number asks here, so "a40",
// "A40" and "а40" are one code everywhere. Any other character reads as itself.
QChar readLetter(QChar typed);

// A digit where a court code's digits stand: a digit itself, or a letter
// that looks like one ("АОЗ" is А03). Nothing for anything else.
std::optional<QChar> readCodeDigit(QChar typed);

// Every dash Unicode has (hyphens, en and em dashes, the small and
// full-width forms), and the minus sign and hyphen bullet that look the
// same: each stands for the "-" between a number's segments.
bool readsAsDash(QChar typed);

// Each character of the text as readLetter reads it.
QString readLetters(QStringView typed);
