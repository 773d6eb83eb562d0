#pragma once

#include "AppWindows.h"

// Loads the app's windows from their modules: the sign-in window from one that needs no Qt Quick,
// the main window and Settings from the windows module. Each module sits beside the program in a
// build tree and in the library folder of an install; no other place is searched, so nothing in
// the environment can choose the code the app runs. The files are opened as the program starts
// and loaded from those open files, so a package upgrade while the app runs cannot hand it the
// next build's modules; only a module of the program's own build is loaded.
namespace WindowsModule {

inline constexpr const char* windowsFile = "orlune-windows.so";
inline constexpr const char* signInFile = "orlune-signin.so";

std::unique_ptr<AppMainWindows> load(const AppWindows::Host& host, QString* error);
std::unique_ptr<AppSignInWindow> loadSignIn(QString* error);

} // namespace WindowsModule
