#include "OrluneAccessibleItems.h"

#include <QAccessible>
#include <QQuickItem>
#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qquickitem_p.h>

namespace {

// Qt Quick's own factory answers only when the lookup, walking up an item's classes, reaches
// QQuickItem, and the lookup remembers for good every class name it passed without an answer. A
// QML type gets a new class name in every engine, so each window built again after a release
// would add the names of all its types, a few kilobytes a time, spread over the heap the window
// used. Answering at the item's own class, with the interface Qt Quick gives, ends the walk there.
QAccessibleInterface* quickItemInterface(const QString&, QObject* object) {
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item || !QQuickItemPrivate::get(item)->isAccessible) {
        return nullptr;
    }
    return new QAccessibleQuickItem(item);
}

} // namespace

namespace OrluneAccessibleItems {

void install() {
    QAccessible::installFactory(quickItemInterface);
}

} // namespace OrluneAccessibleItems
