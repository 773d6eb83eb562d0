#include "Workspace.h"

#include <QDesktopServices>
#include <QFileInfo>

bool DesktopWorkspace::openUrl(const QUrl& url) {
#ifndef Q_OS_MACOS
    // No Linux desktop handles macOS settings links, yet xdg-open would start and report success.
    if (url.scheme().startsWith(QLatin1String("x-apple"))) {
        return false;
    }
#endif
    return QDesktopServices::openUrl(url);
}

bool DesktopWorkspace::openApplication(const QString& path) {
    return QFileInfo::exists(path) && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
