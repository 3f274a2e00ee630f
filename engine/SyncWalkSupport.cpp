/*
 * Feeds the ZIP backup's shared lists, makes hard links, and corrects run statistics and report
 * nodes after a batched replacement did not get into place. CountFailedReplacement builds on
 * UncountReplacement, so both take a replacement back the same way.
 */
#include "engine/SyncWalkSupport.h"
#include "backup/ZipSetup.h"
#include "copyrun/ReportAktion.h"
#include "copyrun/ReportModel.h"
#include "copyrun/ReportNodes.h"
#include "copyrun/RunStatistics.h"
#include "core/LongPath.h"
#include "platform/NativeName.h"
#include "settings/ProgramOptions.h"

#include <cerrno>
#include <unistd.h>

void ZipBackupAddFolderMask(const QString& mask) { XceedZip1().FilesToProcess.append(mask); }

void ZipBackupAddExclusion(const QString& path) { XceedZip1().FilesToExclude.append(path); }

void ZipBackupKeepSources(const QString& folder) { ZipState().ZipKeptFolders.insert(folder); }

bool MakeHardLink(const QString& linkPath, const QString& existingFile)
{
    const QByteArray link = NativeNameBytes(linkPath);
    const QByteArray target = NativeNameBytes(existingFile);
    // link() takes the existing file first, the reverse of this function's parameters, and fails
    // with EEXIST rather than replace an entry at linkPath.
    if (::link(target.constData(), link.constData()) == 0)
        return true;
    SetLastSystemErrorFromErrno(errno);
    return false;
}

void UncountReplacement(int side, qint64 size)
{
    RunStatistics& s = CurrentRunStatistics();
    // The size must be the one added when counting: with 3 files and 500 bytes, undoing 100 leaves
    // 2 and 400.
    --s.FilesOverwritten[side];
    s.BytesCopied[side] -= size;
}

void CountFailedReplacement(int side, qint32 node, qint64 size, bool countedAsOverwritten)
{
    RunStatistics& s = CurrentRunStatistics();
    if (countedAsOverwritten)
        UncountReplacement(side, size);
    ++s.SideErrors[side];
    ++s.ProfileErrorCount;
    // The errors are counted before this check, so a failure without a report node still shows in
    // the totals.
    if (node <= 0)
        return;
    ReportGrid& grid = RunReport().Grid(side);
    if (!grid.IsValid(node))
        return;
    grid.SetImage(node, AktionFileError);
    grid.SetAktion(node, AktionFileError);
    if (Options().ReportUseFontColors)
        Node_SetColorAndFont({&grid, node}, {}, false);
}
