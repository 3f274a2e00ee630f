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

private:
    void resolve(QByteArray native);

    int m_dir;
    bool m_ownsDir = true;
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

// Opens the folder a path names (O_RDONLY | O_DIRECTORY, plus extraFlags such
// as O_NOFOLLOW); -1 with errno set on failure.
int OpenFolder(const QString& path, int extraFlags = 0);
