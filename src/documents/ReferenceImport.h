#pragma once

#include "data/PackedRow.h"

#include <QList>
#include <QString>
#include <QStringList>

class DatabaseConnection;
struct ReferenceSheet;

// The code and numbers that name a court, composition or division, down to its level.
struct ReferencePath
{
    QString values[3];
};

// One court, composition or division the import adds or changes, as the
// user is shown it before anything is written.
struct ReferenceImportChange
{
    bool added = false;
    // The first line of the sheet that names it.
    int line = 0;
    // «суд А40», «состав 2 суда А40», «отделение 101 состава 2 суда А40».
    QString what;
    // «Телефон: «1» → «2»» for a change, «Телефон: «2»» for an addition.
    QStringList details;

    // «строка 5: изменить отделение 101 состава 1 суда А40: Телефон: «1» → «2»»;
    // once written, «… изменено: …».
    QString text(bool written) const;
};

// What bringing the reference in line with a sheet would write, worked out
// from one reading of the reference. Applying it writes exactly this and
// nothing else: every changed row must still hold what was read, and no row
// the plan adds may have been added meanwhile.
class ReferenceImportPlan
{
public:
    // Columns the sheet has that the reference has not, rows the sheet does not name.
    QStringList notes;

    // The changes row by row, as the sheet names them. Made when asked: a
    // sheet of a hundred thousand divisions is not held twice.
    int changeCount() const { return int(m_writes.size()); }
    ReferenceImportChange change(int index) const;
    int count(int level, bool added) const;
    // «Будет добавлено: судов 1, составов 2, отделений 5; изменено: …» and the notes.
    QStringList summary(bool done) const;

private:
    friend ReferenceImportPlan planReferenceImport(const DatabaseConnection &, ReferenceSheet);
    friend void applyReferenceImport(DatabaseConnection &, const ReferenceImportPlan &);

    struct Write
    {
        int level = 0;
        bool add = false;
        QString key;
        QString parentKey;
        // Indexes into referenceSheetColumns(), with the values to write;
        // an empty value of an added row is written as null.
        QList<int> columns;
        QStringList values;
        // The row as read, and the values it held in those columns, for a change.
        PackedRow read;
        QStringList oldValues;
        // The court's code and the composition's and division's numbers, down to this level.
        ReferencePath path;
        int line = 0;
    };
    // Parents before children, the order they are written in.
    QList<Write> m_writes;
    // m_writes by line of the sheet.
    QList<int> m_shownOrder;
};

// Reads the reference in one snapshot and compares it with the sheet: a
// court by its code, a composition by its court and number, a division by
// its composition and number. An empty cell never clears a value; nothing is
// ever deleted. Raises DocumentError listing every faulty line of the sheet
// (with its column) when the sheet cannot be taken as it is.
ReferenceImportPlan planReferenceImport(const DatabaseConnection &connection, ReferenceSheet sheet);

// Writes the plan in one transaction; raises DatabaseError, with nothing
// written, when another program changed a row the plan read or added a row
// it adds.
void applyReferenceImport(DatabaseConnection &connection, const ReferenceImportPlan &plan);
