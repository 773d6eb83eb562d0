#include "ModuleFile.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The ELF records of this program's own class.
using FileHeader = ElfW(Ehdr);
using SectionHeader = ElfW(Shdr);
using Offset = ElfW(Off);
using Size = ElfW(Xword);

constexpr char identitySection[] = ".orlune_build";
// Far more than an identity needs; a longer section is not one of ours.
constexpr Size identityCap = 256;
// The section names of a module fill a few hundred bytes.
constexpr Size namesCap = 1 << 16;

bool readAt(int fd, Offset offset, void* into, size_t size) {
    auto* bytes = static_cast<char*>(into);
    while (size > 0) {
        const ssize_t got = pread(fd, bytes, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        bytes += got;
        offset += static_cast<Offset>(got);
        size -= static_cast<size_t>(got);
    }
    return true;
}

// Whether [offset, offset + size) lies within a file of `length` bytes, without overflowing.
bool within(Offset offset, Size size, Offset length) {
    return offset <= length && size <= length - offset;
}

// The running program's file is gone from disk (its link count is 0): it was replaced or removed
// since the program started.
bool replacedOnDisk(const QString& program) {
    struct stat info {};
    return stat(QFile::encodeName(program).constData(), &info) == 0 && info.st_nlink == 0;
}

constexpr QLatin1String reinstall("\n\nReinstalling Orlune should mend this.");

} // namespace

ModuleFile::ModuleFile(const QString& path) : path_(path) {
    fd_ = open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd_ >= 0 && (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))) {
        close(fd_);
        fd_ = -1;
    }
}

ModuleFile::~ModuleFile() {
    if (fd_ >= 0 && !loaded_) {
        close(fd_);
    }
}

QByteArray ModuleFile::identity() const {
    struct stat info {};
    FileHeader header{};
    if (fd_ < 0 || fstat(fd_, &info) != 0 || !readAt(fd_, 0, &header, sizeof header) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) ||
        header.e_shentsize != sizeof(SectionHeader) || header.e_shstrndx >= header.e_shnum) {
        return {};
    }
    const auto length = static_cast<Offset>(info.st_size);
    std::vector<SectionHeader> sections(header.e_shnum);
    const Size tableSize = sections.size() * sizeof(SectionHeader);
    if (!within(header.e_shoff, tableSize, length) ||
        !readAt(fd_, header.e_shoff, sections.data(), tableSize)) {
        return {};
    }
    const SectionHeader& namesSection = sections[header.e_shstrndx];
    if (namesSection.sh_size > namesCap ||
        !within(namesSection.sh_offset, namesSection.sh_size, length)) {
        return {};
    }
    QByteArray names(static_cast<qsizetype>(namesSection.sh_size), '\0');
    if (!readAt(fd_, namesSection.sh_offset, names.data(), names.size())) {
        return {};
    }
    // A QByteArray ends in a NUL, so a name running off the table's end stops there.
    for (const SectionHeader& section : sections) {
        if (section.sh_name >= namesSection.sh_size ||
            qstrcmp(names.constData() + section.sh_name, identitySection) != 0) {
            continue;
        }
        if (section.sh_type != SHT_PROGBITS || section.sh_size > identityCap ||
            !within(section.sh_offset, section.sh_size, length)) {
            return {};
        }
        QByteArray stamp(static_cast<qsizetype>(section.sh_size), '\0');
        if (!readAt(fd_, section.sh_offset, stamp.data(), stamp.size())) {
            return {};
        }
        // The stamp is a C string.
        return QByteArray(stamp.constData(), qstrnlen(stamp.constData(), stamp.size()));
    }
    return {};
}

QString ModuleFile::failure(const Build& build, const QString& what) const {
    // Whatever went wrong, after an upgrade the program and module on disk fit each other again.
    return replacedOnDisk(build.program)
               ? QStringLiteral("Orlune was updated while it was running.\n\nQuit and reopen "
                                "Orlune from the menu bar to load the new version.")
               : what + reinstall;
}

void* ModuleFile::resolve(const Build& build, const char* entry, QString* error) {
    if (fd_ < 0) {
        *error = QStringLiteral("%1 is missing from this installation.")
                     .arg(QFileInfo(path_).fileName()) +
                 reinstall;
        return nullptr;
    }
    if (build.identity.isEmpty() || identity() != build.identity) {
        *error =
            failure(build, QStringLiteral("%1 belongs to another build of Orlune.").arg(path_));
        return nullptr;
    }
    // Bound whole now, so that a module that does not fit fails here and not at some later click.
    // Neither Qt Quick nor the types a module registers with Qt can be unloaded, so no module is.
    void* module = dlopen(QByteArray("/proc/self/fd/" + QByteArray::number(fd_)).constData(),
                          RTLD_NOW | RTLD_NODELETE);
    if (!module) {
        *error = failure(build, QString::fromLocal8Bit(dlerror()));
        return nullptr;
    }
    loaded_ = true;
    void* symbol = dlsym(module, entry);
    if (!symbol) {
        *error = failure(build, QStringLiteral("%1 does not make Orlune's windows.").arg(path_));
    }
    return symbol;
}

template <typename Made, typename... Arguments>
std::unique_ptr<Made> ModuleFile::make(const Build& build, const char* entry, QString* error,
                                       Arguments... arguments) {
    void* symbol = resolve(build, entry, error);
    if (!symbol) {
        return nullptr;
    }
    // The entry point is found by name, unchecked by the compiler: a module that makes nothing
    // is a failure the user is told of, like one that cannot be loaded.
    using Create = Made* (*)(Arguments...);
    std::unique_ptr<Made> made(reinterpret_cast<Create>(symbol)(arguments...));
    if (!made) {
        *error = failure(build, QStringLiteral("%1 made no windows.").arg(path_));
    }
    return made;
}

std::unique_ptr<AppMainWindows>
ModuleFile::loadWindows(const Build& build, const AppWindows::Host& host, QString* error) {
    return make<AppMainWindows>(build, "orlune_create_windows", error, &host);
}

std::unique_ptr<AppSignInWindow> ModuleFile::loadSignIn(const Build& build, QString* error) {
    return make<AppSignInWindow>(build, "orlune_create_sign_in", error);
}
