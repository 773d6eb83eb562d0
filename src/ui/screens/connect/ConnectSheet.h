#pragma once

#include "ConnectSheetView.h"

#include <QUrl>

// The Connect sheet as a self-contained layer: its QML creates its own view-model with the
// environment registered here and asks its host for the rest through three signals,
// closeRequested(), openSettingsRequested() and loadThreadRequested(). A host loads qml() over its
// content while its flag is set and connects the signals it serves.
namespace ConnectSheet {

// Registers the Orlune.Connect types and `environment` for every sheet created after it, and
// gives the main window the sheet. Parts left empty take the real ones: the local probe, the
// service, the desktop's browser. GUI thread, before the first sheet.
void install(ConnectEnvironment environment = {});

ConnectEnvironment environment();
QUrl qml();

} // namespace ConnectSheet
