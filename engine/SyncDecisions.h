#pragma once
// The rules of the compare-and-act walk as decisions that act on nothing.
// Each function takes what an entry is on each side (as the folder listing
// or a report node recorded it), the pass, the profile and the reference
// list of the last synchronisation, and answers what is to happen to the
// entry and to its counterpart. The copy run's walk (SyncWalk, SyncRules,
// the delete pass) acts on these answers; the copy preview turns the same
// answers into report codes, reasons and counts, so the preview shows what
// the run then does. Dialogs, log lines, report nodes, statistics and all
// file work stay with the callers.
//
// The answers never write anything. A few read what the decision rests on
// and the listing does not hold: the content comparison of two files where
// the profile compares contents, the texts of two links whose times agree,
// the full backup's file of a differential backup, and whether the name a
// conflict copy would get is taken. Nothing else touches the disk, and no
// answer allocates beyond the strings it returns.
//
// "This side" is the side the pass walks (the profile's source in the
// one-way modes and the first pass, its target in the second pass of the
// two-way modes), "the twin" the entry of the same exact name on the other
// side.
#include <QString>
#include <QtGlobal>

#include <functional>

struct FindData;
struct FolderPairs;
struct ProfileRecord;
struct RunContext;
struct RunStatistics;

// The working decision of one entry.
enum EntryDecision : int {
    DecisionFolderBoth = 0,
    DecisionConflictSourceWins = 1,
    DecisionConflictWalkedWins = 2,   // second pass: the walked file replaces the other
    DecisionConflictCopyTemplate = 3,
    DecisionConflictSideTemplate = 4, // also the value after filtering, and a first-pass copy met again
    DecisionCreated = 5,
    DecisionFiltered = 6,
    DecisionOverwritten = 7,
    DecisionBothPresent = 8,
    DecisionDeleted = 9,
    DecisionConflictLeft = 10,
    DecisionNothing = 11,
    DecisionConflictRenameBoth = 22,
};

// ---- the pass ------------------------------------------------------------------

// The pass a decision is made in.
struct SyncPass {
    int CopyModeClass = 0;       // CopyModeClassValue (copyrun/RunContext.h): one-way, two-way, backup
    bool SecondPass = false;     // the reverse pass of a two-way pair
    bool ReferencesUsed = false; // the reference list of the last synchronisation holds entries

    bool First() const { return !SecondPass; }
    bool TwoWay() const;
    // The reverse pass of a two-way pair: copies go from the profile's
    // target to its source.
    bool Reverse() const { return SecondPass && TwoWay(); }
};

// The pass of a run: the run context's SecondPass and the statistics'
// CopyModeClass and ReferenceListEmpty, of the state a walk is handed (the
// run's or the preview processing's). The preview's scan fills the same from
// its own state.
SyncPass SyncPassOf(const RunStatistics& statistics, const RunContext& run);

// Whether a rule's side type (0 both passes, 1 the first pass only, 2 the
// second pass only) applies in this pass.
bool SideTypeApplies(quint8 type, const SyncPass& pass);
// Whether the master rule ([SyncMaster] "MasterFolder": 0 the source is the
// master, 1 the target, 2 both) makes this side lose what the other side
// lacks in this pass.
bool MasterApplies(const ProfileRecord& p, const SyncPass& pass);

// ---- the reference list --------------------------------------------------------

// The reference list as the decisions read it. The copy run's list
// (SyncReferences over the run's ReferenceTable) and the preview's
// CStringCollection (SyncReferences over it) both answer through this.
// Keys are exact full paths with "/", a folder's ending with "/"; items are
// date texts (ReferenceDateText). A missing key reads as tag -1 and an empty
// item.
class ReferenceLookup {
public:
    virtual bool Has(const QString& key) const = 0;
    virtual qint32 Tag(const QString& key) const = 0;
    virtual QString Item(const QString& key) const = 0;

protected:
    ~ReferenceLookup() = default;
};

