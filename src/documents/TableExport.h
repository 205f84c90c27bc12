#pragma once

#include "documents/TextTable.h"

#include <QByteArray>
#include <QString>

// Spreadsheets run a value that begins with "=", "+", "-", "@", a tab or a
// carriage return as a formula; a court name set to "=HYPERLINK(…)" by
// anyone who may edit the reference must arrive as text. The usual single
// quote in front keeps such a value a value.
QString spreadsheetSafe(const QString &value);
// The value spreadsheetSafe() was given, for a CSV read back: a quote is
// dropped only in front of what spreadsheetSafe() puts one before.
QString withoutSpreadsheetQuote(const QString &value);

// Tab-separated, header first, one line per row, for the clipboard: a
// spreadsheet pastes it as columns. Tabs and line breaks inside a value
// become blanks, since TSV has no quoting; values are spreadsheet-safe.
QString tableAsTsv(const TextTable &table);

// The same table as HTML, which spreadsheets paste as cells without asking
// how to split the text.
QString tableAsHtml(const TextTable &table);

// CSV that Excel opens straight away on a Russian system: UTF-8 with a
// byte-order mark (without one Excel reads 1251), ";" between values (the
// list separator where "," is the decimal point), quoted as RFC 4180 says,
// lines ending in CR LF; values are spreadsheet-safe.
QByteArray tableAsCsv(const TextTable &table);

// Writes the CSV or, for a name ending in ".xlsx", an Excel workbook with one
// sheet: numbers as numbers, a bold frozen header with an autofilter,
// columns as wide as their values. Every byte is written to a temporary file
// beside the target and checked before it replaces the file, so a full disk
// leaves the old file as it was. An existing file keeps its permissions, a
// new one gets the umask's. Raises DocumentError.
void saveTable(const TextTable &table, const QString &path);
