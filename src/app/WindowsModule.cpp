#include "WindowsModule.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

namespace WindowsModule {

namespace {

using Create = AppWindows* (*)(const AppWindows::Host*);
using Version = const char* (*)();

QString locate() {
    const QString programDir = QCoreApplication::applicationDirPath();
    for (const QString& candidate :
         {programDir + u'/' + QLatin1String(fileName),
          programDir + QStringLiteral("/" ORLUNE_WINDOWS_MODULE_DIR "/") +
              QLatin1String(fileName)}) {
        if (const QFileInfo info(candidate); info.isFile()) {
            return info.canonicalFilePath();
        }
    }
    return {};
}

} // namespace

std::unique_ptr<AppWindows> load(const AppWindows::Host& host, QString* error) {
    const QString path = locate();
    if (path.isEmpty()) {
        *error =
            QStringLiteral("%1 is missing from this installation.").arg(QLatin1String(fileName));
        return nullptr;
    }
    // Every symbol is bound now, so a module that does not fit this program fails here and not
    // at some later click. Qt Quick cannot be unloaded, and neither is the module.
    QLibrary library(path);
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint | QLibrary::PreventUnloadHint);
    if (!library.load()) {
        *error = library.errorString();
        return nullptr;
    }
    const auto version = reinterpret_cast<Version>(library.resolve("orlune_windows_version"));
    const auto create = reinterpret_cast<Create>(library.resolve("orlune_create_windows"));
    if (!version || !create || qstrcmp(version(), ORLUNE_VERSION) != 0) {
        *error = QStringLiteral("%1 does not belong to Orlune %2.")
                     .arg(path, QLatin1String(ORLUNE_VERSION));
        return nullptr;
    }
    return std::unique_ptr<AppWindows>(create(&host));
}

} // namespace WindowsModule