// Whether the key was listed at the last synchronisation: present with a
// tag other than 2. Tag 2 is what the preview's scan gives an entry found
// now that the list did not hold, and what the run's conflict dialog leaves
// on a pair whose "copy the target file" choice the second pass carries out;
// neither is an entry the last synchronisation saw.
bool ListedAtLastSync(const ReferenceLookup& refs, const QString& key);

// Whether an entry is as the last synchronisation left it: listed as the
// same kind (a folder's key ends with "/"), a file with the time the list
// holds. An entry the list does not know is new, so changed.
// The file's time is judged by the profile's time tolerances.
bool UnchangedSinceLastSync(const ProfileRecord& p, const ReferenceLookup& refs, const QString& key,
                            double modified);

// Whether the reference list records files: for the file rules, the file
// conflicts, and the folder rule, which deletes a folder only where every
// file below it is as the list holds it.
bool ReferencesRecordFiles(const ProfileRecord& p);

// ---- levels that cannot be walked --------------------------------------------------

// A two-way pair whose root (of either side) holds nothing while the
// reference list remembers entries below it is taken for an unreachable
// drive, since an unmounted drive looks like an empty folder: the pair
// stops before anything is done (first pass only; the second would meet the
// same).
bool EmptyRootStopsPair(const SyncPass& pass, bool referencesAvailable, bool rootEmpty, bool listedBelowRoot);
// A walked folder that cannot be listed: where the delete pass runs and the
// other side's folder holds entries, every one of them would look surplus,
// so the pair stops (an error, and nothing more happens in the pair);
// otherwise the level is passed by, and that is an error of the walked side
// unless the folder is simply not there (any system error but 2 and 3).
// Nothing on the other side is deleted because of it either way.
bool UnlistedLevelStopsPair(const ProfileRecord& p, bool otherSideHoldsEntries);
bool UnlistedLevelIsError(long error);

// ---- filters -------------------------------------------------------------------

// An entry's dates as date values, where the caller holds them so (the
// preview's nodes); a 0 takes that date from the entry's record.
struct EntryDates {
    double Created = 0;
    double Modified = 0; // folders; a file's comes with its own argument
    double Accessed = 0;
};
// The folder filter for an entry of the walked side (sideFlag: true for the
// profile's source side); false without folder filter rules.
bool FolderFiltered(bool sideFlag, const QString& name, const QString& path, const FindData& data, qint32 level,
                    const EntryDates& dates = {});
// The file filter (the archive rule first, then the file rules of the side).
bool FileFiltered(bool sideFlag, const QString& path, const QString& name, double modified, qint64 size,
                  const FindData& data, qint32 level, const EntryDates& dates = {});

// What becomes of the twin of a filtered entry.
enum class FilteredTwin : quint8 {
    None,     // there is no twin
    Filtered, // the twin is left and counted as filtered on its side
    Deleted,  // "DeleteFilteredDestData" with a type that covers the entry's kind
};
FilteredTwin FilteredTwinFate(const ProfileRecord& p, bool folder, bool twinExists);

// Whether the folder pair of that index leaves its sub-folders out: the walk
// passes them by without a node or a count. An index outside the list
// leaves nothing out.
bool PairSubfoldersExcluded(const FolderPairs& pairs, int pair);

// ---- folders -------------------------------------------------------------------

// Which rule deletes a folder of this side that the other side lacks.
enum class MissingFolderRule : quint8 {
    None,      // nothing deletes it: the folder is made on the other side
    Structure, // the other side deleted it since the last synchronisation
    Master,    // the master side lacks it
    // The other side deleted it, but something below it changed or came
    // here since: a structure conflict. The folder stays as it is, and is
    // not made on the other side either.
    StructureKept,
};
// Whether anything below a folder of this side changed since the last
// synchronisation (UnchangedSinceLastSync of each entry below); asked only
// where the structure rule would delete the folder.
using ChangedBelow = std::function<bool()>;
// folderKey: the folder's path with "/" at its end. otherKindThere: an
// entry of that name stands on the other side that is no counterpart of the
// folder (a file, or a link that does not stand for it); the structure rule
// then does not apply, and neither deletes anything (the run finds the entry
// there and goes on with the folder). The structure rule comes first, as in
// the run: with both rules on, a folder the other side deleted goes by the
// structure rule in every pass its type allows.
MissingFolderRule DecideMissingFolder(const ProfileRecord& p, const SyncPass& pass, const ReferenceLookup& refs,
                                      const QString& folderKey, bool otherKindThere, const ChangedBelow& changedBelow);
