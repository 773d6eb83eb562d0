// A launch of the app cut down to its single-instance step, for tests that start several at
// once: singleinstance_launch <folder> <forwards to wait for> <arguments...>
// Takes its links out of argv as the app does, then prints "owner" or "forwarded"; an owner then
// prints "got <arguments>" for each launch handed to it and exits once it has the number asked
// for. Once past the single-instance step it writes its own command line, as the system shows it
// to others, to stderr as "cmdline <arguments>".
#include "LinkArguments.h"
#include "SingleInstance.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <cstdio>

namespace {

void reportCommandLine() {
    QFile own(QStringLiteral("/proc/self/cmdline"));
    QByteArray line = own.open(QIODevice::ReadOnly) ? own.readAll() : QByteArray("unreadable");
    std::fprintf(stderr, "cmdline %s\n", line.replace('\0', ' ').trimmed().constData());
}

} // namespace

int main(int argc, char** argv) {
    const QStringList links = LinkArguments::take(argc, argv);
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    SingleInstance instance(arguments.value(1));
    const int expected = arguments.value(2).toInt();
    const bool owner = instance.claim(arguments.mid(3) + links);
    reportCommandLine();
    if (!owner) {
        std::puts("forwarded");
        return 0;
    }
    std::puts("owner");
    for (const QString& link : links) {
        std::printf("own %s\n", qPrintable(link));
    }
    std::fflush(stdout);
    int received = 0;
    QObject::connect(&instance, &SingleInstance::launchedAgain,
                     [&received, expected](const QStringList& again) {
                         std::printf("got %s\n", qPrintable(again.join(u' ')));
                         std::fflush(stdout);
                         if (++received >= expected) {
                             QCoreApplication::quit();
                         }
                     });
    if (expected == 0) {
        return 0;
    }
    QTimer::singleShot(30000, [] { QCoreApplication::exit(1); });
    return QCoreApplication::exec();
}
