// orlune-sync: started by the background-sync agent on its schedule. It replaces itself with a
// shell running the companion's runner script, so the scheduler sees the runner's own process
// and exit status. Its own arguments are ignored on purpose.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string homeDirectory() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return {};
}

} // namespace

int main() {
    const std::string runnerPath =
        homeDirectory() + "/Library/Application Support/orlune-mcp/daemon-run.sh";

    struct stat info {};
    if (stat(runnerPath.c_str(), &info) != 0) {
        std::fprintf(
            stderr, "orlune-sync: runner not found at %s. Run `orlune-mcp daemon install` first.\n",
            runnerPath.c_str());
        return 1;
    }

    std::string shell = "/bin/bash";
    std::string script = runnerPath;
    char* const cArgs[] = {shell.data(), script.data(), nullptr};
    execv(cArgs[0], cArgs);

    std::fprintf(stderr, "orlune-sync: execv failed: %s\n", std::strerror(errno));
    return 2;
}