// The rules one by one, for the run, which applies them at two steps.
bool FolderStructureRuleApplies(const ProfileRecord& p, const SyncPass& pass, const ReferenceLookup& refs,
                                const QString& folderKey);
bool FolderMasterRuleApplies(const ProfileRecord& p, const SyncPass& pass);

// Whether the walk makes a missing folder on the other side (every mode but
// the ZIP backup, which lists the folder for its archive instead). The
// folder is made whatever "CopyNonExistData" says; "DontCreateEmptyFolders"
// takes it away again when nothing came into it (CreatedFolderStays).
bool MakesMissingFolder(const ProfileRecord& p);
// After the descent into a folder made on the other side: whether it stays.
// childWroteOtherSide: anything was done or tried on the other side at or
// below the folder (a file copied, a hard link made, a failure).
bool CreatedFolderStays(const ProfileRecord& p, bool childWroteOtherSide);

// Whether a folder on both sides is walked into on the other side: a link
// there that stands for the folder is never entered.
bool EntersCounterpartFolder(const FindData& counterpart);
// Whether the other side's entry that a folder of this side found stands for
// that folder: a folder does; a link to one only in the two-way modes with
// "FilterNTFSjunctionPoints" 0, whose own pass walks it.
bool StandsForFolder(const ProfileRecord& p, const SyncPass& pass, const FindData& other);
// The rule behind both, for any listing of either side: whether an entry
// with these attributes is taken for a folder. A folder is; a link to one
// only with "FilterNTFSjunctionPoints" 0, on the walked side or in the
// two-way modes (where the other side is walked by its own pass), and not
// when the folder it leads to is already on the way down from the root
// (onTheWay), which would be a loop.
bool TakenForFolder(const ProfileRecord& p, quint32 attributes, bool walkedSide, bool twoWay, bool onTheWay);

// An entry of this side where the other side holds an entry of the other
// kind under the same name (a folder here and a file or a link there that
// does not stand for it, or a file here and a folder there).
enum class AgainstOtherKind : quint8 {
    Normal,            // nothing of the other kind stands there: the rules go on as usual
    FolderBlocked,     // the folder cannot be made there: an error of this side, the other side's
                       // node shows the failed folder, nothing below is walked, nothing is deleted
    FileAgainstFolder, // the file is compared with the folder's own record as its counterpart
                       // (DecideFilesOnBothSides); a copy then fails on the folder
};
// otherFiltered: the other side's filter matches the other entry (asked
// where the delete pass covers its kind). The delete pass runs first in its
// modes and removes the other entry where it deletes that kind, so the
// rules then go on as usual; a ZIP backup makes no folders, so a folder
// there is no obstacle.
AgainstOtherKind DecideAgainstOtherKind(const ProfileRecord& p, bool thisIsFolder, bool otherKindThere,
                                        bool otherFiltered);
// In a backup folder that took over an old generation's data
// (oldBackupData), whether the entry there under the name of an entry of
// this side goes first, as the generation would have gone (through the data
// protection), so that this side's entry takes its place: one of the other
// kind (a real folder where this side has a file or a link, a file or a link
// where it has a folder), in a one-way pass. The run's walk, the preview's
// plan and its processing ask this.
bool OldEntryGivesWay(const SyncPass& pass, bool oldBackupData, bool folderHere, bool folderThere);
// A file (or link) against a folder of its name on the other side, where
// the file would replace the folder: a one-way copy leaves the folder as it
// is and reports the clash, whatever the dates say, unless its rule never
// overwrites; a two-way pass goes by the copy rule alone (ruleCopies).
bool FileAgainstFolderFails(const ProfileRecord& p, const SyncPass& pass, bool ruleCopies);

