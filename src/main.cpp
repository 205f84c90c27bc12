/*
 * Starts the program. It names the application, sets its icon and Russian Qt translations, points
 * the case-number database at a location taken from the arguments when one is given, and shows
 * Form6 until the event loop ends.
 */
#include "data/ConfiguredLocation.h"
#include "data/DatabaseLocation.h"
#include "ui/StartUp.h"
#include "ui/Unit6.h"
#include "widgets/ErrorReportingApplication.h"
#include "widgets/QtTranslations.h"

#include <QIcon>

int main(int argc, char **argv)
{
    ErrorReportingApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Velmora"));
    // Lets the desktop match the window to its menu entry and icon.
    application.setDesktopFileName(QStringLiteral("org.velmora.Velmora"));
    application.setWindowIcon(QIcon(QStringLiteral(":/icons/velmora.png")));
    installRussianQtTranslations();

    const QString location = configuredDatabaseLocation(application.arguments());
    // An empty location leaves setCaseNumberDatabasePath uncalled.
    if (!location.isEmpty())
        setCaseNumberDatabasePath(location);

    // The forms are created before Form6 is shown and destroyed after exec returns, while the
    // application object still exists.
    createFormsAndModules();
    Form6->show();
    const int exitCode = application.exec();
    destroyFormsAndModules();
    return exitCode;
}
