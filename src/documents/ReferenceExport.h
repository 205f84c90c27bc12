#pragma once

#include "documents/TextTable.h"

#include <QString>
#include <QStringList>

class DatabaseConnection;

struct ReferenceExport
{
    TextTable table;
    // What the sheet cannot show, such as compositions whose court is gone.
    QStringList notes;
};

// The reference as the sheet import reads: a row per division with its
// composition and court, a row of its own for a composition without
// divisions and for a court without compositions; by court code, then
// composition and division number (numbers as numbers), then key. Read in
// one snapshot. An empty reference gives the heading row alone: a template.
ReferenceExport referenceAsSheet(const DatabaseConnection &connection);
