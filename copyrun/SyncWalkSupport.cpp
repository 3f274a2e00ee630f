/*
 * Passes masks and exclusions for the pair's ZIP backup to the object XceedZip1 returns, and
 * creates hard links, keeping a failure's errno as the last system error.
 */
#include "copyrun/SyncWalkSupport.h"
#include "copyrun/ZipSetup.h"
#include "copyrun/frmKV.h"
#include "filesystem/LongPath.h"
#include "platform/NativeName.h"

#include <cerrno>
#include <unistd.h>

// The backup object collects what the pair's ZIP backup writes.
void ZipBackupAddFolderMask(frmKV&, const QString& mask) { XceedZip1().AddFilesToProcess(mask); }

void ZipBackupAddExclusion(frmKV&, const QString& path) { XceedZip1().AddFilesToExclude(path); }

bool MakeHardLink(const QString& linkPath, const QString& existingFile)
{
    // link() takes the existing file first, the reverse of this function's parameters.
    const QByteArray link = NativeNameBytes(MakeLongPath(linkPath));
    const QByteArray target = NativeNameBytes(MakeLongPath(existingFile));
    if (::link(target.constData(), link.constData()) == 0)
        return true;
    SetLastSystemErrorFromErrno(errno);
    return false;
}
