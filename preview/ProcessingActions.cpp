#include "preview/ProcessingActions.h"
#include "preview/PreviewWalk.h"

#include "copyrun/FileConflicts.h"
#include "copyrun/CopyDecision.h"
#include "copyrun/CopyState.h"
#include "copyrun/Permissions.h"
#include "copyrun/ReferenceList.h"
#include "copyrun/ReportAktion.h"
#include "copyrun/ReportModel.h"
#include "copyrun/RunContext.h"
#include "copyrun/RunProgress.h"
#include "copyrun/RunStatistics.h"
#include "copyrun/TargetPaths.h"
#include "core/DateValue.h"
#include "core/ErrorHandler.h"
#include "core/HostWindowState.h"
#include "core/LongPath.h"
#include "core/RunHost.h"
#include "core/RunMode.h"
#include "core/RunState.h"
#include "engine/PairRoots.h"
#include "engine/CopyTarget.h"
#include "engine/DeleteItems.h"
#include "engine/RunFolders.h"
#include "engine/SyncDecisions.h"
#include "engine/SyncWalkSupport.h"
#include "engine/WalkBounds.h"
#include "filesystem/FileNames.h"
#include "filesystem/FileTimes.h"
#include "filesystem/PathParts.h"
#include "platform/DeepPath.h"
#include "preview/PreviewState.h"
#include "preview/ProcessingState.h"
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileLog.h"
#include "settings/ProgramOptions.h"
#include "platform/FileAttributes.h"
#include "settings/Translate.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <optional>

