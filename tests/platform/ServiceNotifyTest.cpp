/*
 * Checks that a state string reaches the socket named in NOTIFY_SOCKET as one datagram, and that a
 * failed send is reported as false. A listener binds the socket first, then a scope object points
 * the variable at it, and the test sends and receives in turn on one thread, since the datagram
 * waits in the socket's queue. The scope puts the variable back at its end, so that the tests do
 * not affect each other.
 */
#include "platform/ServiceNotify.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A datagram socket the service manager would listen on; name as in
// $NOTIFY_SOCKET ("@" for an abstract one).
class Listener {
public:
    explicit Listener(const QByteArray& name)
    {
        m_fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::memcpy(a.sun_path, name.constData(), size_t(name.size()));
        // The length decides what the name is. An abstract name is exactly the bytes counted, with
        // '@' replaced by a zero byte, so a trailing zero would become part of it; a path is
        // counted with its terminator, which the zeroed struct supplies.
        socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(name.size()));
        if (name.startsWith('@'))
            a.sun_path[0] = '\0';
        else
            ++length;
        m_bound = ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), length) == 0;
    }
    ~Listener() { ::close(m_fd); }
    bool Bound() const { return m_bound; }
    // The next datagram; empty when none comes within the limit.
    QByteArray Receive(int limitMs)
    {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, limitMs) != 1)
            return {};
        char buffer[256];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        return n > 0 ? QByteArray(buffer, int(n)) : QByteArray();
    }

private:
    int m_fd = -1;
    bool m_bound = false;
};

class NotifySocketScope {
public:
    // A null value unsets the variable, while an empty one that is not null sets it to nothing.
    explicit NotifySocketScope(const QByteArray& v) : m_saved(qgetenv("NOTIFY_SOCKET")), m_had(qEnvironmentVariableIsSet("NOTIFY_SOCKET"))
    {
        if (v.isNull())
            qunsetenv("NOTIFY_SOCKET");
        else
            qputenv("NOTIFY_SOCKET", v);
    }
    ~NotifySocketScope()
    {
        if (m_had)
            qputenv("NOTIFY_SOCKET", m_saved);
        else
            qunsetenv("NOTIFY_SOCKET");
    }

private:
    QByteArray m_saved;
    bool m_had;
};

} // namespace

TEST(ServiceNotify, StatesReachPathAndAbstractSockets)
{
    QTemporaryDir dir;
    const QByteArray names[] = {QFile::encodeName(dir.filePath(QStringLiteral("notify"))),
                                "@dorader-notify-test-" + QByteArray::number(::getpid())};
    for (const QByteArray& name : names) {
        SCOPED_TRACE(name.constData());
        Listener listener(name);
        ASSERT_TRUE(listener.Bound());
        NotifySocketScope scope(name);
        EXPECT_TRUE(NotifyServiceManager("READY=1"));
        EXPECT_EQ(listener.Receive(10000), QByteArray("READY=1"));
        EXPECT_TRUE(NotifyServiceManager("STOPPING=1"));
        EXPECT_EQ(listener.Receive(10000), QByteArray("STOPPING=1"));
    }
}

TEST(ServiceNotify, NothingWithoutASocket)
{
    {
        NotifySocketScope scope(QByteArray{});
        EXPECT_FALSE(NotifyServiceManager("READY=1"));
    }
    QTemporaryDir dir;
    // Three ways to fail: a path that is not absolute, a path where no socket exists, and one of
    // 201 bytes, more than sun_path holds.
    const QByteArray bad[] = {"relative/notify", QFile::encodeName(dir.filePath(QStringLiteral("nobody"))),
                              "/" + QByteArray(200, 'x')};
    for (const QByteArray& name : bad) {
        NotifySocketScope scope(name);
        EXPECT_FALSE(NotifyServiceManager("READY=1")) << name.constData();
    }
}
