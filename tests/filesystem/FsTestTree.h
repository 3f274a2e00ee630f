#pragma once
// Small helpers of the file-system tests: a temporary tree addressed by raw
// native bytes (so names that are not valid UTF-8 can be made), and running a
// check as an ordinary user, since permissions mean nothing to root.
#include "platform/NativeName.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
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
        // Whatever a test left read-only must still go.
        const QByteArray cmd = "chmod -R u+rwx '" + QFile::encodeName(m_dir.path()) + "' 2>/dev/null";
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
