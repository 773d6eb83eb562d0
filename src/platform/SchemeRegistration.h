#pragma once

#include <QString>

// Makes this app the desktop's handler of orlune-mcp:// links. A package installs the desktop
// entry; a run from a build tree registers a user entry of its own, so links reach it too.
// Everything here blocks on files and child processes: call it from the job pool.
namespace SchemeRegistration {

// The one desktop id used everywhere: the entry's file name, setDesktopFileName("orlune") and
// the notifications' desktop-entry hint.
inline constexpr const char* desktopId = "orlune.desktop";
inline constexpr const char* schemeMimeType = "x-scheme-handler/orlune-mcp";

struct Outcome {
    bool ok = false;
    QString failure; // why not, in words for a log or a status line; empty when ok
};

// True when `xdg-mime query default` names our desktop entry for the scheme.
bool isDefaultSchemeHandler();

// True for a program built in this build tree rather than installed from a package.
bool runsFromBuildTree(const QString& executable);

// Writes $XDG_DATA_HOME/applications/orlune.desktop starting `executable`, refreshes the desktop
// database and makes the entry the scheme's default. Does nothing (and succeeds) when a packaged
// entry exists, since a user copy would hide it; a user copy written earlier by a build tree is
// removed then.
Outcome registerUserEntry(const QString& executable);

// The text of the user entry for `executable`.
QString desktopEntry(const QString& executable);

// One argument of an Exec line, quoted and escaped as desktop entries require.
QString execArgument(const QString& argument);

} // namespace SchemeRegistration
