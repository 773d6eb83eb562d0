#pragma once

#include "AppWindows.h"

#include <QByteArray>
#include <QString>
#include <memory>

// Stamps a module with the build it belongs to, in the section ModuleFile::identity() reads. Use
// once per module, at namespace scope.
#define ORLUNE_MODULE_BUILD(identity)                                                              \
    [[gnu::section(".orlune_build"), gnu::used]] constexpr char orluneModuleBuild[] = identity

// A module file (the windows' or the sign-in window's), held open. What is loaded from it later is
// the file as it was when it was opened, even when a package upgrade has put another file at its
// path since: dpkg renames the new file over the old one, which lives on while it is open. Linux
// only, since the module is loaded through /proc/self/fd. GUI thread only.
class ModuleFile {
public:
    // What a program asks of its module.
    struct Build {
        // The identity stamped into the program at build time.
        QByteArray identity;
        // The running program. When its file is gone from disk, an upgrade replaced it.
        QString program = QStringLiteral("/proc/self/exe");
    };

    // Opens the regular file at `path`; anything else leaves it closed.
    explicit ModuleFile(const QString& path);
    ~ModuleFile();
    ModuleFile(const ModuleFile&) = delete;
    ModuleFile& operator=(const ModuleFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }

    // The build identity stamped into the module, read from the file without loading any of it;
    // empty when the file has none.
    QByteArray identity() const;

    // Loads the module, every symbol bound at once and never unloaded, and makes the windows it
    // holds, but only from a module of `build`: no code of another build runs. Otherwise null,
    // with what the user should know in `error`.
    std::unique_ptr<AppMainWindows> loadWindows(const Build& build, const AppWindows::Host& host,
                                                QString* error);
    std::unique_ptr<AppSignInWindow> loadSignIn(const Build& build, QString* error);

private:
    // Calls the module's entry point `entry` with `arguments`; null when it cannot.
    template <typename Made, typename... Arguments>
    std::unique_ptr<Made> make(const Build& build, const char* entry, QString* error,
                               Arguments... arguments);
    // The loaded module's symbol `entry`, or null with the failure in `error`.
    void* resolve(const Build& build, const char* entry, QString* error);
    // What the user is told of `what`, unless an upgrade explains it.
    QString failure(const Build& build, const QString& what) const;

    QString path_;
    int fd_ = -1;
    // The loader knows the module by the name /proc/self/fd/<fd_>, and would take a later file
    // opened under the same number for it; so once loaded, the file stays open.
    bool loaded_ = false;
};
