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

// The Connect sheet's disk-access row (its title and detail), what the rows that depend on it
// read while the database cannot be read, and the button that helps with a denied database.
struct ConnectTexts {
    QString rowTitle;
    QString detail;
    QString imessageBlocked;
    QString backgroundBlocked;
    QString fixButton;
};
ConnectTexts connectTexts(FdaStatus status, Platform platform = current());

// The Read screen's empty state when no error is shown.
QString readEmptyState(FdaStatus status, Platform platform = current());

} // namespace DiskAccessWording
