/*
 * Holds the process's one origin behind a mutex; readers get their own copy, which a later set()
 * leaves as it was.
 */
#include "ServiceOrigin.h"

#include <QMutex>

namespace {

QMutex mutex;

QUrl& current() {
    static QUrl origin(QStringLiteral(ORLUNE_SERVICE_ORIGIN), QUrl::StrictMode);
    return origin;
}

} // namespace

namespace ServiceOrigin {

QUrl url() {
    const QMutexLocker lock(&mutex);
    return current();
}

void set(const QUrl& origin) {
    const QMutexLocker lock(&mutex);
    current() = origin;
}

} // namespace ServiceOrigin
