#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A fresh home folder for one test case: HOME, the config folder (where settings live) and the
// app's idea of home point into it while the object lives, and all are restored afterwards.
class TestHome {
public:
    TestHome();
    ~TestHome();
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    QString path() const { return dir_.path(); }
    QString filePath(const QString& relative) const { return dir_.filePath(relative); }

    // Writes bytes to a file under the home folder, creating its folders.
    void write(const QString& relative, const QByteArray& bytes) const;
    QByteArray read(const QString& relative) const;
    void touch(const QString& relative) const { write(relative, {}); }

private:
    QTemporaryDir dir_;
    QByteArray previousHomeEnv_;
    QByteArray previousConfigEnv_;
    QString previousHome_;
};
