/*
 * Holds a name by keeping open a descriptor with an flock on that name's file: m_fd at 0 or above
 * means held, and closing it lets go. Acquire stores the descriptor only once the lock is taken,
 * so a failed attempt leaves the object empty. Lock files are not deleted here, so later holders
 * open and lock the same file.
 */
#include "platform/NamedMutex.h"
#include "platform/NativeName.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

int openLockFile(const QString& path, bool create)
{
    const QByteArray native = NativeNameBytes(path);
    int fd = ::open(native.constData(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0644);
    // A lock file made by another account can still be locked read-only.
    if (fd < 0 && errno == EACCES)
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    return fd;
}

// LOCK_NB makes a conflict return at once with EWOULDBLOCK; a call cut short by a signal is tried
// again.
int lockNoWait(int fd, int operation)
{
    int rc;
    do {
        rc = ::flock(fd, operation | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

QString systemText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

} // namespace

NamedMutex::~NamedMutex() { Release(); }

NamedMutex::NamedMutex(NamedMutex&& other) noexcept : m_fd(other.m_fd), m_name(std::move(other.m_name))
{
    // The source gives up the descriptor, or its destructor would close it and drop the hold just
    // moved.
    other.m_fd = -1;
}

NamedMutex& NamedMutex::operator=(NamedMutex&& other) noexcept
{
    if (this != &other) {
        Release();
        m_fd = other.m_fd;
        m_name = std::move(other.m_name);
        other.m_fd = -1;
    }
    return *this;
}

QString NamedMutex::LockFilePath(const QString& folder, const QString& name)
{
    QString file;
    file.reserve(name.size() + 5);
    // Each UTF-16 unit is mapped alone, and the mapping cannot be reversed: "a b" and "a_b" share
    // "a_b.lock" and so one lock.
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool keep = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                          u == u'.' || u == u'-' || u == u'_';
        file += keep ? c : QChar(u'_');
    }
    file += QStringLiteral(".lock");
    return QDir(folder).filePath(file);
}

bool NamedMutex::Acquire(const QString& folder, const QString& name, Kind kind, QString* errorText)
{
    // Comes first because flock conflicts between separate opens of one file, even within a
    // process: taking the same name exclusively again would fail against the object's own hold.
    Release();
    if (!QDir().mkpath(folder)) {
        if (errorText)
            *errorText = QStringLiteral("cannot create the folder ") + folder;
        return false;
    }
    const QString path = LockFilePath(folder, name);
    const int fd = openLockFile(path, true);
    if (fd < 0) {
        if (errorText)
            *errorText = path + QStringLiteral(": ") + systemText(errno);
        return false;
    }
    if (lockNoWait(fd, kind == Kind::Shared ? LOCK_SH : LOCK_EX) != 0) {
        // Saved before close, which may change errno.
        const int err = errno;
        ::close(fd);
        if (errorText)
            *errorText = err == EWOULDBLOCK ? name + QStringLiteral(" is held by another process")
                                            : path + QStringLiteral(": ") + systemText(err);
        return false;
    }
    m_fd = fd;
    m_name = name;
    return true;
}

void NamedMutex::Release()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing the descriptor drops the hold
    m_fd = -1;
    m_name.clear();
}

bool NamedMutex::IsHeldByAnyone(const QString& folder, const QString& name)
{
    // Opens without creating, so asking leaves no file behind.
    const int fd = openLockFile(LockFilePath(folder, name), false);
    if (fd < 0)
        return false; // never created, so never held
    // flock holds belong to open files, so our own holds conflict with this
    // probe as well and count as held.
    const bool held = lockNoWait(fd, LOCK_EX) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}
