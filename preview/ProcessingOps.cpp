#include "preview/ProcessingOps.h"
#include "preview/PreviewWalk.h"
#include "report/ReportFilter.h"
#include "report/ReportNodePaths.h"

#include "copyrun/FileConflicts.h"
#include "copyrun/CopyDecision.h"
#include "copyrun/CopyState.h"
#include "copyrun/FolderPairs.h"
#include "copyrun/ReferenceList.h"
#include "copyrun/ReportAktion.h"
#include "copyrun/ReportModel.h"
#include "copyrun/RunContext.h"
#include "copyrun/RunProgress.h"
#include "copyrun/RunStatistics.h"
#include "copyrun/TargetPaths.h"
#include "core/DateValue.h"
#include "core/ErrorHandler.h"
#include "core/RunHost.h"
#include "core/RunState.h"
#include "engine/CopyEntry.h"
#include "engine/CopyTarget.h"
#include "engine/SyncDecisions.h"
#include "engine/DeleteItems.h"
#include "engine/FileCopy.h"
#include "engine/FolderListing.h"
#include "engine/RunFolders.h"
#include "engine/SyncWalkSupport.h"
#include "filesystem/FileNames.h"
#include "filesystem/FileOps.h"
#include "filesystem/FileTimes.h"
#include "filesystem/FindData.h"
#include "filesystem/Folders.h"
#include "core/LongPath.h"
#include "filesystem/PathParts.h"
#include "platform/FileAttributes.h"
#include "preview/PreviewState.h"
#include "preview/ProcessingState.h"
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileLog.h"
#include "settings/Translate.h"

#include <QStringList>
#include <cmath>
#include <optional>

namespace {

const QString kModule = QStringLiteral("frmMain");

ReportGrid& grid(WalkState& w, int side) { return w.Report.Grid(side); }

// A file as the preview's scan saw it: its kind, size and modification
// time, in the whole seconds the report keeps; false where the report holds
// no time for it.
bool seenInReport(const ReportGrid& g, int node, FindData& seen)
{
    const double modified = g.Date(node, 0);
    if (modified <= 0)
        return false;
    seen.Attributes = g.Attributes(node);
    seen.Size = g.Size(node);
    seen.LastWriteTime = DateValueToFileTime(modified);
    return true;
}

// Whether the file under the path is still the one the preview's scan saw
// at the node: of its size and, in whole seconds, its modification time.
bool stillAsInReport(const ReportGrid& g, int node, const QString& path)
{
    FindData now;
    if (LookUpEntry(path, now) != EntryPresence::Present)
        return true; // the copy's open will tell
    return (now.Attributes & Win32Attr::Directory) == (g.Attributes(node) & Win32Attr::Directory)
        && now.Size == g.Size(node) && ProcessingSeconds(g.Date(node, 0), xGetModifiedDateByWFD(now, path)) == 0;
}

// A file left as it is because it changed after the preview saw it: a file
// conflict for the next run to decide (in a backup the error its line
// counts), and its node shows it left.
void leftAsChanged(WalkState& w, ReportGrid& g, int node)
{
    if (w.Profile.CopyMode != CopyModeBackup)
        ++w.Statistics.FileConflicts;
    g.SetAktionWithPicture(node, AktionFileNoAction);
}

// A backup folder that took over an old generation's data holds entries the
// preview never saw: one of another kind than the entry to be made under its
// name (a folder where a file comes, a file or a link where a folder comes)
// is that generation's data, due for removal, and goes as the generation
// would have gone. False when it is still there (its error is logged and
// counted).
bool oldEntryGivesWay(WalkState& w, const QString& path, bool folderComes, int side)
{
    FindData there;
    if (!w.Copy.PairHoldsOldBackupData || side != 1 || LookUpEntry(path, there) != EntryPresence::Present)
        return true;
    const bool folderThere =
        (there.Attributes & Win32Attr::Directory) && !(there.Attributes & Win32Attr::ReparsePoint);
    if (!OldEntryGivesWay(SyncPassOf(w.Statistics, w.Run), true, folderComes, folderThere))
        return true;
    int s = side;
    QString error;
    if (folderThere) {
        QString folder = path;
        error = OrdnerLöschen(folder, s, true, false);
    } else {
        int reason = BackupReasonGeneration;
        error = DateiLöschen(path, s, true, reason);
    }
    if (error.isEmpty()) {
        Report_AddInfoStatistik(w.Statistics, w.Run, side, folderThere ? AktionFolderDeleted : AktionFileDeleted, 0, 1);
        LogProfil(ProfileLogDeleted, path);
        return true;
    }
    LogEngineError(error);
    Report_AddInfoStatistik(w.Statistics, w.Run, side, folderThere ? AktionFolderError : AktionFileError, 0, 1);
    return false;
}

void fail(const QString& procedure, int line, const std::exception& e, const QVariantList& values = {})
{
    Fehlerbehandlung(procedure, kModule, line, AppErrorFromException(e, procedure), values);
}

} // namespace

