#pragma once

// What the windowing system lets the app do with its own windows. Wayland leaves where a window
// goes and whether it comes to the front to the compositor (a window it maps gets the focus);
// asking there only logs warnings, so the app asks only where it can.
namespace WindowSystem {

bool appPlacesWindows();

} // namespace WindowSystem
