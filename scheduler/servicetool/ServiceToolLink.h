#pragma once
// The service tool's end of the link to the scheduler service: one
// authenticated client connection to 127.0.0.1 (scheduler/ServiceLink.h does
// the handshake, the framing and the key file), kept up once a second while
// the service runs, and every message of the service turned into the task
// display, lines of the tool's and the service's log and notices. Nothing of
// the link is shown and nothing is sent before both sides have proven
// themselves; a peer that fails is closed and shown as not connected, the
// reason goes to the tool's log, and a later tick tries again. A message cut by the end of a read waits for its
// rest; one that grows too long without its end closes the link.
//
// A port in Global.data that is no whole number from 1 to 65535 is named
// once in the tool's log, and the link stays closed until a valid port is
// saved.
#include "core/HookSlots.h"

#include <QObject>
#include <QString>
#include <functional>

class ServiceLinkClient;

// What the window shows of the link.
struct ServiceLinkDisplay {
    QString PortLabel;            // lblCommPort
    QString StateLabel;           // lblCommState
    QString TaskName;             // lblTaskname
    bool AbortEnabled = false;    // cmdTaskBeenden
    int TrayPicture = -1;         // picture set by the last task message; -1 none yet
};

// The notices the tool may show: the window's switch and the three boxes.
struct ServiceNoticeSwitches {
    bool Notifications = true;
    bool TaskStart = true;
    bool TaskEnd = true;
    bool TaskError = true;
};

// Hooks of the window; unset ones do nothing.
struct ServiceToolLinkHooks {
    std::function<void(const QString&)> LogServiceTool;
    std::function<void(const QString&)> LogServiceMessage;
    std::function<void(const QString& title, const QString& text, int icon)> ShowNotice;
    std::function<ServiceNoticeSwitches()> NoticeSwitches;
};
// Every slot by name (core/HookSlots.h).
inline constexpr auto kServiceToolLinkHookSlots = ListHookSlots(
    HookSlotOf("LogServiceTool", &ServiceToolLinkHooks::LogServiceTool),
    HookSlotOf("LogServiceMessage", &ServiceToolLinkHooks::LogServiceMessage),
    HookSlotOf("ShowNotice", &ServiceToolLinkHooks::ShowNotice),
    HookSlotOf("NoticeSwitches", &ServiceToolLinkHooks::NoticeSwitches));
static_assert(ListsEveryMember<ServiceToolLinkHooks>(kServiceToolLinkHookSlots));

class ServiceToolLink : public QObject, public ServiceToolLinkHooks {
    Q_OBJECT
public:
    explicit ServiceToolLink(QObject* parent = nullptr);
    ~ServiceToolLink() override;

    // The idle text of the task label.
    QString NoTaskText = QStringLiteral("Es ist kein Task gestartet");
    // The title of the notices (the run mode's).
    QString NoticeTitle = QStringLiteral("Dorader Service Tool");

    // Takes the port of Global.data; does not connect.
    void Init_Winsock();
    void Init_Winsock(const QString& portSetting);
    // The port in force; 0 while the saved one is no port.
    quint16 RemotePort() const { return m_port; }
    // One tick while the service is installed and running: connects when
    // the link is closed.
    void Upkeep();
    void ClientClose();
    bool IsOpen() const { return m_open; }
    bool IsConnected() const;
    void Send_Service_State(const QString& text);
    // The abort request of cmdTaskBeenden.
    void cmdTaskBeenden_Click();
    // The service found stopped or missing.
    void ShowNoTask();

    // One whole message of the service (also what the tests and the fuzz
    // target feed).
    void HandleMessage(const QString& piece);

    const ServiceLinkDisplay& Display() const { return m_display; }

    // How long the service may take to prove itself; tests shorten it.
    void SetHandshakeTimeoutMs(int ms);

Q_SIGNALS:
    void DisplayChanged();

private:
    void notice(bool ServiceNoticeSwitches::*kind, const QString& title, const QString& text, int icon);

    ServiceLinkClient* m_client = nullptr;
    ServiceLinkDisplay m_display;
    quint16 m_port = 0;
    bool m_open = false;
    QString m_badPortLogged; // the bad setting already named in the log
    QString m_refusalLogged; // the reason of the last refusal, already in the log
};

// The port field's rules: the text after a key is released (a value outside
// 1 to 65535 becomes "65535"), after the field is left (no number becomes
// "62324", above 65535 "65535"), and the text saved as the port ("62324"
// for no number or one below 1).
QString PortTextAfterKeyUp(const QString& text);
QString PortTextAfterValidate(const QString& text);
QString PortTextToSave(const QString& text);
// True when the field's number differs from the port in force.
bool PortSaveEnabled(const QString& text, quint16 remotePort);

// "Letzte Verbindung: %1" with the time and the port.
QString LastConnectionText(quint16 port);
