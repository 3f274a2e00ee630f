#include "engine/FolderStats.h"
#include "core/ErrorHandler.h"
#include "core/RunHost.h"
#include "core/RunMode.h"
#include "copyrun/CopyState.h"
#include "core/RunState.h"
#include "filesystem/FileNames.h"
#include "filesystem/FindData.h"
#include "filesystem/PathParts.h"
#include "filesystem/SystemError.h"
#include "filesystem/TreeWalk.h"
#include "platform/DeepPath.h"
#include "platform/FileAttributes.h"
#include "platform/NativeName.h"
#include "profiles/CurrentProfile.h"
#include "core/DateValue.h"
#include "engine/TreePrefetch.h"
#include "engine/FolderListing.h"

#include <QStringList>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Once a second: the progress in the caption of a minimised host, and the
// window's pending events.
void keepAlive(const FolderCounts& counted)
{
    ProgramGlobals& g = Globals();
    const double now = NowDateValue();
    if (now <= g.NextRefreshTime)
        return;
    RunHost* host = RunHostForm();
    if (host && host->MainWindowMinimized()) {
        const CopyEngineState& s = CopyState();
        QStringList parts;
        if (s.ProfileCount > 1)
            parts << QStringLiteral("%1/%2").arg(s.ProfileNo).arg(s.ProfileCount);
        if (s.PairCount > 0)
            parts << QStringLiteral("%1/%2").arg(s.PairIndex + 1).arg(s.PairCount);
        QString caption = parts.join(QStringLiteral("  "));
        if (!caption.isEmpty())
            caption += QStringLiteral("  ");
        host->SetProgressCaption(caption + QString::number(counted.Files) + QStringLiteral("..."));
    }
    ProcessPendingEvents();
    g.NextRefreshTime = now + g.RefreshInterval;
}

void countLevel(bool sourceSide, const QString& folder, int level, FolderCounts& result,
                std::vector<FolderId>& ancestors);

// A folder of the level: counted, and entered unless the rules say no.
void countFolder(bool sourceSide, const QString& folder, const QString& name, quint32 attributes, int level,
                 FolderCounts& result, std::vector<FolderId>& ancestors)
{
    ++result.Folders;
    const bool link = attributes & Win32Attr::ReparsePoint;
    if ((link && CurrentProfile().FilterNTFSjunctionPoints) || CopyState().PairExcludeSubfolders)
        return;
    const QString path = (folder.endsWith(u'/') ? folder : folder + u'/') + name;
    const auto& excluded = CopyHooks().FolderExcluded;
    if (excluded && excluded(sourceSide, name, path, attributes, level))
        return;
    // The walk goes no deeper either.
    if (level >= kMaxFolderDepth || !StackRoomLeft())
        return;
    countLevel(sourceSide, path, level + 1, result, ancestors);
}

// The level as the pair's read-ahead read it. False when it holds none.
bool countPrefetched(bool sourceSide, const QString& folder, int level, FolderCounts& result,
                     std::vector<FolderId>& ancestors)
{
    const std::shared_ptr<const PrefetchedFolder> read = PeekPrefetchedFolder(folder);
    if (!read || read->LeftOutFolder)
        return false;
    if (std::find(ancestors.begin(), ancestors.end(), read->Id) != ancestors.end())
        return true;
    ancestors.push_back(read->Id);
    result.Files += read->LeftOutFiles;
    result.Bytes += read->LeftOutBytes;
    for (size_t i = 0; i < read->Count(); ++i) {
        keepAlive(result);
        if (RunState() > RunStatePaused)
            break;
        const quint32 attributes = read->Attributes(i);
        if (!(attributes & Win32Attr::Directory)) {
            ++result.Files;
            result.Bytes += read->Size(i);
            continue;
        }
        countFolder(sourceSide, folder, read->Name(i), attributes, level, result, ancestors);
    }
    ancestors.pop_back();
    return true;
}

void countLevel(bool sourceSide, const QString& folder, int level, FolderCounts& result,
                std::vector<FolderId>& ancestors)
{
    if (RunState() > RunStatePaused)
        return;
    if (RunHost* host = RunHostForm())
        host->SetVorgangInfo(10, folder + QStringLiteral("/*"));
    if (countPrefetched(sourceSide, folder, level, result, ancestors))
        return;
    const int fd = OpenFolder(folder);
    if (fd < 0)
        return;
    std::vector<FolderEntry> entries;
    FolderId id;
    // A folder already being counted further up (reached again through a
    // link or a bind mount) is not entered a second time.
    const bool listed = FolderIdOf(fd, id) && std::find(ancestors.begin(), ancestors.end(), id) == ancestors.end()
        && ListFolder(fd, entries);
    if (!listed) {
        ::close(fd);
        return;
    }
    ancestors.push_back(id);

    for (const FolderEntry& entry : entries) {
        keepAlive(result);
        if (RunState() > RunStatePaused)
            break;
        if (entry.Type == DT_REG) {
            // A plain file needs no more than its size.
            struct statx sx {};
            if (::statx(fd, entry.Name.constData(), AT_SYMLINK_NOFOLLOW, STATX_SIZE, &sx) != 0)
                continue;
            ++result.Files;
            result.Bytes += qint64(sx.stx_size);
            continue;
        }
        FindData data;
        if (!FindEntryAt(fd, entry.Name.constData(), data, ListingsReadArchiveMark()))
            continue;
        if (!(data.Attributes & Win32Attr::Directory)) {
            ++result.Files;
            result.Bytes += data.Size;
            continue;
        }
        countFolder(sourceSide, folder, NativeNameText(entry.Name), data.Attributes, level, result, ancestors);
    }
    ancestors.pop_back();
    ::close(fd);
}

} // namespace

void GetOrdnerStats_R(bool sourceSide, const QString& folder, int level, FolderCounts& result)
{
    try {
        std::vector<FolderId> ancestors;
        countLevel(sourceSide, folder, level, result, ancestors);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("GetOrdnerStats_R"), QStringLiteral("z_Filesystem"), 0,
                         AppErrorFromException(e, QStringLiteral("GetOrdnerStats_R")), {folder, level});
    }
}

FolderCounts GetOrdnerStats(bool sourceSide, const QString& folder)
{
    FolderCounts result;
    GetOrdnerStats_R(sourceSide, WithoutTrailingSlash(folder), 1, result);
    return result;
}
