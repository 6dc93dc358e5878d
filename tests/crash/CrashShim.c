/* The crash shim, loaded with LD_PRELOAD into a program under the crash sweep.
   It counts every file-system change under LW_CRASH_ROOT (creating or
   truncating opens, writes, renames, links, removals, folders, copies) in a
   file shared by all processes of the run, and before the LW_CRASH_AT-th one
   it models a power loss: every file under the root written since its last
   fsync loses its data (cut to nothing), then the whole process group is
   killed. Without the variables it only passes the calls on. */

#define _GNU_SOURCE
#include "CrashShared.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <limits.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#ifndef FICLONE
/* Fallbacks for system headers that do not define these names; a header's own definition wins. */
#define FICLONE 0x40049409
#endif
#ifndef FICLONERANGE
#define FICLONERANGE 0x4020940d
#endif
#ifndef O_TMPFILE
#define O_TMPFILE 020200000
#endif

#define LW_PATH_MAX 4096
#define LW_WALK_FDS 32

/* Null until setup has succeeded. The counting helpers test it first, so with a null pointer each
   call goes straight to the real function. */
static struct LwCrashShared* shared;
/* Compared as plain text with normalized paths, so it must be given as an absolute path without a
   trailing slash, "." or ".." steps: with "/w/" as the root, "/w/a" would not match. */
static char root[LW_PATH_MAX];
static size_t rootLength;
static uint64_t killAt;

/* Finds the next definition of the function after the shim's own and keeps it in a static local of
   the calling function, so the lookup is done on first use. It declares a variable, so it has to
   stand as a statement in a block, before real_name is used. */
#define REAL(name, type)                                         \
    static __typeof__(type) real_##name;                         \
    if (!real_##name) {                                          \
        real_##name = (__typeof__(type))dlsym(RTLD_NEXT, #name); \
    }

/* open and openat take their mode as a variadic argument, so their pointer types must be variadic
   too. The checked forms take no mode and have fixed parameters. */
typedef int (*OpenFn)(const char*, int, ...);
typedef int (*OpenAtFn)(int, const char*, int, ...);
typedef int (*OpenCheckedFn)(const char*, int);
typedef int (*OpenAtCheckedFn)(int, const char*, int);
typedef int (*TruncateFn)(int, off_t);

