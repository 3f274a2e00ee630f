#pragma once
// Reaches a file or folder at any path length. A path the system takes in one
// piece goes to the call as it is; a longer one is opened folder by folder
// and the call is made relative to the last folder, so a tree deeper than
// the system's path limit can still be read, changed and removed. Symbolic
// links in the folders leading to the entry are followed as the system
// would; the entry itself is what the caller's call decides.
//
// A folder held open with HeldRoot (the roots of a copy run's folder pair)
// anchors every path below it: such a path is reached from the held
// descriptor, not looked up from "/" again, so that a disk unmounted
// meanwhile (also lazily) never turns into the folder below its mount point.
// Below a held folder no symbolic link is followed on the way to the entry:
// each folder is opened from its parent's descriptor, and a link where a
// folder was (one put there by another process meanwhile) fails with ELOOP,
// so nothing outside the held tree is reached through it. Only a link that
// the caller enters on purpose (EnteredLink) is followed.
#include <QByteArray>
#include <QString>
#include <memory>
#include <sys/types.h>

struct HeldFolder;

class PathAt {
public:
    explicit PathAt(const QString& path);
    explicit PathAt(QByteArray native);
    PathAt(const PathAt&) = delete;
    PathAt& operator=(const PathAt&) = delete;
    ~PathAt();

    // False when a folder on the way could not be opened; Error() says why.
    bool IsValid() const { return m_error == 0; }
    int Error() const { return m_error; }

    // The folder handle (AT_FDCWD for a short path) and the name relative to it.
    int Dir() const { return m_dir; }
    const char* Name() const { return m_name.constData(); }
    // Whether the path lies below a held folder (see above).
    bool Anchored() const { return m_held != nullptr; }
    // Whether the name is a link entered on purpose (EnteredLink), which the
    // caller may follow although the path is anchored.
    bool NameIsEnteredLink() const { return m_nameEntered; }

private:
    friend class HeldRoot;
    PathAt(QByteArray native, bool anchored);
    void resolve(QByteArray native, bool anchored = true);

    int m_dir;
    bool m_ownsDir = true;
    bool m_nameEntered = false;
    QByteArray m_name;
    int m_error = 0;
    std::shared_ptr<const HeldFolder> m_held; // keeps an anchoring descriptor open
};

// Holds a folder open for as long as it lives, and anchors the paths below
// it (see above); the folder's own path is still looked up as it is. Any
// thread may resolve paths meanwhile.
class HeldRoot {
public:
    explicit HeldRoot(const QString& folder);
    HeldRoot(const HeldRoot&) = delete;
    HeldRoot& operator=(const HeldRoot&) = delete;
    ~HeldRoot();

    // False (Error() says why) when the folder could not be opened; nothing
    // is anchored then.
    bool IsHeld() const { return m_held != nullptr; }
    int Error() const { return m_error; }
    // Whether the folder's path still leads to the folder held: false once
    // the disk was unmounted or the folder replaced.
    bool StillInPlace() const;
    QString Path() const { return m_path; }

private:
    QString m_path;
    std::shared_ptr<const HeldFolder> m_held;
    int m_error = 0;
};

// A symbolic link below a held folder that the caller enters on purpose (a
// folder link the walk goes into as the folder it leads to): for as long as
// it lives, paths through it follow it. Any thread may resolve paths
// meanwhile.
class EnteredLink {
public:
    explicit EnteredLink(const QString& path);
    EnteredLink(const EnteredLink&) = delete;
    EnteredLink& operator=(const EnteredLink&) = delete;
    ~EnteredLink();

private:
    QByteArray m_native;
};

// Opens the folder a path names (O_RDONLY | O_DIRECTORY, plus extraFlags such
// as O_NOFOLLOW); -1 with errno set on failure. With O_NOFOLLOW an entered
// link (EnteredLink) below a held folder is still followed.
int OpenFolder(const QString& path, int extraFlags = 0);
int OpenFolder(const QByteArray& native, int extraFlags);

// Opens a folder as a walk goes into it (O_RDONLY | O_DIRECTORY): below a
// held folder a link in its place is not followed (ELOOP) unless entered on
// purpose; a held folder itself, or a folder outside any, is opened as its
// path leads. -1 with errno set (ENOTDIR: no folder there now).
int OpenWalkedFolder(const QString& path);
int OpenWalkedFolder(const QByteArray& native);

// Opens the folder a path names (O_RDONLY | O_DIRECTORY) where it is a held
// folder itself or lies below one: from the held folder's descriptor, no
// link followed on the way, so that a link put where the held folder's path
// led (or where a folder below it was) leads nowhere. A folder outside any
// held one is opened as its path leads. -1 with errno set.
int OpenFolderAsHeld(const QString& path);

// A descriptor of the innermost held folder (HeldRoot) strictly above the
// path (native bytes, absolute), for a caller that walks the rest itself,
// one name at a time without following links; rest gets where the rest of
// the path begins. -1 when no held folder is above it.
int OpenHeldFolderAbove(const QByteArray& native, qsizetype& rest);

// Opens the folder `relative` (names separated by "/") below the folder open
// as dirFd for a path (O_PATH | O_DIRECTORY), level by level, following no
// symbolic link and never leaving the folder ("..": EXDEV); a link on the way
// fails with ELOOP, any other entry with ENOTDIR. -1 with errno set.
int OpenFolderBeneath(int dirFd, const QByteArray& relative);
