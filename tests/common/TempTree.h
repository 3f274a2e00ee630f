#pragma once
// A temporary folder for file-system tests, reached through native byte paths
// so that names Qt's file classes would mangle (invalid UTF-8) work too.
#include "platform/NativeName.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

class TempTree {
public:
    explicit TempTree(const QString& base = {})
        : m_dir(base.isEmpty() ? QDir::tempPath() + QStringLiteral("/dorader-XXXXXX")
                               : base + QStringLiteral("/dorader-XXXXXX"))
    {
        if (!m_dir.isValid())
            throw std::runtime_error("no temporary folder");
        m_dir.setAutoRemove(false);
    }
    ~TempTree()
    {
        // Qt's removal skips names that are not UTF-8; rm takes any bytes.
        const QByteArray cmd = "chmod -R u+rwx '" + NativeNameBytes(root()) + "' 2>/dev/null; rm -rf '"
                               + NativeNameBytes(root()) + "'";
        [[maybe_unused]] const int rc = std::system(cmd.constData());
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    QString root() const { return m_dir.path(); }
    QString path(const QString& relative) const { return root() + QLatin1Char('/') + relative; }

    static void write(const QString& path, const QByteArray& bytes)
    {
        const int fd = ::open(NativeNameBytes(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            throw std::runtime_error("cannot create " + path.toStdString());
        const bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
        ::close(fd);
        if (!ok)
            throw std::runtime_error("cannot write " + path.toStdString());
    }

    static QByteArray read(const QString& path)
    {
        const int fd = ::open(NativeNameBytes(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return {};
        QByteArray out;
        char buf[65536];
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) > 0)
            out.append(buf, n);
        ::close(fd);
        return out;
    }

    // A file of that size with no data blocks.
    static void sparse(const QString& path, qint64 size)
    {
        write(path, {});
        if (::truncate(NativeNameBytes(path).constData(), size) != 0)
            throw std::runtime_error("cannot size " + path.toStdString());
    }

    static void mkdir(const QString& path)
    {
        if (::mkdir(NativeNameBytes(path).constData(), 0755) != 0)
            throw std::runtime_error("cannot make " + path.toStdString());
    }

    static void symlink(const QString& target, const QString& link)
    {
        if (::symlink(NativeNameBytes(target).constData(), NativeNameBytes(link).constData()) != 0)
            throw std::runtime_error("cannot link " + link.toStdString());
    }

    static bool exists(const QString& path)
    {
        struct stat st {};
        return ::lstat(NativeNameBytes(path).constData(), &st) == 0;
    }

    static struct stat info(const QString& path)
    {
        struct stat st {};
        if (::lstat(NativeNameBytes(path).constData(), &st) != 0)
            throw std::runtime_error("no entry " + path.toStdString());
        return st;
    }

    // The names in a folder, decoded, in order.
    static QStringList list(const QString& folder)
    {
        QStringList names;
        DIR* dir = ::opendir(NativeNameBytes(folder).constData());
        if (!dir)
            return names;
        while (const dirent* e = ::readdir(dir)) {
            const QByteArray n(e->d_name);
            if (n != "." && n != "..")
                names << NativeNameText(n);
        }
        ::closedir(dir);
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    QTemporaryDir m_dir;
};

// Names a tree must handle under their exact bytes: blanks, umlauts, a line
// break, bytes that are not UTF-8, characters other systems reserve, and the
// longest name a Linux file system takes.
inline QStringList OddNames()
{
    return {QStringLiteral("with blanks .txt"),
            QStringLiteral("Umlaute äöü ß.txt"),
            QStringLiteral("line\nbreak"),
            NativeNameText(QByteArray("latin1-\xe4\xf6\xfc-\xff.bin")),
            QStringLiteral("star*question?back\\slash"),
            QString(255, QLatin1Char('n'))};
}
