#pragma once

#include "AppState.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

// One temporary home for the whole fuzzing run; each input is written into files under it.
class FuzzHome {
public:
    FuzzHome() { AppState::overrideHome(dir_.path()); }

    void write(const QString& path, const char* data, size_t size) const {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(data, static_cast<qint64>(size));
        }
    }

private:
    QTemporaryDir dir_;
};
