#pragma once
// What keeps the walks of one pass of a folder pair (the copy run's walk and
// the preview's scan) within the pair, whatever the trees hold:
//   - the pair's own folders are never entered on the walked side: the other
//     side's root, the target folder as the profile names it (a backup run's
//     folder may lie below it) and the data-protection folder, where they
//     lie inside the walked tree (a target below its source is a common
//     mistake);
//   - nothing on the other side that is the walked root or holds it, or that
//     is an own folder, is deleted, and the walked root is never taken for
//     the counterpart of one of its own folders;
//   - a link that leads to a folder (entered only with
//     "FilterNTFSjunctionPoints" 0) is not entered when what it leads to is
//     one of the two roots or the pair's own folders, holds one of them, or
//     lies inside the other side's tree (the folders the run makes there
//     included) or an own folder: the walk copies it as the link it is. With
//     the walks' own rule that no folder on the way down from the root is
//     entered again, no walk can come round to where it has been or read
//     what it writes. A link to a folder elsewhere in the walked tree is
//     still entered, whatever order the folder's entries come in.
//   - the program's own folders are never part of a pair. On a side the run
//     writes (the target; the source too in the two-way modes and when the
//     run moves its files) the protection base (the data-protection folder
//     up to its first placeholder, which holds every run's protection
//     folder), the data folder and the trash the run moves into are left
//     out: not listed, written, deleted, moved, backed up or counted, and a
//     folder that holds one is never deleted as a whole. On a side the run
//     only reads, only this run's own protection folder (with the folders
//     above it that the run made for it), the program's temporary folder
//     and the temporary logs beside the profiles are left out; the data
//     folder and earlier protection folders are copied like any folder. A
//     folder that a link leads the walk to is left out where it is one of
//     the program's folders the side leaves out, wherever it lies (on a
//     side written all of them).
// Folders are told apart by device and inode, so links and mounts cannot
// hide them.
#include "filesystem/TreeWalk.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <set>
#include <utility>

struct ProfileRecord;
struct RunContext;
struct WalkState;

class PassBounds {
public:
    // A pass starts: its walked root, the other root and the pair's own
    // folders (paths that do not exist count for nothing).
    // The program's folders (ProgramFoldersOfPair) are own folders as well.
    void Begin(const QString& walkedRoot, const QString& otherRoot, const QStringList& ownFolders,
               const QStringList& programFolders = {});

    // Whether a folder of the walked side is one of the pair's own folders.
    bool IsOwnFolder(const FolderId& id) const { return m_own.count(key(id)) != 0; }
    // Whether any own folder lies inside the walked tree, so that the id of
    // each folder the walk enters matters.
    bool OwnFoldersInside() const { return m_ownInside; }

    // Whether the walked root lies inside the other root.
    bool WalkedInsideOther() const { return m_walkedInsideOther; }
    // Whether an own folder lies inside the other root.
    bool OwnFoldersInsideOther() const { return m_ownInsideOther; }
    // Whether a folder of the other side is the walked root or holds it.
    bool HoldsWalkedRoot(const FolderId& id) const { return m_walkedAndAbove.count(key(id)) != 0; }
    bool IsWalkedRoot(const FolderId& id) const { return id == m_walkedRoot; }

    // Whether a folder of either side is one of the program's folders that
    // the pass leaves out without a line of its own (the pair's line names
    // them), and whether any lies inside the other root.
    bool IsProgramFolder(const FolderId& id) const { return m_program.count(key(id)) != 0; }
    bool ProgramFoldersInsideOther() const { return m_programInsideOther; }
    // Whether a folder of either side holds one of the program's folders
    // that the pass leaves out (the folder itself is not one).
    bool HoldsProgramFolder(const FolderId& id) const
    {
        return m_programAbove.count(key(id)) != 0 && !IsProgramFolder(id);
    }
    // The same by path for a program folder that was not there when the
    // pass began (the trash that the pass's first deletion makes).
    bool IsPendingProgramFolder(const QString& path) const;
    bool HoldsPendingProgramFolder(const QString& path) const;

    // The program's folders the pass leaves out wherever a link leads the
    // walk (FolderIdsLeftOutThroughLinks), and whether a folder is one.
    void LeaveOutThroughLinks(const QVector<FolderId>& folders);
    bool IsLeftOutThroughLink(const FolderId& id) const { return m_throughLinks.count(key(id)) != 0; }
    // Whether a folder the walk meets on its side is not entered: one of
    // the pair's own folders, or one of the program's folders left out
    // behind a link where it is a link or lies behind one (`linked`).
    bool LeavesOutFolder(const FolderId& id, bool linked) const
    {
        return IsOwnFolder(id) || (linked && IsLeftOutThroughLink(id));
    }

    // On a side the run only reads, the temporary logs that runs keep beside
    // the profiles are left out as the temporary folder is: the folder that
    // holds them, and whether an entry of the folder under the descriptor
    // is one.
    void LeaveOutTemporaryLogsIn(const QString& profileFolder);
    bool IsTemporaryLog(int folderFd, const QString& name, quint32 attributes) const;

    // Whether entering the link (a path of the walked side that leads to a
    // folder) would lead the walk back into folders it must not enter again.
    // Asked again for the same link in the pass, it answers as the first
    // time, so that the delete pass and the walk judge a link alike.
    bool LinkLeadsBack(const QString& linkPath);

private:
    using Key = std::pair<dev_t, ino_t>;
    static Key key(const FolderId& id) { return {id.Device, id.Inode}; }

