#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <functional>
#include <vector>

// Hands back the memory of files the process has mapped only to read or run, once the code that
// uses them has gone idle (the windows' Qt Quick after they close): the kernel drops the pages it
// read from those files and reads them again when they are next used. Nothing is lost, since a
// mapping the process may write to is never asked for. Linux 5.4 and later (MADV_PAGEOUT);
// elsewhere it hands back nothing.
namespace LibraryPages {

struct Mapping {
    quintptr start = 0;
    quintptr end = 0;
    QByteArray path;
};

using PathFilter = std::function<bool(const QByteArray& path)>;

// The mappings listed in `maps` (the text of /proc/<pid>/maps) that are readable, not writable,
// and backed by a file whose path `wanted` accepts.
std::vector<Mapping> readOnlyMappings(const QByteArray& maps, const PathFilter& wanted);

// Asks the kernel to reclaim the pages of this process's read-only mappings of the files `wanted`
// accepts; the bytes it asked about. It blocks while the kernel works: call it from a worker.
qint64 pageOut(const PathFilter& wanted);

} // namespace LibraryPages
