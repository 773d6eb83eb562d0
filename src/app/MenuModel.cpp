/*
 * Turns the app's state into the list of entries the status item shows. State is gathered first
 * into a MenuInputs, and the list is then built from that value, so the building step can be given
 * any combination of inputs. The header text is worked out separately from two optional dates and
 * a flag, and travels inside the inputs.
 */
#include "MenuModel.h"

#include "AppState.h"

namespace MenuModel {

namespace {

// `enabled` stays false and `action` stays none, so this is greyed text that triggers nothing.
MenuItem line(const QString& title) {
    return {.title = title};
}

MenuItem item(const QString& title, MenuAction action, const QString& key = {}) {
    return {.title = title, .enabled = true, .key = key, .action = action};
}

MenuItem separator() {
    return {.separator = true};
}

} // namespace

// An iMessage date wins over a background run, even an older one. With neither date but background
// sync installed, the result is "No sync yet · background on".
QString statusHeaderTitle(const std::optional<QDateTime>& lastImessageSync,
                          const std::optional<QDateTime>& lastBackgroundRun,
                          bool backgroundSyncInstalled, const QDateTime& now) {
    QStringList parts;
    if (lastImessageSync) {
        parts << QStringLiteral("Last iMessage sync ") +
                     AppState::relativeTime(lastImessageSync, now);
    } else if (lastBackgroundRun) {
        parts << QStringLiteral("Last background run ") +
                     AppState::relativeTime(lastBackgroundRun, now);
    } else {
        parts << QStringLiteral("No sync yet");
    }
    if (backgroundSyncInstalled) {
        parts << QStringLiteral("background on");
    }
    return parts.join(QStringLiteral(" · "));
}

QString currentHeader() {
    const std::optional<QDateTime> lastImessage = AppState::lastImessageSyncDate();
    // The background run is only read when there is no iMessage date to show.
    return statusHeaderTitle(lastImessage,
                             lastImessage ? std::nullopt : AppState::lastBackgroundRunDate(),
                             AppState::backgroundSyncInstalled());
}

MenuInputs readInputs(FdaStatus fda, bool signedIn) {
    // `platform` is not set here, so it takes its default, the platform the app runs on.
    return {
        .fda = fda,
        .header = currentHeader(),
        .update = Updates::readUpdateInfo(),
        .menuAtLoginInstalled = AppState::menuAtLoginInstalled(),
        .backgroundSyncInstalled = AppState::backgroundSyncInstalled(),
        .signedIn = signedIn,
    };
}

// The order of the appends is the order in the menu. Entries that do not apply are left out,
// except the iMessage sync, which keeps its place and is only greyed.
QList<MenuItem> build(const MenuInputs& in) {
    QList<MenuItem> items{line(QStringLiteral("Orlune")), line(in.header)};
    if (const QString status = DiskAccessWording::menuStatusLine(in.fda, in.platform);
        !status.isEmpty()) {
        items << line(status);
    }
    if (in.fda == FdaStatus::denied) {
        items << item(DiskAccessWording::menuFixItem(in.platform), MenuAction::openFdaFromMenu);
    }
    if (in.update.available) {
        items << item(QStringLiteral("Update to v") + in.update.latest + QStringLiteral("…"),
                      MenuAction::installUpdate);
    }
    // Without a database to sync from, the item stays greyed under the line that says so.
    const QString syncImessage = QStringLiteral("Sync iMessage Now");
    // The conditional picks between two MenuItems with the same title: the enabled one carries the
    // action, the other carries none.
    items << separator()
          << (DiskAccessWording::offersImessageSync(in.fda, in.platform)
                  ? item(syncImessage, MenuAction::syncImessage)
                  : line(syncImessage))
          << item(QStringLiteral("Run Background Job Now"), MenuAction::kickDaemon) << separator()
          << item(QStringLiteral("Open Orlune"), MenuAction::openThread, QStringLiteral("t"))
          << item(QStringLiteral("Connect…"), MenuAction::openConnect, QStringLiteral("k"))
          << item(QStringLiteral("Settings…"), MenuAction::openPreferencesFromMenu,
                  QStringLiteral(","))
          << separator();
    // Each install entry is offered only while its own agent is not installed, so a rebuild after
    // an install drops it.
    if (!in.menuAtLoginInstalled) {
        items << item(QStringLiteral("Install Menu Bar at Login"), MenuAction::installMenu);
    }
    if (!in.backgroundSyncInstalled) {
        items << item(QStringLiteral("Install Background Sync"), MenuAction::installDaemon);
    }
    items << item(QStringLiteral("Check for Updates"), MenuAction::checkUpdates) << separator();
    // The separator goes in with "Sign Out", so that signed out there are not two in a row before
    // the version.
    if (in.signedIn) {
        items << item(QStringLiteral("Sign Out"), MenuAction::signOut) << separator();
    }
    // With current 1.2.0 and latest 1.3.0 this reads "v1.2.0 · v1.3.0 available"; without an
    // update it reads "v1.2.0 · up to date".
    const QString version =
        in.update.available
            ? QStringLiteral("v") + in.update.current + QStringLiteral(" · v") + in.update.latest +
                  QStringLiteral(" available")
            : QStringLiteral("v") + in.update.current + QStringLiteral(" · up to date");
    items << line(version)
          << item(QStringLiteral("Quit Orlune"), MenuAction::quitApp, QStringLiteral("q"));
    return items;
}

} // namespace MenuModel
