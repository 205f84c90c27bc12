/*
 * Reads rows of the courts–divisions–compositions join by walking JoinRowColumns: column positions
 * are looked up once per statement, checked for a missing one (reported as -1), then used to read
 * each current row, so no field is read from column -1.
 */
#include "CourtRows.h"

#include "data/PreparedStatement.h"

JoinFieldColumns joinFieldColumns(const PreparedStatement &statement)
{
    JoinFieldColumns columns{};
    for (std::size_t field = 0; field < std::size(JoinRowColumns); ++field)
        columns[field] = statement.columnIndex(QString::fromLatin1(JoinRowColumns[field].name));
    return columns;
}

QString firstMissingJoinColumn(const JoinFieldColumns &columns)
{
    for (std::size_t field = 0; field < std::size(JoinRowColumns); ++field) {
        if (columns[field] < 0)
            return QString::fromLatin1(JoinRowColumns[field].name);
    }
    return {};
}

JoinRowFields joinFields(const PreparedStatement &statement, const JoinFieldColumns &columns)
{
    JoinRowFields fields;
    for (std::size_t field = 0; field < std::size(JoinRowColumns); ++field)
        fields.*JoinRowColumns[field].field = statement.columnText(columns[field]);
    return fields;
}
