#include "engine/SyncWalkSupport.h"
#include "backup/ZipSetup.h"
#include "core/LongPath.h"
#include "platform/NativeName.h"

#include <cerrno>
#include <unistd.h>

void ZipBackupAddFolderMask(const QString& mask) { XceedZip1().FilesToProcess.append(mask); }

void ZipBackupAddExclusion(const QString& path) { XceedZip1().FilesToExclude.append(path); }

void ZipBackupKeepSources(const QString& folder) { ZipState().ZipKeptFolders.insert(folder); }

bool MakeHardLink(const QString& linkPath, const QString& existingFile)
{
    const QByteArray link = NativeNameBytes(MakeLongPath(linkPath));
    const QByteArray target = NativeNameBytes(MakeLongPath(existingFile));
    if (::link(target.constData(), link.constData()) == 0)
        return true;
    SetLastSystemErrorFromErrno(errno);
    return false;
}
