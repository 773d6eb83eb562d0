#pragma once

// Registers the screen of every tab and the Connect sheet with the main window (OrluneScreens). The
// app and the screenshots tool call it once, before the main window is first presented.
namespace AppScreens {

void registerAll();

} // namespace AppScreens
