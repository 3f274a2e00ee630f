#pragma once
// The rules that turn the two passes of the compare-and-act walk into a
// synchronisation: structure conflicts (an entry deleted on one side since
// the last synchronisation is deleted on the other side too), the master
// side, file conflicts resolved by the profile's conflict action or by the
// conflict dialog, name templates for conflicting copies, and the
// bookkeeping of the reference list after each entry.
//
// All of them rest on the run's reference list: the state of every file and
// folder after the last synchronisation, keyed by the exact full path (a
// folder's key ends with "/"), a file's item being the decimal text of its
// modification date. The first pass leaves messages for the second pass in
// the tags of its entries (the dialog is shown in the first pass only, the
// second pass carries out what was chosen). None of the operations here ever
// raises for a missing key: a missing key reads as tag -1 and an empty item,
// and changing the tag of a missing key does nothing.
#include "engine/SyncDecisions.h"
#include "filesystem/FindData.h"

#include <QString>
#include <QtGlobal>

class CStringCollection;
class ReferenceTable;
class frmKV;
struct WalkState;

// One entry of a walk level as the rules see it. Source and target are the
// walked side and its counterpart.
struct SyncEntry {
    QString Name;               // the walked entry's name
    QString SourcePath;
    QString TargetPath;         // a rename template may change it
    QString TargetName;
    QString OriginalTargetPath; // the counterpart before a template changed the path
    QString OriginalTargetName;
    FindData Source;
    FindData Target;
    int Decision = 0;           // EntryDecision (SyncDecisions.h)
    qint64 Size = 0;
    qint64 TargetSize = 0;
    double SourceDate = 0;
    double TargetDate = 0;
    qint64 Difference = 0;      // seconds, source minus target
    QString ConflictState;      // two digits, the source's first
    bool ThroughLink = false;   // reached through a folder link the walk entered: only read
};

// The reference list as the rules use it: the run's compact table when
// there is one, else a list; every operation is a no-op (or reads
// "missing") without either.
class SyncReferences final : public ReferenceLookup {
public:
    SyncReferences(CStringCollection* list, ReferenceTable* table) : m_list(list), m_table(table) {}
    bool Available() const { return m_table != nullptr || m_list != nullptr; }
    bool Has(const QString& key) const override;
    qint32 Tag(const QString& key) const override;    // -1 when missing
    QString Item(const QString& key) const override;  // empty when missing
    void SetTag(const QString& key, qint32 tag);
    // A file with its date, a folder (key ending with "/") without; false
    // when the key exists.
    bool AddFile(const QString& key, double date, qint32 tag);
    bool AddFolder(const QString& key, qint32 tag);
    void Upsert(const QString& key, double date); // date set, tag 0
    void Remove(const QString& key);
    // Whether any entry lies below the root (the root's own entry aside).
    bool HasEntriesBelow(const QString& root) const;

private:
    CStringCollection* m_list;
    ReferenceTable* m_table;
};

// The date text a reference item holds.
QString ReferenceItemOf(double dateValue);

// Folder missing on the other side: whether the structure rule (the other
// side deleted the folder since the last synchronisation) or the master rule
// deletes the walked folder. The structure rule also logs the conflict.
bool FolderStructureRuleDeletes(const WalkState& state, const SyncReferences& refs, const QString& sourcePath);
bool FolderMasterRuleDeletes(const WalkState& state);

// Whether anything below the folder (its path with "/") changed since the
// last synchronisation, read from the disk: an entry the list does not know,
// a file with another time, or a folder that cannot be read. With keep, the
// whole tree below is read and every entry the list holds keeps its place in
// it (the folder's own key too), so that the next run judges the folder as
// this one did.
bool ChangedBelowOnDisk(WalkState& state, SyncReferences& refs, const QString& folderKey, bool keep);

// Folder bookkeeping after a folder entry.
void FolderBookkeeping(WalkState& state, SyncReferences& refs, const SyncEntry& entry);

// A pair whose replacement failed: the list keeps its state as it was, also
// where the other pass then meets the pair as it stands, so that the next
// run judges it as this one did (and tries the copy again).
void KeepFailedReplacement(SyncReferences& refs, const SyncEntry& e);

// What the rules decide for a file missing on the other side
// (DecideMissingFile), with the reference list's bookkeeping of a template
// copy passed over and the log line of a structure conflict.
MissingFileRule MissingFileRules(WalkState& state, SyncReferences& refs, SyncEntry& entry);

// The file-conflict step for a file present on both sides (decision 8); it
// may change the decision, the target path and name, and lastRenamedName.
// A walked file reached through a folder link is never renamed: a resolution
// that would rename it leaves the conflict as it is.
void FileConflictStep(frmKV& form, SyncReferences& refs, SyncEntry& entry, QString& lastRenamedName);

// After the copy attempt of decision 4 in the second pass: the walked file is
// renamed by the target template, its counterpart by the source template, and
// the two files under the source template are recorded in the reference list.
void SecondPassRename(WalkState& state, SyncReferences& refs, const SyncEntry& entry);

// File bookkeeping after every file entry that was not filtered.
void FileBookkeeping(WalkState& state, SyncReferences& refs, const SyncEntry& entry);