qint64 ProcessingSeconds(double from, double to) { return qint64(std::llround((to - from) * 86400.0)); }

// ---- the reference list of the pair -----------------------------------------

CStringCollection* ProcessingReferences(WalkState& w, bool files)
{
    const ProfileRecord& p = w.Profile;
    const bool inUse = files ? ReferencesRecordFiles(p) : p.DeleteFolders;
    return inUse ? Processing().PairReferenceList : nullptr;
}

void ConfirmReference(CStringCollection& list, const QString& key, bool file)
{
    const QString item = file ? ReferenceDateText(xGetModifiedDateByPath_W(key)) : QString();
    if (list.ExistKey(key)) {
        if (file)
            list.SetItem(key, item);
        list.SetTag(key, 3, true);
    } else {
        list.Add(item, key, 3);
    }
}

void RemoveReference(CStringCollection& list, const QString& key, bool onlyWhenTagZero)
{
    if (!list.ExistKey(key))
        return;
    if (onlyWhenTagZero && list.Tag(key, true) != 0)
        return;
    list.Remove(key);
}

QString ConflictNameChecked(const WalkState& w, const QString& nameTemplate, const QString& fileName, int side)
{
    const QString name = ConflictFileName(nameTemplate, fileName);
    if (!name.isEmpty() && !name.contains(u'/') && name != u"." && name != u".." && !name.contains(QChar(0)))
        return name;
    LogEngineError(TL(8013, QStringLiteral("Der Name '%1' aus der Vorlage '%2' für die Datei '%3' ist kein Dateiname "
                                        "und wird nicht verwendet."),
                      name, nameTemplate, fileName));
    Report_AddInfoStatistik(w.Statistics, w.Run, side, AktionError, 0, 1);
    return {};
}

bool TransferNameCase(const QString& folder, const QString& oldName, const QString& newName, QString& errorText)
{
    // Only a difference of letter case is carried over: a twin named
    // otherwise (a ".zip" of its own) keeps its name.
    if (oldName == newName || oldName.compare(newName, Qt::CaseInsensitive) != 0)
        return true;
    errorText = xMoveFileNoReplace_W(folder + oldName, folder + newName);
    return errorText.isEmpty();
}

// ---- paths of nodes ----------------------------------------------------------

QString Report_GetFullpathOfNode(int side, int node, bool withSlash)
{
    QString path = Report_GetFullpathOfNode(RunReport().Grid(side), node, false, false);
    if (withSlash && !path.endsWith(u'/'))
        path += u'/';
    return path;
}

// ---- counting ----------------------------------------------------------------

