#pragma once
// Holds a child process at the system calls a test names, so that the test
// acts at the exact moment of a call however fast or slow the machine is.
// The child starts under a seccomp filter whose listener the test keeps:
// each such call waits in the kernel until the test lets it go on, and a
// child killed meanwhile dies in the middle of it. The test sees which file
// a call works on through the child's open descriptors.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <cstddef>
#include <cstring>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace syscall_gate {

// One call the child waits in.
struct Call {
    quint64 Id = 0;
    pid_t Thread = 0;
    int Number = 0;
    quint64 Args[6] = {};
};

class Gate {
public:
    explicit Gate(const std::vector<int>& numbers)
    {
#if defined(__x86_64__)
        constexpr quint32 arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
        constexpr quint32 arch = AUDIT_ARCH_AARCH64;
#else
#error "no seccomp architecture for this processor"
#endif
        m_filter = {BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
                    BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0),
                    BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
                    BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
        for (const int nr : numbers) {
            m_filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, quint32(nr), 0, 1));
            m_filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF));
        }
        m_filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
        m_program = {static_cast<unsigned short>(m_filter.size()), m_filter.data()};
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, m_socket) != 0)
            m_error = QStringLiteral("socketpair: ") + QString::fromLocal8Bit(std::strerror(errno));
    }
    ~Gate()
    {
        for (int fd : {m_socket[0], m_socket[1], m_listener})
            if (fd >= 0)
                ::close(fd);
    }
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;

    // Call before the process starts: it puts the filter in place in the
    // child and hands its listener over.
    void Prepare(QProcess& process)
    {
        const int sock = m_socket[1];
        const sock_fprog* program = &m_program;
        process.setChildProcessModifier([sock, program] {
            ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
            const int fd = int(::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, program));
            int err = fd < 0 ? errno : 0;
            iovec iov {&err, sizeof err};
            alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
            msghdr msg {};
            msg.msg_iov = &iov;
            msg.msg_iovlen = 1;
            if (fd >= 0) {
                msg.msg_control = control;
                msg.msg_controllen = sizeof control;
                cmsghdr* c = CMSG_FIRSTHDR(&msg);
                c->cmsg_level = SOL_SOCKET;
                c->cmsg_type = SCM_RIGHTS;
                c->cmsg_len = CMSG_LEN(sizeof(int));
                std::memcpy(CMSG_DATA(c), &fd, sizeof fd);
            }
            ::sendmsg(sock, &msg, MSG_NOSIGNAL);
            if (fd >= 0)
                ::close(fd);
        });
    }

    // Call once the process has started: takes over the listener. False
    // (with Error()) when the child could not put the filter in place.
    bool Attach(int timeoutMs = 30000)
    {
        if (!m_error.isEmpty())
            return false;
        ::close(m_socket[1]);
        m_socket[1] = -1;
        pollfd p {m_socket[0], POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) != 1) {
            m_error = QStringLiteral("the child sent no seccomp listener");
            return false;
        }
        int err = 0;
        iovec iov {&err, sizeof err};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
        msghdr msg {};
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        if (::recvmsg(m_socket[0], &msg, MSG_CMSG_CLOEXEC) != ssize_t(sizeof err)) {
            m_error = QStringLiteral("the child ended before it sent its seccomp listener");
            return false;
        }
        if (const cmsghdr* c = CMSG_FIRSTHDR(&msg); c && c->cmsg_type == SCM_RIGHTS)
            std::memcpy(&m_listener, CMSG_DATA(c), sizeof m_listener);
        if (m_listener < 0) {
            m_error = QStringLiteral("seccomp listener: ") + QString::fromLocal8Bit(std::strerror(err));
            return false;
        }
        seccomp_notif_sizes sizes {};
        if (::syscall(SYS_seccomp, SECCOMP_GET_NOTIF_SIZES, 0, &sizes) != 0) {
            m_error = QStringLiteral("seccomp notification sizes: ") + QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        m_request.resize(std::max<size_t>(sizes.seccomp_notif, sizeof(seccomp_notif)));
        m_response.resize(std::max<size_t>(sizes.seccomp_notif_resp, sizeof(seccomp_notif_resp)));
        return true;
    }
    QString Error() const { return m_error; }

    // Waits for the next call the child makes of the named ones; false once
    // no process under the filter is left (or, as a guard, after timeoutMs).
    bool Next(Call& call, int timeoutMs = 60000)
    {
        for (;;) {
            pollfd p {m_listener, POLLIN, 0};
            if (::poll(&p, 1, timeoutMs) != 1)
                return false;
            if (!(p.revents & POLLIN))
                return false;
            std::memset(m_request.data(), 0, m_request.size());
            auto* request = reinterpret_cast<seccomp_notif*>(m_request.data());
            if (::ioctl(m_listener, SECCOMP_IOCTL_NOTIF_RECV, request) != 0) {
                if (errno == EINTR || errno == ENOENT)
                    continue; // the caller died on the way
                return false;
            }
            call.Id = request->id;
            call.Thread = pid_t(request->pid);
            call.Number = request->data.nr;
            std::memcpy(call.Args, request->data.args, sizeof call.Args);
            return true;
        }
    }

    // Lets the call go on as if nothing had held it.
    void Continue(const Call& call)
    {
        std::memset(m_response.data(), 0, m_response.size());
        auto* response = reinterpret_cast<seccomp_notif_resp*>(m_response.data());
        response->id = call.Id;
        response->flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
        ::ioctl(m_listener, SECCOMP_IOCTL_NOTIF_SEND, response); // a caller killed meanwhile is no longer there
    }

    // Lets the call return the error (an errno) without having run.
    void Fail(const Call& call, int error)
    {
        std::memset(m_response.data(), 0, m_response.size());
        auto* response = reinterpret_cast<seccomp_notif_resp*>(m_response.data());
        response->id = call.Id;
        response->error = -error;
        response->val = -1;
        ::ioctl(m_listener, SECCOMP_IOCTL_NOTIF_SEND, response);
    }

    // The file the calling process holds open under the descriptor.
    static QString FdPath(const Call& call, quint64 fd)
    {
        return QFile::decodeName(readLink(QStringLiteral("/proc/%1/fd/%2").arg(call.Thread).arg(int(fd))));
    }
    // True when the calling process holds the file open.
    static bool HoldsOpen(const Call& call, const QString& file)
    {
        const QString folder = QStringLiteral("/proc/%1/fd/").arg(call.Thread);
        for (const QString& fd : QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            if (QFile::decodeName(readLink(folder + fd)) == file)
                return true;
        return false;
    }

private:
    static QByteArray readLink(const QString& link)
    {
        char buffer[4096];
        const ssize_t n = ::readlink(QFile::encodeName(link).constData(), buffer, sizeof buffer);
        return n > 0 ? QByteArray(buffer, qsizetype(n)) : QByteArray();
    }

    std::vector<sock_filter> m_filter;
    sock_fprog m_program {};
    int m_socket[2] = {-1, -1};
    int m_listener = -1;
    QString m_error;
    std::vector<char> m_request;
    std::vector<char> m_response;
};

