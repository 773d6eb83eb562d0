#include "BackgroundJobs.h"

namespace BackgroundJobs {

QThreadPool& pool() {
    // Never destroyed: quitting must not wait for a command that is still running.
    static QThreadPool* const jobs = new QThreadPool;
    return *jobs;
}

} // namespace BackgroundJobs
