/*
 * Decides what a copy or synchronisation run does with an entry, without carrying it out: the
 * functions take the profile, the pass and the reference list of the last synchronisation and
 * return a verdict. Entries missing on the other side go through DecideMissingFolder or
 * DecideMissingFile, and files found on both sides through DecideFilesOnBothSides, which looks for
 * a conflict before it asks the copy rule. Some decisions read the disk for dates, link texts or
 * file contents. The order of the tests within a function is part of the rule, since the first one
 * that matches settles the outcome.
 */
#include "engine/SyncDecisions.h"
#include "copyrun/FileConflicts.h"
#include "copyrun/CopyDecision.h"
#include "copyrun/FileCompare.h"
#include "copyrun/FolderPairs.h"
#include "copyrun/ReferenceList.h"
#include "copyrun/RunContext.h"
#include "copyrun/RunStatistics.h"
#include "core/DateValue.h"
#include "filesystem/FileNames.h"
#include "filesystem/FileOps.h"
#include "filesystem/FileTimes.h"
#include "filesystem/FindData.h"
#include "filesystem/PathParts.h"
#include "platform/EntryItself.h"
#include "platform/FileAttributes.h"
#include "profiles/CurrentProfile.h"
#include "profiles/FilterMatch.h"
#include "profiles/FilterRules.h"
#include "profiles/ProfileConflicts.h"
#include "platform/NativeName.h"

#include <sys/stat.h>

namespace {

// Both sides of a reference comparison are cut to twelve characters, so whatever follows them in a
// list item has no influence on the result.
QString first12(const QString& text) { return text.left(12); }

bool isDigitAbove6(QChar c) { return c.isDigit() && c.digitValue() > 6; }

// Type 0 covers both kinds, 1 only files and 2 only folders.
bool kindCovered(quint8 type, bool folder) { return type == 0 || type == (folder ? 2 : 1); }

// Whether the reference item of the key says the file is unchanged since
// the last synchronisation.
bool unchangedSinceLastSync(const ProfileRecord& p, const ReferenceLookup& refs, const QString& key, double modified)
{
    return CheckDateiReferenzliste(p, first12(ReferenceDateText(modified)), first12(refs.Item(key)))
           == ReferenceUnchanged;
}

} // namespace

// ---- the pass ------------------------------------------------------------------

bool SyncPass::TwoWay() const { return CopyModeClass == CopyModeClassTwoWay; }

SyncPass SyncPassOf(const RunStatistics& statistics, const RunContext& run)
{
    return SyncPass{statistics.CopyModeClass, run.SecondPass, !statistics.ReferenceListEmpty};
}

// Type 0 applies in both passes, 1 in the first only and 2 in the second only.
bool SideTypeApplies(quint8 type, const SyncPass& pass)
{
    return type == 0 || (type == 1 && pass.First()) || (type == 2 && pass.SecondPass);
}

// The numbering differs from that of SideTypeApplies: here 2 applies in both passes, 0 in the
// second and 1 in the first.
bool MasterApplies(const ProfileRecord& p, const SyncPass& pass)
{
    const quint8 master = p.MasterFolder;
    return master == 2 || (master == 0 && pass.SecondPass) || (master == 1 && pass.First());
}

// An item with tag 2 was new when it was listed, so its presence in the list does not prove that
// the last synchronisation knew it.
bool ListedAtLastSync(const ReferenceLookup& refs, const QString& key) { return refs.Has(key) && refs.Tag(key) != 2; }

bool ReferencesRecordFiles(const ProfileRecord& p)
{
    return p.DeleteFiles || p.DeleteFolders || p.FileConflictActivated;
}

bool UnchangedSinceLastSync(const ProfileRecord& p, const ReferenceLookup& refs, const QString& key,
                            double modified)
{
    if (!ListedAtLastSync(refs, key))
        return false;
    // Folder keys end in a slash, and for them being listed is enough; a folder's date is not
    // compared here. Callers that care about its contents ask their ChangedBelow as well.
    return key.endsWith(u'/') || unchangedSinceLastSync(p, refs, key, modified);
}

