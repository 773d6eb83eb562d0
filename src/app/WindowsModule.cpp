#include "WindowsModule.h"

#include "ModuleFile.h"

#include <QDir>
#include <QFileInfo>

namespace WindowsModule {

namespace {

// Beside the program in a build tree, else where an install puts it. The program's folder comes
// from the kernel's link to it rather than the application object, so this works before main().
QString locate() {
    const QString programDir =
        QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).path();
    const QString beside = programDir + u'/' + QLatin1String(fileName);
    if (QFileInfo(beside).isFile()) {
        return beside;
    }
    return QDir::cleanPath(programDir + QStringLiteral("/" ORLUNE_WINDOWS_MODULE_DIR "/") +
                           QLatin1String(fileName));
}

// Opened before main() runs: the sooner the module is held, the less time an upgrade has to
// replace it first. Holding it costs one file descriptor; nothing is read or mapped until a window
// is wanted.
ModuleFile atLaunch(locate());

} // namespace

std::unique_ptr<AppWindows> load(const AppWindows::Host& host, QString* error) {
    const ModuleFile::Build build{.identity = ORLUNE_BUILD_IDENTITY};
    if (atLaunch.isOpen()) {
        return atLaunch.load(build, host, error);
    }
    // Not there at launch: a module that arrived since is loaded if it is of this build.
    ModuleFile now(locate());
    return now.load(build, host, error);
}

} // namespace WindowsModule
