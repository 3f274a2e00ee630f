#pragma once
// What the compare-and-act walk and its delete pass share: the stop of a
// folder pair whose other side cannot be verified, the check of a side
// before anything is deleted because its counterpart is missing, which
// entries are walked as folders, the upkeep before each entry, the ZIP
// backup's lists, hard links, and the count of a batched replacement that
// never got into place.
#include "filesystem/FindData.h"
#include "filesystem/TreeWalk.h"
#include <QString>

struct ProfileRecord;
struct WalkState;

// Logs the message as an error, counts it and stops the pair: in the two-way
// modes the profile's pair loop ends with the stop reason of the side (the
// reference list is then not saved), in the one-way modes only the pair.
void StopFolderPairUnreachable(WalkState& state, bool sourceSide, const QString& message);

// The error that a side's folder cannot be found, or, where the system
// refused its reading (access denied, a device error), that it cannot be
// read, with the system's reason.
QString SideNotFoundText(bool sourceSide, const QString& folder, long error);
// The line of a pair's root that cannot be used, with the reason; a root
// that is a file (or a link to one) is said to be a file, whatever the
// reason the system gave.
QString RootNotFoundText(bool sourceSide, const QString& folder, const QString& reason);

// True when the side's root and the folder (empty: the root only) are there
// and can be listed; otherwise the pair is stopped and false returned.
bool VerifySideForDeletion(WalkState& state, bool sourceSide, const QString& root, const QString& folder);

// Whether the walk takes an entry of the walked side (folderPath: its path
// with a trailing "/") for a folder to descend into: a folder, or, with
// "FilterNTFSjunctionPoints" 0, a symbolic link that leads to a folder which
// is not already on the way down from the pair's root. Every other link is an
// entry of its own, compared and copied as the link. On the other side a
// link is never a folder.
bool WalkedAsFolder(const WalkState& state, const FindData& entry, const QString& folderPath);

// Whether the walk looks the counterparts of a level up in the other
// side's folder as the pair's read-ahead read it (TreePrefetch.h): not
// where the files of all levels land in one folder (ZIP, no folder
// structure). A level whose file conflict makes new names in that folder
// looks the rest of its counterparts up as they are then.
bool TargetLevelsFromReadAhead(const ProfileRecord& p);
// Whether the second pass of a two-way run uses the read-ahead again where
// the first changed nothing: only where every change of the first pass is
// counted in the run's statistics.
bool ReadAheadServesBothPasses(const WalkState& state);

class TreePrefetch;
// Starts the read-ahead of the current folder pair: the source side, and the
// other side where the walk or the progress count uses it.
void StartPairReadAhead(const WalkState& state, TreePrefetch& prefetch);
// Before each pass of a two-way pair: the first keeps what it takes for the
// second where that one may use it; otherwise the second pass ends the
// read-ahead.
void ReadAheadBeforePass(const WalkState& state, bool secondPass);

// The loop guard of the run's walk and of the preview's scan: the folders on
// the way down from the pass's root to the level in hand, by device and
// inode, so that a folder among them (a link or a mount that leads back up)
// is never entered again. Each level holds its folder for as long as it
// reads it; the look-up Contains or IdOf made for a path is kept for the
// level it starts.
class AncestorFolders {
public:
    explicit AncestorFolders(const QString& path);
    ~AncestorFolders();
    AncestorFolders(const AncestorFolders&) = delete;
    AncestorFolders& operator=(const AncestorFolders&) = delete;

    // Whether the folder under the path (links followed) is on the way down.
    static bool Contains(const QString& path);
    // The id of the folder under the path; false when there is none.
    static bool IdOf(const QString& path, FolderId& id);
    // A descent is over: what Contains looked up is stale.
    static void Forget();
    // A pass begins.
    static void Clear();

private:
    FolderId m_id;
    bool m_pushed = false;
};

// Counts a descent of the run's walk or the preview's scan into a folder
// link of the walked side for as long as it lasts. Below such a link the
// walked side is only read: what the link leads to may lie outside the tree,
// so nothing there is deleted, moved away, backed up or given new
// attributes; its files are copied and stay where they are.
class LinkEntered {
public:
    explicit LinkEntered(bool link);
    ~LinkEntered();
    LinkEntered(const LinkEntered&) = delete;
    LinkEntered& operator=(const LinkEntered&) = delete;

    // Whether the walk is inside a folder link it entered.
    static bool ThroughLink();

private:
    bool m_link;
};

// The upkeep before an entry, of the run's walk and of the preview's scan:
// the delay between disk accesses, the caller's refresh (the run's
// once-a-second refresh by default, the preview's display and window
// events), the reachability check where its switch for the walked side is on
// (walkedIsSource: the profile's source, else its target), the error limit
// and the pause; the entry's path (its folder and name) is only put
// together for a check that is due. False when the level is to end: the
// error limit reached, or a stop, also one that came during the pause.
bool WalkLevelUpkeep(WalkState& state, const QString& folder, QStringView name, bool walkedIsSource,
                     void (*refresh)() = nullptr);

// The ZIP backup's lists (XceedZip1): a folder mask of files to process, a
// file to leave out (its full path), and a folder (a full path ending with "/") that was
// reached through a link, whose files are archived but neither deleted nor
// given new attributes afterwards.
void ZipBackupAddFolderMask(const QString& mask);
void ZipBackupAddExclusion(const QString& path);
void ZipBackupKeepSources(const QString& folder);

// A hard link at linkPath to the existing file; false with the last system
// error set.
bool MakeHardLink(const QString& linkPath, const QString& existingFile);

// A replacement that waited in the batch (CopyTarget.h) and was counted as
// overwritten on the side never got into place: it counts as the failed copy
// it is, in the numbers and in its report node on that side (0: none).
// countedAsOverwritten false: it was not counted as overwritten at all.
void CountFailedReplacement(int side, qint32 node, qint64 size, bool countedAsOverwritten = true);
// One that was not put in place because its target changed meanwhile: not
// counted as overwritten, nor as an error.
void UncountReplacement(int side, qint64 size);
