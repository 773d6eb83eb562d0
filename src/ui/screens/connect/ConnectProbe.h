#pragma once

#include "FdaStatus.h"
#include "RunResult.h"

#include <QObject>
#include <functional>

// The local facts the Connect sheet shows, besides the session.
struct ConnectFacts {
    FdaStatus fdaStatus = FdaStatus::unknown;
    bool mcpReady = false;
    // The companion's fallback link handler application exists.
    bool handlerReady = false;
    bool backgroundSyncInstalled = false;
    // The desktop opens orlune-mcp links with this app.
    bool linkHandlerRegistered = false;
};

// The two companion installs the sheet offers.
enum class ConnectInstall { handler, backgroundSync };

struct InstallOutcome {
    RunResult result;
    // Whether what the install is for exists after the run. The companion's exit status alone
    // does not say so: a run can end well and leave nothing behind.
    bool installed = false;
    // For the background job: the interval it runs at, from the sync configuration it read.
    int intervalHours = 0;
};

// Where the sheet reads local facts and runs installs. Reads of files, the keyring cache and
// desktop tools may block, so both calls answer later, on the GUI thread, and only while `owner`
// still exists.
class ConnectProbe {
public:
    virtual ~ConnectProbe() = default;

    // Whether a usable session exists. The session lives in memory: GUI thread, answers at once.
    virtual bool signedIn() = 0;
    virtual void readFacts(QObject* owner, std::function<void(const ConnectFacts&)> done) = 0;
    virtual void install(QObject* owner, ConnectInstall what,
                         std::function<void(const InstallOutcome&)> done) = 0;
};