namespace {

const QString kModule = QStringLiteral("frmMain");
// The tag the preview's scan gives an entry the reference list did not hold.
constexpr qint32 kScannedTag = 2;

ReportGrid& grid(WalkState& w, int side) { return w.Report.Grid(side); }

void showFolder(const QString& path)
{
    if (RunHost* host = RunHostForm())
        host->SetVorgangInfo(10, path);
}

// The caption of a minimised window: profile, folder pair and percentage.
QString minimisedCaption()
{
    const CopyEngineState& cs = CopyState();
    const ProcessingState& ps = Processing();
    QString text;
    if (cs.ProfileCount > 1)
        text += QStringLiteral("%1/%2").arg(cs.ProfileNo).arg(cs.ProfileCount);
    if (cs.PairCount > 0) {
        if (!text.isEmpty())
            text += QStringLiteral("  ");
        text += QStringLiteral("%1/%2").arg(cs.PairIndex + 1).arg(cs.PairCount);
    }
    if (!text.isEmpty())
        text += QStringLiteral("  ");
    const qint64 total = ps.BytesTotal > 0 ? ps.BytesTotal : 1;
    text += QString::number(qint64(double(ps.BytesDone) / double(total) * 100.0)) + u'%';
    return text;
}

// Once a second: the progress shown and the window's events served, so the
// panel's buttons reach RunState.
void refreshProgress()
{
    const double now = NowDateValue();
    if (now <= Globals().NextRefreshTime)
        return;
    const ProcessingState& ps = Processing();
    RunStatistics& s = CurrentRunStatistics();
    s.BytesVisited = ps.BytesDone;
    s.ItemsVisited = ps.NodesDone;
    s.ItemsTotal = ps.NodesTotal;
    if (HostWindowMinimized() == 1) {
        if (RunHost* host = RunHostForm())
            host->SetCaption(minimisedCaption());
    } else {
        Show_Fortschritt_Dauer_All();
        Show_Fortschritt_Ordnerpaar(ps.BytesDone);
    }
    ProcessPendingEvents();
    Globals().NextRefreshTime = NowDateValue() + Globals().RefreshInterval;
}

double referenceDate(const CStringCollection* refs, const QString& key)
{
    double value = -1;
    if (refs && refs->ExistKey(key) && !ReferenceDateValue(refs->Item(key), value))
        value = -1;
    return value;
}

// Permissions, attributes and the name's letter case of an entry that
// stands on both sides without action.
void entryWork(WalkState& w, int node, bool folder)
{
    const ProfileRecord& p = w.Profile;
    const QString source = Report_GetFullpathOfNode(0, node, folder);
    const QString target = Report_GetFullpathOfNode(1, node, folder);
    if (CurrentPermissionState().PermissionCopyMode == 1)
        CopyNTFS_ACL(source, target, true);
    if (folder ? p.CopyFolderAttr : p.CopyFileAttr) {
        const QString error = xCopyFileAttributeW(source, target);
        if (!error.isEmpty())
            LogEngineError(error);
    }
    if (!(folder ? p.CopyFolderNameCase : p.CopyFileNameCase))
        return;
    const QString sourceName = grid(w, 0).NameView(node).toString();
    const QString targetName = grid(w, 1).NameView(node).toString();
    const QString parent = Report_GetFullpathOfNode(1, w.Report.Parent(node), true);
    QString error;
    if (TransferNameCase(parent, targetName, sourceName, error)) {
        grid(w, 1).SetName(node, sourceName);
        return;
    }
    const QString path = parent + sourceName;
    LogEngineError(folder ? TL(2885, QStringLiteral("Beim Übertragen der Groß-/Kleinschreibung auf den Zielordner '%1' "
                                                   "ist ein Fehler aufgetreten: %2"),
                               path, error)
                          : TL(2886, QStringLiteral("Beim Übertragen der Groß-/Kleinschreibung auf die Zieldatei '%1' "
                                                   "ist ein Fehler aufgetreten: %2"),
                               path, error));
}

// A differential backup: a file unchanged against the full backup becomes a
// hard link to the full backup's copy.
void hardLink(WalkState& w, int node, bool& targetFolderCreated)
{
    const ProfileRecord& p = w.Profile;
    // The pair's full backup; without a folder of its own, the profile's
    // full-backup folder as the run uses it.
    QString full = Processing().PairReferenceBackupFolder;
    if (full.isEmpty())
        full = p.BackupDifferentialFolderRun.isEmpty() ? p.BackupDifferentialFolder : p.BackupDifferentialFolderRun;
    if (full.isEmpty())
        return;
    const QString sourcePath = Report_GetFullpathOfNode(0, node);
    const QString& sourceRoot = w.Run.CurrentSourceRoot;
    const QString reference = xWithBackslash(full) + sourcePath.mid(sourceRoot.size());
    const double modified = xGetModifiedDateByPath_W(reference);
    if (modified <= 0)
        return;
    const qint64 seconds = ProcessingSeconds(modified, grid(w, 0).Date(node, 0));
    const qint64 fullSize = xGetFileSizeByPath_W(reference);
    if (CheckDateiKopieren(p, seconds, sourcePath, reference, grid(w, 0).Size(node), fullSize))
        return;
    // As in a run: only the full backup's very file stands for the source.
    if (!MayBecomeHardLink(p, seconds, grid(w, 0).Size(node), fullSize, sourcePath, reference))
        return;
    const QString folder = Report_GetFullpathOfNode(1, w.Report.Parent(node), true);
    if (!targetFolderCreated) {
        QString error;
        int created = 0;
        xCreatePathDorader(w.Run, w.Profile, folder, error, CreatePathNoTemplate, false, created);
        if (created > 0)
            w.Statistics.FoldersCreated[1] += created;
        targetFolderCreated = true;
    }
    const QString link = folder + grid(w, 0).NameView(node).toString();
    if (MakeHardLink(link, reference)) {
        ++w.Statistics.HardLinksCreated;
        return;
    }
    LogEngineError(TL(2721, QStringLiteral("Beim Erstellen des Hardlinks '%1' zu Datei '%2' ist ein Fehler aufgetreten: %3"),
                      link, reference, GetWin32ErrorText(GetLastSystemError())));
}

// A conflict left as it is, whose files the last synchronisation did not
// know (the preview's scan put them into the list just now): the list keeps
// no state of them, so the next run meets the same conflict again, as after
// a direct run, and does not take the newer file for a change of one side.
void forgetUnknownConflict(WalkState& w, int node)
{
    CStringCollection* refs = ProcessingReferences(w, true);
    if (!refs)
        return;
    for (int side = 0; side < 2; ++side) {
        const QString key = Report_GetFullpathOfNode(side, node);
        if (refs->ExistKey(key) && refs->Tag(key, true) == kScannedTag)
            refs->Remove(key);
    }
}

// A conflict met on the source node: settled by the preset action or the
// dialog, and carried out like the code it becomes. The choice, or 3 once
// it was carried out.
int resolveConflict(WalkState& w, int node)
{
    const ProfileRecord& p = w.Profile;
    ReportGrid& g0 = grid(w, 0);
    ReportGrid& g1 = grid(w, 1);
    const QString sourcePath = Report_GetFullpathOfNode(0, node);
    const QString targetPath = Report_GetFullpathOfNode(1, node);
    LogProfil(ProfileLogFileConflict, sourcePath + QStringLiteral(" <--> ") + targetPath);
    if (!p.ShowDialog || g1.Aktion(node) != AktionFileConflict)
        return 0;
    int choice = p.FileConflictAction;
    if (choice == ConflictAnswerNoCopy) {
        const CStringCollection* refs = ProcessingReferences(w, true);
        const ReportInfo info = g0.Info(node);
        ConflictDialogRequest request;
        request.SourcePath = sourcePath;
        request.TargetPath = targetPath;
        if (info.Kind == 2)
            request.ConflictCode = QString::fromUtf16(info.Text, info.Text[1] ? 2 : 1);
        else if (info.Kind == 1)
            request.ConflictCode = QString::number(info.Number);
        request.SourceDate = g0.Date(node, 0);
        request.SourceCreationDate = g0.Date(node, 1);
        request.SourceSize = g0.Size(node);
        request.TargetDate = g1.Date(node, 0);
        request.TargetCreationDate = g1.Date(node, 1);
        request.TargetSize = g1.Size(node);
        request.SourceReferenceDate = referenceDate(refs, sourcePath);
        request.TargetReferenceDate = referenceDate(refs, targetPath);
        choice = AskUserForAction(request);
    }
    if (choice >= ConflictAnswerMakeCopies && choice <= ConflictAnswerRenameBoth) {
        // A pair that a resolution already named by a template stays as it
        // is: resolving it again would make one more name of it every run.
        const QString names[2] = {g0.NameView(node).toString(), g1.NameView(node).toString()};
        for (const QString& t : p.FileNameTemplate)
            if (IsConflictFileName(t, names[0]) || IsConflictFileName(t, names[1]))
                return 0;
    }
    switch (choice) {
    case ConflictAnswerCopySource:
        g0.SetAktionWithPicture(node, AktionFileCopyRight);
        g1.SetAktionWithPicture(node, AktionFileOverwritten);
        Processing().CopyDirection = 0;
        Abarbeiten_Datei_kopieren(w, node, 0);
        return 3;
    case ConflictAnswerCopyTarget:
        g0.SetAktionWithPicture(node, AktionFileOverwritten);
        g1.SetAktionWithPicture(node, AktionFileCopyLeft);
        return 3;
    case ConflictAnswerMakeCopies:
    case ConflictAnswerRenameAndMakeCopies:
    case ConflictAnswerRenameBoth: {
        g0.SetAktionWithPicture(node, AktionFileConflictAction);
        g1.SetAktionWithPicture(node, AktionFileConflictTwin);
        const QString info = u'd' + QString::number(choice);
        g0.SetCell(node, QStringLiteral("info"), info);
        g1.SetCell(node, QStringLiteral("info"), info);
        Processing().CopyDirection = 0;
        Abarbeiten_Datei_Kopie_Erstellen(w, node, 0);
        return 3;
    }
    default:
        return choice;
    }
}

// Whether the preview found the pair in conflict: its node holds the two
// digits of the conflict test.
bool foundInConflict(const ReportGrid& g, int node)
{
    const ReportInfo info = g.Info(node);
    return info.Kind == 2 && QChar(info.Text[0]).isDigit() && QChar(info.Text[1]).isDigit();
}

// The action of one side's node. False when the walk is to end (a side
// could not be verified before a delete).
bool sidePass(WalkState& w, int node, int side, int& nodeResult, bool& movedHere, bool& targetFolderCreated)
{
    const ProfileRecord& p = w.Profile;
    ProcessingState& ps = Processing();
    ReportGrid& g = grid(w, side);
    const qint32 code = g.Aktion(node);
    // A conflict the preview settled by the profile's action is logged as
    // the run logs it; one left for the processing is logged as it is met.
    if (side == 0 && code != AktionFileConflict && foundInConflict(g, node))
        LogProfil(ProfileLogFileConflict,
                  Report_GetFullpathOfNode(0, node) + QStringLiteral(" <--> ") + Report_GetFullpathOfNode(1, node));
    switch (code) {
    case AktionFileDeleted:
        if (Abarbeiten_CheckQuelleZiel(w, node) > RunStatePaused)
            return false;
        Abarbeiten_Datei_löschen(w, node, side);
        nodeResult = 3;
        break;
    case AktionFileCopyRight:
        ps.CopyDirection = 0;
        Abarbeiten_Datei_kopieren(w, node, 0);
        if (p.DeleteSourceData && grid(w, 0).Aktion(node) == AktionFileDeleted)
            movedHere = true;
        nodeResult = 3;
        break;
    case AktionFileCopyLeft:
        ps.CopyDirection = 1;
        Abarbeiten_Datei_kopieren(w, node, 1);
        nodeResult = 3;
        break;
    case AktionFileConflictAction:
        ps.CopyDirection = 0;
        Abarbeiten_Datei_Kopie_Erstellen(w, node, 0);
        nodeResult = 3;
        break;
    case AktionFileConflictTwin:
        ps.CopyDirection = 1;
        Abarbeiten_Datei_Kopie_Erstellen(w, node, 1);
        nodeResult = 3;
        break;
    case AktionFileConflict:
        if (side == 0) {
            nodeResult = resolveConflict(w, node);
            if (nodeResult == 0)
                forgetUnknownConflict(w, node);
        }
        break;
    case AktionFileOverwritten:
    case AktionFileCreated:
        nodeResult = 3; // the counterpart's copy writes this file
        break;
    case AktionFolderDeleted:
        if (Abarbeiten_CheckQuelleZiel(w, node) > RunStatePaused)
            return false;
        Abarbeiten_Ordner_Löschen(w, node, side);
        nodeResult = 4;
        break;
    case AktionFolderCreateInTarget:
        Abarbeiten_Ordner_Erstellen(w, node, 1);
        nodeResult = 3;
        break;
    case AktionFolderCreateInSource:
        Abarbeiten_Ordner_Erstellen(w, node, 0);
        nodeResult = 3;
        break;
    case AktionFileFiltered:
        if (grid(w, side).Attributes(node) & Win32Attr::Device)
            LogSpecialFileSkipped(Report_GetFullpathOfNode(side, node));
        Report_AddInfoStatistik(w.Statistics, w.Run, side, AktionFileFiltered, 0, 1);
        if (CStringCollection* refs = ProcessingReferences(w, true))
            RemoveReference(*refs, Report_GetFullpathOfNode(side, node), false);
        break;
    case AktionFolderFiltered:
        Report_AddInfoStatistik(w.Statistics, w.Run, side, AktionFolderFiltered, 0, 1);
        if (CStringCollection* refs = ProcessingReferences(w, false))
            RemoveReference(*refs, Report_GetFullpathOfNode(side, node, true), false);
        nodeResult = 4;
        break;
    case AktionFolderNoAction:
        if (side == 0) {
            if (grid(w, 1).Aktion(node) == AktionFolderNoAction)
                entryWork(w, node, true);
        } else if (grid(w, 0).Aktion(node) != AktionFolderMissing) {
            if (CStringCollection* refs = ProcessingReferences(w, false)) {
                ConfirmReference(*refs, Report_GetFullpathOfNode(1, node, true), false);
                ConfirmReference(*refs, Report_GetFullpathOfNode(0, node, true), false);
            }
        }
        break;
    case AktionFileNoAction:
        if (side != 0)
            break;
        if (p.BackupDifferential && p.BackupDifferentialHardlinks && !p.ZipData)
            hardLink(w, node, targetFolderCreated);
        if (grid(w, 1).Aktion(node) == AktionFileNoAction)
            entryWork(w, node, false);
        break;
    case AktionFileNewOnBothSides:
        if (CStringCollection* refs = ProcessingReferences(w, true)) {
            const QString key = Report_GetFullpathOfNode(side, node);
            if (refs->ExistKey(key))
                refs->SetTag(key, 3, true);
        }
        break;
    default:
        break;
    }
    return true;
}

// Folder dates and the modes of new folders once the folder's contents are
// done.
void folderDates(WalkState& w, int node)
{
    const ProfileRecord& p = w.Profile;
    const qint32 code = grid(w, 0).Aktion(node);
    const QString source = Report_GetFullpathOfNode(0, node);
    const QString target = Report_GetFullpathOfNode(1, node);
    if (code == AktionFolderCreateInTarget)
        ApplyNewFolderModes(target);
    else if (code == AktionFolderCreated)
        ApplyNewFolderModes(source);
    QString from;
    QString to;
    if (code == AktionFolderCreateInTarget && p.CopyFolderDate) {
        from = source;
        to = target;
    } else if (code == AktionFolderCreated && p.CopyFolderDate) {
        from = target;
        to = source;
    } else if (code == AktionFolderNoAction && p.CopyFolderDateAlways
               && grid(w, 1).Aktion(node) == AktionFolderNoAction) {
        from = source;
        to = target;
    } else {
        return;
    }
    // Replacements renamed into the folder later would move its date on.
    if (HasWaitingReplacements())
        CommitWaitingReplacements();
    const QString error = xCopyFileDate_W(from, to);
    if (!error.isEmpty())
        LogEngineError(TL(2258, QStringLiteral("Beim Übertragen des Ordnerdatums ist ein Fehler aufgetreten: %1 (%2 -> %3)"),
                          error, from, to));
}

// A source folder that moving emptied goes, when it is empty.
void removeEmptiedSourceFolder(WalkState& w, int node)
{
    QString path = Report_GetFullpathOfNode(0, node, true);
    const QString shown = path;
    int side = 0;
    if (!OrdnerLöschen(path, side, false, true).isEmpty())
        return;
    LogProfil(ProfileLogDeleted, TL(2511, QStringLiteral("Quellordner '%1' gelöscht."), shown));
    Report_AddInfoStatistik(w.Statistics, w.Run, 0, AktionFolderDeleted, 0, 1);
    grid(w, 0).SetAktionWithPicture(node, AktionFolderDeleted);
}

// A copy cut off by a killed program or a crash leaves its temporary file
// beside its target. As in a direct run, the folders this level copies into
// are rid of such files before the first copy, so none stays for good.
void removeCopyLeftovers(WalkState& w, int node, const QVector<int>& children)
{
    bool into[2] = {false, false};
    for (int child : children) {
        for (int side = 0; side < 2; ++side) {
            switch (grid(w, side).Aktion(child)) {
            case AktionFileCopyRight:
                into[1] = true;
                break;
            case AktionFileCopyLeft:
                into[0] = true;
                break;
            case AktionFileConflictAction:
            case AktionFileConflictTwin:
            case AktionFileConflict:
                into[0] = into[1] = true;
                break;
            default:
                break;
            }
        }
    }
    for (int side = 0; side < 2; ++side)
        if (into[side])
            RemoveCopyLeftovers(Report_GetFullpathOfNode(side, node, true));
}

// A clash of kinds the preview found (a file to be copied over a folder, a
// folder to be made where a file or link stays): one error line, as in a
// direct run; neither entry is touched. True when there was one.
bool plannedClash(WalkState& w, int node)
{
    bool clash = false;
    for (int side = 0; side < 2; ++side) {
        const qint32 code = grid(w, side).Aktion(node);
        if (code == AktionFileError)
            LogFolderNotReplaced(w, Report_GetFullpathOfNode(1 - side, node), Report_GetFullpathOfNode(side, node));
        else if (code == AktionFolderError)
            LogFolderNotMade(w, Report_GetFullpathOfNode(side, node), 183);
        else
            continue;
        clash = true;
    }
    return clash;
}

// Whether the pair's folder is to be made on one side.
bool folderToMake(WalkState& w, int node)
{
    for (int side = 0; side < 2; ++side) {
        const qint32 code = grid(w, side).Aktion(node);
        if (code == AktionFolderCreateInTarget || code == AktionFolderCreateInSource)
            return true;
    }
    return false;
}

// The order the pairs of a folder are worked in: an entry that goes where a
// new entry of the other kind takes its name (a file that became a folder, a
// folder that became a file or a link) goes first, so that the new one finds
// its place free, as in a direct run, whose delete pass comes first.
QVector<int> inWorkOrder(WalkState& w, const QVector<int>& children)
{
    QHash<QString, int> names[2];
    for (int child : children)
        for (int side = 0; side < 2; ++side)
            ++names[side][grid(w, side).NameView(child).toString()];
    const auto makesRoom = [&names, &w](int child) {
        for (int side = 0; side < 2; ++side) {
            const qint32 code = grid(w, side).Aktion(child);
            if ((code == AktionFileDeleted || code == AktionFolderDeleted)
                && names[side].value(grid(w, side).NameView(child).toString()) > 1)
                return true;
        }
        return false;
    };
    QVector<int> order = children;
    std::stable_partition(order.begin(), order.end(), makesRoom);
    return order;
}

// Whether the node is a link to a folder on the side that the preview went
// into as a folder: it did so where the run's walk enters the link
// ("FilterNTFSjunctionPoints" 0, not on the way down, not leading back). It
// is entered only while it leads to the folder the preview read; one turned
// elsewhere since is not followed, and nothing is copied through it.
bool enteredFolderLink(WalkState& w, int side, int node)
{
    const quint32 attributes = grid(w, side).Attributes(node);
    if (grid(w, side).Fo(node) != 1 || !(attributes & Win32Attr::Directory) || !(attributes & Win32Attr::ReparsePoint))
        return false;
    FolderId id;
    return FolderIdOfPath(Report_GetFullpathOfNode(side, node), id)
        && grid(w, side).Cell(node, kEnteredLinkCell).toString()
        == QStringLiteral("%1:%2").arg(id.Device).arg(id.Inode);
}

// The links of a node pair that the walk goes into, entered as the run
// enters them for as long as the walk is below them: paths through them are
// followed below the held roots, and below one of the source's the source
// is only read (LinkEntered).
class EnteredFolderLinks {
public:
    EnteredFolderLinks(WalkState& w, int node) : m_source(enteredFolderLink(w, 0, node))
    {
        for (int side = 0; side < 2; ++side)
            if (enteredFolderLink(w, side, node))
                m_followed[side].emplace(MakeLongPath(Report_GetFullpathOfNode(side, node)));
    }

private:
    LinkEntered m_source;
    std::optional<EnteredLink> m_followed[2];
};

} // namespace