// ---- levels that cannot be walked --------------------------------------------------

bool EmptyRootStopsPair(const SyncPass& pass, bool referencesAvailable, bool rootEmpty, bool listedBelowRoot)
{
    // An empty first root whose entries the list still names looks the same as if everything in it
    // had been deleted. Going on could carry that emptiness over to the other side as deletions,
    // so the pair stops.
    return pass.First() && pass.TwoWay() && referencesAvailable && pass.ReferencesUsed && rootEmpty
           && listedBelowRoot;
}

bool UnlistedLevelStopsPair(const ProfileRecord& p, bool otherSideHoldsEntries)
{
    // A level that could not be listed yields no names, so a delete pass would take everything on
    // the other side for surplus. With the delete pass off or nothing there, nothing can be lost
    // that way.
    return p.DeleteDestData && otherSideHoldsEntries;
}

// Win32 errors 2 and 3 mean file not found and path not found: the level is simply absent, which
// is no error.
bool UnlistedLevelIsError(long error) { return error != 2 && error != 3; }

// ---- filters -------------------------------------------------------------------

bool FolderFiltered(bool sideFlag, const QString& name, const QString& path, const FindData& data, qint32 level,
                    const EntryDates& dates)
{
    if (FolderFilterRules().Count <= 0)
        return false;
    qint32 attributes = qint32(data.Attributes);
    return Check_Filtertext_Ordner(sideFlag, name, path, dates.Created, dates.Modified, data, dates.Accessed, level,
                                   attributes);
}

bool FileFiltered(bool sideFlag, const QString& path, const QString& name, double modified, qint64 size,
                  const FindData& data, qint32 level, const EntryDates& dates)
{
    qint32 attributes = qint32(data.Attributes);
    return CheckFilterDatei(sideFlag, path, name, modified, size, dates.Created, data, dates.Accessed, level,
                            attributes)
           == 1;
}

FilteredTwin FilteredTwinFate(const ProfileRecord& p, bool folder, bool twinExists)
{
    if (!twinExists)
        return FilteredTwin::None;
    // The twin of a filtered entry is deleted only when the profile asks for it and the type
    // covers its kind: with type 1 a file's twin goes, while a folder's is merely treated as
    // filtered.
    if (p.DeleteFilteredDestData && kindCovered(p.DeleteFilteredDestDataType, folder))
        return FilteredTwin::Deleted;
    return FilteredTwin::Filtered;
}

bool PairSubfoldersExcluded(const FolderPairs& pairs, int pair)
{
    // An index outside the list, such as -1 for no pair, excludes nothing.
    return pair >= 0 && pair < pairs.Pairs.size() && pairs.Pairs[pair].NoSubfolders;
}

// ---- folders -------------------------------------------------------------------

bool FolderStructureRuleApplies(const ProfileRecord& p, const SyncPass& pass, const ReferenceLookup& refs,
                                const QString& folderKey)
{
    return p.DeleteFolders && SideTypeApplies(p.DeleteFoldersType, pass) && pass.ReferencesUsed
           && ListedAtLastSync(refs, folderKey);
}

bool FolderMasterRuleApplies(const ProfileRecord& p, const SyncPass& pass)
{
    // Type 0 or 2 puts folders under the master rule; DecideMissingFile uses 0 or 1 for files.
    // Zipped targets are left out.
    return !p.ZipData && p.SyncMasterActivated && (p.SyncMasterType == 0 || p.SyncMasterType == 2)
           && MasterApplies(p, pass);
}

