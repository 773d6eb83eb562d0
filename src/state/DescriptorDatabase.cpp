/*
 * Registers a small read-only SQLite file layer that reads from an already open descriptor instead
 * of a path. open() writes the descriptor's number as the database name; SQLite passes that name
 * through fullPathname to openFile, which turns it back into a number and duplicates the
 * descriptor. Reads and size queries then go to the duplicate until closeFile closes it. Writing,
 * truncating and deleting are refused, and locks are granted without doing anything. The layer is
 * registered once per process, on first use.
 */
#include "DescriptorDatabase.h"

#include <QByteArray>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Registration and open() must use the same name, as SQLite finds the layer by it.
constexpr const char* vfsName = "orlune-descriptor";

// SQLite allocates this block itself, szOsFile bytes large, and knows it only as a sqlite3_file.
// base must therefore stay the first member, or the cast in descriptorOf would read the wrong
// memory.
struct DescriptorFile {
    sqlite3_file base;
    int fd;
};

int descriptorOf(sqlite3_file* file) {
    return reinterpret_cast<DescriptorFile*>(file)->fd;
}

int closeFile(sqlite3_file* file) {
    ::close(descriptorOf(file));
    return SQLITE_OK;
}

// pread may deliver less than asked, so the loop goes on where it stopped: if 1000 of 4096 bytes
// arrive, the next call asks for 3096 at offset + 1000. pread also leaves the file position alone,
// which the duplicate shares with the caller's descriptor.
int readFile(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    auto* bytes = static_cast<char*>(buffer);
    int done = 0;
    while (done < amount) {
        const ssize_t got =
            ::pread(descriptorOf(file), bytes + done, size_t(amount - done), off_t(offset + done));
        // A signal interrupted the call before any data came; the same range is simply tried
        // again.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return SQLITE_IOERR_READ;
        }
        if (got == 0) {
            // SQLite expects the rest zeroed when it reads past the end.
            std::memset(bytes + done, 0, size_t(amount - done));
            return SQLITE_IOERR_SHORT_READ;
        }
        done += int(got);
    }
    return SQLITE_OK;
}

int writeFile(sqlite3_file*, const void*, int, sqlite3_int64) {
    return SQLITE_READONLY;
}

int truncateFile(sqlite3_file*, sqlite3_int64) {
    return SQLITE_READONLY;
}

// Nothing is ever written, so there is nothing to flush and success is the true answer.
int syncFile(sqlite3_file*, int) {
    return SQLITE_OK;
}

int fileSize(sqlite3_file* file, sqlite3_int64* size) {
    struct stat status {};
    if (::fstat(descriptorOf(file), &status) != 0) {
        return SQLITE_IOERR_FSTAT;
    }
    *size = status.st_size;
    return SQLITE_OK;
}

// Serves as both xLock and xUnlock.
int noLock(sqlite3_file*, int) {
    return SQLITE_OK;
}

int noReservedLock(sqlite3_file*, int* reserved) {
    *reserved = 0;
    return SQLITE_OK;
}

// SQLITE_NOTFOUND tells SQLite that the request is not handled here, so it carries on with its
// default behaviour.
int noFileControl(sqlite3_file*, int, void*) {
    return SQLITE_NOTFOUND;
}

// Zero leaves the choice of a sector size to SQLite.
int defaultSectorSize(sqlite3_file*) {
    return 0;
}

// Read-only media: SQLite then takes no locks and looks for no journal or log.
int immutable(sqlite3_file*) {
    return SQLITE_IOCAP_IMMUTABLE;
}

// Version 1 ends at xDeviceCharacteristics, so SQLite does not call the shared-memory and mapping
// entries below it, which may stay null.
const sqlite3_io_methods methods{
    .iVersion = 1,
    .xClose = closeFile,
    .xRead = readFile,
    .xWrite = writeFile,
    .xTruncate = truncateFile,
    .xSync = syncFile,
    .xFileSize = fileSize,
    .xLock = noLock,
    .xUnlock = noLock,
    .xCheckReservedLock = noReservedLock,
    .xFileControl = noFileControl,
    .xSectorSize = defaultSectorSize,
    .xDeviceCharacteristics = immutable,
    .xShmMap = nullptr,
    .xShmLock = nullptr,
    .xShmBarrier = nullptr,
    .xShmUnmap = nullptr,
    .xFetch = nullptr,
    .xUnfetch = nullptr,
};

