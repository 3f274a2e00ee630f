#pragma once
// The compare-and-act walk of a copy run: one call handles one folder level
// of the folder pair being walked. It reads the level, compares every entry
// with its counterpart on the other side and acts at once (copies,
// overwrites, creates, deletes, filters, carries attributes and folder dates
// over), keeps the profile's reference list up to date, adds report nodes
// and statistics, and calls itself for each sub-folder it descends into. The
// folder-pair pass calls it once per pair in the one-way copy modes 0, 1, 2
// and 5, and twice in the two-way modes 3 and 4 (the second time with the
// two roots exchanged and SecondPass set).
//
// Entries are matched by their exact name: two names that differ only in
// case are two files.
//
// A symbolic link is an entry of its own, whether it leads to a file, to a
// folder or nowhere: it is compared by its text and its own times and copied
// as the link, never followed. Only with "FilterNTFSjunctionPoints" 0 is a
// link of the walked side that leads to a folder walked as that folder (and
// then only when the folder is not already on the way down from the root,
// nor one that the pass's bounds keep it out of, WalkBounds.h: such a link is
// copied as the link, with a line).
// Inside such a link the walked side is only read: its files are copied as
// everywhere else, but nothing reached through the link is deleted, moved
// away, renamed, backed up or given new attributes (a moving run keeps those
// sources, the method that deletes the source leaves them, a ZIP backup
// archives them and keeps them), and a deletion since the last
// synchronisation that would go through the link is neither done nor
// recorded, so the next run meets it again; so is a file conflict whose
// resolution would rename the file there ("rename both", the copies under
// both names): both versions stay as they are.
//
// On the other side a link is never entered, so nothing is written or
// deleted through it, and the delete pass removes a surplus link as the link
// itself. A link there that leads to a folder stands for the walked folder
// only in the two-way modes with "FilterNTFSjunctionPoints" 0, where the
// pass that walks its side enters it. Otherwise a link, like a file, stands
// where the folder belongs and is no counterpart of it: the delete pass
// removes it (a mirror then makes the folder and fills it), and a run that
// does not delete it reports on every run that the folder cannot be made.
//
// Nothing is ever deleted because its counterpart is missing unless the
// other side's root and the folder of the counterpart were verified to be
// there and readable; a look-up that fails for any other reason than "not
// there" never counts as missing. When the verification
// fails, nothing is deleted, an error is logged and counted, and the pair
// stops: in the two-way modes the profile's pair loop ends with the stop
// reason of the unreachable side (so the reference list is not saved), in
// the one-way modes only the current pair ends.
//
// In the two-way modes a root that holds no entry while the reference list
// remembers entries under it is taken for an unreachable drive (an
// unmounted drive looks like an empty folder): the pair stops the same way
// before anything is done.
//
// The walk stays within the pair's bounds (WalkBounds.h): it never goes into
// the pair's own folders inside the walked tree, nor deeper than
// kMaxFolderDepth levels (an error line for the folder it leaves out).
// A FIFO, socket or device is never opened: one line, counted as filtered.
//
// The delete pass (Sync_Löschen) removes from the target folder of a level
// every entry that has no counterpart in the walked folder (a file or a link
// has none in a folder the walk enters); the walk runs it at the start of
// each level when the profile's "DeleteDestData" is on.
#include "filesystem/TreeWalk.h"

#include <QString>
#include <QtGlobal>

class frmKV;
struct WalkState;
class FolderListing;
class PassBounds;
struct FindData;

// What one level of the walk or of the delete pass returns.
struct WalkResult {
    quint8 SourceTouched = 0; // something happened on the walked side at or below the level
    quint8 TargetTouched = 0; // something was done (or tried) on the other side
    bool FolderEmpty = true;  // the level held no entry
    bool HasFiles = false;    // the level held at least one file
    bool LeftAlone = false;   // a folder of the level was no longer the one listed
};

// What the level above saw of a folder the walk goes into, on the walked
// side and on the other (an inode of 0: nothing to hold it to, such as a
// folder link entered on purpose or a folder this run made). A folder that
// is not the one seen when its level opens it (a link, something else or
// another folder put in its place meanwhile) is not entered: it and what
// lies below it are left alone, with an error line.
struct SeenFolders {
    FolderId Walked;
    FolderId Other;
};

// sideFlag: true in the one-way modes and the first pass, false in the
// second pass (the walked side is then the profile's target side). The
// folder path ends with "/"; level is 1 for the root. walkedNode and
// otherNode are the folder's nodes in the walked side's and the other side's
// report grids.
WalkResult Sync_Kopiervorgang(frmKV& form, bool& sideFlag, const QString& folderPath, qint32& walkedNode,
                              qint32& otherNode, qint32 level, const SeenFolders* seen = nullptr);

// The delete pass for the target folder that corresponds to the walked
// folder. Only TargetTouched carries information. sourceLevel, when given,
// is the walked folder as the walk has already read it; heldTargetFd, when
// given, the target folder as the walk holds it open (it stays the walk's).
WalkResult Sync_Löschen(WalkState& state, const QString& folderPath, qint32& otherNode, qint32 level,
                        const FolderListing* sourceLevel = nullptr, int heldTargetFd = -1);

// Whether the entry of the other side under the name of a walked entry is
// one of the program's folders the pass leaves out, so that the walked entry
// is left out too (nothing is copied into such a folder, nor in its place):
// a real folder there that is one (`there` as the other side lists it, null
// where nothing stands there), or the path of one not made yet (the
// protection base the run makes where it is named). The run's walk and the
// preview's scan ask this.
bool TwinIsProgramFolder(const PassBounds& bounds, const QString& twinPath, const FindData* there);

// Where a folder that a pass would delete stands to the program's folders
// the pass leaves out: one of them (it stays, named in the pair's line), a
// folder that holds one (it is emptied around them: DeleteAroundProgramFolders)
// or neither. id: the folder itself, not followed; path: for those not made
// yet. The run's deletions and the preview's plan of them ask this.
enum class ProgramFolderPlace : quint8 { None, IsOne, HoldsOne };
ProgramFolderPlace ProgramFolderPlaceOf(const PassBounds& bounds, const FolderId& id, const QString& path);

// Deletes what a folder to be deleted holds besides the program's folders
// inside it, which stay with the folders on the way to them (side 0 the
// walked side, 1 the other); the entries' nodes go under parentNode. True
// when anything was deleted or tried.
bool DeleteAroundProgramFolders(const WalkState& state, const QString& folder, int side, qint32 parentNode);