bool Abarbeiten_Aktionen(WalkState& w, int& node)
{
    bool movedHere = false;
    int line = 10;
    try {
        ReportModel& model = w.Report;
        if (!model.IsValid(node) || model.Children(node).isEmpty())
            return false;
        // A disk that went away since the pair began stops the pair.
        if (!PairRootsInPlace(w))
            return false;
        const ProfileRecord& p = w.Profile;
        ProcessingState& ps = Processing();
        // Emptied source folders go only while moving, and every emptied
        // one only on top of the folders files were moved out of, as in a
        // direct run.
        const bool removeMovedFrom = p.DeleteSourceData && p.MoveDataDelFolder;
        const bool removeEveryEmptied = removeMovedFrom && p.MoveDataDelFolderAll;
        const QString folderPath = Report_GetFullpathOfNode(0, node, true);
        showFolder(folderPath);
        // The list is taken first: finished pairs leave it as the walk goes.
        const QVector<int> children = inWorkOrder(w, model.Children(node));
        removeCopyLeftovers(w, node, children);
        for (int child : children) {
            line = 20;
            if (!model.IsValid(child))
                continue;
            int nodeResult = 0;
            bool targetFolderCreated = false;
            bool deleteEmptied = false;
            ps.NodesDone += 1;
            // Before each entry the run's own upkeep: the pause between disk
            // accesses, the progress, the check of the folders, the error
            // limit, a pause and a stop (one that came during the pause too).
            const QStringView name =
                grid(w, 0).NameView(child).isEmpty() ? grid(w, 1).NameView(child) : grid(w, 0).NameView(child);
            if (!WalkLevelUpkeep(w, folderPath, name, true, refreshProgress))
                return movedHere;
            line = 30;
            const bool isFile = grid(w, 0).Fo(child) == 2;
            if (plannedClash(w, child))
                nodeResult = 3;
            const bool failedBefore[2] = {grid(w, 0).Aktion(child) == AktionFolderError,
                                          grid(w, 1).Aktion(child) == AktionFolderError};
            const bool makesFolder = folderToMake(w, child);
            for (int side = 0; side < 2; ++side) {
                if (side == 1)
                    ps.NodesDone += 1;
                if (isFile)
                    ps.BytesDone += grid(w, side).Size(child);
                // A copy's progress counts from what is done with this node.
                w.Statistics.BytesVisited = ps.BytesDone;
                w.Statistics.ItemsVisited = ps.NodesDone;
                if (!sidePass(w, child, side, nodeResult, movedHere, targetFolderCreated))
                    return movedHere;
            }
            line = 40;
            // A folder that could not be made is one error: what lies below
            // it is not tried and leaves the report, as in a direct run.
            if (makesFolder
                && ((!failedBefore[0] && grid(w, 0).Aktion(child) == AktionFolderError)
                    || (!failedBefore[1] && grid(w, 1).Aktion(child) == AktionFolderError))) {
                model.RemoveChildren(child);
                continue;
            } else if (model.Children(child).isEmpty()) {
                const qint32 code = grid(w, 0).Aktion(child);
                if (removeEveryEmptied && grid(w, 0).Fo(child) == 1 && code != AktionFolderFiltered
                    && code != AktionFolderMissing)
                    deleteEmptied = true;
            } else if (nodeResult == 4) {
                model.RemoveChildren(child);
            } else {
                int sub = child;
                bool moved = false;
                {
                    const EnteredFolderLinks entered(w, child);
                    moved = Abarbeiten_Aktionen(w, sub);
                }
                // A walk below that was stopped stops this one before any
                // folder work: a root may be gone.
                if (w.State > RunStatePaused)
                    return movedHere;
                if (moved && removeMovedFrom)
                    deleteEmptied = true;
                if (!moved) {
                    if (!p.ZipData)
                        folderDates(w, child);
                    if (removeEveryEmptied)
                        deleteEmptied = true;
                }
                showFolder(folderPath);
            }
            line = 50;
            // Below a link the source is only read, as in the run.
            if (deleteEmptied && RuleDeletesWalkedEntry(LinkEntered::ThroughLink()))
                removeEmptiedSourceFolder(w, child);
            if (nodeResult == 0 && model.Children(child).isEmpty())
                model.RemovePair(child);
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Abarbeiten_Aktionen"), kModule, line,
                         AppErrorFromException(e, QStringLiteral("Abarbeiten_Aktionen")),
                         {node, qlonglong(Processing().BytesDone), qlonglong(Processing().BytesTotal)});
    }
    return movedHere;
}
