#pragma once

#include "documents/TextPiece.h"

class ZipArchive;

// The text of a Word .docx as the reader sees it: the body paragraph by
// paragraph ("абзац N", tables' cells and text boxes included), then the
// headers and footers ("верхний колонтитул", "нижний колонтитул"), the
// footnotes ("сноска N"), endnotes ("концевая сноска N") and comments
// ("примечание N"). Each text is read once: a text box's shape and not the
// copy Word and LibreOffice keep beside it for old readers, a tracked move
// where it was moved to; deleted text is left out. Hidden text is read: the
// number is in the document, though Word does not show it. False when the
// sink stopped it.
bool readWordDocument(const ZipArchive &archive, const TextSink &sink);
