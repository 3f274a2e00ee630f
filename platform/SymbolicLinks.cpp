/*
 * Reads and copies symbolic links by folder descriptor and name, with calls that act on the link
 * itself. CopyLinkAt notes the link's times, reads its text, makes the new link through
 * SystemLinkMaker and sets the times last.
 */
#include "platform/SymbolicLinks.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class SystemMaker : public LinkMaker {
public:
    bool Make(const QByteArray& text, int dirFd, const char* name) override
    {
        return ::symlinkat(text.constData(), dirFd, name) == 0;
    }
};

// Not owned: a maker set here must outlive its use.
LinkMaker* g_maker = nullptr;

} // namespace

bool ReadLinkTextAt(int dirFd, const char* name, QByteArray& text)
{
    qsizetype size = PATH_MAX;
    for (;;) {
        text.resize(size);
        const ssize_t n = ::readlinkat(dirFd, name, text.data(), size_t(text.size()));
        if (n < 0) {
            text.clear();
            return false;
        }
        // A text that fills the buffer may have been cut: read it again larger.
        if (n < text.size()) {
            text.truncate(n);
            return true;
        }
        size *= 2;
    }
}

LinkMaker& SystemLinkMaker()
{
    static SystemMaker system;
    return g_maker ? *g_maker : system;
}

void SetSystemLinkMaker(LinkMaker* maker) { g_maker = maker; }

bool CopyLinkAt(int fromDir, const char* fromName, int toDir, const char* toName)
{
    struct stat st {};
    QByteArray text;
    // The times are taken before the text is read, because reading a link can update its access
    // time.
    if (::fstatat(fromDir, fromName, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (!S_ISLNK(st.st_mode)) {
        errno = EINVAL;
        return false;
    }
    if (!ReadLinkTextAt(fromDir, fromName, text))
        return false;
    if (!SystemLinkMaker().Make(text, toDir, toName)) {
        if (errno == EPERM)
            errno = EOPNOTSUPP; // the file system holds no links
        return false;
    }
    const timespec times[2] = {st.st_atim, st.st_mtim};
    if (::utimensat(toDir, toName, times, AT_SYMLINK_NOFOLLOW) == 0)
        return true;
    // unlinkat may overwrite errno, so the reason for the failure is kept for the caller.
    const int err = errno;
    ::unlinkat(toDir, toName, 0);
    errno = err;
    return false;
}
