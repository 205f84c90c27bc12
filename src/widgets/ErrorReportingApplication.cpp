/*
 * Turns exceptions that escape event handlers, or the work passed to runReportingErrors, into an
 * error box over the active window instead of ending the program.
 */
#include "ErrorReportingApplication.h"

#include "ModalDialogs.h"
#include "data/UserFacingError.h"

#include <exception>

ErrorReportingApplication::ErrorReportingApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool ErrorReportingApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportCurrentException();
        // The event counts as handled once its error has been shown.
        return true;
    }
}

void ErrorReportingApplication::runReportingErrors(const std::function<void()> &work)
{
    try {
        work();
    } catch (...) {
        reportCurrentException();
    }
}

void ErrorReportingApplication::reportCurrentException()
{
    QString text;
    try {
        // This rethrows the exception being handled, so it must only be called from inside a catch
        // block; with no active exception the rethrow calls std::terminate.
        throw;
    } catch (const UserFacingError &error) {
        text = error.message();
    } catch (const std::exception &error) {
        // Anything else that says what it is says it in UTF-8.
        text = QString::fromUtf8(error.what());
    } catch (...) {
        text = QStringLiteral("Непредвиденная ошибка: действие прервано.");
    }
    ModalDialogs::current().showError(QApplication::activeWindow(), text);
}
