#include "WindowSystem.h"

#include <QGuiApplication>

bool WindowSystem::appPlacesWindows() {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}
