#include "copyrun/FolderScan.h"

#include "core/ErrorHandler.h"
#include "core/RunHost.h"
#include "copyrun/ProgressTimes.h"
#include "copyrun/RunProgress.h"
#include "copyrun/RunStatistics.h"
#include "core/RunState.h"
#include "filesystem/FileTimes.h"
#include "filesystem/FindData.h"
#include "filesystem/TreeWalk.h"
#include "platform/DeepPath.h"
#include "platform/FileAttributes.h"
#include "platform/NativeName.h"
#include "profiles/CurrentProfile.h"
#include "profiles/FilterMatch.h"
#include "profiles/FilterRules.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kModule = QStringLiteral("modVorgang");

// What one walk counts or looks for.
struct ScanRules {
    bool SkipLinkedFolders = false; // never enter a folder that is a symbolic link
    bool UseFilters = false;        // ask the profile's filters
    bool SourceSide = true;         // the side whose filters apply
    bool TopOnly = false;           // count the start folder's files only
    bool ArchiveTest = false;       // look for one file with the archive mark
    bool KeepAlive = false;         // let window events run and honour a pause
};

QString withoutOneSeparator(const QString& folder)
{
    return folder.size() > 1 && folder.endsWith(u'/') ? folder.left(folder.size() - 1) : folder;
}

void showFolder(const QString& path)
{
    if (RunHost* host = RunHostForm())
        host->SetVorgangInfo(12, path + QStringLiteral("/..."));
}

// Once a second: window events, the tray animation and a pause. True when
// the run asks the walk to stop.
bool keepAlive(const std::atomic<int>& state)
{
    qint64& next = SharedProgressTimes().NextProgressTime;
    if (ProgressClockMs() > next) {
        ProcessPendingEvents();
        if (TaskbarIconAnimationOn())
            Vorgang_AnimateTaskbarIcon();
        if (state == RunStatePaused)
            Pause();
        next = ProgressClockMs() + 1000;
    }
    return state > RunStatePaused;
}

// The folder pair being processed leaves its sub-folders out.
bool currentPairExcludesSubfolders(const RunStatistics& statistics)
{
    const QVector<FolderPair>& pairs = statistics.Pairs.Pairs;
    const int index = statistics.CurrentPair;
    return index >= 0 && index < pairs.size() && pairs.at(index).NoSubfolders != 0;
}

class FolderScanner {
public:
    FolderScanner(const ScanRules& rules, const std::atomic<int>& state) : m_rules(rules), m_state(state) {}

    FolderStats Stats;
    bool Found = false;

    void run(const QString& folder, int level)
    {
        const int fd = OpenFolder(folder);
        if (fd < 0)
            return;
        int open = fd;
        scan(open, folder, level, 0);
        if (open >= 0)
            ::close(open);
    }

private:
    bool stopRequested() const { return m_rules.KeepAlive ? keepAlive(m_state) : m_state > RunStatePaused; }

    bool folderFiltered(const FindData& d, const QString& path, int level) const
    {
        if (!FolderFilterRules().AnyRules)
            return false;
        qint32 attributes = qint32(d.Attributes);
        return Check_Filtertext_Ordner(m_rules.SourceSide, d.Name, path, 0, 0, d, 0, level, attributes);
    }

    bool fileFiltered(const FindData& d, const QString& path, int level) const
    {
        qint32 attributes = qint32(d.Attributes);
        return CheckFilterDatei(m_rules.SourceSide, path, d.Name, xGetModifiedDateByWFD(d, path), d.Size, 0, d, 0,
                                level, attributes)
            != 0;
    }

    // Walks the folder open as fd, shown as path. fd may be replaced by a
    // fresh handle of the same folder.
    void scan(int& fd, const QString& path, int level, int depth)
    {
        if (m_rules.KeepAlive)
            showFolder(path);
        FolderId self;
        std::vector<FolderEntry> entries;
        if (!FolderIdOf(fd, self) || !ListFolder(fd, entries))
            return;
        const QString prefix = path.endsWith(u'/') ? path : path + u'/';
        m_stack.push_back(self);
        for (const FolderEntry& entry : entries) {
            if (stopRequested()) {
                m_stopped = true;
                break;
            }
            FindData d;
            if (fd < 0 || !FindEntryAt(fd, entry.Name.constData(), d))
                continue; // gone meanwhile
            const QString entryPath = prefix + NativeNameText(entry.Name);
            if (d.Attributes & Win32Attr::Directory) {
                if (m_rules.SkipLinkedFolders && (d.Attributes & Win32Attr::ReparsePoint))
                    continue;
                const bool filtered = (m_rules.UseFilters || m_rules.ArchiveTest)
                    && (m_rules.TopOnly || folderFiltered(d, entryPath, level));
                if (!filtered) {
                    if (!m_rules.ArchiveTest)
                        ++Stats.FolderCount;
                    descend(fd, entry.Name, entryPath, level + 1, depth + 1);
                }
                if (Found || m_stopped || m_lost)
                    break;
                if (m_rules.KeepAlive)
                    showFolder(path);
                continue;
            }
            if (m_rules.ArchiveTest) {
                if ((d.Attributes & Win32Attr::Archive) && !fileFiltered(d, entryPath, level)) {
                    Found = true;
                    break;
                }
            } else if (!m_rules.UseFilters || !fileFiltered(d, entryPath, level)) {
                ++Stats.FileCount;
                Stats.TotalBytes += d.Size;
            }
        }
        m_stack.pop_back();
    }

