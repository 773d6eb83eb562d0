#pragma once

#include <QString>
#include <cstdio>

// The service's console: one line at a time, flushed at once, because tests and the demo script
// read it through a pipe while the service keeps running.
inline void consoleLine(const QString& line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}