MissingFolderRule DecideMissingFolder(const ProfileRecord& p, const SyncPass& pass, const ReferenceLookup& refs,
                                      const QString& folderKey, bool otherKindThere, const ChangedBelow& changedBelow)
{
    // An entry of the other kind holds the name, so the folder is not really missing, and neither
    // rule may delete it on that ground.
    if (otherKindThere)
        return MissingFolderRule::None;
    // changedBelow is called only once the structure rule applies. A change below the folder keeps
    // it, and because this branch returns either way, the master rule cannot delete it afterwards.
    if (FolderStructureRuleApplies(p, pass, refs, folderKey))
        return changedBelow() ? MissingFolderRule::StructureKept : MissingFolderRule::Structure;
    if (FolderMasterRuleApplies(p, pass))
        return MissingFolderRule::Master;
    return MissingFolderRule::None;
}

bool MakesMissingFolder(const ProfileRecord& p) { return !p.ZipData; }

bool CreatedFolderStays(const ProfileRecord& p, bool childWroteOtherSide)
{
    // With DontCreateEmptyFolders a new folder stays only if something below it wrote to the other
    // side, so the answer is known only after its children were handled.
    return !p.CopyFileWithoutFolderStructure && !(p.DontCreateEmptyFolders && !childWroteOtherSide);
}

bool EntersCounterpartFolder(const FindData& counterpart) { return !(counterpart.Attributes & Win32Attr::ReparsePoint); }

bool StandsForFolder(const ProfileRecord& p, const SyncPass& pass, const FindData& other)
{
    // The counterpart's look-up found a folder or a link to one.
    return TakenForFolder(p, other.Attributes | Win32Attr::Directory, false, pass.TwoWay(), false);
}

bool TakenForFolder(const ProfileRecord& p, quint32 attributes, bool walkedSide, bool twoWay, bool onTheWay)
{
    if (!(attributes & Win32Attr::Directory))
        return false;
    if (!(attributes & Win32Attr::ReparsePoint))
        return true;
    // Filtering links shuts them out on both sides. Otherwise the walked side follows them in any
    // mode, the other side only in a two-way run: a link in a one-way target does not stand for a
    // folder.
    if (p.FilterNTFSjunctionPoints || (!walkedSide && !twoWay))
        return false;
    // A link to a folder already on the way is not taken for a folder, even where links are
    // followed.
    return !onTheWay;
}

AgainstOtherKind DecideAgainstOtherKind(const ProfileRecord& p, bool thisIsFolder, bool otherKindThere,
                                        bool otherFiltered)
{
    // The entry in the way is of the opposite kind, hence !thisIsFolder. If the delete pass
    // removes it, the name becomes free and the normal rules apply; if it is filtered or kept, it
    // goes on blocking.
    if (!otherKindThere || DecideSurplusEntry(p, !thisIsFolder, otherFiltered) == SurplusEntry::Deleted)
        return AgainstOtherKind::Normal;
    if (thisIsFolder)
        return MakesMissingFolder(p) ? AgainstOtherKind::FolderBlocked : AgainstOtherKind::Normal;
    return AgainstOtherKind::FileAgainstFolder;
}

bool OldEntryGivesWay(const SyncPass& pass, bool oldBackupData, bool folderHere, bool folderThere)
{
    return oldBackupData && !pass.TwoWay() && folderHere != folderThere;
}

bool FileAgainstFolderFails(const ProfileRecord& p, const SyncPass& pass, bool ruleCopies)
{
    // In a one-way run the clash is a failure for every copy rule except CopyFileRuleNever, even
    // if the rule would not have copied this file; a two-way run fails only where the rule copies.
    if (pass.TwoWay())
        return ruleCopies;
    return ruleCopies || p.CopyFileRule != CopyFileRuleNever;
}

