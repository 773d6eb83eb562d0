/*
 * Finds out and changes which program opens the scheme's links, by running the xdg command-line
 * tools and keeping one desktop entry file. registerUserEntry() looks for a packaged entry first;
 * without one it writes its own file, refreshes the database and then sets the default, stopping
 * at the first step that fails. Failure texts from tool runs pass unchanged into the Outcome. No
 * state is kept between calls: the marker line in the file tells a later run that the entry was
 * written here.
 */
#include "SchemeRegistration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>

namespace SchemeRegistration {

namespace {

// Marks an entry this code wrote for a build tree, so it can tell it from one the user made.
const QString buildTreeMarker = QStringLiteral("X-Orlune-BuildTree=true");
// Applies to each tool run. registerUserEntry() makes up to two, so it can wait about 20 seconds.
constexpr int toolTimeoutMs = 10000;

QString userEntryPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/applications/") + QLatin1String(desktopId);
}

// An entry installed under one of the system data folders (XDG_DATA_DIRS), not the user's.
bool packagedEntryExists() {
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    // The user's folder is among the standard locations. Left in, an entry written here would pass
    // for a packaged one on the next run and be removed.
    folders.removeAll(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    return std::any_of(folders.cbegin(), folders.cend(), [](const QString& folder) {
        return QFileInfo::exists(folder + QStringLiteral("/applications/") +
                                 QLatin1String(desktopId));
    });
}

// The marker must be a whole line within the first 64 KiB. A file that cannot be opened counts as
// not ours, so it is left alone.
bool isOurBuildTreeEntry(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) &&
           QString::fromUtf8(file.read(64 * 1024)).split(u'\n').contains(buildTreeMarker);
}

// The output is filled only on success and the failure only otherwise.
struct ToolRun {
    bool ok = false;
    QString output;
    QString failure;
};

ToolRun runTool(const QString& name, const QStringList& arguments) {
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty()) {
        return {.failure = name + QStringLiteral(" is not installed (xdg-utils and "
                                                 "desktop-file-utils provide it).")};
    }
    QProcess process;
    process.start(program, arguments);
    // A program that could not be started also ends up here, since there is nothing to wait for.
    if (!process.waitForFinished(toolTimeoutMs)) {
        process.kill();
        // kill() returns before the child has ended, so this wait collects it before the QProcess
        // is destroyed.
        process.waitForFinished();
        return {.failure = name + QStringLiteral(" did not finish.")};
    }
    // The tool ends its answer with a newline, which would defeat the exact comparison in
    // isDefaultSchemeHandler().
    const QString output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    // The exit code means something only after a normal exit, so a crash is checked for first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString error = QString::fromUtf8(process.readAllStandardError()).trimmed();
        return {.failure = name + QStringLiteral(" failed") +
                           (error.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + error)};
    }
    return {.ok = true, .output = output};
}

Outcome refreshDatabase(const QString& folder) {
    const ToolRun run = runTool(QStringLiteral("update-desktop-database"), {folder});
    return {.ok = run.ok, .failure = run.failure};
}

} // namespace

bool isDefaultSchemeHandler() {
    const ToolRun run =
        runTool(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                             QLatin1String(schemeMimeType)});
    // A failed query also gives false, so false does not prove that another program is the
    // default.
    return run.ok && run.output == QLatin1String(desktopId);
}

bool runsFromBuildTree(const QString& executable) {
    const QString buildTree = QDir::cleanPath(QStringLiteral(ORLUNE_BUILD_DIR));
    const QString path = QDir::cleanPath(QFileInfo(executable).absoluteFilePath());
    // The added slash keeps sibling folders out: with a build tree /src/build, /src/build/bin/app
    // matches and /src/build-old/app does not. Symbolic links are not resolved.
    return path.startsWith(buildTree + u'/');
}

// Escapes in two layers, quoting first and the string value second, because a reader undoes them
// in the opposite order. For a$b the first gives "a\$b" and the second "a\\$b"; a single backslash
// ends up as four within the quotes.
QString execArgument(const QString& argument) {
    // A literal percent sign would start a field code.
    QString text = QString(argument).replace(u'%', QStringLiteral("%%"));
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument needs quotes too, or it would disappear from the command line.
    const bool needsQuotes = text.isEmpty() || std::any_of(text.cbegin(), text.cend(), [](QChar c) {
                                 return reserved.contains(c);
                             });
    if (needsQuotes) {
        QString quoted;
        for (const QChar c : text) {
            // Only these four stay special inside double quotes; the quotes alone protect the
            // other reserved characters.
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') {
                quoted += u'\\';
            }
            quoted += c;
        }
        text = u'"' + quoted + u'"';
    }
    // The Exec value is a string value too, so its backslashes and control characters are
    // escaped once more.
    QString value;
    for (const QChar c : text) {
        if (c == u'\\') {
            value += QStringLiteral("\\\\");
        } else if (c == u'\n') {
            value += QStringLiteral("\\n");
        } else if (c == u'\t') {
            value += QStringLiteral("\\t");
        } else if (c == u'\r') {
            value += QStringLiteral("\\r");
        } else {
            value += c;
        }
    }
    return value;
}

// The %U is added outside execArgument(), which would double its percent sign. The marker gets a
// line of its own because isOurBuildTreeEntry() compares whole lines.
QString desktopEntry(const QString& executable) {
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Orlune\n"
                          "Comment=Orlune links opened from a development build\n"
                          "Exec=") +
           execArgument(executable) +
           QStringLiteral(" %U\n"
                          "Terminal=false\n"
                          "NoDisplay=true\n"
                          "MimeType=") +
           QLatin1String(schemeMimeType) + QStringLiteral(";\n") + buildTreeMarker +
           QStringLiteral("\n");
}

Outcome registerUserEntry(const QString& executable) {
    const QString path = userEntryPath();
    const QString folder = QFileInfo(path).absolutePath();
    if (packagedEntryExists()) {
        // An entry without the marker belongs to the user and stays, even though it hides the
        // packaged one.
        if (isOurBuildTreeEntry(path)) {
            if (!QFile::remove(path)) {
                return {.failure = QStringLiteral("Cannot remove ") + path +
                                   QStringLiteral(", which hides the installed entry.")};
            }
            // The database may still list the removed entry until it is rebuilt.
            return refreshDatabase(folder);
        }
        return {.ok = true};
    }
    if (!QDir().mkpath(folder)) {
        return {.failure = QStringLiteral("Cannot create ") + folder + u'.'};
    }
    // Writes to a temporary file that replaces the entry only on commit(), so a failed write
    // leaves an earlier entry as it was.
    QSaveFile file(path);
    const QByteArray bytes = desktopEntry(executable).toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        return {.failure = QStringLiteral("Cannot write ") + path + u'.'};
    }
    // From here on a failure leaves the new entry file in place; calling again rewrites it and
    // repeats both tool runs.
    if (const Outcome refreshed = refreshDatabase(folder); !refreshed.ok) {
        return refreshed;
    }
    const ToolRun madeDefault =
        runTool(QStringLiteral("xdg-mime"), {QStringLiteral("default"), QLatin1String(desktopId),
                                             QLatin1String(schemeMimeType)});
    return {.ok = madeDefault.ok, .failure = madeDefault.failure};
}

} // namespace SchemeRegistration
