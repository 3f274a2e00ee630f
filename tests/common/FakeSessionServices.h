#pragma once
// A D-Bus daemon of the test's own with stand-ins for logind
// (org.freedesktop.login1: the manager's Inhibit and signals, the calling
// session's idle properties) and the desktop's screen saver
// (org.freedesktop.ScreenSaver). The stand-ins answer on a connection and a
// thread of their own, as another process would. Each inhibitor lock handed
// out is one end of a pipe; the test keeps the other end and sees the lock
// released when every copy of the handed-out end is closed.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QProcess>
#include <QStringList>
#include <QThread>
#include <QVector>
#include <atomic>
#include <memory>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

class FakeLogind : public QDBusVirtualObject {
public:
    // A plain record that does not own its descriptor: copies share the same number, which stays
    // open only as long as the FakeLogind that made it.
    struct Inhibitor {
        QStringList Arguments; // what, who, why, mode
        int ReadEnd = -1;
    };
    ~FakeLogind() override
    {
        for (const Inhibitor& i : m_inhibitors)
            ::close(i.ReadEnd);
    }
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // Held for the whole call, because the test may ask for the list while a lock is being
        // added.
        QMutexLocker lock(&m_mutex);
        if (message.member() == QLatin1String("Inhibit")) {
            // A refused call adds no entry, so an index into the list counts granted locks only.
            if (RefuseInhibit) {
                connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                                                         QStringLiteral("Permission denied")));
                return true;
            }
            int fds[2];
            if (::pipe(fds) != 0)
                return false;
            Inhibitor inhibitor;
            for (const QVariant& a : message.arguments())
                inhibitor.Arguments << a.toString();
            inhibitor.ReadEnd = fds[0];
            m_inhibitors.append(inhibitor);
            {
                // QDBusUnixFileDescriptor duplicates the descriptor it is given. The inner block
                // destroys the reply and its duplicate early, and the close below drops the
                // original; a write end left open here would keep Released from ever seeing the
                // end of the pipe.
                QDBusMessage reply = message.createReply(QVariant::fromValue(QDBusUnixFileDescriptor(fds[1])));
                connection.send(reply);
            }
            ::close(fds[1]);
            return true;
        }
        // Get carries the interface name first and the property name second; only the second is
        // looked at. Any other property counts as not handled.
        if (message.member() == QLatin1String("Get") && message.path().endsWith(QLatin1String("/session/auto"))) {
            const QString name = message.arguments().value(1).toString();
            QVariant value;
            if (name == QLatin1String("IdleHint"))
                value = bool(IdleHint);
            else if (name == QLatin1String("IdleSinceHint"))
                value = QVariant::fromValue(qulonglong(IdleSinceHint.load()));
            else
                return false;
            // The property interface returns its value as a D-Bus variant, hence the extra
            // QDBusVariant around it.
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(value))));
            return true;
        }
        return false;
    }
    QVector<Inhibitor> Inhibitors() const
    {
        // Returns a copy, so that callers can wait on a descriptor without holding the mutex and
        // blocking the handler.
        QMutexLocker lock(&m_mutex);
        return m_inhibitors;
    }
    // True once the lock is released (waits up to the limit for it).
    bool Released(int index, int limitMs) const
    {
        // An index out of range yields a default Inhibitor with ReadEnd -1, for which both
        // Released and Held answer false.
        const int fd = Inhibitors().value(index).ReadEnd;
        if (fd < 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, limitMs) != 1)
            return false;
        char c;
        // Nothing is written to the pipe, so poll wakes when the last write end closes, and read
        // then returns 0 for the end of the file.
        return ::read(fd, &c, 1) == 0;
    }
    bool Held(int index) const
    {
        const int fd = Inhibitors().value(index).ReadEnd;
        pollfd p{fd, POLLIN, 0};
        // With no waiting time, 0 from poll means that a write end is still open. The check of fd
        // is needed because poll ignores negative descriptors and would return 0 for them too.
        return fd >= 0 && ::poll(&p, 1, 0) == 0;
    }

    std::atomic<bool> RefuseInhibit{false};
    std::atomic<bool> IdleHint{false};
    std::atomic<quint64> IdleSinceHint{0};

private:
    mutable QMutex m_mutex;
    QVector<Inhibitor> m_inhibitors;
};

class FakeScreenSaver : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // Only the member name decides; the casts turn the atomics into the plain bool and uint
        // that a reply can carry.
        if (message.member() == QLatin1String("GetActive"))
            connection.send(message.createReply(bool(Active)));
        else if (message.member() == QLatin1String("GetSessionIdleTime"))
            connection.send(message.createReply(uint(IdleSeconds)));
        else
            return false;
        return true;
    }
    std::atomic<bool> Active{false};
    std::atomic<uint> IdleSeconds{0};
};

class FakeSessionServices {
public:
    FakeSessionServices()
    {
        // Without forking, the daemon stays the child that the destructor kills. It prints its
        // address on standard output, where the constructor reads it as the first line.
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted() || !m_daemon.waitForReadyRead(10000))
            throw std::runtime_error("dbus-daemon did not start");
        m_address = QString::fromLatin1(m_daemon.readLine().trimmed());
        m_services = QDBusConnection::connectToBus(m_address, QStringLiteral("fake-services"));
        m_client = QDBusConnection::connectToBus(m_address, QStringLiteral("fake-client"));
        m_thread.start();
    }
    ~FakeSessionServices()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-services"));
        m_thread.quit();
        m_thread.wait();
        m_logind.reset();
        m_saver.reset();
        m_daemon.kill();
        m_daemon.waitForFinished();
    }

    FakeLogind& AddLogind()
    {
        m_logind = std::make_unique<FakeLogind>();
        m_services.registerVirtualObject(QStringLiteral("/org/freedesktop/login1"), m_logind.get(),
                                         QDBusConnection::SubPath);
        // Qt delivers calls in the thread an object lives in, so a test blocked in a synchronous
        // call still gets its answer.
        m_logind->moveToThread(&m_thread);
        // The name is claimed last, so a client that finds the service also finds its object.
        m_services.registerService(QStringLiteral("org.freedesktop.login1"));
        return *m_logind;
    }
    FakeScreenSaver& AddScreenSaver()
    {
        m_saver = std::make_unique<FakeScreenSaver>();
        m_services.registerVirtualObject(QStringLiteral("/org/freedesktop/ScreenSaver"), m_saver.get());
        m_saver->moveToThread(&m_thread);
        m_services.registerService(QStringLiteral("org.freedesktop.ScreenSaver"));
        return *m_saver;
    }
    // Sends one of logind's manager signals with its truth value.
    void EmitLogind(const QString& member, bool value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                         QStringLiteral("org.freedesktop.login1.Manager"), member);
        signal << value;
        // Sent on the connection that owns the logind name once AddLogind has run; a client that
        // matches signals by that sender receives none before.
        m_services.send(signal);
    }

    // The program's side of the bus.
    QDBusConnection Client() const { return m_client; }

private:
    QProcess m_daemon;
    QString m_address;
    QDBusConnection m_services{QString()};
    QDBusConnection m_client{QString()};
    QThread m_thread;
    std::unique_ptr<FakeLogind> m_logind;
    std::unique_ptr<FakeScreenSaver> m_saver;
};