KindClash DecideKindClash(const ProfileRecord& p, const SyncPass& pass, const ReferenceLookup& refs,
                          const QString& path, const QString& twinPath, bool folderHere, double modified,
                          double twinModified, const ChangedBelow& changedBelow)
{
    // Without references nothing shows which side changed its kind, so neither may win.
    if (!pass.ReferencesUsed)
        return KindClash::Conflict;
    const auto key = [](const QString& entry, bool folder) { return folder ? entry + u'/' : entry; };
    // The last synchronisation saw the other kind there, and not this one.
    const auto kindChanged = [&](const QString& entry, bool folder) {
        // Suppose the last run listed the file "a" and this side now has a folder there: "a" is
        // listed and "a/" is not, so the kind changed here.
        return ListedAtLastSync(refs, key(entry, !folder)) && !ListedAtLastSync(refs, key(entry, folder));
    };
    const auto unchanged = [&](const QString& entry, bool folder, double date) {
        // A folder's own key says nothing about its contents, so changedBelow must also deny any
        // change before the other side may replace it.
        return UnchangedSinceLastSync(p, refs, key(entry, folder), date) && !(folder && changedBelow());
    };
    // One side wins only when it alone changed: its kind is new and the other entry is as the last
    // run left it. If both changed, or neither can be shown to have, the clash stays a conflict.
    if (kindChanged(path, folderHere) && unchanged(twinPath, !folderHere, twinModified))
        return KindClash::ThisSideWins;
    if (kindChanged(twinPath, !folderHere) && unchanged(path, folderHere, modified))
        return KindClash::OtherSideWins;
    return KindClash::Conflict;
}

bool SecondPassEntersFolder(const ProfileRecord& p, const SyncPass& pass, bool otherRootWasEmpty,
                            bool madeByFirstPass)
{
    if (!pass.SecondPass || !IsTwoWayCopyMode(p.CopyMode))
        return true;
    // In a two-way second pass, a folder the first pass made holds only what that pass put there,
    // and if the other root was empty the first pass has already handled everything, so neither is
    // entered again.
    return !otherRootWasEmpty && !madeByFirstPass;
}

bool MovesSource(const ProfileRecord& p, bool throughLink)
{
    // Files reached through a link are never moved away, because they lie outside the tree being
    // walked; zipped sources stay as well.
    return p.DeleteSourceData && !p.ZipData && !throughLink;
}

bool RuleDeletesWalkedEntry(bool throughLink) { return !throughLink; }

bool MovedFolderGoes(const ProfileRecord& p, bool throughLink, bool childTouchedSource, bool childEmpty)
{
    if (throughLink || !p.DeleteSourceData || !p.MoveDataDelFolder)
        return false;
    // A folder that held nothing from the start goes only with MoveDataDelFolderAll; one whose
    // children were moved out goes without it.
    return childTouchedSource || (childEmpty && p.MoveDataDelFolderAll);
}

// ---- files missing on the other side ----------------------------------------------

MissingFileRule DecideMissingFile(const ProfileRecord& p, const SyncPass& pass, const ReferenceLookup& refs,
                                  const QString& path, double modified)
{
    // This test precedes the master and structure rules, so a missing file with such a tag is
    // recognised before either of them could delete it.
    if (p.FileConflictActivated && refs.Tag(path) >= 16)
        return MissingFileRule::TemplateCopy;
    // An active master setting decides alone for files: when it does not cover this file or pass,
    // the answer is None and the structure rule is not tried. Folders are judged the other way
    // round, structure first.
    if (p.SyncMasterActivated) {
        if ((p.SyncMasterType == 0 || p.SyncMasterType == 1) && MasterApplies(p, pass))
            return MissingFileRule::Master;
        return MissingFileRule::None;
    }
    // Missing on the other side counts as deleted there only if the last run listed the file and
    // it has not changed since; a file edited in the meantime is kept.
    if (p.DeleteFiles && SideTypeApplies(p.DeleteFilesType, pass) && pass.ReferencesUsed
        && ListedAtLastSync(refs, path) && unchangedSinceLastSync(p, refs, path, modified))
        return MissingFileRule::Structure;
    return MissingFileRule::None;
}

