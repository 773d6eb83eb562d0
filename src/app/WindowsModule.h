#pragma once

#include "AppWindows.h"

// Loads the windows module and makes the app's windows from it. The module sits beside the
// program in a build tree and in the library folder of an install; no other place is searched,
// so nothing in the environment can choose the code the app runs. The file is opened as the
// program starts and loaded from that open file, so a package upgrade while the app runs cannot
// hand it the next build's module; only a module of the program's own build is loaded.
namespace WindowsModule {

inline constexpr const char* fileName = "orlune-windows.so";

std::unique_ptr<AppWindows> load(const AppWindows::Host& host, QString* error);

} // namespace WindowsModule