    FolderId m_walkedRoot;
    std::set<Key> m_own;            // the own folders and the other root
    std::set<Key> m_walkedAndAbove; // the walked root and every folder above it
    std::set<Key> m_holding;        // both roots, the own folders and every folder above them
    std::set<Key> m_program;        // the program's folders the pass leaves out
    std::set<Key> m_programAbove;   // every folder above them
    QStringList m_pendingProgram;   // those not there yet, by path
    std::set<Key> m_throughLinks; // the program's folders left out behind a link
    FolderId m_tempLogFolder; // the profile folder, on a side only read
    bool m_tempLogsLeftOut = false;
    QHash<QString, bool> m_links; // what LinkLeadsBack answered
    bool m_ownInside = false;
    bool m_walkedInsideOther = false;
    bool m_ownInsideOther = false;
    bool m_programInsideOther = false;
};

// The bounds of the pass in hand (one pass runs at a time).
PassBounds& CurrentPassBounds();

// What follows is asked of the pair in hand of the state's run: its profile,
// its roots (Run) and its index (Statistics).

// The pair's own folders besides the other root for a pass whose other root
// is the profile's target (none in the reverse pass of a two-way pair): the
// target folder as the pair names it.
QStringList PairOwnFolders(const WalkState& state, bool otherIsTarget);

// The program's own folders that a run of the profile may meet.
enum class ProgramFolderKind {
    ProtectionBase, // the data-protection folder up to its first placeholder
    RunProtection,  // the protection folder this run moves into
    DataFolder,
    Temporaries,    // the data folder's temporary folder
    Trash,          // the trash the run moves into
};
struct ProgramFolder {
    QString Path;
    ProgramFolderKind Kind;
};
// The data-protection folder of the profile up to its first placeholder
// ("~/V4Backup" for "%HOME%/V4Backup/%P%"), whatever the Mode: it keeps
// the protection folders of earlier runs. Empty where the folder begins
// with a placeholder that is no environment variable.
QString ProtectionBase(const ProfileRecord& profile);
// The program's folders that the passes of the pair with the current roots
// leave out, by the rule above: the folders that exist and lie inside one of
// the roots (a written side's folders only inside a written root).
QVector<ProgramFolder> ProgramFoldersOfPair(const WalkState& state);
QStringList ProgramFolderPaths(const QVector<ProgramFolder>& folders);
// The program's folders that a walk of the side leaves out where a link
// leads it to them, wherever they lie: on a side the run writes all of them,
// on a side it only reads this run's protection folder and the temporary
// folder.
QVector<FolderId> FolderIdsLeftOutThroughLinks(const WalkState& state, bool writtenSide);
// Whether the run of the profile writes its source (the two-way modes, a move).
bool RunWritesSource(const ProfileRecord& profile);
// What a pass that has begun leaves out on its walked side besides its own
// and the program's folders inside the roots: with "FilterNTFSjunctionPoints"
// 0 the program's folders wherever a link leads the walk
// (FolderIdsLeftOutThroughLinks), and on a side the run only reads the
// temporary logs beside the profiles. The run's walk and the preview's scan
// both begin their passes with it, on the bounds of their state.
void LeaveOutOnWalkedSide(WalkState& state, bool writtenSide);

// The folder this profile protects into: "Folder" with the profile's name,
// the environment and every placeholder that names the same folder at each
// run expanded, cut before the first placeholder of the moment (which names
// another folder at the next run). Empty where that is no absolute path.
QString ProtectionFolderOfProfile(const ProfileRecord& profile);
// The error line that refuses the pair with the current roots, where the run
// keeps what it replaces in a protection folder and a root it writes (the
// target; the source too in the two-way modes and when the run moves its
// files) is the protection base, or is or lies inside the folder this profile
// protects into: every run would move what it protects into the tree it
// works on. A root the run only reads is never refused (the run's own
// protection folder is left out of it), nor one that lies beside the
// protection folder in the base. Empty otherwise.
QString ProtectionBaseRefusesPair(const WalkState& state);
// The line that names the program's folders the pair leaves out and why
// (never a root of the pair, as the run context names them); empty when none
// of them is there.
QString ProgramFoldersLine(const RunContext& run, const QVector<ProgramFolder>& folders);

// Whether the folder under the path is, or holds, one of the program's
// folders that no run deletes or moves away (the protection base and this
// run's protection folder, the data folder, the trash); a link is neither.
bool HoldsProgramFolderOfRun(const WalkState& state, const QString& folderPath);

// The id of the folder under the path, links followed; false when there is
// none.
bool FolderIdOfPath(const QString& path, FolderId& id);

// The error line of a folder left out because another folder than the one
// listed (`listed`) now stands in its place (`now`).
QString OtherFolderThanListedLine(const QString& folder, const FolderId& now, const FolderId& listed);
// Where the pair's read-ahead found that another folder was moved into the
// place of the one its listing of the folder above saw (TreePrefetch.h): the
// error line for the folder found there now (`now`), which is none of the
// pair's; empty otherwise.
QString FolderMovedInLine(const QString& folder, const FolderId& now);
// The same for a folder about to be deleted as surplus, the entry `name` of
// the folder open as dirFd whose listing saw it as `listed`: opened now
// without following a link, it must be the folder listed, and the one the
// read-ahead listed. Empty when it is (or is gone).
QString SurplusFolderMovedInLine(int dirFd, const QByteArray& name, const QString& folder, const FolderId& listed);
