/*
 * Runs the local service from the command line: options are parsed, the server is started with the
 * data folder and port, the address it listens on is printed, and the event loop then runs until
 * the application quits. Exit code 2 means an unusable port, 1 a server that did not start.
 */
#include "Console.h"
#include "DevServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orlune-dev-service"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A local stand-in for the Orlune web service, for the demo and the tests.\n"
                       "Sign in with any address; the code is printed here."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port on 127.0.0.1 (0 picks a free one)."),
                                        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption dataOption(
        QStringLiteral("data"),
        QStringLiteral("Folder for the service's state; sample files in it replace the built-in "
                       "ones."),
        QStringLiteral("DIR"));
    parser.addOption(portOption);
    parser.addOption(dataOption);
    // Ends the program itself for --help or an unknown option.
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    // The range is checked before the cast to quint16, which would silently turn 70000 into 4464.
    if (!portOk || port > 65535) {
        std::fprintf(stderr, "orlune-dev-service: --port takes 0 to 65535\n");
        return 2;
    }

    DevServer server(parser.value(dataOption));
    QString error;
    // Zero is a valid request but signals failure as a result, so the returned port is the one
    // tested and printed.
    const quint16 listening = server.start(quint16(port), &error);
    if (listening == 0) {
        std::fprintf(stderr, "orlune-dev-service: %s\n", qPrintable(error));
        return 1;
    }
    consoleLine(
        QStringLiteral("orlune-dev-service listening on http://127.0.0.1:%1").arg(listening));
    return QCoreApplication::exec();
}
