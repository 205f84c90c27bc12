#pragma once

#include "documents/TextPiece.h"

#include <QString>

class ByteBlocks;

// Plain text and CSV as Russian offices save them, read a block at a time.
// With a byte-order mark the mark decides (UTF-8, UTF-16, UTF-32); without
// one each line is UTF-8 where it is valid UTF-8 and Windows-1251 where it is
// not, so one line in another encoding hides nothing else. Lines are numbered
// from 1 as "строка N"; a line longer than a block comes in continued pieces.
// Lines that needed a guess are named in a notice. Raises DocumentError when
// a read fails or the bytes are not text at all. False when the sink stopped it.
bool readPlainText(ByteBlocks &blocks, const TextSink &sink);

// Text already in memory (pasted), line by line in the same way.
bool readTextLines(const QString &text, const TextSink &sink);
