/*
 * Builds a tool button in menu-button popup mode, with its own proxy style to widen the arrow. The
 * menu opens from the arrow, from the keys handled in keyPressEvent and from a context-menu
 * request.
 */
#include "SplitButton.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QProxyStyle>

#include <algorithm>

namespace {

// The application's style with the drop-down arrow widened: most styles draw
// it about ten pixels wide, a narrow target for a hurried click.
class WideArrowStyle : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        const int width = QProxyStyle::pixelMetric(metric, option, widget);
        // Only the arrow's metric changes, and only when the style's own width is narrower than
        // ArrowWidth.
        return metric == PM_MenuButtonIndicator ? std::max(width, SplitButton::ArrowWidth) : width;
    }
};

bool opensDropDown(const QKeyEvent *event)
{
    const bool altDown = event->key() == Qt::Key_Down && event->modifiers().testFlag(Qt::AltModifier);
    // Alt+Down opens the menu and plain Down does not; F4 and the menu key open it with any
    // modifiers.
    return altDown || event->key() == Qt::Key_F4 || event->key() == Qt::Key_Menu;
}

} // namespace

SplitButton::SplitButton(const QString &text, QMenu *dropDownMenu, QWidget *parent)
    : QToolButton(parent)
{
    setText(text);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setPopupMode(QToolButton::MenuButtonPopup);
    setMenu(dropDownMenu);
    auto *style = new WideArrowStyle;
    // QWidget::setStyle does not take ownership, so parenting the style to the button frees it
    // along with the button.
    style->setParent(this);
    setStyle(style);
}

void SplitButton::keyPressEvent(QKeyEvent *event)
{
    if (menu() && opensDropDown(event)) {
        showMenu();
        return;
    }
    QToolButton::keyPressEvent(event);
}

void SplitButton::contextMenuEvent(QContextMenuEvent *event)
{
    // Without a menu the event takes its usual course, for instance on to the parent.
    if (!menu()) {
        QToolButton::contextMenuEvent(event);
        return;
    }
    showMenu();
}