void Abarbeiten_GetTotals(WalkState& w, int& node)
{
    ReportModel& model = w.Report;
    ProcessingState& ps = Processing();
    const QVector<int> children = model.Children(node);
    for (int child : children) {
        if (!model.IsValid(child))
            continue;
        if (ReportFilterInForce() && grid(w, 0).IsHidden(child)) {
            // Hidden by the report's filter: neither counted nor processed.
            // Once the filter is reset, the marks left behind count no more.
            model.RemovePair(child);
            continue;
        }
        ps.NodesTotal += 2;
        if (grid(w, 0).Fo(child) == 2)
            ps.BytesTotal += grid(w, 0).Size(child) + grid(w, 1).Size(child);
        else if (grid(w, 0).Fo(child) == 1) {
            int c = child;
            Abarbeiten_GetTotals(w, c);
        }
    }
}

// ---- the check before a delete -------------------------------------------------

namespace {
// The folder-pair node above the node (the node itself for a pair node), or
// 0 outside a pair.
int pairNodeOf(WalkState& w, int node)
{
    const ReportModel& model = w.Report;
    for (int h = node; h > 0 && model.IsValid(h); h = model.Parent(h))
        if (grid(w, 0).Aktion(h) == AktionSourceRoot)
            return h;
    return 0;
}
} // namespace

int Abarbeiten_CheckQuelleZiel(WalkState& w, int node)
{
    try {
        const ProfileRecord& p = w.Profile;
        RunContext& run = w.Run;
        if (p.CheckSourceDestFolder && NowDateValue() > run.NextReachabilityCheck)
            CheckIfQuelleZielExist(w.Run, w.Statistics, w.Profile, w.State, Report_GetFullpathOfNode(0, node),
                                   QString(), QString(), false, false);
        if (w.State > RunStatePaused)
            return w.State;
        // A delete is only carried out while the other side is verifiably
        // there: a root that went away between the preview and now would
        // make every entry of this side look superfluous. Readable is not
        // enough: an unmounted drive leaves its empty mount point behind,
        // so the root must still be the folder the preview read.
        const QString roots[2] = {run.CurrentSourceRoot, run.CurrentTargetRoot};
        const int pair = pairNodeOf(w, node);
        for (int side = 0; side < 2; ++side) {
            long error = 0;
            const QString root = xWithoutBackslash(roots[side]);
            if (!FolderReadable(roots[side], error)) {
                LogEngineError(SideNotFoundText(side == 0, root, error));
            } else if (const QVariant read = pair > 0 ? grid(w, side).Cell(pair, kPairRootInodeCell) : QVariant();
                       read.isValid() && read.toULongLong() != FolderInode(roots[side])) {
                LogEngineError(side == 0
                                   ? TL(5005, QStringLiteral("Der Quellordner '%1' konnte nicht gefunden werden!"), root)
                                   : TL(5006, QStringLiteral("Der Zielordner '%1' konnte nicht gefunden werden!"), root));
            } else {
                continue;
            }
            ++w.Statistics.ProfileErrorCount;
            w.State = RunStateCancelledByError;
            StopReason() = side == 0 ? StopReasonSourceUnreachable : StopReasonTargetUnreachable;
            break;
        }
        return w.State;
    } catch (const std::exception& e) {
        fail(QStringLiteral("Abarbeiten_CheckQuelleZiel"), 10, e);
        // Unverified is gone: nothing may be deleted.
        w.State = RunStateCancelledByError;
        return w.State;
    }
}

// ---- folders -------------------------------------------------------------------

