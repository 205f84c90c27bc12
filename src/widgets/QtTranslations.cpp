/*
 * Loads Qt's Russian translation from Qt's translations folder and installs it into the running
 * application.
 */
#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QTranslator *installRussianQtTranslations()
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    // Searches for files such as qtbase_ru_RU.qm and then qtbase_ru.qm.
    const bool loaded = translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                                         QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (!loaded || !QCoreApplication::installTranslator(translator)) {
        // When loading or installing fails, no translator stays parented to the application.
        delete translator;
        return nullptr;
    }
    return translator;
}