// A two-way pair where one side holds a folder and the other a file or a
// link of the same name (an entry whose kind changed on one side).
enum class KindClash : quint8 {
    ThisSideWins,  // this side's entry changed its kind since the last synchronisation and the
                   // other's (with all below it) did not change: this side's entry replaces it
    OtherSideWins, // the same the other way round: the other side's pass carries it out
    Conflict,      // both changed, or nothing to tell by: both stay as they are
};
// path, twinPath: the two entries' paths (no "/" at the end); folderHere:
// this side's entry is the folder; modified, twinModified: the dates of the
// two (a folder's is not read). changedBelow: whether anything below the
// folder changed since the last synchronisation, asked only where the
// folder's side would lose it.
KindClash DecideKindClash(const ProfileRecord& p, const SyncPass& pass, const ReferenceLookup& refs,
                          const QString& path, const QString& twinPath, bool folderHere, double modified,
                          double twinModified, const ChangedBelow& changedBelow);

// Whether the second pass of a two-way pair walks a folder found on both
// sides: not where the first pass found the other root empty or made the
// folder itself, since it copied everything there already.
bool SecondPassEntersFolder(const ProfileRecord& p, const SyncPass& pass, bool otherRootWasEmpty,
                            bool madeByFirstPass);

// A moving run ("DeleteSourceData"): whether a source whose copy succeeded
// goes with the copy (never what was reached through a folder link, which is
// only read; nor in a ZIP backup, whose archive takes its files away itself
// once it has stored them; the run still confirms the file is gone before it
// counts it), and whether
// a source folder goes after its descent ("MoveDataDelFolder": once
// something of it was moved; with "MoveDataDelFolderAll" also an empty one
// that nothing touched).
bool MovesSource(const ProfileRecord& p, bool throughLink);

// Whether the walked entry that a rule deletes because the other side lacks
// it (the structure or the master rule) goes: not what was reached through a
// folder link, which is only read; it stays, with its reference entry, for
// the next run to meet again.
bool RuleDeletesWalkedEntry(bool throughLink);
bool MovedFolderGoes(const ProfileRecord& p, bool throughLink, bool childTouchedSource, bool childEmpty);

// ---- files missing on the other side ----------------------------------------------

enum class MissingFileRule : quint8 {
    None,         // no rule: the copy gates decide (DecideMissingFileCopy)
    TemplateCopy, // a copy the first pass made under a template name: passed by, its key removed
    Master,       // deleted on this side: the master side lacks it
    Structure,    // deleted on this side: unchanged since the last synchronisation, the other side deleted it
};
// path, modified: the walked file's full path and date value.
MissingFileRule DecideMissingFile(const ProfileRecord& p, const SyncPass& pass, const ReferenceLookup& refs,
                                  const QString& path, double modified);

// The copy gates of a file the other side lacks that no rule deletes.
enum class MissingFileCopy : quint8 {
    Copy,             // copied to the other side
    NotCopied,        // "CopyNonExistData" 0
    SameAsFullBackup, // differential backup: the full backup holds it unchanged
    HardLink,         // the same, with "BackupDifferentialHardlinks" and the full backup's size and time:
                      // a hard link to the full backup's file (another size or time is a copy)
    NoArchiveBit,     // "CopyFilesWithArchivAttr" and the archive attribute is not set
};
struct MissingFileCopyAnswer {
    MissingFileCopy Verdict = MissingFileCopy::Copy;
    QString FullBackupPath; // the full backup's file, where the differential gate looked at it
};
// Whether a hard link to the full backup's file would carry the source's
// mode bits, and its owner and group where the profile copies them.
bool HardLinkKeepsModeAndOwner(const ProfileRecord& p, const QString& source, const QString& fullBackup);
// Whether a file that the copy rule finds unchanged against the full
// backup's file may become a hard link to it. A hard link stands for the
// full backup's file itself: only a file of its very size, without a time
// difference and of its mode (and owner, where the profile copies owners)
// may become one; any other is copied, so that a restore gives back what the
// source was. difference: the seconds between the two times as the caller
// counts them.
bool MayBecomeHardLink(const ProfileRecord& p, qint64 difference, qint64 size, qint64 fullSize,
                       const QString& source, const QString& fullBackup);
