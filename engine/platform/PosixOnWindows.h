#pragma once

// Included first in every Windows translation unit (see
// cmake/FennickPlatform.cmake): the few POSIX names the portable code uses
// that MinGW's C library lacks, mapped onto their Windows equivalents, so
// that shared code needs no conditional blocks for them.
#ifdef _WIN32

#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>

#ifndef AT_FDCWD
#define AT_FDCWD (-100)
#endif
// Windows cannot open a folder as a file: the open fails, which callers that
// flush a folder after a rename already treat as "nothing to flush".
#ifndef O_DIRECTORY
#define O_DIRECTORY 0x0400000
#endif
#ifndef O_NOCTTY
#define O_NOCTTY 0
#endif
// Windows reports a full quota as a full disk; the name is only compared.
#ifndef EDQUOT
#define EDQUOT 1122
#endif
// Windows has no named pipes in the file system to stall a reader.
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC _O_NOINHERIT
#endif

inline int fsync(int descriptor) {
    return _commit(descriptor);
}

// Windows files here are never symbolic links.
inline int lstat(const char* path, struct stat* info) {
    return stat(path, info);
}

inline int fchmodat(int, const char* path, int mode, int) {
    return _chmod(path, mode & (_S_IREAD | _S_IWRITE));
}

// Files made here are readable and writable already; Windows keeps no
// further permission bits.
inline int fchmod(int, int) {
    return 0;
}

inline int setenv(const char* name, const char* value, int overwrite) {
    if (!overwrite && getenv(name) != nullptr) {
        return 0;
    }
    return _putenv_s(name, value) == 0 ? 0 : -1;
}

// A Windows folder has no write bit that binds its owner, so the user is as
// unrestricted by permission bits as root is on Linux.
inline unsigned geteuid() {
    return 0;
}

inline int unsetenv(const char* name) {
    return _putenv_s(name, "") == 0 ? 0 : -1;
}

#endif
