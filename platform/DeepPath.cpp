#include "platform/DeepPath.h"
#include "platform/NativeName.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

PathAt::PathAt(const QString& path) : m_dir(AT_FDCWD) { resolve(NativeNameBytes(path)); }

PathAt::PathAt(QByteArray native) : m_dir(AT_FDCWD) { resolve(std::move(native)); }

PathAt::~PathAt()
{
    if (m_dir >= 0)
        ::close(m_dir);
}

void PathAt::resolve(QByteArray native)
{
    if (native.size() < PATH_MAX) {
        m_name = std::move(native);
        return;
    }
    // Split off the last name; the folders before it are opened in pieces
    // that each stay below the limit.
    while (native.size() > 1 && native.endsWith('/'))
        native.chop(1);
    const qsizetype slash = native.lastIndexOf('/');
    m_name = native.mid(slash + 1);
    const QByteArray parent = native.left(slash);
    int fd = ::open(native.startsWith('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    qsizetype pos = 0;
    while (fd >= 0 && pos < parent.size()) {
        while (pos < parent.size() && parent[pos] == '/')
            ++pos;
        if (pos >= parent.size())
            break;
        // The longest run of whole names that fits below the limit.
        qsizetype end = pos;
        for (;;) {
            qsizetype next = parent.indexOf('/', end);
            if (next < 0)
                next = parent.size();
            if (next - pos >= PATH_MAX - 1 && end > pos)
                break;
            end = next;
            if (end >= parent.size() || end - pos >= PATH_MAX - 1)
                break;
            ++end; // past the separator, on to the next name
        }
        const QByteArray piece = parent.mid(pos, end - pos);
        const int next = ::openat(fd, piece.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const int err = errno;
        ::close(fd);
        fd = next;
        errno = err;
        pos = end;
    }
    if (fd < 0) {
        m_error = errno ? errno : ENOENT;
        m_dir = -1;
        return;
    }
    m_dir = fd;
}

int OpenFolder(const QString& path, int extraFlags)
{
    PathAt at(path);
    if (!at.IsValid()) {
        errno = at.Error();
        return -1;
    }
    return ::openat(at.Dir(), at.Name(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | extraFlags);
}
