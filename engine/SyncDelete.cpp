// The delete pass of the compare-and-act walk (declared in SyncWalk.h).
#include "core/ErrorHandler.h"
#include "core/RunHost.h"
#include "engine/DeleteItems.h"
#include "engine/CopyTarget.h"
#include "engine/FolderListing.h"
#include "copyrun/FolderPairs.h"
#include "copyrun/ReportAktion.h"
#include "copyrun/ReportNodes.h"
#include "copyrun/RunContext.h"
#include "engine/RunFolders.h"
#include "copyrun/RunStatistics.h"
#include "engine/SyncDecisions.h"
#include "engine/SyncWalk.h"
#include "engine/SyncWalkSupport.h"
#include "engine/WalkBounds.h"
#include "copyrun/WalkState.h"
#include "filesystem/FileTimes.h"
#include "filesystem/Folders.h"
#include "core/LongPath.h"
#include "filesystem/PathParts.h"
#include "filesystem/NativeFile.h"
#include "filesystem/TreeWalk.h"
#include "platform/DeepPath.h"
#include "platform/FileAttributes.h"
#include "platform/NativeName.h"
#include "profiles/CurrentProfile.h"
#include "profiles/FilterMatch.h"
#include "profiles/FilterRules.h"
#include "profiles/ProfileLog.h"
#include "settings/Translate.h"

#include <QHash>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The walked folder's entries by exact name, and whether the walk takes each
// for a folder.
class SourceLevel {
public:
    bool Read(const WalkState& state, const QString& folderPath, const FolderListing* given)
    {
        FolderListing own;
        const FolderListing* listing = given;
        if (!listing) {
            if (!own.Open(state.Statistics, folderPath)) {
                m_error = own.Error();
                return false;
            }
            listing = &own;
        }
        m_names.reserve(qsizetype(listing->Entries().size()));
        for (const FindData& e : listing->Entries())
            m_names.insert(e.Name, WalkedAsFolder(state, e, folderPath + e.Name + u'/'));
        return true;
    }
    bool HasFolder(const QString& name) const { return m_names.value(name, false); }
    // An entry that the walk does not take for a folder: the counterpart of a
    // file or a link of the target. Where the walk enters a folder, a file or
    // a link of the target has none; it stands where the folder belongs.
    bool HasNonFolder(const QString& name) const
    {
        const auto it = m_names.constFind(name);
        return it != m_names.cend() && !it.value();
    }
    long Error() const { return m_error; }

private:
    QHash<QString, bool> m_names;
    long m_error = 0;
};

} // namespace

bool TwinIsProgramFolder(const PassBounds& bounds, const QString& twinPath, const FindData* there)
{
    if (!bounds.ProgramFoldersInsideOther())
        return false;
    if (bounds.IsPendingProgramFolder(twinPath))
        return true;
    if (!there || !(there->Attributes & Win32Attr::Directory) || (there->Attributes & Win32Attr::ReparsePoint))
        return false;
    return bounds.IsProgramFolder(FolderId{dev_t(there->Device), ino_t(there->Inode)});
}

ProgramFolderPlace ProgramFolderPlaceOf(const PassBounds& bounds, const FolderId& id, const QString& path)
{
    if (bounds.IsProgramFolder(id) || bounds.IsPendingProgramFolder(path))
        return ProgramFolderPlace::IsOne;
    if (bounds.HoldsProgramFolder(id) || bounds.HoldsPendingProgramFolder(path))
        return ProgramFolderPlace::HoldsOne;
    return ProgramFolderPlace::None;
}

