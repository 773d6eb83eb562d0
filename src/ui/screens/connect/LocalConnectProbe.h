#pragma once

#include "ConnectProbe.h"
#include "McpRunner.h"

// The real facts: the session store, the disk-access status file, the MCP key store, the
// background-sync agent and the desktop's link handler, read on BackgroundJobs; installs run the
// companion there too.
class LocalConnectProbe final : public ConnectProbe {
public:
    // `candidates`: where the companion is looked for (tests point it at the stand-in).
    explicit LocalConnectProbe(McpRunner::Candidates candidates = McpRunner::Candidates::standard())
        : candidates_(std::move(candidates)) {}

    bool signedIn() override;
    void readFacts(QObject* owner, std::function<void(const ConnectFacts&)> done) override;
    void install(QObject* owner, ConnectInstall what,
                 std::function<void(const InstallOutcome&)> done) override;

private:
    McpRunner::Candidates candidates_;
};
