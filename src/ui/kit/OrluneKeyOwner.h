#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQmlIntegration/qqmlintegration.h>

// Gives an overlay `item` the keys of its window while `active`. With the focus inside the item,
// Tab and Shift+Tab are the overlay's (`tabPressed`) and no shortcut fires; other keys reach the
// focused item as usual. With the focus on something the item covers (anything painted under
// it), every key is swallowed and reported (`strayKey`, or `tabPressed` for Tab), so nothing
// beneath the overlay answers it. Items painted over the overlay keep their keys. An application
// event filter, because a focused item moves the focus on Tab, and a shortcut claims its key,
// before any parent item sees the key. GUI thread only.
class OrluneKeyOwner : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QQuickItem* item READ item WRITE setItem NOTIFY itemChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

public:
    explicit OrluneKeyOwner(QObject* parent = nullptr);
    ~OrluneKeyOwner() override;

    QQuickItem* item() const { return item_; }
    void setItem(QQuickItem* item);
    bool active() const { return active_; }
    void setActive(bool active);
    // False while the keyboard is on something painted over the item (a card above a screen's
    // layer), which the item then leaves alone.
    Q_INVOKABLE bool coversFocus() const;

signals:
    void itemChanged();
    void activeChanged();
    void tabPressed(bool forward);
    void strayKey();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update();

    QPointer<QQuickItem> item_;
    bool active_ = false;
    bool filtering_ = false;
};