// The database's "name" is the number of the descriptor to read; nothing else can be opened.
int openFile(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    // Must be set before the first return: SQLite calls xClose after a failed open if pMethods is
    // not null, and fd holds no descriptor yet.
    file->pMethods = nullptr;
    // Temporary files and journals arrive with a null name or with other flags, and are refused
    // here.
    if (name == nullptr || (flags & SQLITE_OPEN_MAIN_DB) == 0) {
        return SQLITE_CANTOPEN;
    }
    bool ok = false;
    // toInt accepts the text only as a whole number: "12" gives 12, while "12x" leaves ok false.
    const int given = QByteArray(name).toInt(&ok);
    if (!ok) {
        return SQLITE_CANTOPEN;
    }
    // The duplicate gives the connection a descriptor of its own to close, so the caller may close
    // the original at once. It is also closed on exec, so child programs do not inherit it.
    const int fd = ::fcntl(given, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        return SQLITE_CANTOPEN;
    }
    reinterpret_cast<DescriptorFile*>(file)->fd = fd;
    file->pMethods = &methods;
    if (outFlags != nullptr) {
        *outFlags = SQLITE_OPEN_READONLY;
    }
    return SQLITE_OK;
}

int deleteFile(sqlite3_vfs*, const char*, int) {
    return SQLITE_IOERR_DELETE;
}

// No journal or log exists beside a descriptor.
int access(sqlite3_vfs*, const char*, int, int* result) {
    *result = 0;
    return SQLITE_OK;
}

// Keeps the name as it is. Making it absolute, as a path would be, would turn "12" into something
// openFile cannot read as a number.
int fullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    sqlite3_snprintf(size, out, "%s", name);
    return SQLITE_OK;
}

// SQLite keeps the pointer after registration, so the structure is static. call_once lets several
// threads open their first database together.
sqlite3_vfs* descriptorVfs() {
    static sqlite3_vfs vfs;
    static std::once_flag registered;
    std::call_once(registered, [] {
        // Time, randomness and sleeping come from the platform's own layer.
        const sqlite3_vfs* platform = sqlite3_vfs_find(nullptr);
        // Version 2 is needed for SQLite to use xCurrentTimeInt64.
        vfs = {
            .iVersion = 2,
            .szOsFile = int(sizeof(DescriptorFile)),
            .mxPathname = 64,
            .pNext = nullptr,
            .zName = vfsName,
            .pAppData = nullptr,
            .xOpen = openFile,
            .xDelete = deleteFile,
            .xAccess = access,
            .xFullPathname = fullPathname,
            .xDlOpen = nullptr,
            .xDlError = nullptr,
            .xDlSym = nullptr,
            .xDlClose = nullptr,
            .xRandomness = platform->xRandomness,
            .xSleep = platform->xSleep,
            .xCurrentTime = platform->xCurrentTime,
            .xGetLastError = platform->xGetLastError,
            .xCurrentTimeInt64 = platform->xCurrentTimeInt64,
            .xSetSystemCall = nullptr,
            .xGetSystemCall = nullptr,
            .xNextSystemCall = nullptr,
        };
        // The 0 keeps this layer from becoming the default, so connections opened without naming
        // it still use the platform's.
        sqlite3_vfs_register(&vfs, 0);
    });
    return &vfs;
}

} // namespace

namespace DescriptorDatabase {

// The arguments are evaluated before the call, so descriptorVfs() has registered the layer by the
// time SQLite looks for its name. The temporary holding the number lives until the call returns.
int open(int fd, sqlite3** db) {
    return sqlite3_open_v2(QByteArray::number(fd).constData(), db, SQLITE_OPEN_READONLY,
                           descriptorVfs()->zName);
}

} // namespace DescriptorDatabase
