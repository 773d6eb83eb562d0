/*
 * Registers a build-tree executable as the link handler on a pool thread; for other executables it
 * returns before queuing a job.
 */
#include "LinkHandlerSetup.h"

#include "BackgroundJobs.h"
#include "SchemeRegistration.h"

#include <QtDebug>

namespace LinkHandlerSetup {

void registerBuildTree(const QString& executable) {
    if (!SchemeRegistration::runsFromBuildTree(executable)) {
        return;
    }
    // The path is captured by copy, since the job may run after the caller's string is gone.
    BackgroundJobs::pool().start([executable] {
        BackgroundJobs::lowerPriority(BackgroundJobs::Priority::utility);
        const SchemeRegistration::Outcome outcome =
            SchemeRegistration::registerUserEntry(executable);
        if (!outcome.ok) {
            qWarning().noquote() << "orlune-mcp links will not reach this build:"
                                 << outcome.failure;
        }
    });
}

} // namespace LinkHandlerSetup
