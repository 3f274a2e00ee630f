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
// Folders are told apart by device and inode, so links and mounts cannot
// hide them.
#include "filesystem/TreeWalk.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <set>
#include <utility>

class PassBounds {
public:
    // A pass starts: its walked root, the other root and the pair's own
    // folders (paths that do not exist count for nothing).
    void Begin(const QString& walkedRoot, const QString& otherRoot, const QStringList& ownFolders);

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
    QHash<QString, bool> m_links; // what LinkLeadsBack answered
    bool m_ownInside = false;
    bool m_walkedInsideOther = false;
    bool m_ownInsideOther = false;
};

// The bounds of the pass in hand (one pass runs at a time).
PassBounds& CurrentPassBounds();

// The pair's own folders besides the other root for a pass whose other root
// is the profile's target (none in the reverse pass of a two-way pair): the
// target folder as the pair names it, and the data-protection folder of the
// profile where it keeps one.
QStringList PairOwnFolders(bool otherIsTarget);

// The id of the folder under the path, links followed; false when there is
// none.
bool FolderIdOfPath(const QString& path, FolderId& id);
