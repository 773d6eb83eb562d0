#include "BackgroundJobs.h"

namespace BackgroundJobs {

QThreadPool& pool() {
    // Never destroyed: quitting must not wait for a command that is still running.
    static QThreadPool* const jobs = [] {
        auto* created = new QThreadPool;
        // Jobs spend their time waiting on a command, not computing, and a command the user
        // starts must not queue behind a sync or an update check: far more threads than cores,
        // more than there are commands to start at once. Idle threads still expire.
        created->setMaxThreadCount(maxThreads);
        return created;
    }();
    return *jobs;
}

} // namespace BackgroundJobs