bool HardLinkKeepsModeAndOwner(const ProfileRecord& p, const QString& source, const QString& fullBackup)
{
    struct stat a {}, b {};
    if (StatItself(source, a) != 0 || StatItself(fullBackup, b) != 0)
        return false;
    // A hard link shares the inode of the full backup's file, so it cannot carry a mode or owner
    // of its own. The mask 07777 takes in the permission bits with setuid, setgid and sticky. If
    // either file cannot be read, the answer is no.
    if ((a.st_mode & 07777) != (b.st_mode & 07777))
        return false;
    // Owner and group matter only when the profile copies both permissions and owner.
    return !(p.CopyPermissions && p.CopyPermissionsAndOwner) || (a.st_uid == b.st_uid && a.st_gid == b.st_gid);
}

bool MayBecomeHardLink(const ProfileRecord& p, qint64 difference, qint64 size, qint64 fullSize,
                       const QString& source, const QString& fullBackup)
{
    return difference == 0 && size == fullSize && HardLinkKeepsModeAndOwner(p, source, fullBackup);
}

MissingFileCopyAnswer DecideMissingFileCopy(const ProfileRecord& p, const QString& sourceRoot, const QString& path,
                                            qint64 size, double modified, quint32 attributes)
{
    MissingFileCopyAnswer answer;
    if (!p.CopyNonExistData) {
        answer.Verdict = MissingFileCopy::NotCopied;
        return answer;
    }
    if (p.BackupDifferential) {
        // The part of the path after the source root is appended to the full backup's folder, so
        // path must begin with sourceRoot. The folder fixed for this run takes precedence over the
        // configured one.
        answer.FullBackupPath = xWithBackslash(p.BackupDifferentialFolderRun.isEmpty() ? p.BackupDifferentialFolder
                                                                                       : p.BackupDifferentialFolderRun)
                                + path.mid(sourceRoot.size());
        const double fullDate = xGetModifiedDateByPath_W(answer.FullBackupPath);
        // Without a usable date there is no file in the full backup to compare with, and the
        // default verdict stands.
        if (fullDate > 0) {
            const qint64 difference = DateValueSeconds(modified) - DateValueSeconds(fullDate);
            const qint64 fullSize = xGetFileSizeByPath_W(answer.FullBackupPath);
            if (!CheckDateiKopieren(p, difference, path, answer.FullBackupPath, size, fullSize)) {
                // The copy rule sees no change here. A file that may not become a hard link, for
                // instance because its mode differs, keeps the default verdict.
                if (!p.BackupDifferentialHardlinks || p.ZipData)
                    answer.Verdict = MissingFileCopy::SameAsFullBackup;
                else if (MayBecomeHardLink(p, difference, size, fullSize, path, answer.FullBackupPath))
                    answer.Verdict = MissingFileCopy::HardLink;
            }
        }
    } else if (p.CopyFilesWithArchivAttr && !(attributes & Win32Attr::Archive)) {
        answer.Verdict = MissingFileCopy::NoArchiveBit;
    }
    return answer;
}

NewFileCopy NewFileCopyKind(const ProfileRecord& p, bool throughLink)
{
    // Method 1 copies nothing new and removes the source instead; behind a link even that is left
    // out, so nothing happens.
    if (p.CopyMethodDtype != 1)
        return NewFileCopy::Copied;
    return throughLink ? NewFileCopy::Nothing : NewFileCopy::SourceDeleted;
}

// ---- files on both sides ---------------------------------------------------------

qint64 DateDifference(double modified, double twinModified)
{
    // Each date is turned into whole seconds before subtracting, so fractions of a second cannot
    // make a difference by themselves. A positive result means that the walked file is newer.
    return DateValueSeconds(modified) - DateValueSeconds(twinModified);
}

