#include "WindowSystem.h"

#include <QGuiApplication>
#include <QWidget>

bool WindowSystem::appPlacesWindows() {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool WindowSystem::isTrayIconWidget(const QWidget* widget) {
    // Qt's private class for the XEmbed icon; its meta-object names it.
    return widget->inherits("QSystemTrayIconSys");
}
