#include "engine/SyncRules.h"
#include "copyrun/FileConflicts.h"
#include "copyrun/CopyDecision.h"
#include "copyrun/FileCompare.h"
#include "copyrun/ReferenceList.h"
#include "copyrun/ReferenceTable.h"
#include "copyrun/RunContext.h"
#include "copyrun/RunStatistics.h"
#include "engine/FolderListing.h"
#include "engine/frmKV.h"
#include "filesystem/FileOps.h"
#include "filesystem/FileTimes.h"
#include "filesystem/PathParts.h"
#include "profiles/CurrentProfile.h"
#include "platform/FileAttributes.h"
#include "profiles/ProfileConflicts.h"
#include "profiles/ProfileLog.h"
#include "settings/StringCollection.h"

#include <vector>

namespace {

// Items of folder entries: folders carry no date.
const QString kFolderItem = QStringLiteral("37722");

bool firstPass(const WalkState& state) { return !state.Run.SecondPass; }

} // namespace

bool SyncReferences::Has(const QString& key) const
{
    if (m_table)
        return m_table->Has(key);
    return m_list && m_list->ExistKey(key);
}

qint32 SyncReferences::Tag(const QString& key) const
{
    if (m_table)
        return m_table->Tag(key);
    return Has(key) ? m_list->Tag(key, true) : -1;
}

QString SyncReferences::Item(const QString& key) const
{
    if (m_table) {
        const std::optional<double> date = m_table->Date(key);
        return date ? ReferenceDateText(*date) : QString();
    }
    return Has(key) ? m_list->Item(key) : QString();
}

void SyncReferences::SetTag(const QString& key, qint32 tag)
{
    if (m_table)
        m_table->SetTag(key, tag);
    else if (Has(key))
        m_list->SetTag(key, tag, true);
}

bool SyncReferences::AddFile(const QString& key, double date, qint32 tag)
{
    if (m_table)
        return m_table->Add(key, date, tag);
    if (!m_list || m_list->ExistKey(key))
        return false;
    return m_list->Add(ReferenceDateText(date), key, tag, std::nullopt, std::nullopt, false) != 0;
}

bool SyncReferences::AddFolder(const QString& key, qint32 tag)
{
    if (m_table)
        return m_table->Add(key, std::nullopt, tag);
    if (!m_list || m_list->ExistKey(key))
        return false;
    return m_list->Add(kFolderItem, key, tag, std::nullopt, std::nullopt, false) != 0;
}

void SyncReferences::Upsert(const QString& key, double date)
{
    if (m_table) {
        m_table->Upsert(key, date);
        return;
    }
    if (!m_list)
        return;
    const QString item = ReferenceDateText(date);
    if (m_list->ExistKey(key))
        m_list->ChangeValues(key, item, 0);
    else
        m_list->Add(item, key, 0, std::nullopt, std::nullopt, false);
}

void SyncReferences::Remove(const QString& key)
{
    if (m_table)
        m_table->Remove(key);
    else if (Has(key))
        m_list->Remove(key);
}

bool SyncReferences::HasEntriesBelow(const QString& root) const
{
    const QString prefix = xWithBackslash(root);
    if (m_table)
        return m_table->HasEntriesBelow(prefix);
    if (!m_list)
        return false;
    for (qint32 i = 1; i <= m_list->Count(); ++i) {
        const QString key = m_list->Key(i);
        if (key.size() > prefix.size() && key.startsWith(prefix))
            return true;
    }
    return false;
}

QString ReferenceItemOf(double dateValue) { return ReferenceDateText(dateValue); }

bool FolderStructureRuleDeletes(const WalkState& state, const SyncReferences& refs, const QString& sourcePath)
{
    const QString key = sourcePath + u'/';
    if (!FolderStructureRuleApplies(state.Profile, SyncPassOf(state.Statistics, state.Run), refs, key))
        return false;
    LogProfil(ProfileLogStructureConflict, key);
    return true;
}

