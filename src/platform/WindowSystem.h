#pragma once

#include <QStringView>

class QWidget;

// What the windowing system lets the app do with its own windows. Wayland leaves where a window
// goes and whether it comes to the front to the compositor (a window it maps gets the focus);
// asking there only logs warnings, so the app asks only where it can.
namespace WindowSystem {

// On the platform the app runs on.
bool appPlacesWindows();
// On the platform named `platformName`, as QGuiApplication::platformName() gives it.
bool appPlacesWindows(QStringView platformName);

// Whether a top-level widget is the tray icon itself: behind an XEmbed tray host the icon is a
// visible top-level widget of the app's own, which is no window the user opened.
bool isTrayIconWidget(const QWidget* widget);

} // namespace WindowSystem
