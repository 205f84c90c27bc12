#pragma once

#include <QStringList>

#include <functional>

class DatabaseConnection;

// Whether a stored court code has a shape a case number can be read into.
// The rule belongs to whoever reads numbers; the data layer only asks it.
using CourtCodeShapeRule = std::function<bool(const QString &code)>;

// What is wrong with a reference, one Russian line per fault, read in one
// snapshot: compositions and divisions whose parent row is missing, rows
// without a key or sharing one, and court codes the rule does not know.
// Empty when nothing is.
QStringList referenceProblems(const DatabaseConnection &connection, const CourtCodeShapeRule &isKnownCourtCode);