void Abarbeiten_Ordner_Erstellen(WalkState& w, int node, int side)
{
    try {
        const ProfileRecord& p = w.Profile;
        if (p.CopyFileWithoutFolderStructure || (p.ZipData && p.CopyMode == CopyModeBackup))
            return;
        const QString path = Report_GetFullpathOfNode(side, node);
        if (!oldEntryGivesWay(w, path, true, side)) {
            grid(w, side).SetAktionWithPicture(node, AktionFolderError);
            return;
        }
        QString error;
        int created = 0;
        const quint8 mode = side == 1 ? CreatePathInTargetTree : CreatePathInSourceTree;
        bool made = xCreatePathDorader(w.Run, w.Profile, path, error, mode, false, created) != 0;
        if (made && !xExistFolder_W(path)) {
            // Something that is no folder stands under the name.
            made = false;
            error = GetWin32ErrorText(183);
        }
        if (!made) {
            const QString message =
                TL(276, QStringLiteral("Fehler beim Erstellen des Ordners '%1': %2"), path, error);
            Report_AddInfoStatistik(w.Statistics, w.Run, side, AktionFolderError, 0, 1);
            LogEngineError(message);
            grid(w, side).SetAktionWithPicture(node, AktionFolderError);
            return;
        }
        if (!error.isEmpty())
            LogEngineError(error); // the folder stands; its date could not be given
        Report_AddInfoStatistik(w.Statistics, w.Run, side, AktionFolderCreated, 0, 1);
        LogProfil(ProfileLogCopied, path);
        if (p.DeleteFolders && p.StructureConflictActivated) {
            if (CStringCollection* refs = ProcessingReferences(w, false)) {
                ConfirmReference(*refs, path + u'/', false);
                ConfirmReference(*refs, Report_GetFullpathOfNode(1 - side, node, true), false);
            }
        }
    } catch (const std::exception& e) {
        fail(QStringLiteral("Abarbeiten_Ordner_Erstellen"), 10, e, {node, side});
    }
}

void AktionOrdnerLöschenR(WalkState& w, int node, int side)
{
    try {
        CStringCollection* refs = ProcessingReferences(w, false);
        CStringCollection* fileRefs = ProcessingReferences(w, true);
        const QVector<int> children = w.Report.Children(node);
        for (int child : children) {
            const bool folder = grid(w, side).Fo(child) == 1;
            CStringCollection* list = folder ? refs : fileRefs;
            if (folder)
                AktionOrdnerLöschenR(w, child, side);
            if (!list)
                continue;
            RemoveReference(*list, Report_GetFullpathOfNode(side, child, folder), false);
            RemoveReference(*list, Report_GetFullpathOfNode(1 - side, child, folder), true);
        }
    } catch (const std::exception& e) {
        fail(QStringLiteral("AktionOrdnerLöschenR"), 10, e, {node, side});
    }
}

void Abarbeiten_Ordner_Löschen(WalkState& w, int node, int side)
{
    try {
        QString path = Report_GetFullpathOfNode(side, node);
        Vorgang_ShowAktionInfo(TL(2052, QStringLiteral("ORDNER LÖSCHEN")), grid(w, side).NameView(node).toString(),
                               path, QString());
        int s = side;
        const QString error = OrdnerLöschen(path, s, grid(w, side).Cell(node, kGivesWayCell).toBool(), false);
        if (!error.isEmpty()) {
            Report_AddInfoStatistik(w.Statistics, w.Run, side, AktionFolderError, 0, 1);
            LogEngineError(error);
            grid(w, side).SetAktionWithPicture(node, AktionFolderError);
            return;
        }
        Report_AddInfoStatistik(w.Statistics, w.Run, side, AktionFolderDeleted, 0, 1);
        LogProfil(ProfileLogDeleted, path);
        if (CStringCollection* refs = ProcessingReferences(w, false)) {
            AktionOrdnerLöschenR(w, node, side);
            RemoveReference(*refs, path + u'/', false);
            RemoveReference(*refs, Report_GetFullpathOfNode(1 - side, node, true), true);
        }
    } catch (const std::exception& e) {
        fail(QStringLiteral("Abarbeiten_Ordner_Löschen"), 10, e, {node, side});
    }
}

// ---- files -----------------------------------------------------------------------

