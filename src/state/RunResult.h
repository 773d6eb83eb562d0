#pragma once

#include <QString>

// The outcome of one companion command. The output fields cannot be called stdout/stderr: the C
// library defines those names as macros.
struct RunResult {
    bool ok = false;    // the process exited normally with status 0
    QString stdoutText; // all standard output, empty when it was not valid UTF-8
    QString stderrText; // all standard error; the start failure when the program never ran
};
