/*
 * Turns the signals of a ServiceLinkClient into the state a window can show, and holds the rules
 * for the port field. Init_Winsock has to set a valid port first, because Upkeep does nothing
 * without one; repeated Upkeep calls then reopen the link whenever it is closed. Each non-empty
 * message goes through HandleMessage, which updates m_display, calls the hooks that are set and
 * emits DisplayChanged, the moment to read Display(). m_open also covers a connection still being
 * set up, while IsConnected asks the client.
 */
#include "scheduler/servicetool/ServiceToolLink.h"

#include "scheduler/ServiceLink.h"
#include "scheduler/servicetool/ServiceToolLog.h"
#include "settings/Translate.h"

#include <QDateTime>
#include <QLocale>

namespace {

// Port 0 stands for no connection: it gives "TCP-Port: -", while 62324 gives "TCP-Port: 62324".
QString portLabel(quint16 port)
{
    return TL(2854, QStringLiteral("TCP-Port:")) + (port ? u' ' + QString::number(port) : QStringLiteral(" -"));
}

// The number of a text of digits (blanks around it allowed); -1 for
// anything else. A long number stays above every port.
qint64 digitsValue(const QString& text)
{
    const QString t = text.trimmed();
    // Only the ASCII digits count, so a sign or a decimal point makes the text no number: "-5"
    // gives -1 through this test, not through a conversion.
    if (t.isEmpty() || !std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return -1;
    // toLongLong gives 0 when a text overflows, which would pass for a small number; the fixed
    // value keeps such a text above 65535.
    return t.size() > 9 ? 999999999 : t.toLongLong();
}

} // namespace

// The client is a child of this object, so Qt deletes it and the destructor has nothing to do.
ServiceToolLink::ServiceToolLink(QObject* parent) : QObject(parent), m_client(new ServiceLinkClient(this))
{
    m_display.PortLabel = portLabel(0);
    m_display.StateLabel = TL(2857, QStringLiteral("Letzte Verbindung: %1"), QStringLiteral("-"));
    m_display.TaskName = QStringLiteral("-");
    connect(m_client, &ServiceLinkClient::Connected, this, [this] {
        // After a successful connection even the same refusal is news again and is logged once
        // more.
        m_refusalLogged.clear();
        m_display.PortLabel = portLabel(m_port);
        Q_EMIT DisplayChanged();
    });
    connect(m_client, &ServiceLinkClient::MessageReceived, this, &ServiceToolLink::HandleMessage);
    connect(m_client, &ServiceLinkClient::Closed, this, [this](const QString& reason) {
        // Every refusal with its reason; the same one again on the next
        // ticks only once, so a service that stays away does not fill the log.
        if (!reason.isEmpty() && reason != m_refusalLogged && LogServiceTool)
            LogServiceTool(TL(8807, QStringLiteral("Die Verbindung zum Dienst wurde abgewiesen: %1"), reason));
        m_refusalLogged = reason;
        // Without this reset Upkeep would take the link for open and never try again.
        m_open = false;
        m_display.PortLabel = portLabel(0);
        Q_EMIT DisplayChanged();
    });
}

ServiceToolLink::~ServiceToolLink() = default;

void ServiceToolLink::SetHandshakeTimeoutMs(int ms) { m_client->SetHandshakeTimeoutMs(ms); }

void ServiceToolLink::Init_Winsock() { Init_Winsock(ServicePortSetting()); }

void ServiceToolLink::Init_Winsock(const QString& portSetting)
{
    // Gives 0 for a setting that is no port, which keeps Upkeep from connecting. A link already
    // open stays as it is.
    m_port = ServicePortFromSetting(portSetting);
    if (m_port) {
        // Forgetting the bad setting lets the same one be logged again if it returns after a valid
        // port.
        m_badPortLogged.clear();
        return;
    }
    if (m_badPortLogged != portSetting && LogServiceTool) {
        LogServiceTool(TL(2704,
                          QStringLiteral("Der Datenaustausch mit dem Service Tool ist nicht möglich, da beim Öffnen "
                                         "des TCP/IP-Ports %1 ein Fehler aufgetreten ist: %2"),
                          portSetting, TL(8340, QStringLiteral("\"ServicePort\" = \"%1\" ist keine Portnummer von 1 bis 65535"), portSetting)));
    }
    m_badPortLogged = portSetting;
}

void ServiceToolLink::Upkeep()
{
    if (m_open || !m_port)
        return;
    // Must be set before the call: a close reported during ConnectToService resets it, and setting
    // it afterwards would overwrite that and block later ticks.
    m_open = true; // a refused key file closes it again at once
    m_client->ConnectToService(m_port);
}

void ServiceToolLink::ClientClose()
{
    m_client->ClientClose();
    m_open = false;
}

bool ServiceToolLink::IsConnected() const { return m_client->IsConnected(); }

void ServiceToolLink::Send_Service_State(const QString& text) { m_client->Send_Service_State(text); }

void ServiceToolLink::cmdTaskBeenden_Click()
{
    Send_Service_State(QString::fromLatin1(ServiceLinkText::StopTask));
    // Wraps the name shown at present, so a second run would nest the text; disabling the abort
    // button prevents that.
    m_display.TaskName = TL(2440, QStringLiteral("'%1' wird beendet..."), m_display.TaskName);
    m_display.AbortEnabled = false;
    Q_EMIT DisplayChanged();
}

void ServiceToolLink::ShowNoTask()
{
    m_display.AbortEnabled = false;
    m_display.TaskName = NoTaskText;
    Q_EMIT DisplayChanged();
}

void ServiceToolLink::notice(bool ServiceNoticeSwitches::*kind, const QString& title, const QString& text, int icon)
{
    // Without the NoticeSwitches hook the defaults apply, and all of them are on. kind picks the
    // box that must be on besides the main switch.
    const ServiceNoticeSwitches s = NoticeSwitches ? NoticeSwitches() : ServiceNoticeSwitches{};
    if (s.Notifications && s.*kind && ShowNotice)
        ShowNotice(title, text, icon);
}

void ServiceToolLink::HandleMessage(const QString& piece)
{
    if (piece.isEmpty())
        return;
    // Done before the code is looked at, so an unknown message also counts as a sign of life.
    m_display.StateLabel = LastConnectionText(m_port);
    const QString code = piece.left(4);
    const QString rest = piece.mid(4);
    const auto log = [this](const QString& m) {
        if (LogServiceTool)
            LogServiceTool(m);
    };
    if (code == QLatin1String(ServiceLinkText::TaskStarted)) {
        m_display.TrayPicture = 5;
        m_display.TaskName = rest;
        m_display.AbortEnabled = true;
        const QString m = TL(2001, QStringLiteral("Task '%1' gestartet"), rest);
        log(m);
        notice(&ServiceNoticeSwitches::TaskStart, NoticeTitle, m, 1);
    } else if (code == QLatin1String(ServiceLinkText::TaskEnded)) {
        m_display.TrayPicture = 1;
        m_display.AbortEnabled = false;
        m_display.TaskName = NoTaskText;
        const QString m = TL(4088, QStringLiteral("Task '%1' wurde erfolgreich beendet."), rest);
        log(m);
        notice(&ServiceNoticeSwitches::TaskEnd, NoticeTitle, m, 1);
    } else if (code == QLatin1String(ServiceLinkText::TaskFailed)) {
        m_display.TrayPicture = 1;
        m_display.AbortEnabled = false;
        m_display.TaskName = NoTaskText;
        // The part after the code is the name, a bar and the error count: "Backup|3" gives
        // "Backup" and "3", while "Backup" alone gives the count "?".
        const qsizetype bar = rest.indexOf(u'|');
        const QString name = bar < 0 ? rest : rest.left(bar);
        const QString count = bar < 0 ? QStringLiteral("?") : rest.mid(bar + 1);
        const QString m = TL(4089, QStringLiteral("Task '%1' wurde mit %2 Fehler(n) beendet!"), name, count);
        log(m);
        notice(&ServiceNoticeSwitches::TaskEnd, NoticeTitle, m, 3);
    } else if (code == QLatin1String(ServiceLinkText::KeepAlive)) {
        // only the time of the last message
    } else if (code == QLatin1String(ServiceLinkText::ErrorLine)) {
        if (LogServiceMessage)
            LogServiceMessage(rest);
        // The service's log gets the full line; the notice shows only the message without its
        // time, and a line that cannot be split brings no notice.
        QString stamp, text;
        if (SplitServiceLogLine(rest, &stamp, &text))
            notice(&ServiceNoticeSwitches::TaskError, TL(4076, QStringLiteral("Task '%1'"), m_display.TaskName), text, 3);
    } else if (LogServiceMessage) {
        // An unknown code is not cut off: the whole piece goes to the service's log.
        LogServiceMessage(piece);
    }
    Q_EMIT DisplayChanged();
}

QString LastConnectionText(quint16 port)
{
    // Read once, so that date and time belong to the same moment even around midnight.
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    const QString t = locale.toString(now.date(), QLocale::ShortFormat) + u' ' + locale.toString(now.time(), QLocale::LongFormat)
                      + QStringLiteral(" - [") + QString::number(port) + u']';
    return TL(2857, QStringLiteral("Letzte Verbindung: %1"), t);
}

QString PortTextAfterKeyUp(const QString& text)
{
    // An empty field gives -1 and so becomes "65535", as do "0" and "70000"; "80" stays.
    const qint64 v = digitsValue(text);
    return v < 1 || v > 65535 ? QStringLiteral("65535") : text;
}

QString PortTextAfterValidate(const QString& text)
{
    // "0" passes here unchanged, unlike after a key release; PortTextToSave replaces it when
    // saving.
    const qint64 v = digitsValue(text);
    if (v < 0)
        return QString::number(kDefaultServicePort);
    return v > 65535 ? QStringLiteral("65535") : text;
}

QString PortTextToSave(const QString& text)
{
    const QString t = text.trimmed();
    return ServicePortFromSetting(t) ? t : QString::number(kDefaultServicePort);
}

bool PortSaveEnabled(const QString& text, quint16 remotePort)
{
    // Compares numbers, not texts: "080" equals port 80. No number counts as 0, so an empty field
    // offers nothing to save while no port is in force.
    const qint64 v = digitsValue(text);
    return (v < 0 ? 0 : v) != remotePort;
}