// Whether a name that FdPath gives inside a folder is that of a file made
// without a name (O_TMPFILE): "#" and its inode number, " (deleted)".
inline bool IsUnnamedFile(const QString& name)
{
    return name.startsWith(u'#') && name.endsWith(QStringLiteral(" (deleted)"));
}

// Whether the write waiting at the gate (copy_file_range or pwrite64) goes
// into a temporary file below `target` (a hidden name or an unnamed file)
// that holds at least `bytes` by now, from a process holding `from` open;
// `name` gets the written file's path below `target`.
inline bool WritesTemporaryOf(Gate& gate, const Call& call, const QString& target, const QString& from, qint64 bytes,
                              QString* name = nullptr)
{
    const int fd = int(call.Args[call.Number == SYS_copy_file_range ? 2 : 0]);
    const QString written = gate.FdPath(call, quint64(fd));
    const QString below = written.mid(target.size());
    const QString open = QStringLiteral("/proc/%1/fd/%2").arg(call.Thread).arg(fd);
    if (!written.startsWith(target) || !(below.startsWith(u'.') || IsUnnamedFile(below))
        || (bytes > 0 && QFileInfo(open).size() < bytes) || !gate.HoldsOpen(call, from))
        return false;
    if (name)
        *name = below;
    return true;
}

