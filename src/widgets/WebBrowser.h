#pragma once

class QUrl;

// The user's default browser. The program opens addresses through the
// browser installed here; tests install one of their own, so none starts.
class WebBrowser
{
public:
    virtual ~WebBrowser() = default;

    // False when no browser could be started.
    virtual bool open(const QUrl &address) = 0;

    // The browser in force: the one installed last, or the desktop's.
    static WebBrowser &current();
    // Installs a browser (not owned); null goes back to the desktop's.
    static void install(WebBrowser *browser);
};