bool ChangedBelowOnDisk(WalkState& state, SyncReferences& refs, const QString& folderKey, bool keep)
{
    const ProfileRecord& p = state.Profile;
    bool changed = false;
    if (keep)
        refs.SetTag(folderKey, 0);
    // Level by level, without recursion: however deep the tree, the stack
    // stays as it is.
    std::vector<QString> pending{folderKey};
    while (!pending.empty() && (keep || !changed)) {
        const QString folder = pending.back();
        pending.pop_back();
        FolderListing listing;
        if (!listing.Open(state.Statistics, folder)) {
            changed = true;
            continue;
        }
        for (const FindData& e : listing.Entries()) {
            // A link is judged as the entry it is, never gone into.
            const bool isFolder = (e.Attributes & Win32Attr::Directory) && !(e.Attributes & Win32Attr::ReparsePoint);
            const QString key = folder + e.Name + (isFolder ? QStringLiteral("/") : QString());
            if (!UnchangedSinceLastSync(p, refs, key, isFolder ? 0 : xGetModifiedDateByWFD(e, folder + e.Name)))
                changed = true;
            if (keep)
                refs.SetTag(key, 0);
            if (isFolder)
                pending.push_back(key);
            if (changed && !keep)
                break;
        }
    }
    return changed;
}

bool FolderMasterRuleDeletes(const WalkState& state)
{
    return FolderMasterRuleApplies(state.Profile, SyncPassOf(state.Statistics, state.Run));
}

void FolderBookkeeping(WalkState& state, SyncReferences& refs, const SyncEntry& entry)
{
    const ProfileRecord& p = state.Profile;
    if (!p.StructureConflictActivated || !p.DeleteFolders)
        return;
    if (!((entry.Decision == DecisionFolderBoth && firstPass(state)) || entry.Decision == DecisionCreated))
        return;
    for (const QString& path : {entry.SourcePath, entry.TargetPath}) {
        const QString key = path + u'/';
        if (!refs.AddFolder(key, 0))
            refs.SetTag(key, 0);
    }
}

MissingFileRule MissingFileRules(WalkState& state, SyncReferences& refs, SyncEntry& entry)
{
    const MissingFileRule rule = DecideMissingFile(state.Profile, SyncPassOf(state.Statistics, state.Run), refs,
                                                   entry.SourcePath, entry.SourceDate);
    if (rule == MissingFileRule::TemplateCopy) {
        // A copy the first pass made under a template name.
        refs.Remove(entry.SourcePath);
        entry.Decision = DecisionConflictSideTemplate;
    } else if (rule == MissingFileRule::Structure) {
        // Unchanged since the last synchronisation: the other side deleted it.
        LogProfil(ProfileLogStructureConflict, entry.SourcePath);
    }
    return rule;
}

namespace {

double referenceDate(const SyncReferences& refs, const QString& key)
{
    double value = -1;
    const QString item = refs.Item(key);
    if (item.isEmpty() || !ReferenceDateValue(item, value))
        return -1;
    return value;
}

// The first pass asks the dialog; the answer becomes the decision, and the
// choice "copy the target file" is left for the second pass in the tags.
int askDialog(SyncReferences& refs, SyncEntry& e)
{
    ConflictDialogRequest request;
    request.SourcePath = e.SourcePath;
    request.TargetPath = e.TargetPath;
    request.ConflictCode = e.ConflictState;
    request.SourceDate = e.SourceDate;
    request.SourceCreationDate = xGetCreationDateByWFD(e.Source, e.SourcePath);
    request.SourceSize = e.Size;
    request.TargetDate = e.TargetDate;
    request.TargetCreationDate = xGetCreationDateByWFD(e.Target, e.TargetPath);
    request.TargetSize = e.TargetSize;
    request.SourceReferenceDate = referenceDate(refs, e.SourcePath);
    request.TargetReferenceDate = referenceDate(refs, e.TargetPath);
    const quint8 answer = AskUserForAction(request);
    switch (answer) {
    case ConflictAnswerCopySource:
    case ConflictAnswerMakeCopies:
    case ConflictAnswerRenameAndMakeCopies:
        return answer;
    case ConflictAnswerRenameBoth:
        return DecisionConflictRenameBoth;
    case ConflictAnswerCopyTarget:
        if (e.ConflictState[0] == u'9') {
            // A day earlier than the files, so the second pass finds the
            // conflict again and carries the choice out.
            refs.AddFile(e.TargetPath, e.TargetDate - 1, 2);
            refs.AddFile(e.SourcePath, e.SourceDate - 1, 2);
        } else {
            refs.SetTag(e.TargetPath, 2);
        }
        return DecisionNothing;
    default:
        return DecisionConflictLeft;
    }
}

} // namespace

