#pragma once

#include "OrluneTab.h"

#include <QUrl>

class QQmlEngine;

// Where the main window finds the QML of the screens that other modules provide, registered once
// at start-up before the window opens. A tab without a screen shows an empty area.
//
// What the window expects of them:
// - a tab's screen is created afresh each time its tab is selected and fills the area below the
//   top bar; the Today screen may declare `signal openSettingsRequested()`;
// - the Connect sheet fills the main area above everything else and may declare
//   `signal closeRequested()`, `signal openSettingsRequested()` and `signal loadThreadRequested()`.
// The QML modules are loaded from the resource prefix "qrc:/orlune" (importPath()).
namespace OrluneScreens {

void setScreen(OrluneTab tab, const QUrl& url);
QUrl screen(OrluneTab tab);

void setConnectSheet(const QUrl& url);
QUrl connectSheet();

// The import path under which the app's QML modules live.
QString importPath();

// Makes Orlune.Main importable in the engine: registers the module's types (once per process)
// and adds importPath(). GUI thread only.
void prepareEngine(QQmlEngine* engine);

} // namespace OrluneScreens
