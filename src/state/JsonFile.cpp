#include "JsonFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace JsonFile {

std::optional<QByteArray> readSmallFile(const QString& path) {
    // Opened without blocking and then checked: a FIFO or device left at a status path would
    // otherwise wait for a writer forever, and with it whoever asked.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat info {};
    QFile file;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    // Read one byte past the limit so an oversized file (or one growing while we read) is seen.
    // The buffer is sized by the file, not the limit: a status file is a few hundred bytes.
    QByteArray bytes = file.read(std::min<qint64>(info.st_size, maxFileSize) + 1);
    if (bytes.size() > info.st_size && bytes.size() <= maxFileSize) {
        // It grew while we read: take the rest, up to the limit.
        bytes += file.read(maxFileSize + 1 - bytes.size());
    }
    if (bytes.size() > maxFileSize) {
        return std::nullopt;
    }
    return bytes;
}

std::optional<QJsonObject> readObject(const QString& path) {
    const std::optional<QByteArray> bytes = readSmallFile(path);
    if (!bytes) {
        return std::nullopt;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    return document.object();
}

bool writeObject(const QString& path, const QJsonObject& object) {
    const QFileInfo target(path);
    QDir().mkpath(target.absolutePath());
    // A temporary file beside the target, renamed over it: only the folder must be writable, so a
    // read-only old file is replaced as well, and a reader never sees half a file.
    QTemporaryFile file(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                        QStringLiteral(".XXXXXX"));
    if (!file.open()) {
        return false;
    }
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Compact);
    if (file.write(bytes) != bytes.size() || !file.flush() || ::fsync(file.handle()) != 0) {
        return false;
    }
    file.close();
    if (::rename(QFile::encodeName(file.fileName()).constData(),
                 QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        return false;
    }
    file.setAutoRemove(false);
    return true;
}

std::optional<qint64> integralValue(const QJsonValue& value) {
    if (!value.isDouble()) {
        return std::nullopt;
    }
    // toInteger keeps all 64 bits of a whole number (toDouble rounds past 2^53) and answers its
    // default for fractions and out-of-range values: two different defaults tell those apart.
    const qint64 number = value.toInteger(0);
    if (number == 0 && value.toInteger(1) != 0) {
        return std::nullopt;
    }
    return number;
}

} // namespace JsonFile