void FileConflictStep(frmKV& form, SyncReferences& refs, SyncEntry& e, QString& lastRenamedName)
{
    ProfileRecord& p = form.Walk.Profile;
    const SyncPass pass = SyncPassOf(form.Walk.Statistics, form.Walk.Run);
    if (e.Difference != 0)
        ApplyIgnoreTimeDiff(p, e.Difference);
    const FilePair pair{e.SourcePath, e.TargetPath, e.Name, e.TargetName, e.Size, e.TargetSize, e.SourceDate,
                        e.TargetDate, bool((e.Source.Attributes | e.Target.Attributes) & Win32Attr::ReparsePoint)};
    e.ConflictState = ConflictDigits(p, pass, refs, pair, e.Difference);
    if (!DigitsAreConflict(e.ConflictState))
        return;
    const bool first = pass.First();
    if (first)
        LogProfil(ProfileLogFileConflict, e.SourcePath + QStringLiteral(" <--> ") + e.TargetPath);

    if (p.FileConflictAction == ConflictAnswerNoCopy) {
        e.Decision = DecisionConflictLeft;
        if (first && p.ShowDialog && form.m_bKonfliktDialog) {
            e.Decision = askDialog(refs, e);
        } else if (!first) {
            // The second pass reads what the first pass chose from the
            // walked file's tag.
            bool removeKey = false;
            e.Decision = ConflictDecisionFromTag(refs.Tag(e.SourcePath), removeKey);
            if (removeKey)
                refs.Remove(e.SourcePath);
        }
    }
    const int chosen = e.Decision;
    if (chosen < 3)
        return;
    const int decision = ResolveFileConflict(p, pass, chosen, e.Name, e.TargetName, e.ThroughLink);
    switch (decision) {
    case DecisionConflictSourceWins:
    case DecisionConflictWalkedWins:
    case DecisionConflictLeft:
    case DecisionNothing:
        e.Decision = decision;
        return;
    case DecisionConflictRenameBoth:
        refs.SetTag(e.SourcePath, 0);
        if (chosen == DecisionConflictRenameBoth) {
            if (!first)
                refs.SetTag(e.TargetPath, 0);
            else if (!refs.AddFile(e.TargetPath, e.SourceDate, 22))
                refs.SetTag(e.TargetPath, 21);
        }
        e.Decision = DecisionConflictRenameBoth;
        if (!first) {
            const QString& t = p.FileNameTemplate[TemplateSourceDest];
            QZ_umbenennen(form.Walk.Statistics, t, t, e.TargetPath, e.SourcePath, e.TargetName, e.Name, 2);
        }
        return;
    default:
        break;
    }
    // A copy under a template name.
    refs.SetTag(e.SourcePath, 0);
    if (!first)
        refs.SetTag(e.TargetPath, 0);
    else if (!refs.AddFile(e.TargetPath, e.SourceDate, chosen + 9))
        refs.SetTag(e.TargetPath, chosen + 11);
    e.Decision = decision;
    const ConflictCopyTarget copy = ConflictCopyName(p, pass, e.Decision, e.TargetPath, e.TargetName);
    if (copy.Blocked) {
        e.Decision = DecisionFiltered;
        return;
    }
    e.TargetPath = copy.Path;
    e.TargetName = copy.Name;
    if (first && !refs.AddFile(copy.Path, e.SourceDate, e.Decision + 13))
        refs.SetTag(copy.Path, e.Decision + 15);
    lastRenamedName = copy.Name;
}

