#pragma once

#include "ConnectProbe.h"

#include <QPointer>
#include <optional>

class ConnectSheetView;

// The Connect sheet's facts as a screenshot sets them: fixed facts, and installs that end as the
// state needs, or not at all while it shows one in flight.
class ShotConnectProbe final : public ConnectProbe {
public:
    bool session = true;
    ConnectFacts facts;
    // How an install ends; none keeps it running.
    std::optional<InstallOutcome> outcome;

    bool signedIn() override { return session; }
    void readFacts(QObject* owner, std::function<void(const ConnectFacts&)> done) override;
    void install(QObject* owner, ConnectInstall what,
                 std::function<void(const InstallOutcome&)> done) override;

    // The sheet shown last, once it has asked for its facts.
    ConnectSheetView* sheet() const;

private:
    QPointer<QObject> sheet_;
};
