#pragma once

#include <QByteArray>
#include <QFile>
#include <QQuickWindow>
#include <cstdio>

// What both benchmark programs do once their window has shown its first frame: print
// "frame <peak resident kB>" on stdout and quit. The runner times the line's arrival.
namespace FirstFrame {

inline long peakResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').first().toLong();
        }
    }
    return -1;
}

inline void reportOn(QQuickWindow* window) {
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [] {
            std::printf("frame %ld\n", peakResidentKb());
            std::fflush(stdout);
            std::_Exit(0);
        },
        Qt::DirectConnection);
}

} // namespace FirstFrame