void SecondPassRename(WalkState& state, SyncReferences& refs, const SyncEntry& e)
{
    const ProfileRecord& p = state.Profile;
    QZ_umbenennen(state.Statistics, p.FileNameTemplate[TemplateDest], p.FileNameTemplate[TemplateSource],
                  e.OriginalTargetPath, e.SourcePath, e.OriginalTargetName, e.Name, 2);
    // Both folders now hold the source's version under the source's template
    // name. Whether the walk still meets the copy of the first pass depends
    // on the order the folder lists its entries in, so the pair is recorded
    // here, the same whatever that order.
    if (!ReferencesRecordFiles(p))
        return;
    const QString& t = p.FileNameTemplate[TemplateSource];
    const QString copies[2] = {xGetPath(e.OriginalTargetPath) + u'/' + ConflictFileName(t, e.OriginalTargetName),
                               xGetPath(e.SourcePath) + u'/' + ConflictFileName(t, e.Name)};
    if (!xExistFile_W(copies[0]) || !xExistFile_W(copies[1]))
        return;
    for (const QString& copy : copies)
        refs.Upsert(copy, xGetModifiedDateByPath_W(copy));
}

namespace {

// The tag of a pair whose replacement failed in this run, until the second
// pass has met it.
constexpr qint32 kTagReplacementFailed = 30;

} // namespace

void KeepFailedReplacement(SyncReferences& refs, const SyncEntry& e)
{
    refs.SetTag(e.SourcePath, kTagReplacementFailed);
    refs.SetTag(e.TargetPath, kTagReplacementFailed);
}

void FileBookkeeping(WalkState& state, SyncReferences& refs, const SyncEntry& e)
{
    const ProfileRecord& p = state.Profile;
    if (!ReferencesRecordFiles(p))
        return;
    switch (e.Decision) {
    case DecisionConflictSourceWins:
    case DecisionConflictWalkedWins:
    case DecisionOverwritten:
        refs.Upsert(e.SourcePath, e.SourceDate);
        refs.Upsert(e.TargetPath, e.SourceDate);
        break;
    case DecisionBothPresent:
        if (refs.Tag(e.SourcePath) == kTagReplacementFailed || refs.Tag(e.TargetPath) == kTagReplacementFailed) {
            // The mark holds until the second pass has passed the pair.
            if (!firstPass(state)) {
                refs.SetTag(e.SourcePath, 0);
                refs.SetTag(e.TargetPath, 0);
            }
        } else if (!firstPass(state)) {
            refs.Upsert(e.SourcePath, e.SourceDate);
            refs.Upsert(e.TargetPath, e.TargetDate);
        }
        break;
    case DecisionCreated:
        if (!refs.AddFile(e.SourcePath, e.SourceDate, 0))
            refs.SetTag(e.SourcePath, 0);
        refs.Upsert(e.TargetPath, xGetModifiedDateByPath_W(e.TargetPath));
        break;
    case DecisionDeleted:
        refs.Remove(e.SourcePath);
        refs.Remove(e.TargetPath);
        break;
    case DecisionConflictLeft:
        if (!e.ConflictState.isEmpty() && e.ConflictState[0].isDigit() && e.ConflictState[0].digitValue() < 9) {
            refs.SetTag(e.SourcePath, 0);
            refs.SetTag(e.TargetPath, 0);
        }
        break;
    default:
        break;
    }
}
