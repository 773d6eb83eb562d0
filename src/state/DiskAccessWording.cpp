/*
 * Maps a disk-access status and a platform to the sentences shown in the menu, notifications,
 * Settings, the Connect sheet and the Read screen. The functions keep no state and depend on their
 * arguments alone, so both platforms' texts can be produced on either one. Most choose between a
 * macOS and a Linux wording, and those that take a status also choose by it. A new status value
 * needs a decision in each switch and in the if chains of readEmptyState and
 * connectBackgroundInstalled, which end in a catch-all text.
 */
#include "DiskAccessWording.h"

using namespace Qt::StringLiterals;

namespace DiskAccessWording {

namespace {

// Where the probe looks, as the user would type it.
constexpr auto databasePath = "~/Library/Messages/chat.db"_L1;

} // namespace

// Decided when the program is built; any system other than macOS gets the Linux wording.
Platform current() {
#ifdef Q_OS_MACOS
    return Platform::macOS;
#else
    return Platform::Linux;
#endif
}

QString menuStatusLine(FdaStatus status, Platform platform) {
    const bool mac = platform == Platform::macOS;
    switch (status) {
    case FdaStatus::denied:
        return mac ? u"Needs Full Disk Access"_s : u"Messages Database Unreadable"_s;
    case FdaStatus::noImessage:
        return mac ? u"No iMessage database"_s : u"No Messages Database on This Computer"_s;
    // Neither status calls for a line: unknown has nothing to report yet, and granted needs no
    // help. Both give an empty string.
    case FdaStatus::unknown:
    case FdaStatus::granted:
        break;
    }
    return {};
}

// On Linux only noImessage withdraws the offer. With unknown or denied it stays, since a database
// may still be there.
bool offersImessageSync(FdaStatus status, Platform platform) {
    return platform == Platform::macOS || status != FdaStatus::noImessage;
}

QString unreadableTooltip(Platform platform) {
    return platform == Platform::macOS ? u"Orlune — needs Full Disk Access"_s
                                       : u"Orlune — cannot read Messages"_s;
}

QString menuFixItem(Platform platform) {
    return platform == Platform::macOS ? u"Grant Full Disk Access…"_s : u"Check Messages Access…"_s;
}

QString fixNotificationTitle(Platform platform) {
    return platform == Platform::macOS ? u"Grant Full Disk Access"_s
                                       : u"Messages database unreadable"_s;
}

// The Linux text takes its path from databasePath, as settingsCard does, so the two cannot name
// different files.
QString fixNotificationBody(Platform platform) {
    if (platform == Platform::macOS) {
        return u"Remove any old Orlune Sync.app entry, add ~/Applications/Orlune.app, then Test "
               u"again in Settings."_s;
    }
    return u"Orlune cannot open "_s + databasePath +
           u". Make it readable by your user, then Recheck in Settings."_s;
}

QString backgroundInstalledBody(Platform platform) {
    return platform == Platform::macOS
               ? u"Periodic sync is on. Grant Full Disk Access if you have not already."_s
               : u"Periodic sync is on."_s;
}

QString settingsSection(Platform platform) {
    return platform == Platform::macOS ? u"Full Disk Access"_s : u"Messages Database"_s;
}

// Only the denied card on macOS sets offersGrant. The others leave it out and get the default
// false, which on Linux holds for every status, as there is no privacy setting to open.
SettingsCard settingsCard(FdaStatus status, Platform platform) {
    // Each case in this block returns, so a macOS card never runs on into the Linux texts below.
    if (platform == Platform::macOS) {
        switch (status) {
        case FdaStatus::unknown:
            return {u"Checking access…"_s, u"Grant access if iMessage sync is blocked."_s};
        case FdaStatus::granted:
            return {u"Full Disk Access granted"_s, u"Orlune can read Messages for sync."_s};
        case FdaStatus::denied:
            return {u"Needs Full Disk Access"_s,
                    u"Add ~/Applications/Orlune.app in System Settings → Privacy → Full Disk "
                    u"Access."_s,
                    true};
        case FdaStatus::noImessage:
            return {u"No iMessage database"_s, u"Messages database not found on this Mac."_s};
        }
    }
    switch (status) {
    case FdaStatus::unknown:
        return {u"Checking for Messages…"_s,
                u"iMessage syncs only from a copy of the Messages database on this computer."_s};
    case FdaStatus::granted:
        return {u"Messages database readable"_s, u"Orlune can read Messages for sync."_s};
    case FdaStatus::denied:
        return {u"Messages database unreadable"_s,
                u"Orlune cannot open "_s + databasePath +
                    u". Make it readable by your user, then Recheck."_s};
    // Leaves the switch so that the function ends in a return, which also covers a value outside
    // the enumerators.
    case FdaStatus::noImessage:
        break;
    }
    return {u"No Messages database"_s,
            u"The Messages database is not on this computer, so iMessage does not sync from "
            u"here."_s};
}

// Expects a code, not a sentence, because each underscore becomes a space: "partial_failure" is
// shown as "Status: partial failure".
QString settingsHealthLine(const QString& health, Platform platform) {
    // The health code names macOS's permission; elsewhere the database is simply unreadable.
    if (platform == Platform::Linux && health == u"needs_full_disk_access") {
        return u"Status: Messages database unreadable"_s;
    }
    // replace() changes the string it is called on, so it works on a copy and the caller's code
    // stays as it was.
    return u"Status: "_s + QString(health).replace(u'_', u' ');
}

// The switch fills only the row's detail, the part that differs for each status. The remaining
// fields depend on the platform and at most on one status test.
ConnectTexts connectTexts(FdaStatus status, Platform platform) {
    const bool mac = platform == Platform::macOS;
    QString detail;
    switch (status) {
    case FdaStatus::unknown:
        detail = u"checking…"_s;
        break;
    case FdaStatus::granted:
        detail = mac ? u"granted"_s : u"readable"_s;
        break;
    case FdaStatus::denied:
        detail = mac ? u"needs access"_s : u"unreadable"_s;
        break;
    case FdaStatus::noImessage:
        detail = mac ? u"no Messages db"_s : u"not on this computer"_s;
        break;
    }
    const bool granted = status == FdaStatus::granted;
    // On macOS granted decides two fields together: the row reads "recommended" and the install is
    // offered, or it reads "needs FDA first" and is not. Changing one alone would make the row
    // contradict the button.
    if (mac) {
        return {u"Full Disk Access"_s,
                detail,
                u"needs FDA"_s,
                granted ? u"recommended"_s : u"needs FDA first"_s,
                granted,
                u"Grant Full Disk Access"_s};
    }
    // The button opens Settings, whose card says how to make the database readable.
    return {u"Messages database"_s,
            detail,
            status == FdaStatus::unknown ? u"checking…"_s : u"needs the database"_s,
            u"recommended"_s,
            true,
            u"Check Messages Access"_s};
}

// intervalHours matters only on Linux; the macOS text names no interval.
QString connectBackgroundInstalled(FdaStatus status, int intervalHours, Platform platform) {
    if (platform == Platform::macOS) {
        return u"Background sync runs every few minutes. iMessage stays fresh without manual "
               u"sync."_s;
    }
    // One arg() call fills both %1 places, so 6 gives "every 6h, the first time 6h from now". A
    // second arg() would find no place left to fill.
    const QString schedule =
        u"Background sync runs every %1h, the first time %1h from now."_s.arg(intervalHours);
    if (status == FdaStatus::granted) {
        return schedule + u" iMessage stays fresh without manual sync."_s;
    }
    // Without the database only the other sources have anything to collect.
    return schedule + u" Choose what it collects in Settings → Schedule."_s;
}

// The order of the tests matters. Granted comes first because its text is the same on both
// platforms, and macOS then gives one text for all other statuses. Linux tells denied and unknown
// apart, which leaves noImessage for the last return.
QString readEmptyState(FdaStatus status, Platform platform) {
    if (status == FdaStatus::granted) {
        return u"Cards are ready on the server. Tap Load Thread or open Connect."_s;
    }
    if (platform == Platform::macOS) {
        return u"Grant Full Disk Access in Settings so iMessage can sync."_s;
    }
    if (status == FdaStatus::denied) {
        return u"The Messages database on this computer cannot be read, so iMessage cannot "
               u"sync. See Settings."_s;
    }
    if (status == FdaStatus::unknown) {
        // Not probed yet: Settings' card says the same.
        return u"Checking for Messages… Tap Load Thread for the cards on the server."_s;
    }
    return u"The Messages database is not on this computer, so iMessage does not sync from "
           u"here. Tap Load Thread for the cards on the server."_s;
}

} // namespace DiskAccessWording