QString ConflictDigits(const ProfileRecord& p, const SyncPass& pass, const ReferenceLookup& refs,
                       const FilePair& f, qint64 difference)
{
    QString digits;
    if (difference != 0) {
        // "99" stands for dates that differ with no reference to judge them by, "55" for equal
        // dates. When both files have a reference item, the two check results replace "99", the
        // walked file's digit first.
        digits = QStringLiteral("99");
        // A file the last synchronisation did not list has no reference date
        // to be judged by, and neither has the pair when its twin was not
        // listed (the preview's scan lists what it found new with tag 2).
        if (pass.ReferencesUsed && refs.Tag(f.Path) != 2) {
            const QString item = refs.Item(f.Path);
            const QString twinItem = item.isEmpty() || refs.Tag(f.TwinPath) == 2 ? QString() : refs.Item(f.TwinPath);
            if (!item.isEmpty() && !twinItem.isEmpty()) {
                const quint8 s = CheckDateiReferenzliste(p, first12(ReferenceDateText(f.Modified)), first12(item));
                const quint8 t =
                    CheckDateiReferenzliste(p, first12(ReferenceDateText(f.TwinModified)), first12(twinItem));
                digits = QString::number(s) + QString::number(t);
            }
        }
    } else {
        digits = QStringLiteral("55");
    }
    // Only these values leave room for a closer look. Equal dates with sizes 100 and 120 and
    // CheckSize on go from "55" to "88", a conflict. Without the size check they would end as
    // "00", which is none.
    if (digits == u"00" || digits == u"99" || digits == u"55") {
        if (p.CheckSize && f.Size != f.TwinSize)
            digits = QStringLiteral("88");
        // The contents are read only if the size has not settled the matter, which spares the
        // slowest test.
        if (p.CheckContent && digits != u"88") {
            CompareOutcome outcome = CompareOutcome::Identical;
            Compare2Files(p, f.Path, f.TwinPath, true, true, &outcome);
            // A comparison stopped by the user is no evidence of a difference.
            if (outcome == CompareOutcome::NotIdentical)
                digits = QStringLiteral("89");
        }
    }
    if (digits == u"55")
        digits = QStringLiteral("00");
    return digits;
}

bool DigitsAreConflict(QStringView digits)
{
    if (digits.size() < 2)
        return false;
    const QChar s = digits[0];
    const QChar t = digits[1];
    // A conflict needs one digit 2, or both digits from 7 to 9: "88", "89" and "99" qualify, "90"
    // does not.
    return s == u'2' || t == u'2' || (isDigitAbove6(s) && isDigitAbove6(t));
}

bool NewOnBothSides(const ProfileRecord& p, const SyncPass& pass, const ReferenceLookup& refs, const QString& path,
                    qint64 difference, bool conflictsOn)
{
    if (difference != 0)
        return false;
    // With conflict handling off, a missing reference list already counts as new on both sides,
    // provided the profile deletes files; with it on, the list must be in use and lack the file.
    if (!conflictsOn)
        return p.DeleteFiles && (!pass.ReferencesUsed || !ListedAtLastSync(refs, path));
    return pass.ReferencesUsed && !ListedAtLastSync(refs, path);
}

bool FileCopyCheck(const ProfileRecord& p, const FilePair& f, qint64 difference)
{
    if (CheckDateiKopieren(p, difference, f.Path, f.TwinPath, f.Size, f.TwinSize))
        return true;
    // An entry and its counterpart of which at least one is a link, and
    // whose times the tolerances take for equal, still differ when their
    // link texts (or their kinds) do, which neither time nor size need show.
    if (!f.Link)
        return false;
    // The tolerances change their argument, so they work on a copy here and the caller's
    // difference stays as it was.
    qint64 excused = difference;
    ApplyIgnoreTimeDiff(p, excused);
    if (excused != 0)
        return false; // the copy rule has judged the times
    QByteArray text;
    QByteArray twinText;
    // Only two links with the same text count as equal; a link facing an ordinary file has no
    // matching text and is copied.
    return !(xIsSymbolicLink_W(f.Path, &text) && xIsSymbolicLink_W(f.TwinPath, &twinText) && text == twinText);
}

bool FileOnBothSidesCopies(const ProfileRecord& p, const FilePair& f, qint64 difference, bool oldBackupData)
{
    if (FileCopyCheck(p, f, difference))
        return true;
    if (!oldBackupData)
        return false;
    // For old backup data, any remaining difference is enough, so a target that is newer or has
    // another size is replaced even where the copy rule would leave it.
    ApplyIgnoreTimeDiff(p, difference);
    return difference != 0 || f.Size != f.TwinSize;
}