// sourceRoot: the root of this side's folder pair (the full backup's file
// lies at the same place below the differential folder). Reads the full
// backup's file's date and size when the gate is on.
MissingFileCopyAnswer DecideMissingFileCopy(const ProfileRecord& p, const QString& sourceRoot, const QString& path,
                                            qint64 size, double modified, quint32 attributes);

// What a copy of a file the other side lacks does to the walked file.
enum class NewFileCopy : quint8 {
    Copied,          // a copy appears on the other side
    SourceDeleted,   // copy method 4 set to delete the source ("CopyMethodDtype" 1): the file is deleted here
    Nothing,         // the same method on a file reached through a folder link, which is only read
};
NewFileCopy NewFileCopyKind(const ProfileRecord& p, bool throughLink);

// ---- files on both sides ---------------------------------------------------------

// A file on both sides as the listings saw it.
struct FilePair {
    const QString& Path;     // this side's file
    const QString& TwinPath; // the twin
    const QString& Name;
    const QString& TwinName;
    qint64 Size = 0;
    qint64 TwinSize = 0;
    double Modified = 0;     // date values
    double TwinModified = 0;
    bool Link = false;       // either is a symbolic link (compared by their texts)
};

// The date difference in whole seconds, this side minus the twin.
qint64 DateDifference(double modified, double twinModified);

// The two state digits of a file conflict, this side's first ("00", "07",
// "70", "77", "02" ... "22", "55" equal dates, "88" sizes differ, "89"
// contents differ, "99" no reference dates). difference: the date difference
// with the time tolerances already applied (ApplyIgnoreTimeDiff). Compares
// the contents with "CheckContent" where the dates and sizes leave the pair
// undecided; equal dates read as "00" at the end.
QString ConflictDigits(const ProfileRecord& p, const SyncPass& pass, const ReferenceLookup& refs,
                       const FilePair& f, qint64 difference);
// Whether the digits make a conflict: a digit 2, or both digits above 6.
bool DigitsAreConflict(QStringView digits);

// Whether the pair is the same file that appeared on both sides since the
// last synchronisation (the preview's code 26; the run does nothing with
// it). conflictsOn: [FileConflict] "Activated"; a pair that is a conflict
// never is. difference: the date difference with the tolerances applied.
// Conflicts off: with [StructureConflict] "DeleteFiles", equal dates and no
// reference list or this file not listed. Conflicts on: equal-dated files
// that are no conflict, this file not listed in a reference list with
// entries.
bool NewOnBothSides(const ProfileRecord& p, const SyncPass& pass, const ReferenceLookup& refs, const QString& path,
                    qint64 difference, bool conflictsOn);

// The copy check of a file on both sides that is no conflict: the copy rule
// and its second rule (CheckDateiKopieren, which may compare contents) with
// the difference as given, and two links whose times agree but whose texts
// differ. The run hands the difference with the tolerances applied where
// the conflict test ran, else as read.
bool FileCopyCheck(const ProfileRecord& p, const FilePair& f, qint64 difference);

// Whether the file replaces its twin, for a file on both sides that is no
// conflict: FileCopyCheck, and in a backup folder that took over an old
// generation's data (oldBackupData) a twin of another time (with the time
// tolerances) or size too, newer or older: that copy is another version of
// the file, and the backup holds the source's, as a new folder would. The
// run's walk, the preview's plan and its processing of a copy planned over
// such an old copy ask this.
bool FileOnBothSidesCopies(const ProfileRecord& p, const FilePair& f, qint64 difference, bool oldBackupData);

