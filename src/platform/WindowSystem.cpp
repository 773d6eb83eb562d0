#include "WindowSystem.h"

#include <QGuiApplication>
#include <QWidget>

bool WindowSystem::appPlacesWindows() {
    return appPlacesWindows(QGuiApplication::platformName());
}

bool WindowSystem::appPlacesWindows(QStringView platformName) {
    // "wayland", "wayland-egl", "wayland-brcm"…
    return !platformName.startsWith(u"wayland");
}

bool WindowSystem::isTrayIconWidget(const QWidget* widget) {
    // Qt's private class for the XEmbed icon; its meta-object names it.
    return widget->inherits("QSystemTrayIconSys");
}
