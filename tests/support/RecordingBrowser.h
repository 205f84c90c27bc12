#pragma once

#include "widgets/WebBrowser.h"

#include <QList>
#include <QUrl>

// Stands in for the desktop's browser while a test runs: no browser starts,
// the addresses asked for are kept, and the test says whether one "started".
class RecordingBrowser : public WebBrowser
{
public:
    RecordingBrowser() { install(this); }
    ~RecordingBrowser() override { install(nullptr); }

    bool open(const QUrl &address) override
    {
        opened << address;
        return starts;
    }

    QList<QUrl> opened;
    bool starts = true;
};
