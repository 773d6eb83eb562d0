/*
 * Follows the host watcher: a present host puts the item in the tray and hides the fallback
 * window, while an absent one builds that window if needed and presents it.
 */
#include "TrayPresence.h"

#include "TrayHostWatcher.h"
#include "TrayStatusItem.h"
#include "WindowPresenter.h"

TrayPresence::TrayPresence(TrayStatusItem* item, TrayHostWatcher* hosts,
                           std::function<QWidget*()> makeWindow, QObject* parent)
    : QObject(parent), item_(item), hosts_(hosts), makeWindow_(std::move(makeWindow)) {
    connect(hosts_, &TrayHostWatcher::stateChanged, this, [this](TrayHostWatcher::State state) {
        if (state == TrayHostWatcher::State::present) {
            moveToTray();
        } else if (state == TrayHostWatcher::State::absent) {
            showWindowIfNoTray();
        }
    });
}

TrayPresence::~TrayPresence() {
    // The QPointer is null if the window was already destroyed elsewhere, and deleting null does
    // nothing.
    delete window_;
}

void TrayPresence::start() {
    hosts_->start();
}

void TrayPresence::showWindowIfNoTray() {
    // Until the first answer arrives the tray may yet turn out to exist.
    if (hosts_->state() != TrayHostWatcher::State::absent) {
        return;
    }
    // Also true after the window was destroyed, in which case a new one is made.
    if (!window_) {
        window_ = makeWindow_();
    }
    WindowPresenter::present(window_);
}

void TrayPresence::moveToTray() {
    item_->show();
    if (window_) {
        window_->hide();
    }
}
