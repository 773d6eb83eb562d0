#pragma once

#include "FdaStatus.h"

#include <QColor>
#include <QString>

// The four looks of the status item.
enum class IconState { normal, syncing, needsFullDiskAccess, syncFailed };

// First match wins: a running sync, missing disk access, a failed background run.
IconState iconStateFor(bool isSyncing, FdaStatus fda, const QString& health);

QString toolTipFor(IconState state);
// The orb's colour; normal follows the desktop's text colour as a menu-bar template would.
QColor tintFor(IconState state, const QColor& normal);
