#pragma once

#include "OrluneTab.h"

#include <QSize>
#include <QString>
#include <QUrl>
#include <functional>

class QObject;
class QQmlEngine;
class QQuickView;
class ScreenClock;

// How the main window finds the screen of each tab and the Connect sheet, registered once at
// start-up before the window opens (the app's AppScreens, a test's init()).
//
// The contract of a tab's screen:
// - It is registered as a Screen: the URL of its QML and a factory that creates its C++
//   view-model. Every tab must have one; asking for an unregistered tab's screen is a fatal
//   error in debug builds (and shows an empty area, with a critical log line, in release).
//   emptyScreen() serves a tab whose screen is not built yet.
// - Each time its tab is selected the window destroys the previous screen and its view-model,
//   creates a new view-model with the factory (parented to the window's view-model, with the
//   registry's clock) and loads the QML with the view-model as its initial `model` property.
//   The QML's root declares it as a typed `required property <ViewModelType> model`; it never
//   reaches into C++ globals.
// - The screen fills the area below the top bar. The Today screen may declare
//   `signal openSettingsRequested()`.
// - The view-model reads the time and schedules its delayed work through the clock it was
//   created with, and guards every completion: it is destroyed on every tab switch.
// The Connect sheet fills the main area above everything else and may declare
// `signal closeRequested()`, `signal openSettingsRequested()` and `signal loadThreadRequested()`.
// The QML modules are loaded from the resource prefix "qrc:/orlune" (importPath()).
namespace OrluneScreens {

struct Screen {
    QUrl qml;
    // Creates the screen's view-model; `parent` owns it.
    std::function<QObject*(ScreenClock& clock, QObject* parent)> createModel;
};

void registerScreen(OrluneTab tab, Screen screen);
// Forgets the tab's screen (tests put the registry back as they found it).
void unregisterScreen(OrluneTab tab);
bool isRegistered(OrluneTab tab);
// The tab's screen. Fatal in debug builds when none is registered.
Screen screen(OrluneTab tab);
// A plain empty area, with a bare QObject as its view-model.
Screen emptyScreen();

void setConnectSheet(const QUrl& url);
QUrl connectSheet();

// The import path under which the app's QML modules live.
QString importPath();

// Makes Orlune.Main and Orlune.Kit importable in the engine: registers the modules' types (once
// per process) and adds importPath(). Also gives the engine network access that refuses every
// request (RefusingNetworkFactory), so call it before the engine loads anything. GUI thread only.
void prepareEngine(QQmlEngine* engine);

// Sets up one of the app's windows: its title, background, size and minimum, the platform window
// made before the first placement (so a frame it already knows of counts), the engine prepared,
// `model` handed to the root object as `property`, and the QML file at `source` under
// importPath() loaded. QML errors are logged under `what`. GUI thread only.
void setUpWindow(QQuickView* window, QSize size, QSize minimum, const QString& property,
                 QObject* model, const QString& source, const char* what);

} // namespace OrluneScreens
