#pragma once

/* The memory the crash shim shares between the sweep and every process of
   one run (the program and the packer it starts): a file mapped by all of
   them, so that a change made by any process counts once. Plain C: the shim
   is a C library. */

#include <stdint.h>

#define LW_CRASH_ROOT_VAR "LW_CRASH_ROOT"     /* only changes under it count */
#define LW_CRASH_SHARED_VAR "LW_CRASH_SHARED" /* the shared file's path */
#define LW_CRASH_AT_VAR "LW_CRASH_AT"         /* the change to kill at; 0 counts only */
/* Set: counting starts when the program calls lw_crash_arm() (found with
   dlsym), so a driver can prepare its session before the measured part. */
#define LW_CRASH_ARMED_LATER_VAR "LW_CRASH_ARMED_LATER"

#define LW_CRASH_MAX_DIRTY 4096
#define LW_CRASH_CHANGE_TEXT 512

/* A file written since its last fsync: its data is lost at the kill. */
struct LwCrashDirty {
    uint64_t device;
    uint64_t inode;
    uint32_t dirty; /* 1 written since its last sync, 0 synced */
    uint32_t padding;
};

struct LwCrashShared {
    uint64_t changes; /* the changes under the root so far */
    uint32_t killing; /* set by the process that kills the group */
    uint32_t dirtyCount;
    uint32_t armed; /* changes count only once set */
    uint32_t padding;
    char killedAt[LW_CRASH_CHANGE_TEXT]; /* the change the run was killed before */
    struct LwCrashDirty dirty[LW_CRASH_MAX_DIRTY];
};