    void descend(int& parentFd, const QByteArray& name, const QString& path, int level, int depth)
    {
        // No deeper than the walks go.
        if (depth >= kMaxFolderDepth || !StackRoomLeft())
            return;
        // A folder reached through a link is entered as what it leads to.
        int child = ::openat(parentFd, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (child < 0)
            return;
        FolderId id;
        if (!FolderIdOf(child, id) || std::find(m_stack.begin(), m_stack.end(), id) != m_stack.end()) {
            ::close(child); // a link back into the folders being walked
            return;
        }
        // Deep trees give up the handles of upper folders and open them again.
        const bool release = depth >= kHeldFolderLevels;
        const FolderId parentId = m_stack.back();
        const QString parentPath = path.left(path.size() - NativeNameText(name).size() - 1);
        if (release) {
            ::close(parentFd);
            parentFd = -1;
        }
        scan(child, path, level, depth);
        if (release && !reopen(child, parentId, parentPath, parentFd))
            m_lost = true;
        if (child >= 0)
            ::close(child);
    }

    // The parent through the child's "..", else by its path; it must be the
    // folder it was.
    static bool reopen(int childFd, const FolderId& expected, const QString& parentPath, int& fd)
    {
        if (childFd >= 0 && ReopenParent(childFd, expected, fd))
            return true;
        fd = OpenFolder(parentPath.isEmpty() ? QStringLiteral("/") : parentPath);
        FolderId id;
        if (fd >= 0 && FolderIdOf(fd, id) && id == expected)
            return true;
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        return false;
    }

    ScanRules m_rules;
    const std::atomic<int>& m_state;
    std::vector<FolderId> m_stack;
    bool m_stopped = false;
    bool m_lost = false; // the way back up the tree is gone; the walk ends
};

// Walks the folder; an unexpected error is reported and what was counted
// up to then stands.
FolderScanner scanFolder(const ScanRules& rules, const std::atomic<int>& state, const QString& folder, int level,
                         const char* procedure)
{
    FolderScanner scanner(rules, state);
    try {
        scanner.run(withoutOneSeparator(folder), level);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QString::fromLatin1(procedure), kModule, 0,
                         AppErrorFromException(e, QString::fromLatin1(procedure)), {folder, level});
    }
    return scanner;
}

} // namespace

FolderStats xGetOrdnerStatistik_R_W(const ProfileRecord& profile, const std::atomic<int>& state, const QString& folder)
{
    ScanRules rules;
    rules.SkipLinkedFolders = profile.FilterNTFSjunctionPoints;
    rules.KeepAlive = true;
    return scanFolder(rules, state, folder, 1, "xGetOrdnerStatistik_R_W").Stats;
}

FolderStats xGetOrdnerStatistik_R_W_mit_Filter(const ProfileRecord& profile, const std::atomic<int>& state,
                                               bool sideFlag, const QString& folder, bool topOnly, int level)
{
    ScanRules rules;
    rules.SkipLinkedFolders = profile.FilterNTFSjunctionPoints;
    rules.UseFilters = true;
    rules.SourceSide = sideFlag;
    rules.TopOnly = topOnly;
    rules.KeepAlive = true;
    return scanFolder(rules, state, folder, level, "xGetOrdnerStatistik_R_W_mit_Filter").Stats;
}

FolderStats xGetOrdnerStatistik_W(const ProfileRecord& profile, const RunStatistics& statistics,
                                  const std::atomic<int>& state, bool sideFlag, const QString& folder)
{
    if (profile.DetermineFolderSizeUseFilter)
        return xGetOrdnerStatistik_R_W_mit_Filter(profile, state, sideFlag, folder,
                                                  currentPairExcludesSubfolders(statistics), 1);
    return xGetOrdnerStatistik_R_W(profile, state, folder);
}

bool CheckForArchivAttributR(const ProfileRecord& profile, const std::atomic<int>& state, const QString& folder,
                             int level)
{
    ScanRules rules;
    rules.SkipLinkedFolders = profile.FilterNTFSjunctionPoints;
    rules.ArchiveTest = true;
    return scanFolder(rules, state, folder, level, "CheckForArchivAttributR").Found;
}

bool CheckForArchivAttribut(const ProfileRecord& profile, const std::atomic<int>& state, const QString& folder)
{
    return CheckForArchivAttributR(profile, state, folder, 1);
}
