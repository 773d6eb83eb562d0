#pragma once

// A process's memory as the kernel counts it: resident and private (smaps_rollup), and resident
// by mapping (smaps), for the window life-cycle benchmark.
#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>
#include <sys/types.h>

namespace Memory {

struct Figures {
    long residentKb = 0;
    // Pages no other process shares: Private_Clean + Private_Dirty.
    long privateKb = 0;
};

inline QByteArray readProc(pid_t pid, const char* file) {
    QFile in(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

inline long fieldKb(const QByteArray& line) {
    return line.mid(line.indexOf(':') + 1).trimmed().split(' ').first().toLong();
}

inline Figures of(pid_t pid) {
    Figures figures;
    for (const QByteArray& line : readProc(pid, "smaps_rollup").split('\n')) {
        if (line.startsWith("Rss:")) {
            figures.residentKb = fieldKb(line);
        } else if (line.startsWith("Private_Clean:") || line.startsWith("Private_Dirty:")) {
            figures.privateKb += fieldKb(line);
        }
    }
    return figures;
}

// Resident kB by what is mapped: a library's file name, "[heap]", "anonymous", and so on.
inline QMap<QString, long> residentByMapping(pid_t pid) {
    QMap<QString, long> byMapping;
    QString current;
    for (const QByteArray& line : readProc(pid, "smaps").split('\n')) {
        if (line.isEmpty()) {
            continue;
        }
        const bool header = !line.contains(':') || line.indexOf(' ') < line.indexOf(':');
        if (header) {
            // "start-end perms offset dev inode   [path]"
            const QList<QByteArray> parts = line.simplified().split(' ');
            QString path =
                parts.size() > 5 ? QString::fromLocal8Bit(parts.mid(5).join(' ')) : QString();
            if (path.isEmpty()) {
                current = QStringLiteral("anonymous");
            } else if (path.startsWith(u'[')) {
                current = path;
            } else {
                current = path.mid(path.lastIndexOf(u'/') + 1);
            }
        } else if (line.startsWith("Rss:")) {
            byMapping[current] += fieldKb(line);
        }
    }
    return byMapping;
}

} // namespace Memory
