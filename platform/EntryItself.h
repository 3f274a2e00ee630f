#pragma once
// An entry held open as itself (O_PATH | O_NOFOLLOW) for a change of its
// mode, owner or extended attributes: the change lands on what was looked
// at, and a link that another process puts under the name meanwhile is the
// link, never what it leads to. A path is reached as PathAt reaches it (no
// link followed below a held folder).
#include <QByteArray>
#include <QString>
#include <sys/stat.h>
#include <sys/types.h>

class EntryItself {
public:
    explicit EntryItself(const QString& path);
    EntryItself(int dirFd, const char* name);
    EntryItself(const EntryItself&) = delete;
    EntryItself& operator=(const EntryItself&) = delete;
    ~EntryItself();

    // False (Error() says why) when nothing could be opened under the name.
    bool IsOpen() const { return m_fd >= 0; }
    int Error() const { return m_error; }
    const struct stat& Stat() const { return m_stat; }
    bool IsLink() const { return S_ISLNK(m_stat.st_mode); }
    // The name by which the calls that take no descriptor reach the entry
    // held ("/proc/self/fd/<n>"); they follow it to the entry itself.
    const char* Held() const { return m_held.constData(); }

    // 0, or -1 with errno set: ELOOP for a link, whose own mode is never
    // changed.
    int ChangeMode(mode_t mode) const;
    // The owner of the entry itself, a link's own included.
    int ChangeOwner(uid_t owner, gid_t group) const;

private:
    void open(int dirFd, const char* name);

    int m_fd = -1;
    int m_error = 0;
    struct stat m_stat {};
    QByteArray m_held;
};

// Looks at the entry itself under the path (a link is the link), reached as
// PathAt reaches it: 0, or -1 with errno set.
int StatItself(const QString& path, struct stat& st);
