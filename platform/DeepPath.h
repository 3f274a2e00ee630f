#pragma once
// Reaches a file or folder at any path length. A path the system takes in one
// piece goes to the call as it is; a longer one is opened folder by folder
// and the call is made relative to the last folder, so a tree deeper than
// the system's path limit can still be read, changed and removed. Symbolic
// links in the folders leading to the entry are followed as the system
// would; the entry itself is what the caller's call decides.
#include <QByteArray>
#include <QString>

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
    QByteArray m_name;
    int m_error = 0;
};

// Opens the folder a path names (O_RDONLY | O_DIRECTORY, plus extraFlags such
// as O_NOFOLLOW); -1 with errno set on failure.
int OpenFolder(const QString& path, int extraFlags = 0);
