/*
 * Builds a SQL condition that finds a value in every form it may be stored in, and binds its
 * parameters: firstPosition takes the text, +1 the integer, +2 the real and +3 the blob. The
 * condition and the bindings must use the same firstPosition and forms, or placeholders and values
 * fall out of step.
 */
#include "StoredForms.h"

#include "PreparedStatement.h"
#include "SqlDialect.h"

QString storedFormsCondition(const QString &column, int firstPosition, AskedForms forms)
{
    if (forms == AskedForms::TextOnly)
        return QStringLiteral("%1 = ?%2").arg(column).arg(firstPosition);
    QStringList parameters;
    // With firstPosition 3 this yields ?3, ?4, ?5, ?6.
    for (int i = 0; i < StoredFormCount; ++i)
        parameters << QStringLiteral("?%1").arg(firstPosition + i);
    return QStringLiteral("%1 IN (%2)").arg(column, parameters.join(QStringLiteral(", ")));
}

void bindStoredForms(PreparedStatement &statement, int firstPosition, QByteArrayView utf8, AskedForms forms)
{
    if (forms == AskedForms::TextOnly) {
        statement.bindUtf8(firstPosition, utf8);
        return;
    }
    // A column that holds text only cannot hold the other forms.
    if (statement.dialect().storesOnlyText) {
        statement.bindUtf8(firstPosition, utf8);
        for (int form = 1; form < StoredFormCount; ++form)
            statement.bindNull(firstPosition + form);
        return;
    }
    const QByteArray text = utf8.toByteArray();
    bool isInteger = false;
    // "101" binds the integer 101 and the real 101.0, while "1.5" fails toLongLong and binds only
    // the real.
    const qlonglong integer = text.toLongLong(&isInteger);
    bool isReal = false;
    const double real = text.toDouble(&isReal);

    // A form the text cannot take is asked as null, which equals nothing.
    statement.bindUtf8(firstPosition, utf8);
    if (isInteger)
        statement.bindInt64(firstPosition + 1, integer);
    else
        statement.bindNull(firstPosition + 1);
    if (isReal)
        statement.bindDouble(firstPosition + 2, real);
    else
        statement.bindNull(firstPosition + 2);
    statement.bindBlob(firstPosition + 3, utf8);
}
