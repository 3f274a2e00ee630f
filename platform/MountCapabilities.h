#pragma once
// What a mounted file system cannot do, remembered per device (st_dev) for
// the life of the process: a call that a file system refused as unsupported
// once is not made again for each of its files. A capability that depends on
// two file systems (cloning from one onto another) is remembered for the
// pair. Every function may be called from any thread.
#include <sys/types.h>

enum class MountCapability {
    ExtendedAttributes, // the user.* extended attributes
    Cloning,            // sharing a file's data with a copy (FICLONE)
    RenameNoReplace,    // a rename that fails rather than replace (RENAME_NOREPLACE)
    UnnamedFiles,       // a file made without a name and linked in later (O_TMPFILE, linkat)
    RenameExchange,     // two entries that trade places in one rename (RENAME_EXCHANGE)
};

// False once NoteMountLacks was told so for the device alone, or for the
// device together with `other`; true for everything not yet refused.
bool MountMayHave(dev_t device, MountCapability capability, dev_t other = 0);
void NoteMountLacks(dev_t device, MountCapability capability, dev_t other = 0);
// Whether the error a call failed with says that the file system does not do
// it at all (as opposed to failing for this one file).
bool IsUnsupportedError(int err);