int ConflictDecisionFromTag(qint32 tag, bool& removeKey)
{
    // Tags 12, 13 and 22 lead to the same decisions as 14, 15 and 21; the difference is that their
    // key is to be removed afterwards.
    removeKey = tag == 12 || tag == 13 || tag == 22;
    switch (tag) {
    case -1: return DecisionNothing;
    case 2: return DecisionConflictWalkedWins;
    case 12:
    case 14: return DecisionConflictCopyTemplate;
    case 13:
    case 15: return DecisionConflictSideTemplate;
    case 21:
    case 22: return DecisionConflictRenameBoth;
    default: return DecisionConflictLeft;
    }
}

bool ResolutionRenamesWalkedFile(quint8 action, int decision)
{
    // This answer comes first because it makes the walked file overwrite the other one, so nothing
    // is renamed whatever the decision says.
    if (action == ConflictAnswerCopyTarget)
        return false; // the walked file replaces the other one
    if (action == ConflictAnswerRenameBoth || decision == DecisionConflictRenameBoth)
        return true;
    return decision == DecisionConflictSideTemplate
           || (action == ConflictAnswerRenameAndMakeCopies && decision != DecisionConflictCopyTemplate);
}

int ConflictCopyTemplate(const SyncPass& pass, int decision)
{
    return decision == DecisionConflictCopyTemplate ? TemplateCopy : pass.First() ? TemplateSource : TemplateDest;
}

ConflictCopyTarget ConflictCopyName(const ProfileRecord& p, const SyncPass& pass, int decision,
                                    const QString& twinPath, const QString& twinName)
{
    ConflictCopyTarget target;
    target.Name = ConflictFileName(p.FileNameTemplate[ConflictCopyTemplate(pass, decision)], twinName);
    // Everything up to the last slash is kept and the new name appended, so "/b/x/r.txt" gives a
    // copy within "/b/x/".
    target.Path = twinPath.left(twinPath.lastIndexOf(u'/') + 1) + target.Name;
    target.Blocked = !p.OverwriteFileCopy && xExistFile_W(target.Path);
    return target;
}

int ResolveFileConflict(const ProfileRecord& p, const SyncPass& pass, int decision, const QString& name,
                        const QString& twinName, bool throughLink)
{
    const quint8 action = p.FileConflictAction;
    // The change is made before the general tests, so that a plain pair under the no-copy answer
    // is left as a conflict.
    if (action == ConflictAnswerNoCopy && decision == DecisionBothPresent)
        decision = DecisionConflictLeft;
    // Decisions below 3 are final, so this and the comparisons of the answers below depend on the
    // numeric order of the constants.
    if (decision < 3)
        return decision;
    // A pair that a resolution already named by a template stays as it is:
    // resolving it again would make one more name of it on every run.
    const bool byTemplate = decision == DecisionConflictCopyTemplate || decision == DecisionConflictSideTemplate
                            || decision == DecisionConflictRenameBoth
                            || (action >= ConflictAnswerMakeCopies && decision == DecisionBothPresent);
    if (byTemplate) {
        // Every template is tried on both names, as the copy may have been named by another
        // template than the one chosen now.
        for (const QString& t : p.FileNameTemplate)
            if (IsConflictFileName(t, name) || IsConflictFileName(t, twinName))
                return DecisionConflictLeft;
    }
    // What the walk reached through a link is only read: nothing is renamed
    // there, and the pair stays as it is for the next run to meet again.
    if (throughLink && pass.SecondPass && ResolutionRenamesWalkedFile(action, decision))
        return DecisionConflictLeft;
    if (action == ConflictAnswerCopySource && pass.First())
        return DecisionConflictSourceWins;
    if (action == ConflictAnswerCopyTarget && pass.SecondPass)
        return DecisionConflictWalkedWins;
    if (action == ConflictAnswerRenameBoth || decision == DecisionConflictRenameBoth)
        return DecisionConflictRenameBoth;
    // Answers below ConflictAnswerMakeCopies make no copies. What reaches this point with one of
    // them, such as "copy source" in the second pass, is left as a conflict or gets no action,
    // unless a template was already decided.
    if (action < ConflictAnswerMakeCopies && decision != DecisionConflictCopyTemplate
        && decision != DecisionConflictSideTemplate)
        return decision == DecisionConflictLeft ? DecisionConflictLeft : DecisionNothing;
    // The answer itself is returned as the decision here, so the numbers of these answers must
    // agree with those of the matching decisions.
    if (decision != DecisionConflictCopyTemplate && decision != DecisionConflictSideTemplate)
        return action;
    return decision;
}

