#pragma once

#include "FdaStatus.h"

#include <QString>

// How the app speaks of its access to the Messages database. macOS guards that database behind
// Full Disk Access, which the user grants in System Settings. Linux has no such permission and
// usually no Messages database at all (only a copy the user brought over), so no text there asks
// for Full Disk Access. The menu, Settings and the Read screen all take their words from here.
namespace DiskAccessWording {

enum class Platform { macOS, Linux };

// The platform this build runs on.
Platform current();

// The menu's disabled status line under the header; empty when the status needs none.
QString menuStatusLine(FdaStatus status, Platform platform = current());
// Whether a manual iMessage sync (the menu item, the Settings button) is offered. Only a computer
// known to have no Messages database has nothing to sync from; the status line says why.
bool offersImessageSync(FdaStatus status, Platform platform = current());
// The status item's tooltip while the database cannot be read.
QString unreadableTooltip(Platform platform = current());
// The menu item that helps with a denied database.
QString menuFixItem(Platform platform = current());
// The notification that item shows.
QString fixNotificationTitle(Platform platform = current());
QString fixNotificationBody(Platform platform = current());
// The notification after the background job was installed.
QString backgroundInstalledBody(Platform platform = current());

// The title of the Settings section that holds the card below.
QString settingsSection(Platform platform = current());
// The Settings card: its title, its description, and whether it offers to open the system's
// privacy settings.
struct SettingsCard {
    QString title;
    QString description;
    bool offersGrant = false;
};
SettingsCard settingsCard(FdaStatus status, Platform platform = current());
// Settings' "Status: " line for a health code of AppState::overallHealth.
QString settingsHealthLine(const QString& health, Platform platform = current());

// The Connect sheet's disk-access row (its title and detail), what the iMessage row reads while
// the database cannot be read, what the background sync row reads while the job is not installed
// and whether the sheet offers to install it, and the button that helps with a denied database.
// On macOS the job is offered once access is granted. Elsewhere it also collects browser,
// calendar and shell history, so it is offered whatever the database's state.
struct ConnectTexts {
    QString rowTitle;
    QString detail;
    QString imessageBlocked;
    QString backgroundPending;
    bool offersBackgroundInstall = false;
    QString fixButton;
};
ConnectTexts connectTexts(FdaStatus status, Platform platform = current());
// The sheet's message after the background job was installed. On Linux its timer first fires one
// interval after it starts, then once per interval (docs/companion-linux.md).
QString connectBackgroundInstalled(FdaStatus status, int intervalHours,
                                   Platform platform = current());

// The Read screen's empty state when no error is shown.
QString readEmptyState(FdaStatus status, Platform platform = current());

} // namespace DiskAccessWording
