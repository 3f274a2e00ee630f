#pragma once
// Walking from a folder down to a level below it without ever passing
// through a symbolic link, for everything that writes names it did not
// choose (archive entries) below a folder. The folder itself is taken as it
// is, a link included (that is the user's own setting); every level below it
// is opened relative to the one above with O_NOFOLLOW, so a link anywhere on
// the way, also one swapped in while the walk runs, stops it. Missing levels
// are made on request. The last level comes back open, so that what is then
// written into it goes through that handle and not through a name.
#include "filesystem/NativeFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class FolderBelow {
public:
    enum class Outcome { Open, ThroughLink, Failed };

    Outcome Result = Outcome::Failed;
    // The level reached: the open folder, the link that stopped the walk or
    // the level that could not be opened or made.
    QByteArray Path;
    int Error = 0; // errno of a failure
    // The open folder while Result is Open; closed with the object.
    int Fd() const { return m_fd ? m_fd->get() : -1; }

private:
    friend FolderBelow OpenFolderBelow(const QByteArray&, const QStringList&, bool, const QString&, QList<QByteArray>*);
    std::unique_ptr<FdCloser> m_fd;
};

// Opens root and each of parts below it as folders. With create a missing
// level is made (each one made is added to made, top first). With leaf set,
// an entry of that name in the last level that is a symbolic link stops the
// walk too (ThroughLink, Path naming it), so a file written under that name
// would not replace or follow a link. A part that is a file or cannot be
// opened or made fails with its errno.
FolderBelow OpenFolderBelow(const QByteArray& root, const QStringList& parts, bool create,
                            const QString& leaf = QString(), QList<QByteArray>* made = nullptr);
