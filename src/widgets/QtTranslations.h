#pragma once

class QTranslator;

// Qt's own texts (the standard buttons, file dialogs, the edit boxes' menus)
// in Russian, like the rest of the program, from the translations Qt installs
// (Debian's qt6-translations-l10n). The translator belongs to the
// application; null when the translations are not installed.
QTranslator *installRussianQtTranslations();