void Abarbeiten_Datei_kopieren(WalkState& w, int node, int direction)
{
    int line = 10;
    try {
        const ProfileRecord& p = w.Profile;
        const int from = direction == 0 ? 0 : 1;
        const int to = 1 - from;
        ReportGrid& source = grid(w, from);
        ReportGrid& target = grid(w, to);
        const QString sourcePath = Report_GetFullpathOfNode(from, node);
        const QString sourceName = source.NameView(node).toString();
        QString targetName = target.NameView(node).toString();
        if (targetName.isEmpty())
            targetName = sourceName;
        const qint32 targetCode = target.Aktion(node);
        const qint64 size = source.Size(node);
        // Below a link of the source the source is only read: nothing is
        // moved away or given new attributes there.
        const bool keepSource = from == 0 && LinkEntered::ThroughLink();

        QString destination;
        bool existed = false;
        if (p.CopyFileWithoutFolderStructure) {
            // Every file lands in the root; the copy rule decides again
            // against what stands there under that name now.
            line = 20;
            const QString root = to == 1 ? w.Run.CurrentTargetRoot : w.Run.CurrentSourceRoot;
            destination = xWithBackslash(root) + targetName;
            if (xExistFile_W(destination)) {
                const double modified = xGetModifiedDateByPath_W(destination);
                if (modified > 0) {
                    existed = true;
                    const qint64 seconds = ProcessingSeconds(modified, source.Date(node, 0));
                    if (!CheckDateiKopieren(p, seconds, sourcePath, destination, size,
                                            xGetFileSizeByPath_W(destination)))
                        return;
                }
            }
        } else {
            // The twin's name: the source's, or with ".zip" where each file
            // goes into an archive of its own.
            destination = Report_GetFullpathOfNode(to, w.Report.Parent(node), true) + targetName;
        }
        // A backup folder that took over an old generation's data holds
        // copies the preview never saw: the new copy replaces such a file as
        // it replaces any older version.
        if (targetCode == AktionFileCreated && !p.ZipData && !p.CopyFileWithoutFolderStructure
            && !oldEntryGivesWay(w, destination, false, to)) {
            target.SetAktionWithPicture(node, AktionFileError);
            return;
        }
        FindData oldCopy;
        const bool overOldCopy = targetCode == AktionFileCreated && !p.ZipData && w.Copy.PairHoldsOldBackupData
            && LookUpEntry(destination, oldCopy) == EntryPresence::Present
            && !(oldCopy.Attributes & Win32Attr::Directory);
        if (overOldCopy) {
            // The old copy is judged as the run's walk judges it: one the
            // source has not changed since stays as it is.
            const double oldDate = xGetModifiedDateByWFD(oldCopy, destination);
            const double sourceDate = source.Date(node, 0);
            const FilePair pair{sourcePath, destination, sourceName,
                                targetName, size,        qint64(oldCopy.Size),
                                sourceDate, oldDate,     bool(oldCopy.Attributes & Win32Attr::ReparsePoint)};
            if (!FileOnBothSidesCopies(p, pair, DateDifference(sourceDate, oldDate), true)) {
                source.SetAktionWithPicture(node, AktionFileNoAction);
                target.SetAktionWithPicture(node, AktionFileNoAction);
                return;
            }
            existed = true;
        }
        if (RunHost* host = RunHostForm())
            host->SetVorgangInfo(12, sourceName);

        line = 30;
        // The old version stays in place until the copy's new file is
        // complete; only then does the data protection take it.
        std::optional<ReplacedVersion> keptOld;
        if (existed || targetCode == AktionFileOverwritten) {
            keptOld.emplace(destination);
            int side = to;
            int reason = BackupReasonOverwrite;
            const QString error = DateiLöschen(destination, side, false, reason, nullptr, &*keptOld);
            if (!error.isEmpty()) {
                // The old version is only replaced where it can be protected.
                LogEngineError(error);
                Report_AddInfoStatistik(w.Statistics, w.Run, to, AktionFileError, 0, 1);
                target.SetAktionWithPicture(node, AktionFileError);
                return;
            }
        }
        line = 40;
        // A plain replacement may wait for its rename in the engine's batch,
        // as in a direct run: nothing after it reads the file under its name
        // (no name-case transfer, no flat copy comparing against it) and the
        // reference list records no state of it that a failed rename would
        // make wrong. The pair's end puts the batch in place.
        std::optional<BatchedReplacement> batch;
        if (existed || targetCode == AktionFileOverwritten)
            if (targetName == sourceName && !p.CopyFileWithoutFolderStructure && !ReferencesRecordFiles(p)
                && ReplacementMayWait(w.Profile, keepSource))
                batch.emplace();
        // The copy puts its file in place only while the target is the file
        // the preview saw there, or none where it saw none; the flat copy
        // decided against what it found just now.
        FindData targetSeen = oldCopy;
        const bool replacesSeen =
            overOldCopy || (targetCode == AktionFileOverwritten && seenInReport(target, node, targetSeen));
        // The copy reads only the file the preview listed under the source's
        // name: the same device and inode, a file of its size and time. One
        // edited or saved anew since is not what the preview showed.
        FindData sourceSeen;
        const bool sourceListed = seenInReport(source, node, sourceSeen);
        sourceSeen.Device = source.Device(node);
        sourceSeen.Inode = source.Inode(node);
        if (sourceListed && !stillAsInReport(source, node, sourcePath)) {
            LogChangedSinceListed(w, sourcePath);
            leftAsChanged(w, target, node);
            return;
        }
        SeenCopyFiles seen(
            sourceListed ? sourcePath : QString(), sourceSeen, destination, replacesSeen ? &targetSeen : nullptr,
            !p.CopyFileWithoutFolderStructure && (replacesSeen || (targetCode == AktionFileCreated && !p.ZipData)),
            true);
        // A source found at the copy's open to be another file than the one
        // listed (one renamed in of the same size and time) changed since
        // the preview read it, as one found so above.
        if (sourceListed)
            seen.TakeSourceLeft();
        CopyEntry entry(sourcePath, destination);
        entry.SetSeen(&seen);
        entry.SetReplaced(keptOld ? &*keptOld : nullptr);
        entry.SetBatch(batch ? &*batch : nullptr);
        const qint32 errors = Datei_Kopieren(w, entry, size, sourceName, CopyTagPreviewCopy, keepSource);
        if (batch && batch->Taken() && errors < 1)
            batch->OnFailed([to, node, size](long failed, const char*) {
                if (failed != kTargetChangedSinceListed) {
                    CountFailedReplacement(to, node, size);
                    return;
                }
                UncountReplacement(to, size);
                // The batch may be committed later than this walk's step:
                // the state of the records in effect when it is.
                WalkState now = PreviewWalkState();
                leftAsChanged(now, grid(now, to), node);
            });
        batch.reset();
        if (errors >= 1 || seen.TargetLeft() || seen.SourceLeft()) {
            if (targetCode == AktionFileCreated)
                if (CStringCollection* refs = ProcessingReferences(w, true))
                    RemoveReference(*refs, sourcePath, false);
            if (seen.SourceLeft())
                LogChangedSinceListed(w, sourcePath);
            if (seen.TargetLeft() || seen.SourceLeft()) {
                leftAsChanged(w, target, node);
                return;
            }
            Report_AddInfoStatistik(w.Statistics, w.Run, to, AktionFileError, 0, errors);
            target.SetAktionWithPicture(node, AktionFileError);
            return;
        }
        line = 50;
        if (targetCode == AktionFileOverwritten && targetName != sourceName && !p.CopyFileWithoutFolderStructure) {
            // The replaced file takes the source's spelling: a rename of its
            // last component that never replaces another entry.
            QString error;
            const QString folder = xGetPath(destination) + u'/';
            if (TransferNameCase(folder, targetName, sourceName, error)) {
                destination = folder + sourceName;
                target.SetName(node, sourceName);
            }
        }
        if (p.DeleteSourceData && !p.ZipData && !xExistFile_W(sourcePath)) {
            Report_AddInfoStatistik(w.Statistics, w.Run, from, AktionFileDeleted, 0, 1);
            source.SetAktionWithPicture(node, AktionFileDeleted);
        }
        const qint32 counted =
            targetCode == AktionFileOverwritten || overOldCopy ? AktionFileOverwritten : AktionFileCreated;
        if (!p.ZipData)
            Report_AddInfoStatistik(w.Statistics, w.Run, to, counted, size, 1);
        line = 60;
        if (CStringCollection* refs = ProcessingReferences(w, true)) {
            if (xExistFile_W(sourcePath))
                ConfirmReference(*refs, sourcePath, true);
            ConfirmReference(*refs, destination, true);
        }
    } catch (const std::exception& e) {
        fail(QStringLiteral("Abarbeiten_Datei_kopieren"), line, e, {node, direction});
    }
}

