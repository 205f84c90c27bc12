/*
 * Chooses between an installed WebBrowser and one that asks the desktop to open addresses.
 */
#include "WebBrowser.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

class DesktopBrowser : public WebBrowser
{
public:
    bool open(const QUrl &address) override { return QDesktopServices::openUrl(address); }
};

WebBrowser *installed = nullptr;

} // namespace

WebBrowser &WebBrowser::current()
{
    // The desktop browser is built on the first call; the installed pointer is not owned.
    static DesktopBrowser desktop;
    return installed ? *installed : desktop;
}

void WebBrowser::install(WebBrowser *browser)
{
    installed = browser;
}
