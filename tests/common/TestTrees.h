#pragma once
// Real trees for the tests: written from and read back into maps of
// relative path to content ("rel/" for a folder, "-> text" for a symbolic
// link), each entry with a modification time counted in seconds from one
// fixed moment; large files written in random content and read back as
// sizes and digests.
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace testing_support {

inline const QDateTime kBase(QDate(2026, 3, 2), QTime(10, 0, 0));

// "rel" -> content; "rel/" for a folder; "-> text" for a symbolic link.
using Tree = QMap<QString, QString>;
inline const QString kLinkMark = QStringLiteral("-> ");

inline Tree treeOf(const QString& root)
{
    Tree out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = path.mid(root.size() + 1);
        if (it.fileInfo().isDir())
            out.insert(rel + u'/', QString());
        else
            out.insert(rel, QString::fromUtf8(ReadAll(path)));
    }
    return out;
}

// Writes the file with its modification time the seconds after kBase.
inline void putFile(const QString& path, const QByteArray& content, int secondsAfterBase = 0)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    WriteAll(path, content);
    QFile f(path);
    f.open(QIODevice::ReadWrite);
    f.setFileTime(kBase.addSecs(secondsAfterBase), QFileDevice::FileModificationTime);
}

// A symbolic link with the text, its own modification time the seconds after
// kBase.
inline void putLink(const QString& root, const QString& rel, const QString& text, int secondsAfterBase = 0)
{
    const QByteArray path = QFile::encodeName(root + u'/' + rel);
    QDir().mkpath(QFileInfo(root + u'/' + rel).absolutePath());
    ::unlink(path.constData());
    ASSERT_EQ(::symlink(text.toUtf8().constData(), path.constData()), 0);
    const timespec t{time_t(kBase.addSecs(secondsAfterBase).toSecsSinceEpoch()), 0};
    const timespec times[2] = {t, t};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

inline void putTree(const QString& root, const Tree& tree)
{
    QDir().mkpath(root);
    for (auto it = tree.begin(); it != tree.end(); ++it) {
        const QString path = root + u'/' + it.key();
        if (it.key().endsWith(u'/'))
            QDir().mkpath(path);
        else if (it.value().startsWith(kLinkMark))
            putLink(root, it.key(), it.value().mid(kLinkMark.size()));
        else
            putFile(path, it.value().toUtf8());
    }
}

// ---- large files, for copies that can be cut off halfway ----

// Whether the file system of a folder shares data between files (btrfs, xfs):
// a copy there is one clone call, which no gate can cut off halfway.
inline bool FolderClones(const QString& folder)
{
    const QByteArray a = QFile::encodeName(folder + QStringLiteral("/.clone-probe-a"));
    const QByteArray b = QFile::encodeName(folder + QStringLiteral("/.clone-probe-b"));
    const int from = ::open(a.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int to = ::open(b.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool clones = false;
    if (from >= 0 && to >= 0 && ::write(from, "x", 1) == 1)
        clones = ::ioctl(to, FICLONE, from) == 0;
    if (from >= 0)
        ::close(from);
    if (to >= 0)
        ::close(to);
    ::unlink(a.constData());
    ::unlink(b.constData());
    return clones;
}

// Whether the folder's file system makes files without a name (O_TMPFILE),
// as a new file's copy is written where it can.
inline bool FolderTakesUnnamedFiles(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// A tree as relative path -> size and digest, for files too large to hold.
inline Tree digestsOf(const QString& root)
{
    Tree out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QString value = QStringLiteral("folder");
        if (!it.fileInfo().isDir()) {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            QCryptographicHash hash(QCryptographicHash::Sha1);
            hash.addData(&f);
            value = QString::number(it.fileInfo().size()) + u' ' + QString::fromLatin1(hash.result().toHex());
        }
        out.insert(path.mid(root.size() + 1), value);
    }
    return out;
}

// A file of the size without holes, in random content.
inline void putLargeFile(const QString& path, qint64 size, int secondsAfterBase)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    std::vector<quint32> block(1 << 18); // 1 MB
    QRandomGenerator random(11);
    for (qint64 written = 0; written < size;) {
        random.fillRange(block.data(), qsizetype(block.size()));
        const qint64 n = std::min<qint64>(size - written, qint64(block.size() * sizeof(quint32)));
        ASSERT_EQ(f.write(reinterpret_cast<const char*>(block.data()), n), n);
        written += n;
    }
    f.setFileTime(kBase.addSecs(secondsAfterBase), QFileDevice::FileModificationTime);
}

// The names in the folder that a listing of the user does not show.
inline QStringList hiddenNames(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QRegularExpression("^\\."));
}

} // namespace testing_support
