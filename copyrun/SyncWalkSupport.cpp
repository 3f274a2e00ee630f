#include "copyrun/SyncWalkSupport.h"
#include "copyrun/frmKV.h"
#include "filesystem/LongPath.h"
#include "platform/NativeName.h"

#include <cerrno>
#include <unistd.h>

void ZipBackupAddFolderMask(frmKV& form, const QString& mask) { form.ZipFilesToProcess.append(mask); }

void ZipBackupAddExclusion(frmKV& form, const QString& path) { form.ZipFilesToExclude.append(path); }

bool MakeHardLink(const QString& linkPath, const QString& existingFile)
{
    const QByteArray link = NativeNameBytes(MakeLongPath(linkPath));
    const QByteArray target = NativeNameBytes(MakeLongPath(existingFile));
    if (::link(target.constData(), link.constData()) == 0)
        return true;
    SetLastSystemErrorFromErrno(errno);
    return false;
}