bool DeleteAroundProgramFolders(const WalkState& state, const QString& folder, int side, qint32 parentNode)
{
    const PassBounds& bounds = state.Bounds;
    const int fd = OpenFolder(MakeLongPath(folder));
    if (fd < 0)
        return false;
    const FdCloser close(fd);
    std::vector<FolderEntry> entries;
    if (!ListFolder(fd, entries))
        return false;
    bool touched = false;
    for (const FolderEntry& listed : entries) {
        if (state.State > RunStatePaused)
            break;
        const QString name = NativeNameText(listed.Name);
        const QString path = xWithBackslash(folder) + name;
        struct stat st {};
        if (::fstatat(fd, listed.Name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        const bool isFolder = S_ISDIR(st.st_mode);
        if (isFolder) {
            const ProgramFolderPlace place = ProgramFolderPlaceOf(bounds, FolderId{st.st_dev, st.st_ino}, path);
            if (place == ProgramFolderPlace::IsOne)
                continue;
            if (place == ProgramFolderPlace::HoldsOne) {
                touched = DeleteAroundProgramFolders(state, path, side, parentNode) || touched;
                continue;
            }
        }
        int entrySide = side;
        QString error;
        if (isFolder) {
            QString p = path;
            error = OrdnerLöschen(p, entrySide, false, false);
        } else {
            // As the delete pass takes a file: only while it is the one
            // looked at here.
            FindData entry;
            if (!FindEntryAt(fd, listed.Name.constData(), entry, false))
                continue;
            int reason = BackupReasonDelete;
            SeenFile seen{entry};
            seen.Folder = fd;
            seen.Name = listed.Name;
            error = DateiLöschen(path, entrySide, true, reason, &seen);
            if (seen.Changed) {
                LogChangedSinceListed(state, path);
                touched = true;
                continue;
            }
        }
        qint32 code = isFolder ? AktionFolderDeleted : AktionFileDeleted;
        if (error.isEmpty()) {
            LogProfil(ProfileLogDeleted, path);
        } else {
            LogEngineError(error);
            code = isFolder ? AktionFolderError : AktionFileError;
        }
        touched = true;
        Report_AddInfoStatistik(state.Statistics, state.Run, side, code, 0, 1);
        NodeHinzufuegen(state, side, parentNode, !isFolder, path, name, code);
    }
    return touched;
}

WalkResult Sync_Löschen(WalkState& state, const QString& folderPath, qint32& otherNode, qint32 level,
                        const FolderListing* sourceLevel, int heldTargetFd)
{
    WalkResult result{0, 0, false, false};
    QString targetFolder;
    QString name;
    try {
        const ProfileRecord& p = state.Profile;
        const RunContext& run = state.Run;
        targetFolder = run.CurrentTargetRoot + folderPath.mid(run.CurrentSourceRoot.size());
        xAddBackslash(targetFolder);
        // A target folder that is not there (or no folder, or a link put in
        // its place) has nothing to delete; opening it is the check.
        const int targetFd = heldTargetFd >= 0 ? ::dup(heldTargetFd) : OpenWalkedFolder(MakeLongPath(targetFolder));
        if (targetFd < 0)
            return result;
        const FdCloser closeTarget(targetFd);
        if (RunHost* host = RunHostForm())
            host->SetVorgangInfo(10, targetFolder);
        // Names and types are enough for the entries that have their
        // counterpart, which in most runs are all of them; the full record
        // is read only for the others.
        std::vector<FolderEntry> targets;
        if (!ListFolder(targetFd, targets))
            return result;

        // Whatever the target holds is only judged against a walked folder
        // that could be read: a folder that cannot be listed would make every
        // entry look surplus.
        SourceLevel source;
        if (!source.Read(state, folderPath, sourceLevel)) {
            if (UnlistedLevelStopsPair(p, !targets.empty()))
                StopFolderPairUnreachable(state, true, SideNotFoundText(true, folderPath, source.Error()));
            return result;
        }
        bool verified = false;
        auto verify = [&]() {
            if (!verified)
                verified = VerifySideForDeletion(state, true, run.CurrentSourceRoot, folderPath);
            return verified;
        };

        for (const FolderEntry& listed : targets) {
            name = NativeNameText(listed.Name);
            // What cut-off copies left is never surplus content: it goes
            // without a count (a copy in progress keeps its file).
            if (listed.Type != DT_DIR && IsCopyTemporaryName(name)) {
                if (run.RunKind != RunKindPreview)
                    RemoveCopyLeftoverAt(targetFd, targetFolder, listed.Name);
                continue;
            }
            if (!WalkLevelUpkeep(state, folderPath, name, !run.SecondPass))
                return result;
            if ((listed.Type == DT_DIR && source.HasFolder(name))
                || ((listed.Type == DT_REG || listed.Type == DT_LNK) && !p.ZipDestFile && source.HasNonFolder(name)))
                continue;
            FindData entry;
            if (!FindEntryAt(targetFd, listed.Name.constData(), entry, ListingsReadArchiveMark()))
                continue; // removed since the listing was read
            const QString targetPath = targetFolder + name;
            qint32 code = 0;
            bool isFile = false;
            // A link is an entry of its own, deleted (or kept in the backup
            // folder) as the link: nothing it leads to is ever entered here.
            if ((entry.Attributes & Win32Attr::Directory) && !(entry.Attributes & Win32Attr::ReparsePoint)) {
                bool missing = !source.HasFolder(name);
                if (missing && p.CheckSourceDestFolder) {
                    CheckIfQuelleZielExist(state.Run, state.Statistics, state.Profile, state.State, folderPath,
                                           QString(), QString(), false, false);
                    if (state.State > RunStatePaused)
                        return result;
                    FindData counterpart;
                    const QString counterpartPath = run.CurrentSourceRoot + targetPath.mid(run.CurrentTargetRoot.size());
                    missing = LookUpEntry(counterpartPath, counterpart) != EntryPresence::Present
                        || !WalkedAsFolder(state, counterpart, counterpartPath + u'/');
                }
                if (!missing || !DeletePassCovers(p, true))
                    continue;
                // One that another process moved in since it was listed is
                // none of the target's: it stays.
                if (const QString movedIn = SurplusFolderMovedInLine(targetFd, listed.Name, targetPath + u'/',
                                                                     FolderId{dev_t(entry.Device), ino_t(entry.Inode)});
                    !movedIn.isEmpty()) {
                    LogEngineError(movedIn);
                    Report_AddInfoStatistik(state.Statistics, state.Run, 1, AktionError, 0, 1);
                    continue;
                }
                // The walked root, a folder that holds it and the pair's own
                // folders are never surplus.
                const PassBounds& bounds = state.Bounds;
                struct stat st {};
                if ((bounds.WalkedInsideOther() || bounds.OwnFoldersInsideOther())
                    && ::fstatat(targetFd, listed.Name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
                    const FolderId id{st.st_dev, st.st_ino};
                    // The program's folders are named in the pair's line; a
                    // folder that holds one loses everything else.
                    const ProgramFolderPlace place = ProgramFolderPlaceOf(bounds, id, targetPath);
                    if (place == ProgramFolderPlace::IsOne)
                        continue;
                    if (place == ProgramFolderPlace::HoldsOne) {
                        if (!verify())
                            return result;
                        if (DeleteAroundProgramFolders(state, targetPath, 1, otherNode))
                            result.TargetTouched = 1;
                        continue;
                    }
                    if (bounds.HoldsWalkedRoot(id)) {
                        LogEngineLine(TL(8524, QStringLiteral("Der Ordner '%1' ist der Quellordner oder enthält ihn und "
                                                              "wird nicht gelöscht."),
                                         targetPath));
                        continue;
                    }
                    if (bounds.IsOwnFolder(id)) {
                        LogEngineLine(TL(8525, QStringLiteral("Der Ordner '%1' ist ein Ordner dieses Ordnerpaares und "
                                                              "wird nicht gelöscht."),
                                         targetPath));
                        continue;
                    }
                }
                if (DecideSurplusEntry(p, true, FolderFiltered(false, name, targetPath, entry, level))
                    == SurplusEntry::Filtered) {
                    code = AktionFolderFiltered;
                    LogProfil(ProfileLogFiltered, targetPath);
                } else {
                    if (!verify())
                        return result;
                    int side = 1;
                    QString path = targetPath;
                    const QString error = OrdnerLöschen(path, side, false, false);
                    if (error.isEmpty()) {
                        code = AktionFolderDeleted;
                        LogProfil(ProfileLogDeleted, targetPath);
                    } else {
                        LogEngineError(error);
                        code = AktionFolderError;
                    }
                    result.TargetTouched = 1;
                }
            } else {
                if (!DeletePassCovers(p, false))
                    continue;
                isFile = true;
                const QString counterpartName = SourceNameOfTargetFile(p, name);
                if (counterpartName.isEmpty() || source.HasNonFolder(counterpartName))
                    continue;
                const double date = xGetModifiedDateByWFD(entry, targetPath);
                if (DecideSurplusEntry(p, false, FileFiltered(false, targetPath, name, date, entry.Size, entry, level))
                    == SurplusEntry::Filtered) {
                    code = AktionFileFiltered;
                    LogProfil(ProfileLogFiltered, targetPath);
                } else {
                    if (!verify())
                        return result;
                    int side = 1;
                    int reason = BackupReasonDelete;
                    SeenFile seen{entry};
                    seen.Folder = targetFd;
                    seen.Name = listed.Name;
                    const QString error = DateiLöschen(targetPath, side, true, reason, &seen);
                    result.TargetTouched = 1;
                    if (seen.Changed) {
                        // Changed since it was read: the next run decides.
                        LogChangedSinceListed(state, targetPath);
                        continue;
                    }
                    if (error.isEmpty()) {
                        code = AktionFileDeleted;
                        LogProfil(ProfileLogDeleted, targetPath);
                    } else {
                        LogEngineError(error);
                        code = AktionFileError;
                    }
                }
            }
            Report_AddInfoStatistik(state.Statistics, state.Run, 1, code, 0, 1);
            NodeHinzufuegen(state, 1, otherNode, isFile, targetPath, name, code);
        }
    } catch (const std::exception& e) {
        ++state.Statistics.ProfileErrorCount;
        Fehlerbehandlung(QStringLiteral("Sync_Löschen"), QStringLiteral("frmKV"), 0,
                         AppErrorFromException(e, QStringLiteral("Sync_Löschen")), {folderPath, targetFolder, name});
    }
    return result;
}
