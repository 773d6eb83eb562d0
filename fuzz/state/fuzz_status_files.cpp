// Feeds arbitrary bytes to every reader of the companion's status files.
#include "AppState.h"
#include "FuzzHome.h"
#include "StatusDate.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built on the first input and kept for the run, so the home is redirected before the paths
    // below are asked for.
    static const FuzzHome home;
    const char* bytes = reinterpret_cast<const char*>(data);
    // All three files get the same bytes, and each write truncates, so no tail of a longer earlier
    // input remains.
    for (const QString& path : {AppState::daemonStatusPath(), AppState::syncResultsPath(),
                                AppState::imessageStatePath()}) {
        home.write(path, bytes, size);
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    AppState::relativeTime(AppState::lastBackgroundRunDate(), now);
    AppState::relativeTime(AppState::lastImessageSyncDate(), now);
    for (const SourceStatus& source : AppState::loadSourceStatuses()) {
        AppState::relativeTime(source.finishedAt, now);
    }
    AppState::overallHealth(FdaStatus::granted);
    StatusDate::parse(QStringView(QString::fromUtf8(bytes, static_cast<qsizetype>(size))));
    return 0;
}
