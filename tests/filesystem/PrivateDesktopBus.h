#pragma once
// A D-Bus daemon of the test's own, with stand-ins for the desktop services
// (the file manager, the desktop portal) that record what they are asked.
// The services answer on a connection and a thread of their own, so a
// blocking call from the test's thread reaches them as it would another
// process.
#include "platform/DesktopBus.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QProcess>
#include <QThread>
#include <QVector>
#include <memory>
#include <stdexcept>

class RecordingService : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        {
            QMutexLocker lock(&m_mutex);
            m_calls.append(message);
        }
        if (message.member() == QLatin1String("OpenFile"))
            connection.send(message.createReply(QVariant::fromValue(
                QDBusObjectPath(QStringLiteral("/org/freedesktop/portal/desktop/request/1")))));
        else
            connection.send(message.createReply());
        return true;
    }
    QVector<QDBusMessage> Calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }

private:
    mutable QMutex m_mutex;
    QVector<QDBusMessage> m_calls;
};

class PrivateDesktopBus {
public:
    PrivateDesktopBus()
    {
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted() || !m_daemon.waitForReadyRead(10000))
            throw std::runtime_error("dbus-daemon did not start");
        m_address = QString::fromLatin1(m_daemon.readLine().trimmed());
        m_client = QDBusConnection::connectToBus(m_address, QStringLiteral("client"));
        m_bus = std::make_unique<DesktopBus>(m_client);
        m_thread.start();
    }

    ~PrivateDesktopBus()
    {
        SetSessionDesktopBus(nullptr);
        m_bus.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("services"));
        m_thread.quit();
        m_thread.wait();
        qDeleteAll(m_services);
        m_daemon.kill();
        m_daemon.waitForFinished();
    }

    // Puts up a service under its well-known name; the returned recorder
    // lives as long as the bus.
    RecordingService* AddService(const QString& name, const QString& path)
    {
        QDBusConnection services = QDBusConnection::connectToBus(m_address, QStringLiteral("services"));
        auto* service = new RecordingService;
        service->moveToThread(&m_thread);
        services.registerVirtualObject(path, service);
        services.registerService(name);
        m_services.append(service);
        return service;
    }
    RecordingService* AddFileManager()
    {
        return AddService(QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"));
    }
    RecordingService* AddPortal()
    {
        return AddService(QStringLiteral("org.freedesktop.portal.Desktop"),
                          QStringLiteral("/org/freedesktop/portal/desktop"));
    }

    // Makes the desktop calls of the program go to this bus.
    void Install() { SetSessionDesktopBus(m_bus.get()); }
    DesktopBus& Bus() { return *m_bus; }

private:
    QProcess m_daemon;
    QString m_address;
    QDBusConnection m_client{QString()};
    std::unique_ptr<DesktopBus> m_bus;
    QThread m_thread;
    QVector<RecordingService*> m_services;
};
