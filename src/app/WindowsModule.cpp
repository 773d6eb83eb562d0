#include "WindowsModule.h"

#include "ModuleFile.h"

#include <QDir>
#include <QFileInfo>

namespace WindowsModule {

namespace {

// Beside the program in a build tree, else where an install puts it. The program's folder comes
// from the kernel's link to it rather than the application object, so this works before main().
QString locate(const char* fileName) {
    const QString programDir =
        QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).path();
    const QString beside = programDir + u'/' + QLatin1String(fileName);
    if (QFileInfo(beside).isFile()) {
        return beside;
    }
    return QDir::cleanPath(programDir + QStringLiteral("/" ORLUNE_WINDOWS_MODULE_DIR "/") +
                           QLatin1String(fileName));
}

// Opened before main() runs: the sooner a module is held, the less time an upgrade has to
// replace it first. Holding one costs a file descriptor; nothing is read or mapped until a window
// is wanted.
ModuleFile windowsAtLaunch(locate(windowsFile));
ModuleFile signInAtLaunch(locate(signInFile));

const ModuleFile::Build build{.identity = ORLUNE_BUILD_IDENTITY};

// Runs `load` on the module held since launch; one that was not there then but has arrived since
// is loaded if it is of this build.
template <typename Load>
auto fromModule(ModuleFile& atLaunch, const char* fileName, const Load& load) {
    if (atLaunch.isOpen()) {
        return load(atLaunch);
    }
    ModuleFile now(locate(fileName));
    return load(now);
}

} // namespace

std::unique_ptr<AppMainWindows> load(const AppWindows::Host& host, QString* error) {
    return fromModule(windowsAtLaunch, windowsFile,
                      [&](ModuleFile& file) { return file.loadWindows(build, host, error); });
}

std::unique_ptr<AppSignInWindow> loadSignIn(QString* error) {
    return fromModule(signInAtLaunch, signInFile,
                      [&](ModuleFile& file) { return file.loadSignIn(build, error); });
}

} // namespace WindowsModule
