#include "Workspace.h"

#include <QDesktopServices>
#include <QFileInfo>

bool DesktopWorkspace::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

bool DesktopWorkspace::openApplication(const QString& path) {
    return QFileInfo::exists(path) && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

namespace SystemSettings {

bool openDiskAccess(Workspace& workspace) {
#ifdef Q_OS_MACOS
    // The pane's link changed with System Settings; older systems take the second, and the app
    // itself is the last resort.
    if (workspace.openUrl(QUrl(QStringLiteral("x-apple.systempreferences:com.apple.settings."
                                              "PrivacySecurity.extension?Privacy_AllFiles")))) {
        return true;
    }
    if (workspace.openUrl(QUrl(QStringLiteral(
            "x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles")))) {
        return true;
    }
    return workspace.openApplication(QStringLiteral("/System/Applications/System Settings.app"));
#else
    Q_UNUSED(workspace)
    return false;
#endif
}

} // namespace SystemSettings
