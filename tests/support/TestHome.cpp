/*
 * Moves a test process into a temporary home and back again. The constructor saves the two
 * environment variables and the app's home while its members are initialised, changes them in its
 * body, and resets the QSettings folder last, because that folder is computed from the
 * environment. The destructor puts the saved values back with the QSettings step again at the end.
 * The file helpers resolve their paths against the temporary folder.
 */
#include "TestHome.h"

#include "AppState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>
#include <sys/stat.h>

namespace {

// Keeps an unset variable apart from one set to nothing; qgetenv alone gives an empty array for
// both.
std::optional<QByteArray> environment(const char* name) {
    if (!qEnvironmentVariableIsSet(name)) {
        return std::nullopt;
    }
    return qgetenv(name);
}

// Puts a variable back as it was, unset included: an empty XDG_CONFIG_HOME is not the same as
// none to every reader.
void restore(const char* name, const std::optional<QByteArray>& value) {
    if (value) {
        qputenv(name, *value);
    } else {
        qunsetenv(name);
    }
}

// QSettings looks up the user's config folder once per process; point it at the folder the
// environment names now.
void followConfigFolder() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

} // namespace

TestHome::TestHome()
    : previousHomeEnv_(environment("HOME")), previousConfigEnv_(environment("XDG_CONFIG_HOME")),
      previousHome_(AppState::home()) {
    QVERIFY2(dir_.isValid(), "cannot create a temporary home");
    qputenv("HOME", dir_.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral(".config")).toUtf8());
    AppState::overrideHome(dir_.path());
    followConfigFolder();
}

TestHome::~TestHome() {
    AppState::overrideHome(previousHome_);
    restore("HOME", previousHomeEnv_);
    restore("XDG_CONFIG_HOME", previousConfigEnv_);
    followConfigFolder();
}

void TestHome::write(const QString& relative, const QByteArray& bytes) const {
    const QString path = filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray TestHome::read(const QString& relative) const {
    QFile file(filePath(relative));
    // A file that cannot be opened reads as empty, so a caller cannot tell it from an empty one.
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

void TestHome::makeFifo(const QString& relative) const {
    const QString path = filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // mkfifo fails if the path already exists, so a second call for the same path fails the test.
    QVERIFY2(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0, qPrintable(path));
}