void Abarbeiten_Datei_Kopie_Erstellen(WalkState& w, int node, int direction)
{
    int line = 10;
    try {
        const ProfileRecord& p = w.Profile;
        const int here = direction == 0 ? 0 : 1;
        const int there = 1 - here;
        ReportGrid& mine = grid(w, here);
        ReportGrid& twin = grid(w, there);
        const QString ownPath = Report_GetFullpathOfNode(here, node);
        const QString otherPath = Report_GetFullpathOfNode(there, node);
        const QString name = mine.NameView(node).toString();
        int choice = p.FileConflictAction;
        const ReportInfo info = mine.Info(node);
        if (info.Kind == 2 && info.Text[0] == u'd' && info.Text[1] >= u'3' && info.Text[1] <= u'5')
            choice = info.Text[1] - u'0';

        line = 20;
        if (choice == ConflictAnswerRenameBoth) {
            // Each file gets its new name in its own folder; nothing is copied.
            const QString& t = p.FileNameTemplate[TemplateSourceDest];
            if (ConflictNameChecked(w, t, name, here).isEmpty())
                return;
            const ReportNodeRef ref{&mine, node};
            if (here == 0)
                QZ_umbenennen(w.Statistics, t, t, otherPath, ownPath, name, name, 0, ref, {});
            else
                QZ_umbenennen(w.Statistics, t, t, ownPath, otherPath, name, name, 1, {}, ref);
            return;
        }
        if (choice != ConflictAnswerMakeCopies && choice != ConflictAnswerRenameAndMakeCopies)
            return;
        if (here == 0)
            if (CStringCollection* refs = ProcessingReferences(w, true)) {
                // A target file the last synchronisation did not know (new on
                // both sides) is recorded with the source's time, as a direct
                // run records it; a known one keeps its entry as it is.
                const QString item = ReferenceDateText(xGetModifiedDateByPath_W(ownPath));
                if (!refs->ExistKey(otherPath)) {
                    refs->Add(item, otherPath, 3);
                } else if (refs->Tag(otherPath, true) == 2) {
                    refs->SetItem(otherPath, item);
                    refs->SetTag(otherPath, 3, true);
                }
            }
        const QString& nameTemplate = p.FileNameTemplate[choice == ConflictAnswerMakeCopies ? TemplateCopy
                                                          : here == 0 ? TemplateSource
                                                                      : TemplateDest];
        const QString newName = ConflictNameChecked(w, nameTemplate, name, here);
        if (newName.isEmpty())
            return;
        const QString otherName = twin.NameView(node).toString();
        const QString newPath = otherPath.left(otherPath.size() - otherName.size()) + newName;
        if (!p.OverwriteFileCopy && xExistFile_W(newPath))
            return;

        line = 30;
        // A copy under a name of its own may replace what it finds there; one
        // that a stop cut off left it as it was and is no failure.
        SeenCopyFiles seen(QString(), FindData{}, newPath, nullptr, false);
        CopyEntry entry(ownPath, newPath);
        entry.SetSeen(&seen);
        const qint32 errors = Datei_Kopieren(w, entry, mine.Size(node), name, CopyTagPreviewCreateCopy,
                                             here == 0 && LinkEntered::ThroughLink());
        if (seen.TargetLeft())
            return;
        if (errors > 0) {
            Report_AddInfoStatistik(w.Statistics, w.Run, there, AktionFileError, 0, errors);
            twin.SetAktionWithPicture(node, AktionFileError);
            return;
        }
        // Counted as a direct run counts its conflict copies: as a file
        // written over on the other side.
        Report_AddInfoStatistik(w.Statistics, w.Run, there, AktionFileOverwritten, mine.Size(node), 1);

        line = 40;
        if (choice != 4)
            return;
        if (here == 1) {
            // After both copies the two conflicting files take their side's
            // names.
            const QString& ts = p.FileNameTemplate[TemplateSource];
            const QString& td = p.FileNameTemplate[TemplateDest];
            const ReportNodeRef sourceRef{&grid(w, 0), node};
            const ReportNodeRef targetRef{&grid(w, 1), node};
            if (grid(w, 0).Aktion(node) == AktionFileConflictAction && !ConflictNameChecked(w, ts, otherName, 0).isEmpty())
                QZ_umbenennen(w.Statistics, ts, ts, ownPath, otherPath, otherName, otherName, 0, sourceRef, {});
            if (!ConflictNameChecked(w, td, name, 1).isEmpty())
                QZ_umbenennen(w.Statistics, td, td, ownPath, otherPath, name, name, 1, {}, targetRef);
            // Both folders now hold the source's version under the source's
            // template name: the pair is recorded as one in step.
            if (CStringCollection* refs = ProcessingReferences(w, true)) {
                const QString copyName = ConflictFileName(ts, otherName);
                const QString copies[2] = {xGetPath(otherPath) + u'/' + copyName, xGetPath(ownPath) + u'/' + copyName};
                if (xExistFile_W(copies[0]) && xExistFile_W(copies[1]))
                    for (const QString& copy : copies)
                        ConfirmReference(*refs, copy, true);
            }
        } else if (twin.Aktion(node) != AktionFileConflictTwin) {
            // Only in a report edited by hand: the target's pass will not
            // come, so the target file takes its name here.
            const QString& td = p.FileNameTemplate[TemplateDest];
            if (!ConflictNameChecked(w, td, otherName, 1).isEmpty())
                QZ_umbenennen(w.Statistics, td, td, otherPath, ownPath, otherName, otherName, 1, {}, {&twin, node});
        }
    } catch (const std::exception& e) {
        fail(QStringLiteral("Abarbeiten_Datei_Kopie_Erstellen"), line, e, {node, direction});
    }
}