// What the walked pass makes of a file conflict: the decision the run works
// with (EntryDecision).
//   DecisionConflictLeft        left as it is (action 0; a pair a template
//                               named already; a rename through a link)
//   DecisionConflictSourceWins  action 1, first pass: this side's file replaces the twin
//   DecisionConflictWalkedWins  action 2, second pass: the walked file (the
//                               profile's target) replaces the twin
//   DecisionNothing             the pass that does not carry the action out
//   DecisionConflictCopyTemplate, DecisionConflictSideTemplate
//                               actions 3 and 4: a copy under a template name
//   DecisionConflictRenameBoth  action 5: both files renamed by their templates
// decision: DecisionBothPresent, or what the first pass's dialog chose (1,
// 3, 4, 11, 10, 22), or in the second pass what the first pass left in the
// tags (ConflictDecisionFromTag). throughLink: the walked file was reached
// through a folder link the walk entered, where nothing is renamed.
int ResolveFileConflict(const ProfileRecord& p, const SyncPass& pass, int decision, const QString& name,
                        const QString& twinName, bool throughLink);
// The decision the second pass reads from the walked file's tag under
// conflict action 0; removeKey: the tag's message is used up (12, 13, 22).
int ConflictDecisionFromTag(qint32 tag, bool& removeKey);
// Whether a resolution renames the walked file in the second pass.
bool ResolutionRenamesWalkedFile(quint8 action, int decision);
// The template a conflict copy is named by: the copy template for decision
// 3, else this side's template (TemplateSource in the first pass,
// TemplateDest in the second).
int ConflictCopyTemplate(const SyncPass& pass, int decision);
// The path and name of the conflict copy of decision 3 or 4 beside the twin.
// blocked: the name is taken and "OverwriteFileCopy" is off; the run then
// leaves the pair alone (DecisionFiltered).
struct ConflictCopyTarget {
    QString Path;
    QString Name;
    bool Blocked = false;
};
ConflictCopyTarget ConflictCopyName(const ProfileRecord& p, const SyncPass& pass, int decision,
                                    const QString& twinPath, const QString& twinName);

// The whole decision for a file on both sides, which the run's walk and the
// preview's plan both ask. Where it is a file conflict, the preview takes
// Decision as it is; the walk settles the conflict by its own step, which
// may ask the user and leaves its tags in the reference list.
struct BothFilesAnswer {
    enum Kind : quint8 {
        Equal,          // nothing to do
        Copy,           // this side's file replaces the twin
        NewOnBothSides, // nothing to do: the same file came on both sides
        Conflict,       // a file conflict; Decision says what becomes of it
    };
    Kind What = Equal;
    QString Digits;     // the conflict digits where the conflict test ran
    int Decision = 0;   // Conflict: ResolveFileConflict's answer for DecisionBothPresent,
                        // DecisionFiltered where the conflict copy's name is taken
};
// oldBackupData: the pair's backup folder took over an old generation's
// data (FileOnBothSidesCopies).
BothFilesAnswer DecideFilesOnBothSides(const ProfileRecord& p, const SyncPass& pass, const ReferenceLookup& refs,
                                       const FilePair& f, bool throughLink, bool oldBackupData = false);

// ---- the delete pass ---------------------------------------------------------

// What the delete pass (one-way and backup modes, "DeleteDestData" on) does
// with an entry of the other side that has no counterpart on this side.
enum class SurplusEntry : quint8 {
    Kept,     // "DeleteDestData" off, or a type that does not cover the entry's kind: no node, no count
    Filtered, // counted as filtered on the other side
    Deleted,
};
// filtered: the other side's filter matches the entry; asked only where a
// deletion is possible (DeletePassCovers).
bool DeletePassCovers(const ProfileRecord& p, bool folder);
SurplusEntry DecideSurplusEntry(const ProfileRecord& p, bool folder, bool filtered);

// The name of the source file a target file stands for: its own name, or,
// where each file is written into a ZIP archive of its own ("ZipDestFile"),
// the name without the ".zip" it must end in exactly. Empty for a target
// file that is the user's own ("x.ZIP", "notes.txt" beside the archives):
// the preview gives it no node and the delete pass never deletes it.
QString SourceNameOfTargetFile(const ProfileRecord& p, const QString& targetName);
