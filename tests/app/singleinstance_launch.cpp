// A launch of the app cut down to its single-instance step, for tests that start several at
// once: singleinstance_launch <folder> <forwards to wait for> <arguments...>
// Prints "owner" or "forwarded"; an owner then prints "got <arguments>" for each launch handed to
// it and exits once it has the number asked for.
#include "SingleInstance.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    SingleInstance instance(arguments.value(1));
    const int expected = arguments.value(2).toInt();
    if (!instance.claim(arguments.mid(3))) {
        std::puts("forwarded");
        return 0;
    }
    std::puts("owner");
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