BothFilesAnswer DecideFilesOnBothSides(const ProfileRecord& p, const SyncPass& pass, const ReferenceLookup& refs,
                                       const FilePair& f, bool throughLink, bool oldBackupData)
{
    BothFilesAnswer answer;
    qint64 difference = DateDifference(f.Modified, f.TwinModified);
    if (p.FileConflictActivated) {
        // This changes the difference for the rest of the function: with conflict handling on, the
        // copy rule below judges the excused value, with it off the raw one.
        if (difference != 0)
            ApplyIgnoreTimeDiff(p, difference);
        answer.Digits = ConflictDigits(p, pass, refs, f, difference);
        if (DigitsAreConflict(answer.Digits)) {
            answer.What = BothFilesAnswer::Conflict;
            answer.Decision = ResolveFileConflict(p, pass, DecisionBothPresent, f.Name, f.TwinName, throughLink);
            // The name of the conflict copy is already taken and may not be overwritten, so the
            // pair is passed over like a filtered one.
            if ((answer.Decision == DecisionConflictCopyTemplate || answer.Decision == DecisionConflictSideTemplate)
                && ConflictCopyName(p, pass, answer.Decision, f.TwinPath, f.TwinName).Blocked)
                answer.Decision = DecisionFiltered;
            // A conflict ends the decision here; going on would let the copy rule overwrite one of
            // two changed files.
            return answer;
        }
    }
    if (FileOnBothSidesCopies(p, f, difference, oldBackupData)) {
        answer.What = BothFilesAnswer::Copy;
        return answer;
    }
    qint64 excused = difference;
    if (excused != 0)
        ApplyIgnoreTimeDiff(p, excused);
    // Asked only after the copy rule has declined, so a pair that gets copied is not reported as
    // new on both sides.
    if (NewOnBothSides(p, pass, refs, f.Path, excused, p.FileConflictActivated))
        answer.What = BothFilesAnswer::NewOnBothSides;
    return answer;
}

// ---- the delete pass ---------------------------------------------------------

bool DeletePassCovers(const ProfileRecord& p, bool folder)
{
    return p.DeleteDestData && kindCovered(p.DeleteDestDataType, folder);
}

SurplusEntry DecideSurplusEntry(const ProfileRecord& p, bool folder, bool filtered)
{
    if (!DeletePassCovers(p, folder))
        return SurplusEntry::Kept;
    // Filtered entries within the delete pass's reach get an answer of their own, so the caller
    // can tell them from entries the pass does not cover.
    return filtered ? SurplusEntry::Filtered : SurplusEntry::Deleted;
}

QString SourceNameOfTargetFile(const ProfileRecord& p, const QString& targetName)
{
    static const QString kZip = QStringLiteral(".zip");
    if (!p.ZipDestFile)
        return targetName;
    // The target "a.txt.zip" belongs to the source "a.txt". A bare ".zip", a name without the
    // ending or one in capitals such as "a.ZIP" has no source name, and the result is empty.
    if (targetName.size() <= kZip.size() || !targetName.endsWith(kZip))
        return {};
    return targetName.chopped(kZip.size());
}
