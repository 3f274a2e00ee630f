#pragma once
// Small helpers of the file-system tests: a temporary tree addressed by raw
// native bytes (so names that are not valid UTF-8 can be made), and running a
// check as an ordinary user, since permissions mean nothing to root.
#include "platform/NativeName.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs_test {

class Tree {
public:
    Tree()
    {
        if (!m_dir.isValid())
            throw std::runtime_error("no temporary folder");
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0777);
    }
    ~Tree()
    {
        // Whatever a test left read-only, or named in bytes that are not
        // UTF-8, must still go.
        const QByteArray dir = QFile::encodeName(m_dir.path());
        const QByteArray cmd = "chmod -R u+rwx '" + dir + "' 2>/dev/null; rm -rf '" + dir + "'";
        [[maybe_unused]] int rc = std::system(cmd.constData());
    }

    QString root() const { return m_dir.path(); }
    QByteArray rootBytes() const { return NativeNameBytes(m_dir.path()); }
    QString path(const QString& rel) const { return root() + u'/' + rel; }
    QByteArray bytes(const QByteArray& rel) const { return rootBytes() + '/' + rel; }

    void mkdir(const QByteArray& rel) const { check(::mkdir(bytes(rel).constData(), 0777) == 0, rel); }
    void file(const QByteArray& rel, const QByteArray& content = "x") const
    {
        const int fd = ::open(bytes(rel).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        check(fd >= 0, rel);
        check(::write(fd, content.constData(), size_t(content.size())) == content.size(), rel);
        ::close(fd);
    }
    void link(const QByteArray& target, const QByteArray& rel) const
    {
        check(::symlink(target.constData(), bytes(rel).constData()) == 0, rel);
    }
    bool exists(const QByteArray& rel) const
    {
        struct stat st {};
        return ::lstat(bytes(rel).constData(), &st) == 0;
    }
    QByteArray read(const QByteArray& rel) const
    {
        QByteArray content;
        const int fd = ::open(bytes(rel).constData(), O_RDONLY);
        char buffer[4096];
        ssize_t n;
        while (fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0)
            content.append(buffer, n);
        if (fd >= 0)
            ::close(fd);
        return content;
    }
    // The names in a folder, "." and ".." left out.
    QList<QByteArray> list(const QByteArray& rel) const
    {
        QList<QByteArray> names;
        if (DIR* dir = ::opendir(bytes(rel).constData())) {
            while (dirent* e = ::readdir(dir))
                if (qstrcmp(e->d_name, ".") != 0 && qstrcmp(e->d_name, "..") != 0)
                    names << QByteArray(e->d_name);
            ::closedir(dir);
        }
        return names;
    }
    void chmod(const QByteArray& rel, mode_t mode) const { check(::chmod(bytes(rel).constData(), mode) == 0, rel); }

private:
    static void check(bool ok, const QByteArray& rel)
    {
        if (!ok)
            throw std::runtime_error("cannot make " + rel.toStdString());
    }
    QTemporaryDir m_dir;
};

// Runs the check in a child process as the user "nobody" when the tests run
// as root, else directly. The check's result is its exit code.
inline int AsOrdinaryUser(const std::function<int()>& check)
{
    if (::geteuid() != 0)
        return check();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(99);
        ::_exit(check());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

} // namespace fs_test
