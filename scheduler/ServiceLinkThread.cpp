/*
 * Runs a ServiceLinkServer on a thread of its own and turns calls into work for that thread's
 * event loop. Calls that need an answer block until the work has run, while state texts are only
 * queued. The atomic m_connected carries the connection state back without a wait.
 */
#include "scheduler/ServiceLinkThread.h"

#include "scheduler/ServiceLink.h"

#include <QMetaObject>

ServiceLinkThread::ServiceLinkThread() : m_server(new ServiceLinkServer)
{
    m_thread.setObjectName(QStringLiteral("ServiceLink"));
    // Connected before the thread starts, so no change is missed; the direct connection sets the
    // flag on the emitting thread at once.
    QObject::connect(
        m_server, &ServiceLinkServer::ConnectedChanged, m_server, [this](bool connected) { m_connected = connected; },
        Qt::DirectConnection);
    m_server->moveToThread(&m_thread);
    m_thread.start();
}

ServiceLinkThread::~ServiceLinkThread()
{
    // Needs the link's event loop still running, so it comes before quit.
    ServerClose();
    // Deleted on its own thread, which deletes what is left over before it ends.
    m_server->deleteLater();
    m_thread.quit();
    m_thread.wait();
}

template <typename Work>
void ServiceLinkThread::runThere(Work work)
{
    // From the link's own thread the blocking call would wait for itself forever.
    Q_ASSERT(QThread::currentThread() != &m_thread);
    QMetaObject::invokeMethod(m_server, work, Qt::BlockingQueuedConnection);
}

bool ServiceLinkThread::Init_Winsock() { return Init_Winsock(ServicePortSetting()); }

bool ServiceLinkThread::Init_Winsock(const QString& portSetting)
{
    bool listening = false;
    // Capturing by reference works because runThere returns only after the work has run.
    runThere([&] { listening = m_server->Init_Winsock(portSetting); });
    return listening;
}

void ServiceLinkThread::ServerCheckPort() { ServerCheckPort(ServicePortSetting()); }

void ServiceLinkThread::ServerCheckPort(const QString& portSetting)
{
    runThere([&] { m_server->ServerCheckPort(portSetting); });
}

void ServiceLinkThread::ServerClose()
{
    runThere([this] { m_server->ServerClose(); });
}

void ServiceLinkThread::Send_Service_State(const QString& text)
{
    ServiceLinkServer* server = m_server;
    // The text is captured by value, as this call returns before the work runs.
    QMetaObject::invokeMethod(server, [server, text] { server->Send_Service_State(text); }, Qt::QueuedConnection);
}
