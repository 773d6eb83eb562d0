/*
 * Splits a command line into links and the rest. One function pulls link texts out of argv and
 * closes the gaps; the other turns link texts into QUrls.
 */
#include "LinkArguments.h"

#include <QUrl>
#include <cstring>

namespace LinkArguments {

namespace {

// Also text that only starts like a link: it may still hold a key.
bool isLink(const QString& argument) {
    return argument.trimmed().startsWith(QLatin1String("orlune-mcp:"), Qt::CaseInsensitive) ||
           QUrl(argument).scheme() == QLatin1String("orlune-mcp");
}

} // namespace

QStringList take(int& argc, char** argv) {
    QStringList links;
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        // The program's own name at index 0 stays, whatever it looks like.
        if (i > 0 && isLink(argument)) {
            links << argument;
            std::memset(argv[i], 0, std::strlen(argv[i]));
        } else {
            argv[kept++] = argv[i];
        }
    }
    // With argc 3 and a link at 1, argv[2] moves to slot 1, `kept` ends at 2, and slot 2 becomes
    // the closing null.
    argv[kept] = nullptr;
    argc = kept;
    return links;
}

QList<QUrl> linksIn(const QStringList& arguments) {
    QList<QUrl> links;
    for (const QString& argument : arguments) {
        if (isLink(argument)) {
            links << QUrl(argument);
        }
    }
    return links;
}

} // namespace LinkArguments
