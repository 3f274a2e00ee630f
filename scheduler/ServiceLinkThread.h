#pragma once
// The service's end of the link on a thread of its own. The listener, the
// client's socket and their timers live there, so the link accepts, proves
// itself, passes on the task messages and takes the tool's stop whatever the
// thread of the runs is doing, also in the middle of one long file copy, and
// nothing of it ever waits for that thread's event loop. The tool's "#01#"
// reaches the run through RunState (core/RunState.h), which the copy looks at
// between its steps.
//
// Every call here is made from the thread of the runs. The setting is read
// there; the work is handed to the link's thread, and the calls that answer
// (or close) wait for it, which takes no longer than the same call on the
// link's own thread. Sending never waits.
#include <QString>
#include <QThread>

#include <atomic>

class ServiceLinkServer;

class ServiceLinkThread {
public:
    ServiceLinkThread();
    // Closes the link and ends its thread.
    ~ServiceLinkThread();
    ServiceLinkThread(const ServiceLinkThread&) = delete;
    ServiceLinkThread& operator=(const ServiceLinkThread&) = delete;

    // As ServiceLinkServer's, with the setting of Global.data when none is given.
    bool Init_Winsock();
    bool Init_Winsock(const QString& portSetting);
    void ServerCheckPort();
    void ServerCheckPort(const QString& portSetting);
    void ServerClose();
    // Queued for the link's thread, in the order given.
    void Send_Service_State(const QString& text);
    // Whether a client has proven itself, as the link's thread last said.
    bool IsConnected() const { return m_connected.load(); }

    // The server, for connecting to its signals (which come on the link's
    // thread) and for its constant members; call nothing else of it.
    ServiceLinkServer& Server() const { return *m_server; }

private:
    // Runs work on the link's thread and waits until it has run.
    template <typename Work>
    void runThere(Work work);

    QThread m_thread;
    ServiceLinkServer* m_server = nullptr;
    std::atomic<bool> m_connected {false};
};