__attribute__((constructor)) static void LwCrashStart(void) {
    const char* rootVar = getenv(LW_CRASH_ROOT_VAR);
    const char* sharedVar = getenv(LW_CRASH_SHARED_VAR);
    const char* atVar = getenv(LW_CRASH_AT_VAR);
    if (!rootVar || !sharedVar || strlen(rootVar) >= sizeof root - 1) {
        return;
    }
    /* Fetched here as well because the shim defines open itself; the shared file is opened with
       the real one. */
    REAL(open, OpenFn);
    int fd = real_open(sharedVar, O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    /* MAP_SHARED lets each process see the others' counts, and the mapping outlives the close
       below. The file must already be as large as the struct: nothing here extends it, and
       touching a page past its end raises SIGBUS. */
    void* map = mmap(NULL, sizeof(struct LwCrashShared), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (map == MAP_FAILED) {
        return;
    }
    strcpy(root, rootVar);
    rootLength = strlen(root);
    killAt = atVar ? strtoull(atVar, NULL, 10) : 0;
    /* Set after root, rootLength and killAt, since a non-null pointer is what turns counting on. */
    shared = (struct LwCrashShared*)map;
    if (!getenv(LW_CRASH_ARMED_LATER_VAR)) {
        __atomic_store_n(&shared->armed, 1, __ATOMIC_SEQ_CST);
    }
}

/* Called by a driver (found with dlsym) once its session is prepared. */
void lw_crash_arm(void) {
    /* Null when the shim is loaded without its variables; arming then does nothing. The flag lies
       in the shared memory, so it also arms the processes the driver starts. */
    if (shared) {
        __atomic_store_n(&shared->armed, 1, __ATOMIC_SEQ_CST);
    }
}

/* Removes "." and ".." steps and repeated slashes of an absolute path. */
static void Normalize(char* path) {
    /* Works on the text alone, so it handles paths that do not exist yet and follows no symbolic
       links. "/w/./a//../b" grows as "/w", "/w/a", back to "/w", then "/w/b". The result is never
       longer than an absolute input, so it can be copied back in place. */
    char out[LW_PATH_MAX];
    size_t length = 0;
    const char* step = path;
    while (*step) {
        while (*step == '/') {
            ++step;
        }
        const char* end = step;
        while (*end && *end != '/') {
            ++end;
        }
        size_t size = (size_t)(end - step);
        /* An empty step comes from a trailing slash. Like ".", it adds nothing. */
        if (size == 0 || (size == 1 && step[0] == '.')) {
        } else if (size == 2 && step[0] == '.' && step[1] == '.') {
            /* Drops the last step's characters, then its slash. At the top length is already 0, so
               ".." stays there, as it does in the file system. */
            while (length > 0 && out[length - 1] != '/') {
                --length;
            }
            if (length > 0) {
                --length;
            }
        } else if (length + 1 + size < sizeof out) {
            out[length++] = '/';
            memcpy(out + length, step, size);
            length += size;
        }
        step = end;
    }
    out[length] = 0;
    /* Nothing is left when all steps cancelled out, which means the top folder. */
    strcpy(path, length ? out : "/");
}

/* Asks the kernel for the path behind a descriptor. Pipes and sockets give texts such as
   "pipe:[123]", which do not start with a slash and so return 0. out must hold LW_PATH_MAX bytes. */
static int FdPath(int fd, char* out) {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t size = readlink(link, out, LW_PATH_MAX - 1);
    if (size <= 0) {
        return 0;
    }
    /* readlink writes no terminator; the size passed to it leaves room for this one. */
    out[size] = 0;
    /* Linux appends this to the link of a file that was removed while open. Cutting it off lets
       writes to such a file still count under its former path. */
    const char* deleted = " (deleted)";
    size_t deletedLength = strlen(deleted);
    if ((size_t)size > deletedLength && strcmp(out + size - deletedLength, deleted) == 0) {
        out[size - deletedLength] = 0;
    }
    return out[0] == '/';
}

/* Makes the absolute, normalized path a call would act on, resolving a relative one as the *at
   functions do. It returns 0 when there is none, and the change is then not counted. out must hold
   LW_PATH_MAX bytes. */
static int AtPath(int dirfd, const char* path, char* out) {
    if (!path) {
        return 0;
    }
    if (path[0] == '/') {
        snprintf(out, LW_PATH_MAX, "%s", path);
    } else {
        char base[LW_PATH_MAX];
        /* AT_FDCWD is no real descriptor but stands for the current folder, so it needs getcwd. */
        if (dirfd == AT_FDCWD ? !getcwd(base, sizeof base) : !FdPath(dirfd, base)) {
            return 0;
        }
        /* The 1 is the joining slash. A total of 4095 still fits with its terminator; 4096 does
           not. */
        if (strlen(base) + 1 + strlen(path) >= LW_PATH_MAX) {
            return 0;
        }
        strcpy(out, base);
        strcat(out, "/");
        strcat(out, path);
    }
    Normalize(out);
    return 1;
}

static int UnderRoot(const char* path) {
    /* The character after the prefix decides: with root "/tmp/w", both "/tmp/w" and "/tmp/w/a"
       match, but "/tmp/work" does not. Equal prefixes prove that path is at least rootLength long,
       so the index is in range. */
    return strncmp(path, root, rootLength) == 0 &&
           (path[rootLength] == '/' || path[rootLength] == 0);
}

static int PathCounts(int dirfd, const char* path, char* resolved) {
    /* shared has to be tested first: before setup root is empty, and an empty root would match any
       absolute path. resolved is meaningful to the caller only when this returns 1. */
    return shared && AtPath(dirfd, path, resolved) && UnderRoot(resolved);
}

static int FdCounts(int fd, char* resolved) {
    return shared && FdPath(fd, resolved) && UnderRoot(resolved);
}

static void SetDirty(const struct stat* st, uint32_t dirty) {
    /* Files are known by device and inode, not by path, so a file keeps its state through a rename
       and across processes. The search does not stop at the first match, because two processes
       adding the same file at once can leave two entries, and both must change. */
    uint32_t count = __atomic_load_n(&shared->dirtyCount, __ATOMIC_SEQ_CST);
    int found = 0;
    for (uint32_t i = 0; i < count && i < LW_CRASH_MAX_DIRTY; ++i) {
        struct LwCrashDirty* entry = &shared->dirty[i];
        if (entry->device == (uint64_t)st->st_dev && entry->inode == (uint64_t)st->st_ino) {
            __atomic_store_n(&entry->dirty, dirty, __ATOMIC_SEQ_CST);
            found = 1;
        }
    }
    /* Syncing a file that was never recorded needs no entry. */
    if (found || !dirty) {
        return;
    }
    /* The atomic add gives each process a slot of its own. It can carry the count past the table's
       size, which is why the loops over the table also stop at LW_CRASH_MAX_DIRTY. */
    uint32_t slot = __atomic_fetch_add(&shared->dirtyCount, 1, __ATOMIC_SEQ_CST);
    if (slot < LW_CRASH_MAX_DIRTY) {
        shared->dirty[slot].device = (uint64_t)st->st_dev;
        shared->dirty[slot].inode = (uint64_t)st->st_ino;
        __atomic_store_n(&shared->dirty[slot].dirty, 1, __ATOMIC_SEQ_CST);
    }
}

static int IsDirty(const struct stat* st) {
    uint32_t count = __atomic_load_n(&shared->dirtyCount, __ATOMIC_SEQ_CST);
    for (uint32_t i = 0; i < count && i < LW_CRASH_MAX_DIRTY; ++i) {
        const struct LwCrashDirty* entry = &shared->dirty[i];
        if (entry->device == (uint64_t)st->st_dev && entry->inode == (uint64_t)st->st_ino &&
            __atomic_load_n(&entry->dirty, __ATOMIC_SEQ_CST)) {
            return 1;
        }
    }
    return 0;
}

static void MarkFdDirty(int fd) {
    struct stat st;
    /* Only regular files have data to lose; pipes, devices and folders stay out of the table. */
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        SetDirty(&st, 1);
    }
}

static int LoseUnsynced(const char* path, const struct stat* st, int kind, struct FTW* walk) {
    (void)walk;
    /* Called by nftw for each entry under the root. Files are matched by inode, so one that was
       renamed after its last write is still found under its new name. Returning 0 keeps the walk
       going. */
    if (kind == FTW_F && S_ISREG(st->st_mode) && st->st_size > 0 && IsDirty(st)) {
        /* The real truncate is required. The shim's own would enter Change again, find killing
           already set and wait in the pause loop, so the kill would never come. */
        REAL(truncate, int (*)(const char*, off_t));
        real_truncate(path, 0);
    }
    return 0;
}

/* Counts one change; before the chosen one, loses what was not synced and
   kills the process group (the sweep starts each run in a group of its own). */
static void Change(const char* what, const char* path) {
    if (!__atomic_load_n(&shared->armed, __ATOMIC_SEQ_CST)) {
        return;
    }
    /* One sequence runs through all processes. With killAt 3, changes 1 and 2 return and go ahead;
       the third is stopped here before its real call, because the wrappers call this first. */
    uint64_t number = __atomic_add_fetch(&shared->changes, 1, __ATOMIC_SEQ_CST);
    if (killAt == 0 || number < killAt) {
        return;
    }
    /* Only the first process to get here cuts the files and kills. Another that arrives meanwhile,
       say with change 4, falls through to the pause loop, so its change does not happen either. */
    if (__atomic_exchange_n(&shared->killing, 1, __ATOMIC_SEQ_CST) == 0) {
        snprintf(shared->killedAt, sizeof shared->killedAt, "%s %s", what, path);
        /* FTW_PHYS does not follow symbolic links, which keeps the walk from leaving the root
           through one. The data must be cut before the kill, since this process dies with the
           group. */
        nftw(root, LoseUnsynced, LW_WALK_FDS, FTW_PHYS);
        kill(0, SIGKILL);
    }
    /* Never returns, so the caller cannot reach its real call while the signal is on its way. */
    for (;;) {
        pause();
    }
}

static int WritesFlags(int flags) {
    /* O_TMPFILE includes the O_DIRECTORY bit, so the whole mask is compared; a simple bit test
       would also count plain opens of folders. Opening an existing file for writing without these
       flags changes nothing yet: its writes count later. */
    return (flags & (O_CREAT | O_TRUNC)) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

static int FlagsTakeMode(int flags) {
    /* The caller passes a mode only with these flags, and reading an argument that was not passed
       is undefined. O_TRUNC alone brings none, so this differs from WritesFlags. */
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

static void BeforeOpen(int dirfd, const char* path, int flags) {
    char resolved[LW_PATH_MAX];
    /* There is no descriptor yet, so the path as given has to be resolved. */
    if (WritesFlags(flags) && PathCounts(dirfd, path, resolved)) {
        Change("open", resolved);
    }
}

static int AfterOpen(int fd, int flags) {
    /* Truncation replaces the file's old data with an unsynced state, so the file is dirty even
       before its first write. This waits for the real open because marking needs a descriptor, and
       a failed open marks nothing. */
    if (fd >= 0 && shared && (flags & O_TRUNC)) {
        char resolved[LW_PATH_MAX];
        if (FdCounts(fd, resolved)) {
            MarkFdDirty(fd);
        }
    }
    return fd;
}

/* Defines a wrapper that counts first, opens, then marks. The mode is passed on even when it was
   not given; it is then 0 and open ignores it. */
#define OPEN_LIKE(name)                                          \
    int name(const char* path, int flags, ...) {                 \
        mode_t mode = 0;                                         \
        if (FlagsTakeMode(flags)) {                              \
            va_list args;                                        \
            va_start(args, flags);                               \
            mode = va_arg(args, mode_t);                         \
            va_end(args);                                        \
        }                                                        \
        REAL(name, OpenFn);                                      \
        BeforeOpen(AT_FDCWD, path, flags);                       \
        return AfterOpen(real_##name(path, flags, mode), flags); \
    }
/* The 64-bit names are symbols of their own, called by programs built for large files, so each
   needs a wrapper. */
OPEN_LIKE(open)
OPEN_LIKE(open64)

#define OPENAT_LIKE(name)                                               \
    int name(int dirfd, const char* path, int flags, ...) {             \
        mode_t mode = 0;                                                \
        if (FlagsTakeMode(flags)) {                                     \
            va_list args;                                               \
            va_start(args, flags);                                      \
            mode = va_arg(args, mode_t);                                \
            va_end(args);                                               \
        }                                                               \
        REAL(name, OpenAtFn);                                           \
        BeforeOpen(dirfd, path, flags);                                 \
        return AfterOpen(real_##name(dirfd, path, flags, mode), flags); \
    }
OPENAT_LIKE(openat)
OPENAT_LIKE(openat64)

#define OPEN_CHECKED(name)                                 \
    int name(const char* path, int flags) {                \
        REAL(name, OpenCheckedFn);                         \
        BeforeOpen(AT_FDCWD, path, flags);                 \
        return AfterOpen(real_##name(path, flags), flags); \
    }
OPEN_CHECKED(__open_2)
OPEN_CHECKED(__open64_2)

#define OPENAT_CHECKED(name)                                      \
    int name(int dirfd, const char* path, int flags) {            \
        REAL(name, OpenAtCheckedFn);                              \
        BeforeOpen(dirfd, path, flags);                           \
        return AfterOpen(real_##name(dirfd, path, flags), flags); \
    }
OPENAT_CHECKED(__openat_2)
OPENAT_CHECKED(__openat64_2)

int creat(const char* path, mode_t mode) {
    /* Goes through the shim's open, which counts and marks it; counting here too would make two
       changes of one call. */
    return open(path, O_CREAT | O_WRONLY | O_TRUNC, mode);
}

int creat64(const char* path, mode_t mode) {
    return open64(path, O_CREAT | O_WRONLY | O_TRUNC, mode);
}

/* A change through an open descriptor: counted, and its file is dirty. */
static void FdChange(const char* what, int fd) {
    char resolved[LW_PATH_MAX];
    if (FdCounts(fd, resolved)) {
        /* Count first, mark second: if the kill falls on this write, a file synced until now is
           still clean and keeps its data. Marking does not depend on arming, so what a driver
           wrote before lw_crash_arm and never synced is lost as well. */
        Change(what, resolved);
        MarkFdDirty(fd);
    }
}

ssize_t write(int fd, const void* data, size_t size) {
    REAL(write, ssize_t(*)(int, const void*, size_t));
    FdChange("write", fd);
    return real_write(fd, data, size);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
    REAL(pwrite, ssize_t(*)(int, const void*, size_t, off_t));
    FdChange("pwrite", fd);
    return real_pwrite(fd, data, size, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off_t offset) {
    REAL(pwrite64, ssize_t(*)(int, const void*, size_t, off_t));
    /* Uses the plain name, so the recorded change reads the same whichever variant the program
       calls. */
    FdChange("pwrite", fd);
    return real_pwrite64(fd, data, size, offset);
}

ssize_t writev(int fd, const struct iovec* parts, int count) {
    REAL(writev, ssize_t(*)(int, const struct iovec*, int));
    FdChange("writev", fd);
    return real_writev(fd, parts, count);
}

ssize_t pwritev(int fd, const struct iovec* parts, int count, off_t offset) {
    REAL(pwritev, ssize_t(*)(int, const struct iovec*, int, off_t));
    FdChange("pwritev", fd);
    return real_pwritev(fd, parts, count, offset);
}

int ftruncate(int fd, off_t size) {
    REAL(ftruncate, TruncateFn);
    FdChange("ftruncate", fd);
    return real_ftruncate(fd, size);
}

int ftruncate64(int fd, off_t size) {
    REAL(ftruncate64, TruncateFn);
    FdChange("ftruncate", fd);
    return real_ftruncate64(fd, size);
}

int truncate(const char* path, off_t size) {
    char resolved[LW_PATH_MAX];
    REAL(truncate, int (*)(const char*, off_t));
    if (PathCounts(AT_FDCWD, path, resolved)) {
        Change("truncate", resolved);
    }
    return real_truncate(path, size);
}

ssize_t copy_file_range(int in, off_t* inOffset, int out, off_t* outOffset, size_t size,
                        unsigned int flags) {
    REAL(copy_file_range, ssize_t(*)(int, off_t*, int, off_t*, size_t, unsigned int));
    /* Only the output file changes; the input is just read. */
    FdChange("copy_file_range", out);
    return real_copy_file_range(in, inOffset, out, outOffset, size, flags);
}

ssize_t sendfile(int out, int in, off_t* offset, size_t size) {
    REAL(sendfile, ssize_t(*)(int, int, off_t*, size_t));
    FdChange("sendfile", out);
    return real_sendfile(out, in, offset, size);
}

ssize_t sendfile64(int out, int in, off_t* offset, size_t size) {
    REAL(sendfile64, ssize_t(*)(int, int, off_t*, size_t));
    FdChange("sendfile", out);
    return real_sendfile64(out, in, offset, size);
}

int ioctl(int fd, unsigned long request, ...) {
    va_list args;
    va_start(args, request);
    void* argument = va_arg(args, void*);
    va_end(args);
    REAL(ioctl, int (*)(int, unsigned long, ...));
    /* These two requests replace the data of fd with that of another file, so fd is the file that
       changes. Other requests are passed on uncounted. */
    if (request == FICLONE || request == FICLONERANGE) {
        FdChange("ioctl-clone", fd);
    }
    return real_ioctl(fd, request, argument);
}

/* Two paths: counted when either lies under the root. */
static void PairChange(const char* what, int fromDir, const char* from, int toDir, const char* to) {
    char resolved[LW_PATH_MAX];
    /* The destination is tried first and is the path recorded; the source is resolved only when
       the destination does not count. Renaming "/w/a.tmp" to "/w/a" is thus one change, "rename
       /w/a". */
    if (PathCounts(toDir, to, resolved) || PathCounts(fromDir, from, resolved)) {
        Change(what, resolved);
    }
}

int rename(const char* from, const char* to) {
    REAL(rename, int (*)(const char*, const char*));
    /* The dirty state is left alone: it belongs to the inode, so a temporary file renamed over the
       target without a sync is still cut to nothing at a later kill. */
    PairChange("rename", AT_FDCWD, from, AT_FDCWD, to);
    return real_rename(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    REAL(renameat, int (*)(int, const char*, int, const char*));
    PairChange("rename", fromDir, from, toDir, to);
    return real_renameat(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
    REAL(renameat2, int (*)(int, const char*, int, const char*, unsigned int));
    PairChange("rename", fromDir, from, toDir, to);
    return real_renameat2(fromDir, from, toDir, to, flags);
}

int link(const char* from, const char* to) {
    REAL(link, int (*)(const char*, const char*));
    /* The new name is passed for both sides because the existing file's own name does not change;
       a link made outside the root to a file inside it does not count. */
    PairChange("link", AT_FDCWD, to, AT_FDCWD, to);
    return real_link(from, to);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
    REAL(linkat, int (*)(int, const char*, int, const char*, int));
    PairChange("link", toDir, to, toDir, to);
    return real_linkat(fromDir, from, toDir, to, flags);
}

int symlink(const char* target, const char* path) {
    REAL(symlink, int (*)(const char*, const char*));
    /* The target is only text stored in the link and need not exist, so just the link's own path
       is resolved. */
    PairChange("symlink", AT_FDCWD, path, AT_FDCWD, path);
    return real_symlink(target, path);
}

int symlinkat(const char* target, int dir, const char* path) {
    REAL(symlinkat, int (*)(const char*, int, const char*));
    PairChange("symlink", dir, path, dir, path);
    return real_symlinkat(target, dir, path);
}

/* One path: counted when it lies under the root. */
static void PathChange(const char* what, int dir, const char* path) {
    char resolved[LW_PATH_MAX];
    if (PathCounts(dir, path, resolved)) {
        Change(what, resolved);
    }
}

int unlink(const char* path) {
    REAL(unlink, int (*)(const char*));
    /* Counted before the outcome is known, so an attempt that then fails, such as on a missing
       file, takes a number too. */
    PathChange("unlink", AT_FDCWD, path);
    return real_unlink(path);
}

int unlinkat(int dir, const char* path, int flags) {
    REAL(unlinkat, int (*)(int, const char*, int));
    /* Also used to remove folders, depending on flags; both are recorded as "unlink". */
    PathChange("unlink", dir, path);
    return real_unlinkat(dir, path, flags);
}

int rmdir(const char* path) {
    REAL(rmdir, int (*)(const char*));
    PathChange("rmdir", AT_FDCWD, path);
    return real_rmdir(path);
}

int remove(const char* path) {
    REAL(remove, int (*)(const char*));
    PathChange("remove", AT_FDCWD, path);
    return real_remove(path);
}

int mkdir(const char* path, mode_t mode) {
    REAL(mkdir, int (*)(const char*, mode_t));
    PathChange("mkdir", AT_FDCWD, path);
    return real_mkdir(path, mode);
}

int mkdirat(int dir, const char* path, mode_t mode) {
    REAL(mkdirat, int (*)(int, const char*, mode_t));
    PathChange("mkdir", dir, path);
    return real_mkdirat(dir, path, mode);
}

int chmod(const char* path, mode_t mode) {
    REAL(chmod, int (*)(const char*, mode_t));
    PathChange("chmod", AT_FDCWD, path);
    return real_chmod(path, mode);
}

int fchmod(int fd, mode_t mode) {
    REAL(fchmod, int (*)(int, mode_t));
    char resolved[LW_PATH_MAX];
    /* Counts without FdChange, which would also mark the file dirty: a new mode leaves the data as
       it was, so a synced file stays synced. */
    if (FdCounts(fd, resolved)) {
        Change("fchmod", resolved);
    }
    return real_fchmod(fd, mode);
}

int futimens(int fd, const struct timespec times[2]) {
    REAL(futimens, int (*)(int, const struct timespec*));
    char resolved[LW_PATH_MAX];
    /* Times are no file data either, so this counts without marking. */
    if (FdCounts(fd, resolved)) {
        Change("futimens", resolved);
    }
    return real_futimens(fd, times);
}

int utimensat(int dir, const char* path, const struct timespec times[2], int flags) {
    REAL(utimensat, int (*)(int, const char*, const struct timespec*, int));
    PathChange("utimensat", dir, path);
    return real_utimensat(dir, path, times, flags);
}

/* stdio writes through descriptors inside the C library, out of reach: its
   opens for writing and its fwrite calls count instead (what a killed
   process had still buffered is lost, as in a real crash). */
static int ModeWrites(const char* mode) {
    /* Both modes can create the file. A null mode counts as not writing. */
    return mode && (strchr(mode, 'w') || strchr(mode, 'a'));
}

static FILE* AfterFopen(FILE* file, const char* mode) {
    char resolved[LW_PATH_MAX];
    /* Only "w" empties the file. With "a" the old data stays, and the file becomes dirty at its
       first fwrite. */
    if (file && shared && mode && strchr(mode, 'w') && FdCounts(fileno(file), resolved)) {
        MarkFdDirty(fileno(file));
    }
    return file;
}

FILE* fopen(const char* path, const char* mode) {
    REAL(fopen, FILE * (*)(const char*, const char*));
    if (ModeWrites(mode)) {
        PathChange("fopen", AT_FDCWD, path);
    }
    return AfterFopen(real_fopen(path, mode), mode);
}

FILE* fopen64(const char* path, const char* mode) {
    REAL(fopen64, FILE * (*)(const char*, const char*));
    if (ModeWrites(mode)) {
        PathChange("fopen", AT_FDCWD, path);
    }
    return AfterFopen(real_fopen64(path, mode), mode);
}

size_t fwrite(const void* data, size_t size, size_t count, FILE* file) {
    REAL(fwrite, size_t(*)(const void*, size_t, size_t, FILE*));
    if (shared) {
        /* Each call is one change whatever its size, even if the data only reaches stdio's buffer
           for now. */
        FdChange("fwrite", fileno(file));
    }
    return real_fwrite(data, size, count, file);
}

/* A sync makes the file's data safe from the power loss. */
static void Synced(int fd) {
    struct stat st;
    /* A sync of a folder is passed on but clears nothing, as the table holds only regular files. */
    if (shared && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        SetDirty(&st, 0);
    }
}

int fsync(int fd) {
    REAL(fsync, int (*)(int));
    int result = real_fsync(fd);
    /* The flag is cleared only after the real sync succeeded; clearing it earlier would spare data
       at a kill that falls in between. The sync itself takes no number, since it is not a change. */
    if (result == 0) {
        Synced(fd);
    }
    return result;
}

int fdatasync(int fd) {
    REAL(fdatasync, int (*)(int));
    int result = real_fdatasync(fd);
    /* Counts as much as fsync here, because the modelled loss concerns only file data. */
    if (result == 0) {
        Synced(fd);
    }
    return result;
}

static void AllSynced(void) {
    if (!shared) {
        return;
    }
    uint32_t count = __atomic_load_n(&shared->dirtyCount, __ATOMIC_SEQ_CST);
    for (uint32_t i = 0; i < count && i < LW_CRASH_MAX_DIRTY; ++i) {
        /* Entries are kept and only their flags cleared, so a file written again reuses its slot. */
        __atomic_store_n(&shared->dirty[i].dirty, 0, __ATOMIC_SEQ_CST);
    }
}

void sync(void) {
    REAL(sync, void (*)(void));
    /* sync reports no result, so the flags are cleared as soon as it returns. */
    real_sync();
    AllSynced();
}

int syncfs(int fd) {
    REAL(syncfs, int (*)(int));
    int result = real_syncfs(fd);
    /* On failure the files stay dirty, as with fsync. */
    if (result == 0) {
        AllSynced();
    }
    return result;
}
