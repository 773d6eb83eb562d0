/*
 * Replaces `execv` with a version that fails every call with EACCES.
 */
#include <errno.h>

int execv(const char* path, char* const argv[]) {
    (void)path;
    (void)argv;
    errno = EACCES;
    return -1;
}
