#pragma once

#include "AppWindows.h"

// Loads the windows module and makes the app's windows from it. The module sits beside the
// program in a build tree and in the library folder of an install; no other place is searched,
// so nothing in the environment can choose the code the app runs.
namespace WindowsModule {

inline constexpr const char* fileName = "orlune-windows.so";

std::unique_ptr<AppWindows> load(const AppWindows::Host& host, QString* error);

} // namespace WindowsModule
