#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <optional>

// A fresh home folder for one test case: HOME, the config folder (XDG_CONFIG_HOME, where settings
// live, as <home>/.config) and the app's idea of home point into it while the object lives, and
// all are restored afterwards (a variable that was unset is unset again).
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
    // Makes a FIFO (a named pipe) at the path, creating its folders. Opening it to read waits
    // for a writer unless the reader asks not to wait.
    void makeFifo(const QString& relative) const;

private:
    QTemporaryDir dir_;
    std::optional<QByteArray> previousHomeEnv_;
    std::optional<QByteArray> previousConfigEnv_;
    QString previousHome_;
};
