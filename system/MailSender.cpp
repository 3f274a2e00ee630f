/*
 * Builds a mail from settings, kind and task result, hands it to an SmtpClient and turns the
 * client's events into log lines and progress. Send_Email drives the whole path: it sets up client
 * and Events, fills in server, addresses, text and attachments, creates a transcript file and then
 * sends, on the calling thread or, for the test mail, on m_worker. Events come back through
 * MailSender::Events to the oSmtp_ handlers, which run on the thread of m_context, so the log and
 * state fields they change need no lock. Unload ends the worker before the client goes away and
 * deletes the transcript.
 */
#include "system/MailSender.h"

#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "core/RunHost.h"
#include "core/RunState.h"
#include "settings/Log.h"
#include "settings/ProgramLog.h"
#include "settings/Translate.h"
#include "settings/DateTimeFormats.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QTemporaryFile>
#include <QThread>

namespace {

const QString kWindowName = QStringLiteral("frmSendMail");

QString errorMarker() { return QLatin1Char('[') + TL(538, QStringLiteral("FEHLER")) + QLatin1Char(']'); }

// Replaces "%" + key by its value in one scan: what was put in is never
// looked at again.
QString replaceTokens(const QString& text, const QHash<QChar, QString>& values)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('%') && i + 1 < text.size()) {
            const auto it = values.constFind(text.at(i + 1));
            // An unknown key leaves the "%" in the text and the next character is examined afresh:
            // with "1" standing for "Backup", "%%1" becomes "%Backup" and "%x" stays "%x". A "%"
            // at the very end is copied as well.
            if (it != values.constEnd()) {
                out += it.value();
                ++i;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

} // namespace

// Hands the client's events to the sender, on the sender's thread: directly
// for a synchronous send, queued for the test mail's worker thread.
class MailSender::Events : public SmtpEvents {
public:
    explicit Events(MailSender* sender) : m_sender(sender) {}
    void OnConnected() override { post([s = m_sender] { s->oSmtp_OnConnected(); }); }
    void OnAuthenticated() override { post([s = m_sender] { s->oSmtp_OnAuthenticated(); }); }
    // The lambda keeps its own copy of the text because a queued call runs after the client's
    // reference may be gone.
    void OnSendCommand(const QString& c) override { post([s = m_sender, c] { s->oSmtp_OnSendCommand(c); }); }
    void OnServerRespond(const QString& r) override { post([s = m_sender, r] { s->oSmtp_OnServerRespond(r); }); }
    void OnSending(qint64 sent, qint64 total) override
    {
        post([s = m_sender, sent, total] { s->oSmtp_OnSending(sent, total); });
    }
    void OnError(int n, const QString& d) override { post([s = m_sender, n, d] { s->oSmtp_OnError(n, d); }); }
    void OnClosed() override { post([s = m_sender] { s->oSmtp_OnClosed(); }); }

private:
    template <typename F>
    void post(F f)
    {
        // m_context lives on the thread that created the MailSender. A queued call is delivered
        // once that thread runs its event loop, and Qt drops those still waiting when m_context is
        // destroyed.
        if (QThread::currentThread() == m_sender->m_context.thread())
            f();
        else
            QMetaObject::invokeMethod(&m_sender->m_context, f, Qt::QueuedConnection);
    }
    MailSender* m_sender;
};

SmtpSecurity SmtpSecurityFor(int useSSL, int port)
{
    if (useSSL != 1)
        return SmtpSecurity::None;
    return (port == 25 || port == 587) ? SmtpSecurity::StartTls : SmtpSecurity::ImplicitTls;
}

MailText BuildMailText(int kind, const QString& subjectTemplate, const QString& taskName, int errorCount,
                       int cancelReason, const QString& body, const QDateTime& now)
{
    MailText m;
    const QString dateTime = FormatDate(now, TimeFormats().DateTimeDisplayFormat);
    if (kind == MailKindTest) {
        // The test subject knows "%1" alone; other placeholders such as "%D" remain visible as
        // typed.
        m.Subject = QStringLiteral("[TEST] ") + replaceTokens(subjectTemplate, {{QLatin1Char('1'), taskName}});
        m.Body = m.Subject + QStringLiteral(" - ") + dateTime;
        return m;
    }
    m.Body = body;
    // A bug report uses neither the subject template nor the error count, and its priority is high
    // in every case.
    if (kind == MailKindBugReport) {
        m.Subject = errorMarker() + QStringLiteral(" Dorader Scheduler - ") + dateTime;
        m.HighPriority = true;
        return m;
    }
    const bool failed = errorCount >= 1;
    m.HighPriority = failed;
    // One of "%2" and "%3" is empty in each mail, so a template can hold both: "%2%3 %1" gives
    // "[FEHLER] Backup" after an error and "[OK] Backup" otherwise, with the untranslated texts.
    QHash<QChar, QString> values{
        {QLatin1Char('1'), taskName},
        {QLatin1Char('2'), failed ? errorMarker() : QString()},
        {QLatin1Char('3'), failed ? QString() : QLatin1Char('[') + TL(1489, QStringLiteral("OK")) + QLatin1Char(']')},
        {QLatin1Char('D'), FormatDate(now, TimeFormats().DateDisplayFormat)},
        {QLatin1Char('T'), FormatDate(now, TimeFormats().TimeDisplayFormat)},
    };
    m.Subject = replaceTokens(subjectTemplate, values);
    // The template is tested, not the finished subject, so a task name containing "%2" cannot
    // suppress the marker. "Dorader Scheduler (%1)" becomes "Dorader Scheduler (Backup) [FEHLER]".
    if (failed && !subjectTemplate.contains(QStringLiteral("%2")))
        m.Subject += QLatin1Char(' ') + errorMarker();
    if (cancelReason == 4)
        m.Subject += QStringLiteral(" [") + TL(2942, QStringLiteral("ABBRUCH")) + QLatin1Char(']');
    return m;
}

void CorrectMailAddress(QString& text)
{
    text.remove(QLatin1Char('<')).remove(QLatin1Char('>'));
}

QString MailSizeText(qint64 bytes, bool unitName)
{
    double value = double(bytes);
    QString unit = QStringLiteral("Bytes");
    // The limits are exclusive: 1024 is shown as 1024.00 Bytes, 1536 as 1.50 KB. GB begins just
    // above 999 MB (999 * 1048576), so 1000 MB reads 0.98 GB.
    if (bytes > 1047527424) {
        value /= 1073741824.0;
        unit = QStringLiteral("GB");
    } else if (bytes > 1048576) {
        value /= 1048576.0;
        unit = QStringLiteral("MB");
    } else if (bytes > 1024) {
        value /= 1024.0;
        unit = QStringLiteral("KB");
    }
    const QString number = QLocale().toString(value, 'f', 2);
    return unitName ? number + QLatin1Char(' ') + unit : number;
}

MailSender::MailSender(const MailSettings& settings) : Settings(settings) {}

MailSender::~MailSender() { Unload(); }

void MailSender::Unload()
{
    if (m_unloaded)
        return;
    // Set before the work, so that the destructor's call after an explicit Unload does nothing.
    m_unloaded = true;
    if (m_worker.joinable()) {
        // Without Abort the join below would wait for the conversation to finish or time out. Once
        // m_closed is set there is nothing left to abort.
        if (m_Mailtyp == MailKindTest && !m_closed && m_client)
            m_client->Abort();
        m_worker.join();
    }
    // Deleted after the join, when the worker can no longer be writing to it.
    if (!m_transcriptPath.isEmpty())
        QFile::remove(m_transcriptPath);
}

void MailSender::AppendLog(const QString& text)
{
    if (AppendLogText)
        AppendLogText(text);
    else
        m_logText += text;
}

void MailSender::LogTestmail(const QString& text)
{
    AppendLog(FormatDate(QDateTime::currentDateTime(), QStringLiteral("General Date")) + QStringLiteral(" - ") + text
              + QLatin1Char('\n'));
}

void MailSender::LogMailInfo(const QString& text, int kind)
{
    // This kind is the type of message, not a MailKind. A number missing from the table gives an
    // empty prefix.
    static const QHash<int, QString> prefixes{
        {0, QStringLiteral("INFO: ")}, {1, QStringLiteral("SEND: ")}, {3, QStringLiteral("ERROR: ")}};
    const QString line = prefixes.value(kind) + text;
    // A test mail writes to its own log, a bug report's line is dropped, and other mails use the
    // host window if there is one.
    if (m_Mailtyp == MailKindTest)
        LogTestmail(line);
    else if (m_Mailtyp != MailKindBugReport && RunHostForm())
        RunHostForm()->SetVorgangInfo(2, line);
}

// The handlers do not look at m_Mailtyp: the conversation of a synchronous mail also passes
// through AppendLog, whereas LogMailInfo chooses by kind.
void MailSender::oSmtp_OnConnected() { LogTestmail(QStringLiteral("SERVER Connected")); }

void MailSender::oSmtp_OnAuthenticated() { LogTestmail(QStringLiteral("SERVER Authenticated")); }

void MailSender::oSmtp_OnSendCommand(const QString& command) { LogTestmail(QStringLiteral("COMMAND: ") + command); }

void MailSender::oSmtp_OnServerRespond(const QString& reply)
{
    LogTestmail(QStringLiteral("SERVER: ") + reply);
    // A synchronous send occupies this thread, so pending events are handled between the server's
    // replies. Other code may therefore run in the middle of Send_Email. The test mail has no need
    // of it, as its events already arrive through the event loop.
    if (!m_async && QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void MailSender::oSmtp_OnSending(qint64 sent, qint64 total)
{
    // The size is announced once per mail; Send_Email resets the flag.
    if (!m_sendingAnnounced) {
        m_sendingAnnounced = true;
        LogTestmail(QStringLiteral("SENDING Data ") + MailSizeText(total, true) + QStringLiteral("..."));
    }
    // Guards the division below when there is no total.
    if (total <= 0)
        return;
    // Multiplying before dividing keeps the integer percentage: 1572864 of 3145728 bytes gives
    // "1.50 / 3.00 MB (50%)", while dividing first would give 0.
    const QString caption = MailSizeText(sent, false) + QStringLiteral(" / ") + MailSizeText(total, true)
        + QStringLiteral(" (") + QString::number(sent * 100 / total) + QStringLiteral("%)");
    m_caption = caption;
    if (SetCaption)
        SetCaption(caption);
}

void MailSender::oSmtp_OnError(int number, const QString& description)
{
    LogTestmail(QStringLiteral("ERROR: ") + QString::number(number) + QStringLiteral(" - ") + description);
}

void MailSender::oSmtp_OnClosed()
{
    // Tells Unload that the worker needs no Abort.
    m_closed = true;
    LogTestmail(QStringLiteral("CONNECTION Closed"));
    QFile transcript(m_transcriptPath);
    if (!m_transcriptPath.isEmpty() && transcript.open(QIODevice::ReadOnly))
        AppendLog(QStringLiteral("\nLOG:\n") + QString::fromUtf8(transcript.readAll()) + QLatin1Char('\n'));
    // Ends the busy state that Send_Email switched on for a test mail.
    if (SetBusy)
        SetBusy(false);
}

bool MailSender::Send_Email(const QString& taskName, int errorCount, const QString& body, QString& recipients,
                            bool keepOptionRecipients, const QString& attachments)
{
    Q_UNUSED(keepOptionRecipients);
    bool accepted = false;
    // A progress mark, raised before each stage and passed to Fehlerbehandlung, so that a report
    // tells how far the send got. Keep the marks in step when stages move.
    int line = 0;
    QString subject;
    // Stays -1 until the attachment loop starts, and after the loop equals the number of entries.
    int attachmentIndex = -1;
    try {
        line = 10;
        // The previous test mail's thread still uses the old client through a raw pointer, and
        // assigning to a joinable std::thread would end the program. A second send therefore waits
        // here for the first.
        if (m_worker.joinable())
            m_worker.join();
        m_client = std::make_unique<SmtpClient>();
        m_events = std::make_unique<Events>(this);
        // The client gets a plain pointer; m_events owns the object and has to last as long as the
        // client may report.
        m_client->Events = m_events.get();
        m_async = m_Mailtyp == MailKindTest;
        m_sendingAnnounced = false;
        m_closed = false;

        line = 20;
        SmtpServerSettings& server = m_client->Server;
        server.Host = Settings.SMTPserver;
        server.Port = Settings.SMTPserverPort;
        server.User = Settings.POP3Username.trimmed();
        // Blanks around the password are cut as well, so one that begins or ends with a blank
        // cannot be used.
        server.Password = Settings.POP3PW.trimmed();
        server.Security = SmtpSecurityFor(Settings.UseSSL, server.Port);
        server.TrustedCertificatesFile = Settings.TrustedCertificatesFile;
        server.ConnectTimeoutSeconds = Settings.ConnectTimeoutSeconds;
        server.TransferTimeoutSeconds = Settings.TransferTimeoutSeconds;

        line = 30;
        QString sender = Settings.MailSender;
        // The display name comes from the settings; of the parsed sender only the address is
        // taken.
        m_client->From = {Settings.MailSenderName, ParseMailAddress(sender).Address};

        line = 40;
        if (m_Mailtyp == MailKindTest)
            recipients = Settings.MailAddresses;
        else if (m_Mailtyp == MailKindBugReport)
            recipients = Settings.BugreportEmails;
        // Parsed before CorrectMailAddress removes the angle brackets, which separate a name from
        // its address. The cleaned text is for the caller alone.
        m_client->To = ParseMailAddressList(recipients);
        CorrectMailAddress(recipients);

        line = 50;
        const MailText text = BuildMailText(m_Mailtyp, Settings.MailSubject, taskName, errorCount, RunCancelReason(),
                                            body, QDateTime::currentDateTime());
        subject = text.Subject;
        m_client->Subject = text.Subject;
        m_client->BodyText = text.Body;
        m_client->HighPriority = text.HighPriority;

        line = 60;
        const QStringList entries = attachments.split(QLatin1Char('|'));
        for (attachmentIndex = 0; attachmentIndex < entries.size(); ++attachmentIndex) {
            const QString path = entries.at(attachmentIndex).trimmed();
            // Splitting an empty string gives one empty entry, so a mail without attachments
            // passes through here too, as does the gap in "a.txt||b.txt".
            if (path.isEmpty())
                continue;
            QString message;
            if (QFileInfo(path).isFile()) {
                if (m_client->AddAttachment(path) != 0)
                    message = path + QStringLiteral(": ") + m_client->LastErrorDescription();
            } else {
                message = TL(6388, QStringLiteral("Die folgende Datei konnte nicht gefunden und als Anhang versendet "
                                                  "werden: %1"),
                             path);
            }
            // A missing or refused attachment is logged and the loop goes on: the mail is sent
            // without it.
            if (!message.isEmpty()) {
                LogProtokoll(message, true, nullptr, nullptr, true, 0);
                LogMailInfo(message, 1);
            }
        }

        line = 70;
        const QString tempFolder = Paths().TempFolder.isEmpty() ? QDir::tempPath() + QLatin1Char('/') : Paths().TempFolder;
        // The sender keeps one transcript at a time, so that of the previous mail goes first.
        if (!m_transcriptPath.isEmpty())
            QFile::remove(m_transcriptPath);
        m_transcriptPath.clear();
        QTemporaryFile transcript(tempFolder + QStringLiteral("VDLXXXXXX.tmp"));
        // The file has to outlive this local object: the client gets its path, oSmtp_OnClosed
        // reads it and Unload deletes it.
        transcript.setAutoRemove(false);
        if (transcript.open()) {
            m_transcriptPath = transcript.fileName();
            transcript.close();
        } else {
            // A failure here does not stop the mail; it is sent with an empty transcript path.
            LogFehler(QStringLiteral("xGetTempFileNameWIDE: ") + transcript.errorString());
        }
        m_client->TranscriptFile = m_transcriptPath;

        line = 80;
        const QString port = QString::number(server.Port);
        if (m_async) {
            if (SetBusy)
                SetBusy(true);
            QCoreApplication::processEvents();
        } else {
            LogMailInfo(TL(1284, QStringLiteral("Verbindung mit %1:%2 wird aufgebaut..."), server.Host, port), 0);
        }

        line = 90;
        int result = 0;
        QString caught;
        try {
            // For the test mail the surrounding try covers the start of the thread, not what
            // happens inside it. The return value of SendMail is dropped there, so result stays 0
            // and the outcome reaches the user through the events.
            if (m_async)
                m_worker = std::thread([client = m_client.get()] { client->SendMail(); });
            else
                result = m_client->SendMail();
        } catch (const AppError& e) {
            caught = QString::number(e.Number) + QStringLiteral(" - ") + e.Description;
        } catch (const std::exception& e) {
            caught = QStringLiteral("0 - ") + QString::fromLocal8Bit(e.what());
        }

        line = 100;
        // The text of a caught exception takes precedence over the client's own error description.
        if (!caught.isEmpty() || result != 0) {
            const QString message = TL(1291, QStringLiteral("Ein Fehler ist aufgetreten: %1"),
                                       caught.isEmpty() ? m_client->LastErrorDescription() : caught);
            if (m_async) {
                if (!caught.isEmpty())
                    LogTestmail(message);
            } else {
                LogMailInfo(message, 3);
                LogFehler(QStringLiteral("SMTP: ") + message);
                LogProtokoll(QStringLiteral("SMTP: ") + message, true);
            }
            return false;
        }

        line = 110;
        if (!m_async) {
            // Set before the closing log line, so that an exception from logging still returns
            // true for a mail the server has taken.
            accepted = true;
            LogMailInfo(TL(1288, QStringLiteral("Verbindung mit %1:%2 wurde beendet..."), server.Host, port), 0);
        }
        // Still false for a test mail, even when its thread was started.
        return accepted;
    } catch (const AppError& e) {
        Fehlerbehandlung(QStringLiteral("Send_Email"), kWindowName, line, e,
                         {taskName, errorCount, recipients, Settings.MailSender, subject, attachmentIndex,
                          m_transcriptPath, attachments});
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Send_Email"), kWindowName, line, AppErrorFromException(e, kWindowName),
                         {taskName, errorCount, recipients, Settings.MailSender, subject, attachmentIndex,
                          m_transcriptPath, attachments});
    }
    return accepted;
}
