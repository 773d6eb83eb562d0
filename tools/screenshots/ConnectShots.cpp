/*
 * Answers the Connect sheet from preset fields through zero-delay timers, and remembers who last
 * asked for facts so that a shot can reach the open sheet.
 */
#include "ConnectShots.h"

#include "ConnectSheetView.h"

#include <QTimer>

void ShotConnectProbe::readFacts(QObject* owner, std::function<void(const ConnectFacts&)> done) {
    sheet_ = owner;
    // Later, as the real probe answers.
    QTimer::singleShot(0, owner, [done = std::move(done), now = facts] { done(now); });
}

void ShotConnectProbe::install(QObject* owner, ConnectInstall,
                               std::function<void(const InstallOutcome&)> done) {
    if (outcome) {
        QTimer::singleShot(0, owner, [done = std::move(done), now = *outcome] { done(now); });
    }
}

ConnectSheetView* ShotConnectProbe::sheet() const {
    // Null again once that owner is destroyed, since sheet_ is a QPointer.
    return qobject_cast<ConnectSheetView*>(sheet_.data());
}
