/*
 * Finds this process's read-only file mappings and asks the kernel to reclaim their pages. pageOut
 * reads the kernel's list of mappings, readOnlyMappings parses and filters it, and each range left
 * is passed to madvise. The parser takes its text as an argument and touches no process state.
 */
#include "LibraryPages.h"

#include <QFile>
#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#endif

namespace LibraryPages {

std::vector<Mapping> readOnlyMappings(const QByteArray& maps, const PathFilter& wanted) {
    std::vector<Mapping> found;
    for (const QByteArray& line : maps.split('\n')) {
        // address perms offset device inode, then the path, which may hold spaces of its own.
        QList<QByteArray> fields;
        qsizetype at = 0;
        // Takes five space-separated fields and stops, leaving `at` before the path. In "1000-3000
        // r-xp 0 08:01 42   /usr/lib/a b.so" the rest trims to "/usr/lib/a b.so", inner space
        // intact.
        while (fields.size() < 5 && at < line.size()) {
            while (at < line.size() && line[at] == ' ') {
                ++at;
            }
            const qsizetype end = line.indexOf(' ', at);
            fields << line.mid(at, end < 0 ? -1 : end - at);
            at = end < 0 ? line.size() : end;
        }
        const QByteArray path = line.mid(at).trimmed();
        // Drops anonymous memory, names such as [heap], and the empty piece after the last
        // newline.
        if (fields.size() < 5 || !path.startsWith('/')) {
            continue;
        }
        const QByteArray& perms = fields[1];
        // "r-xp" and "r--p" pass; "rw-p" and "---p" do not.
        if (perms.size() < 2 || perms[0] != 'r' || perms[1] != '-') {
            continue;
        }
        const QList<QByteArray> range = fields[0].split('-');
        bool startOk = false;
        bool endOk = false;
        // value() gives an empty array when the dash is missing, so the conversion fails and the
        // line is skipped.
        Mapping mapping{range.value(0).toULongLong(&startOk, 16),
                        range.value(1).toULongLong(&endOk, 16), path};
        if (startOk && endOk && mapping.start < mapping.end && wanted(mapping.path)) {
            found.push_back(std::move(mapping));
        }
    }
    return found;
}

qint64 pageOut(const PathFilter& wanted) {
#if defined(Q_OS_LINUX) && defined(MADV_PAGEOUT)
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) {
        return 0;
    }
    qint64 asked = 0;
    for (const Mapping& mapping : readOnlyMappings(maps.readAll(), wanted)) {
        const size_t length = mapping.end - mapping.start;
        // A refused range is left out of the total and does not stop the others.
        if (madvise(reinterpret_cast<void*>(mapping.start), length, MADV_PAGEOUT) == 0) {
            asked += qint64(length);
        }
    }
    return asked;
#else
    Q_UNUSED(wanted);
    return 0;
#endif
}

} // namespace LibraryPages
