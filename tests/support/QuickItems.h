#pragma once

#include <QQuickItem>
#include <QString>

// The first item named `name` at or below `root`, depth first. With `visibleOnly`, hidden items
// and everything below them are passed over (a deck keeps one item of each name per card, and
// only the active card's shows).
inline QQuickItem* findItem(QQuickItem* root, const QString& name, bool visibleOnly = false) {
    if (!root || (visibleOnly && !root->isVisible())) {
        return nullptr;
    }
    if (root->objectName() == name) {
        return root;
    }
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findItem(child, name, visibleOnly)) {
            return found;
        }
    }
    return nullptr;
}