// For a gate on copy_file_range and pwrite64: lets every write go on until
// one is about to write into a hidden file directly in the folder (a copy's
// temporary file) or an unnamed file made there (IsUnnamedFile) that holds
// at least the bytes, made by a process that holds the source open, and
// leaves that call waiting. The file's name, or empty once the child wrote
// no such file.
inline QString HoldAtTemporaryWrite(Gate& gate, const QString& folder, const QString& source, qint64 bytes)
{
    const QString target = QFileInfo(folder).canonicalFilePath() + u'/';
    const QString from = QFileInfo(source).canonicalFilePath();
    Call call;
    while (gate.Next(call)) {
        QString name;
        if (WritesTemporaryOf(gate, call, target, from, bytes, &name) && !name.contains(u'/'))
            return name;
        gate.Continue(call);
    }
    return {};
}

// For a gate on copy_file_range and pwrite64: lets every write go on, and
// runs `act` once while the first write into a temporary file of the folder
// (as HoldAtTemporaryWrite finds them) by a process that holds the source
// open waits, once that file holds at least `bytes`. Returns once no
// process under the gate is left; false when no such write came.
template <typename Act>
bool ActAtTemporaryWrite(Gate& gate, const QString& folder, const QString& source, Act act, qint64 bytes = 0)
{
    const QString target = QFileInfo(folder).canonicalFilePath() + u'/';
    const QString from = QFileInfo(source).canonicalFilePath();
    bool acted = false;
    Call call;
    while (gate.Next(call)) {
        if (!acted && WritesTemporaryOf(gate, call, target, from, bytes)) {
            act();
            acted = true;
        }
        gate.Continue(call);
    }
    return acted;
}

// The NUL-ended text at the address in the process (a path a call names).
inline QByteArray TextIn(pid_t process, quint64 address)
{
    QByteArray out;
    char buffer[256];
    while (out.size() < 4096) {
        // Never across a page end, which may be the end of what is mapped.
        const quint64 toPageEnd = 4096 - (address % 4096);
        const size_t wanted = std::min<quint64>(sizeof buffer, toPageEnd);
        iovec local {buffer, wanted};
        iovec remote {reinterpret_cast<void*>(address), wanted};
        const ssize_t n = ::process_vm_readv(process, &local, 1, &remote, 1, 0);
        if (n <= 0)
            return out;
        const void* end = std::memchr(buffer, 0, size_t(n));
        if (end)
            return out + QByteArray(buffer, int(static_cast<const char*>(end) - buffer));
        out += QByteArray(buffer, int(n));
        address += quint64(n);
    }
    return out;
}

// The entry a call names by a folder descriptor (AT_FDCWD: the process's
// folder) and the address of a name, as a path; an absolute name as it is.
inline QString EntryIn(const Call& call, quint64 dirFd, quint64 nameAddress)
{
    const QString name = QFile::decodeName(TextIn(call.Thread, nameAddress));
    if (name.startsWith(u'/'))
        return name;
    const QString folder = int(dirFd) == AT_FDCWD
        ? QFileInfo(QStringLiteral("/proc/%1/cwd").arg(call.Thread)).canonicalFilePath()
        : Gate::FdPath(call, dirFd);
    return folder + u'/' + name;
}

} // namespace syscall_gate
