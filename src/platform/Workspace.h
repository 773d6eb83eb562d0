#pragma once

#include <QString>
#include <QUrl>

// Opens URLs and applications the way the desktop does.
class Workspace {
public:
    virtual ~Workspace() = default;
    // False when nothing on this desktop accepted the URL.
    virtual bool openUrl(const QUrl& url) = 0;
    virtual bool openApplication(const QString& path) = 0;
};

class DesktopWorkspace : public Workspace {
public:
    bool openUrl(const QUrl& url) override;
    bool openApplication(const QString& path) override;
};