void Abarbeiten_Datei_löschen(WalkState& w, int node, int side)
{
    try {
        const QString path = Report_GetFullpathOfNode(side, node);
        Vorgang_ShowAktionInfo(TL(2051, QStringLiteral("DATEI LÖSCHEN")), grid(w, side).NameView(node).toString(), path,
                               QString());
        int s = side;
        int reason = grid(w, side).Cell(node, kGivesWayCell).toBool() ? BackupReasonGeneration : BackupReasonDelete;
        // Deleted only while it is the file the preview saw.
        FindData found;
        SeenFile seen{found, false, true};
        const QString error =
            DateiLöschen(path, s, true, reason, seenInReport(grid(w, side), node, found) ? &seen : nullptr);
        if (seen.Changed) {
            LogChangedSinceListed(w, path);
            leftAsChanged(w, grid(w, side), node);
            return;
        }
        if (!error.isEmpty()) {
            LogEngineError(error);
            Report_AddInfoStatistik(w.Statistics, w.Run, side, AktionFileError, 0, 1);
            grid(w, side).SetAktionWithPicture(node, AktionFileError);
            return;
        }
        Report_AddInfoStatistik(w.Statistics, w.Run, side, AktionFileDeleted, 0, 1);
        LogProfil(ProfileLogDeleted, path);
        if (CStringCollection* refs = ProcessingReferences(w, true)) {
            RemoveReference(*refs, path, false);
            RemoveReference(*refs, Report_GetFullpathOfNode(1 - side, node), true);
        }
    } catch (const std::exception& e) {
        fail(QStringLiteral("Abarbeiten_Datei_löschen"), 10, e, {node, side});
    }
}
