#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// Where the main window was, its size and the last number, kept between
// starts in the user's own configuration folder (Velmora/state.ini): never in
// the reference database, which a whole office may share, nor beside the program.
namespace MainWindowState {

// Puts the window where it was left, unless that place is on no screen any
// more (a monitor unplugged, a smaller desktop): it is then placed as on a first start.
void restore(QWidget *window, QLineEdit *numberBox);

void save(const QWidget *window, const QString &number);

} // namespace MainWindowState
