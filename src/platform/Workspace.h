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

// The desktop's own settings pages, which differ by platform.
namespace SystemSettings {

// Opens the page where the user lets apps read protected files (Full Disk Access on macOS).
// False when this platform has no such page: nothing was opened, and file permissions are the
// user's only way to grant access.
bool openDiskAccess(Workspace& workspace);

} // namespace SystemSettings
