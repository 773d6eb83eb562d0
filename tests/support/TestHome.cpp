#include "TestHome.h"

#include "AppState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

TestHome::TestHome() : previousHomeEnv_(qgetenv("HOME")), previousHome_(AppState::home()) {
    QVERIFY2(dir_.isValid(), "cannot create a temporary home");
    qputenv("HOME", dir_.path().toUtf8());
    AppState::overrideHome(dir_.path());
}

TestHome::~TestHome() {
    AppState::overrideHome(previousHome_);
    qputenv("HOME", previousHomeEnv_);
    qputenv("XDG_CONFIG_HOME", previousConfigEnv_);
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
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}
