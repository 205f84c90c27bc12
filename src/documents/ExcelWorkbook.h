#pragma once

#include "documents/TextPiece.h"

class ZipArchive;

// Every filled cell of every sheet of an Excel .xlsx, sheet by sheet in the
// workbook's order, row by row, as "Лист1!B2". Shared strings are resolved;
// numbers come as Excel stores them. False when the sink stopped it.
bool readExcelWorkbook(const ZipArchive &archive, const TextSink &sink);

// The column of a cell reference such as "AB12", counted from 1 ("A" is 1);
// 0 when it begins with no letter.
int columnOf(QStringView reference);
