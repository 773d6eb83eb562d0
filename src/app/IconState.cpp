/*
 * Reduces a running sync, the disk-access status and a health word to one state, from which the
 * tooltip and the tint are chosen.
 */
#include "IconState.h"

#include "DiskAccessWording.h"

IconState iconStateFor(bool isSyncing, FdaStatus fda, const QString& health) {
    if (isSyncing) {
        return IconState::syncing;
    }
    // Only denied counts here; every other access status falls through to the health word.
    if (fda == FdaStatus::denied) {
        return IconState::needsFullDiskAccess;
    }
    // Any other word, the empty one included, leaves the icon normal.
    if (health == QLatin1String("imessage_failed") || health == QLatin1String("partial_failure")) {
        return IconState::syncFailed;
    }
    return IconState::normal;
}

QString toolTipFor(IconState state) {
    switch (state) {
    case IconState::syncing:
        return QStringLiteral("Orlune — syncing");
    case IconState::needsFullDiskAccess:
        return DiskAccessWording::unreadableTooltip();
    case IconState::syncFailed:
        return QStringLiteral("Orlune — sync failed");
    case IconState::normal:
        // Leaves the switch for the plain name, which also serves a value outside the enum.
        break;
    }
    return QStringLiteral("Orlune");
}

QColor tintFor(IconState state, const QColor& normal) {
    switch (state) {
    case IconState::syncing:
        return QColor(0x8e, 0x8e, 0x93); // secondary label grey
    case IconState::needsFullDiskAccess:
        return QColor(0xff, 0x95, 0x00);
    case IconState::syncFailed:
        return QColor(0xff, 0x3b, 0x30);
    case IconState::normal:
        break;
    }
    return normal;
}
