#pragma once

#include "DiskAccessWording.h"
#include "FdaStatus.h"
#include "UpdateInfo.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

enum class MenuAction {
    none,
    openFdaFromMenu,
    installUpdate,
    syncImessage,
    kickDaemon,
    openThread,
    openConnect,
    openPreferencesFromMenu,
    installMenu,
    installDaemon,
    checkUpdates,
    signOut,
    quitApp,
};

// One line of the status item's menu. `key` is the letter used with Ctrl (Command on macOS).
struct MenuItem {
    QString title;
    bool enabled = false;
    QString key;
    MenuAction action = MenuAction::none;
    bool separator = false;

    bool operator==(const MenuItem&) const = default;
};

// Everything the menu shows, read fresh for each rebuild.
struct MenuInputs {
    FdaStatus fda = FdaStatus::unknown;
    QString header;
    UpdateInfo update;
    bool menuAtLoginInstalled = false;
    bool backgroundSyncInstalled = false;
    bool signedIn = false;
    DiskAccessWording::Platform platform = DiskAccessWording::current();
};

namespace MenuModel {

// "Last iMessage sync 5m ago · background on", "Last background run 2h ago", "No sync yet".
QString statusHeaderTitle(const std::optional<QDateTime>& lastImessageSync,
                          const std::optional<QDateTime>& lastBackgroundRun,
                          bool backgroundSyncInstalled,
                          const QDateTime& now = QDateTime::currentDateTimeUtc());

// The header as the companion's files give it now.
QString currentHeader();

// The header, agents and update state as they are on disk now.
MenuInputs readInputs(FdaStatus fda, bool signedIn);

QList<MenuItem> build(const MenuInputs& inputs);

} // namespace MenuModel
