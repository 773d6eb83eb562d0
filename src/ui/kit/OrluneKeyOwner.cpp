#include "OrluneKeyOwner.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickWindow>

namespace {

enum class Place { inside, beneath, elsewhere };

// Where `focus` is painted relative to `layer`: inside it, under it (an item it covers, or one of
// its ancestors), or elsewhere (stacked above it).
Place placeOf(const QQuickItem* focus, const QQuickItem* layer) {
    if (!focus) {
        return Place::beneath;
    }
    if (focus == layer || layer->isAncestorOf(focus)) {
        return Place::inside;
    }
    // The branches of the nearest common ancestor that lead to each.
    const QQuickItem* layerBranch = layer;
    for (const QQuickItem* common = layer->parentItem(); common;
         layerBranch = common, common = common->parentItem()) {
        if (common != focus && !common->isAncestorOf(focus)) {
            continue;
        }
        if (common == focus) {
            return Place::beneath;
        }
        const QQuickItem* focusBranch = focus;
        while (focusBranch->parentItem() != common) {
            focusBranch = focusBranch->parentItem();
        }
        if (focusBranch->z() != layerBranch->z()) {
            return focusBranch->z() < layerBranch->z() ? Place::beneath : Place::elsewhere;
        }
        const QList<QQuickItem*> children = common->childItems();
        return children.indexOf(focusBranch) < children.indexOf(layerBranch) ? Place::beneath
                                                                             : Place::elsewhere;
    }
    return Place::elsewhere;
}

} // namespace

OrluneKeyOwner::OrluneKeyOwner(QObject* parent) : QObject(parent) {}

OrluneKeyOwner::~OrluneKeyOwner() {
    active_ = false;
    update();
}

void OrluneKeyOwner::setItem(QQuickItem* item) {
    if (item_ == item) {
        return;
    }
    item_ = item;
    emit itemChanged();
}

void OrluneKeyOwner::setActive(bool active) {
    if (active_ == active) {
        return;
    }
    active_ = active;
    update();
    emit activeChanged();
}

bool OrluneKeyOwner::coversFocus() const {
    QQuickWindow* window = item_ ? item_->window() : nullptr;
    return !window || placeOf(window->activeFocusItem(), item_) != Place::elsewhere;
}

void OrluneKeyOwner::update() {
    if (active_ == filtering_ || !QCoreApplication::instance()) {
        return;
    }
    filtering_ = active_;
    if (filtering_) {
        QCoreApplication::instance()->installEventFilter(this);
    } else {
        QCoreApplication::instance()->removeEventFilter(this);
    }
}

bool OrluneKeyOwner::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    QQuickWindow* window = item_ ? item_->window() : nullptr;
    if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || !window) {
        return false;
    }
    const auto* target = qobject_cast<QQuickItem*>(watched);
    if (watched != window && !(target && target->window() == window)) {
        return false;
    }
    const Place place = placeOf(window->activeFocusItem(), item_);
    if (place == Place::elsewhere) {
        return false;
    }
    if (type == QEvent::ShortcutOverride) {
        // Accepted, the key goes to the focused item as a plain key press instead.
        event->accept();
        return true;
    }
    // Items see the press after the window; each press is acted on once, at the window.
    if (watched != window) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
        emit tabPressed(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
        return true;
    }
    if (place == Place::beneath) {
        emit strayKey();
        return true;
    }
    return false;
}
