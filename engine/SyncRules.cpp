#include "engine/SyncRules.h"
#include "copyrun/ConflictHelpers.h"
#include "copyrun/CopyDecision.h"
#include "copyrun/FileCompare.h"
#include "copyrun/ReferenceList.h"
#include "copyrun/ReferenceTable.h"
#include "copyrun/RunContext.h"
#include "copyrun/RunStatistics.h"
#include "engine/SyncWalk.h"
#include "engine/frmKV.h"
#include "filesystem/FileOps.h"
#include "filesystem/FileTimes.h"
#include "filesystem/PathParts.h"
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileLog.h"
#include "settings/StringCollection.h"

namespace {

// Items of folder entries: folders carry no date.
const QString kFolderItem = QStringLiteral("37722");

bool firstPass() { return !CurrentRun().SecondPass; }

// Whether a rule's side type (0 both, 1 the first pass only, 2 the second
// pass only) applies in this pass.
bool typeApplies(quint8 type) { return type == 0 || (type == 1 && firstPass()) || (type == 2 && !firstPass()); }

// Whether the master rule makes the walked side lose what the other side lacks.
bool masterApplies()
{
    const quint8 master = CurrentProfile().MasterFolder;
    return master == 2 || (master == 0 && !firstPass()) || (master == 1 && firstPass());
}

QString first12(const QString& text) { return text.left(12); }

// The folder part of a path, with its trailing "/".
QString folderOf(const QString& path) { return path.left(path.lastIndexOf(u'/') + 1); }

bool isDigitAbove6(QChar c) { return c.isDigit() && c.digitValue() > 6; }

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

bool FolderStructureRuleDeletes(const SyncReferences& refs, const QString& sourcePath)
{
    const ProfileRecord& p = CurrentProfile();
    if (!p.DeleteFolders || !typeApplies(p.DeleteFoldersType) || CurrentRunStatistics().ReferenceListEmpty)
        return false;
    const QString key = sourcePath + u'/';
    if (!refs.Has(key))
        return false;
    LogProfil(ProfileLogStructureConflict, key);
    return true;
}

bool FolderMasterRuleDeletes()
{
    const ProfileRecord& p = CurrentProfile();
    return !p.ZipData && p.SyncMasterActivated && (p.SyncMasterType == 0 || p.SyncMasterType == 2) && masterApplies();
}

void FolderBookkeeping(SyncReferences& refs, const SyncEntry& entry)
{
    const ProfileRecord& p = CurrentProfile();
    if (!p.StructureConflictActivated || !p.DeleteFolders)
        return;
    if (!((entry.Decision == DecisionFolderBoth && firstPass()) || entry.Decision == DecisionCreated))
        return;
    for (const QString& path : {entry.SourcePath, entry.TargetPath}) {
        const QString key = path + u'/';
        if (!refs.AddFolder(key, 0))
            refs.SetTag(key, 0);
    }
}

MissingFileRule MissingFileRules(SyncReferences& refs, SyncEntry& entry)
{
    const ProfileRecord& p = CurrentProfile();
    if (p.FileConflictActivated && refs.Tag(entry.SourcePath) >= 16) {
        // A copy the first pass made under a template name.
        refs.Remove(entry.SourcePath);
        entry.Decision = DecisionConflictSideTemplate;
        return MissingFileRule::PassOver;
    }
    if (p.SyncMasterActivated) {
        if ((p.SyncMasterType == 0 || p.SyncMasterType == 1) && masterApplies())
            return MissingFileRule::Delete;
        return MissingFileRule::None;
    }
    if (p.DeleteFiles && typeApplies(p.DeleteFilesType) && !CurrentRunStatistics().ReferenceListEmpty
        && refs.Has(entry.SourcePath) && refs.Tag(entry.SourcePath) != 2
        && CheckDateiReferenzliste(first12(ReferenceItemOf(entry.SourceDate)), first12(refs.Item(entry.SourcePath)))
               == ReferenceUnchanged) {
        // Unchanged since the last synchronisation: the other side deleted it.
        LogProfil(ProfileLogStructureConflict, entry.SourcePath);
        return MissingFileRule::Delete;
    }
    return MissingFileRule::None;
}

namespace {

// The conflict test; true when the pair is a conflict. Sets ConflictState.
bool isConflict(SyncReferences& refs, SyncEntry& e)
{
    const ProfileRecord& p = CurrentProfile();
    if (e.Difference != 0)
        ApplyIgnoreTimeDiff(e.Difference);
    if (e.Difference != 0) {
        e.ConflictState = QStringLiteral("99");
        const QString sourceItem = refs.Item(e.SourcePath);
        const QString targetItem = refs.Item(e.TargetPath);
        if (!CurrentRunStatistics().ReferenceListEmpty && !sourceItem.isEmpty() && !targetItem.isEmpty()) {
            const quint8 s = CheckDateiReferenzliste(first12(ReferenceItemOf(e.SourceDate)), first12(sourceItem));
            const quint8 t = CheckDateiReferenzliste(first12(ReferenceItemOf(e.TargetDate)), first12(targetItem));
            e.ConflictState = QString::number(s) + QString::number(t);
        }
    } else {
        e.ConflictState = QStringLiteral("55");
    }
    if (e.ConflictState == u"00" || e.ConflictState == u"99" || e.ConflictState == u"55") {
        if (p.CheckSize && e.Size != e.TargetSize)
            e.ConflictState = QStringLiteral("88");
        if (p.CheckContent && e.ConflictState != u"88") {
            CompareOutcome outcome = CompareOutcome::Identical;
            Compare2Files(e.SourcePath, e.TargetPath, true, true, &outcome);
            // A comparison stopped by the user is no evidence of a difference.
            if (outcome == CompareOutcome::NotIdentical)
                e.ConflictState = QStringLiteral("89");
        }
    }
    if (e.ConflictState == u"55")
        e.ConflictState = QStringLiteral("00");
    const QChar s = e.ConflictState[0];
    const QChar t = e.ConflictState[1];
    return s == u'2' || t == u'2' || (isDigitAbove6(s) && isDigitAbove6(t));
}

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
    const double sourceCreation = xGetCreationDateByWFD(e.Source, e.SourcePath);
    const double targetCreation = xGetCreationDateByWFD(e.Target, e.TargetPath);
    const quint8 answer = AskUserForAction(e.SourcePath, e.TargetPath, e.SourceDate, e.TargetDate, e.Size, e.TargetSize,
                                           referenceDate(refs, e.SourcePath), referenceDate(refs, e.TargetPath),
                                           e.ConflictState, sourceCreation, targetCreation);
    switch (answer) {
    case 1:
    case 3:
    case 4:
        return answer;
    case 5:
        return DecisionConflictRenameBoth;
    case 2:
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

// The second pass reads what the first pass chose from the walked file's tag.
int decisionFromTag(SyncReferences& refs, const SyncEntry& e)
{
    const qint32 tag = refs.Tag(e.SourcePath);
    switch (tag) {
    case -1: return DecisionNothing;
    case 2: return DecisionConflictWalkedWins;
    case 12: refs.Remove(e.SourcePath); return DecisionConflictCopyTemplate;
    case 13: refs.Remove(e.SourcePath); return DecisionConflictSideTemplate;
    case 14: return DecisionConflictCopyTemplate;
    case 15: return DecisionConflictSideTemplate;
    case 21: return DecisionConflictRenameBoth;
    case 22: refs.Remove(e.SourcePath); return DecisionConflictRenameBoth;
    default: return DecisionConflictLeft;
    }
}

// Whether the second pass's resolution renames the walked file: "rename
// both", and the copies under both names (decision 4), whose walked file
// takes the target side's name afterwards.
bool renamesWalkedFile(quint8 action, int decision)
{
    if (action == 2)
        return false; // the walked file replaces the other one
    if (action == 5 || decision == DecisionConflictRenameBoth)
        return true;
    return decision == DecisionConflictSideTemplate || (action == 4 && decision != DecisionConflictCopyTemplate);
}

} // namespace

void FileConflictStep(frmKV& form, SyncReferences& refs, SyncEntry& e, QString& lastRenamedName)
{
    ProfileRecord& p = CurrentProfile();
    if (!isConflict(refs, e))
        return;
    const bool first = firstPass();
    if (first)
        LogProfil(ProfileLogFileConflict, e.SourcePath + QStringLiteral(" <--> ") + e.TargetPath);

    const quint8 action = p.FileConflictAction;
    if (action == 0) {
        e.Decision = DecisionConflictLeft;
        if (first && p.ShowDialog && form.m_bKonfliktDialog)
            e.Decision = askDialog(refs, e);
        else if (!first)
            e.Decision = decisionFromTag(refs, e);
    }
    if (e.Decision < 3)
        return;
    // A pair that a resolution already named by a template stays as it is:
    // resolving it again would make one more name of it on every run.
    const bool byTemplate = e.Decision == DecisionConflictCopyTemplate || e.Decision == DecisionConflictSideTemplate
                            || e.Decision == DecisionConflictRenameBoth
                            || (action >= 3 && e.Decision == DecisionBothPresent);
    if (byTemplate) {
        for (const QString& t : p.FileNameTemplate) {
            if (IsConflictFileName(t, e.Name) || IsConflictFileName(t, e.TargetName)) {
                e.Decision = DecisionConflictLeft;
                return;
            }
        }
    }

    // What the walk reached through a link is only read: nothing is renamed
    // there, and the pair stays as it is for the next run to meet again.
    if (e.ThroughLink && !first && renamesWalkedFile(action, e.Decision)) {
        e.Decision = DecisionConflictLeft;
        return;
    }

    if (action == 1 && first) {
        e.Decision = DecisionConflictSourceWins;
    } else if (action == 2 && !first) {
        e.Decision = DecisionConflictWalkedWins;
    } else if (action == 5 || e.Decision == DecisionConflictRenameBoth) {
        refs.SetTag(e.SourcePath, 0);
        if (e.Decision == DecisionConflictRenameBoth) {
            if (!first)
                refs.SetTag(e.TargetPath, 0);
            else if (!refs.AddFile(e.TargetPath, e.SourceDate, 22))
                refs.SetTag(e.TargetPath, 21);
        }
        e.Decision = DecisionConflictRenameBoth;
        if (!first) {
            const QString& t = p.FileNameTemplate[TemplateSourceDest];
            QZ_umbenennen(t, t, e.TargetPath, e.SourcePath, e.TargetName, e.Name, 2);
        }
    } else if (action < 3 && e.Decision != DecisionConflictCopyTemplate
               && e.Decision != DecisionConflictSideTemplate) {
        if (e.Decision != DecisionConflictLeft)
            e.Decision = DecisionNothing;
    } else {
        refs.SetTag(e.SourcePath, 0);
        if (!first)
            refs.SetTag(e.TargetPath, 0);
        else if (!refs.AddFile(e.TargetPath, e.SourceDate, e.Decision + 9))
            refs.SetTag(e.TargetPath, e.Decision + 11);
        if (e.Decision != DecisionConflictCopyTemplate && e.Decision != DecisionConflictSideTemplate)
            e.Decision = action;
        const int kind = e.Decision == DecisionConflictCopyTemplate ? TemplateCopy
                         : first                                    ? TemplateSource
                                                                    : TemplateDest;
        const QString newName = ConflictFileName(p.FileNameTemplate[kind], e.TargetName);
        const QString newPath = folderOf(e.TargetPath) + newName;
        if (!p.OverwriteFileCopy && xExistFile_W(newPath)) {
            e.Decision = DecisionFiltered;
            return;
        }
        e.TargetPath = newPath;
        e.TargetName = newName;
        if (first && !refs.AddFile(newPath, e.SourceDate, e.Decision + 13))
            refs.SetTag(newPath, e.Decision + 15);
        lastRenamedName = newName;
    }
}

void SecondPassRename(const SyncEntry& e)
{
    const ProfileRecord& p = CurrentProfile();
    QZ_umbenennen(p.FileNameTemplate[TemplateDest], p.FileNameTemplate[TemplateSource], e.OriginalTargetPath,
                  e.SourcePath, e.OriginalTargetName, e.Name, 2);
}

void FileBookkeeping(SyncReferences& refs, const SyncEntry& e)
{
    const ProfileRecord& p = CurrentProfile();
    if (!p.DeleteFiles && !p.FileConflictActivated)
        return;
    switch (e.Decision) {
    case DecisionConflictSourceWins:
    case DecisionConflictWalkedWins:
    case DecisionOverwritten:
        refs.Upsert(e.SourcePath, e.SourceDate);
        refs.Upsert(e.TargetPath, e.SourceDate);
        break;
    case DecisionBothPresent:
        if (!firstPass()) {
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
