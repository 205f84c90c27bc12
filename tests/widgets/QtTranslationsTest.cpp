/*
 * Installs Qt's Russian translations and checks that Qt's own dialog buttons and a line edit's
 * standard context menu then show Russian texts.
 */
#include "widgets/QtTranslations.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

TEST(QtTranslationsTest, QtsOwnButtonsAndMenusSpeakRussian)
{
    QTranslator *translator = installRussianQtTranslations();
    ASSERT_NE(translator, nullptr) << "Qt's Russian translations (qt6-translations-l10n) are not installed";

    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Save)->text(), QStringLiteral("Сохранить"));
    QLineEdit box(QStringLiteral("А40-1234/08-101-503"));
    // createStandardContextMenu leaves the menu with the caller, so unique_ptr deletes it.
    std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << action->text();
    // All action texts are joined, so the copy entry may sit anywhere in the menu.
    EXPECT_TRUE(texts.join(QLatin1Char(' ')).contains(QStringLiteral("Копировать"))) << texts.join(QLatin1Char('|')).toStdString();

    // Later tests see Qt as it was.
    QCoreApplication::removeTranslator(translator);
    // The translator is removed from the application first, so nothing is left pointing at the
    // deleted object.
    delete translator;
}

} // namespace
