#pragma once
// The sender of every e-mail the program sends: task mails (kind 0), the test
// mail of the e-mail settings (kind 1), bug reports (kind 2) and copy-run
// reports (kind 4). It builds the subject from the template, adds the
// attachments, talks to the SMTP server and reports each step of the
// conversation: kinds 0 and 4 in the status label of the run's host window,
// the test mail in its own log text, the bug report nowhere.
//
// Kinds 0, 2 and 4 send synchronously and return whether the server accepted
// the mail; the test mail sends on a worker thread, returns at once and
// shows the outcome only in its log. The window of the test mail
// (frmSendMail) is a thin view over this class.
#include "system/SmtpClient.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <thread>

// The e-mail options the sender works with. The caller fills them from the
// program options ([Email] of the main settings file; the password already
// unscrambled) or, for the test mail, from the options dialog.
struct MailSettings {
    QString SMTPserver;
    int SMTPserverPort = 25;
    int UseSSL = 0;            // 1: a secured connection (STARTTLS on ports 25 and 587, else TLS from the start)
    QString POP3Username;      // empty: no authentication
    QString POP3PW;            // clear text (the settings file holds it scrambled by CryptUnicode)
    QString MailSender;
    QString MailSenderName = QStringLiteral("Dorader Info");
    QString MailSubject = QStringLiteral("Dorader Scheduler (%1)");
    QString MailAddresses;     // recipients of the test mail
    QString BugreportEmails;   // recipients of bug reports
    bool ThemeDarkMode = false;             // [Options] ThemeDarkMode, for the test window
    QString TrustedCertificatesFile;        // PEM certificates to trust; empty: the system's
    int ConnectTimeoutSeconds = 30;
    int TransferTimeoutSeconds = 60;
};

// The sender's settings from the program options ([Email] of the main
// settings file); the fields the options leave empty keep their defaults.
MailSettings MailSettingsFromOptions();

enum MailKind : int {
    MailKindTask = 0,
    MailKindTest = 1,
    MailKindBugReport = 2,
    MailKindCopyRunReport = 4,
};

// STARTTLS for ports 25 and 587, TLS from the first byte for any other port;
// no security when useSSL is not 1.
SmtpSecurity SmtpSecurityFor(int useSSL, int port);

// Subject, body and priority of a mail of the kind, built from the subject
// template at the given moment. The placeholders ("%1" name, "%2" error
// marker, "%3" success marker, "%D" date, "%T" time; case-sensitive) are
// replaced in one pass over the template, so a name holding "%D" stays as
// it is.
struct MailText {
    QString Subject;
    QString Body;
    bool HighPriority = false;
};
MailText BuildMailText(int kind, const QString& subjectTemplate, const QString& taskName, int errorCount,
                       int cancelReason, const QString& body, const QDateTime& now);

// Removes every "<" and ">" from the text.
void CorrectMailAddress(QString& text);

// A size in the unit that suits it (bytes, KB, MB or GB), two decimals; with
// unitName the unit follows after a blank.
QString MailSizeText(qint64 bytes, bool unitName);

class MailSender {
public:
    explicit MailSender(const MailSettings& settings);
    ~MailSender();
    MailSender(const MailSender&) = delete;
    MailSender& operator=(const MailSender&) = delete;

    int m_Mailtyp = 0;
    MailSettings Settings;

    // Sends one mail of kind m_Mailtyp. recipients: the list of kinds 0 and
    // 4; kinds 1 and 2 put their option's list in; it comes back without
    // "<" and ">". attachments: file paths separated by "|". keepOptionRecipients
    // is the scheduler's task flag and is not evaluated here. True when the
    // server accepted the mail (never for the test mail).
    bool Send_Email(const QString& taskName, int errorCount, const QString& body, QString& recipients,
                    bool keepOptionRecipients, const QString& attachments);

    // The end of the sender's life: a test mail still talking to the server is
    // aborted and waited for, the transcript file is deleted. Runs once; the
    // destructor calls it.
    void Unload();

    // Where the log lines of the test mail go (the window's text box). Unset:
    // they are collected in LogText().
    std::function<void(const QString& text)> AppendLogText;
    // The window caption (sending progress). Unset: kept in Caption().
    std::function<void(const QString& caption)> SetCaption;
    // The busy mouse pointer of the test mail, on and off.
    std::function<void(bool busy)> SetBusy;

    QString LogText() const { return m_logText; }
    QString Caption() const { return m_caption; }
    bool ConnectionClosed() const { return m_closed; }
    QString TranscriptPath() const { return m_transcriptPath; }

private:
    class Events;
    friend class Events;

    void LogTestmail(const QString& text);
    void AppendLog(const QString& text);
    void LogMailInfo(const QString& text, int kind);

    void oSmtp_OnConnected();
    void oSmtp_OnAuthenticated();
    void oSmtp_OnSendCommand(const QString& command);
    void oSmtp_OnServerRespond(const QString& reply);
    void oSmtp_OnSending(qint64 sent, qint64 total);
    void oSmtp_OnError(int number, const QString& description);
    void oSmtp_OnClosed();

    QObject m_context; // queued delivery of a worker thread's events
    std::unique_ptr<SmtpClient> m_client;
    std::unique_ptr<Events> m_events;
    std::thread m_worker;
    bool m_async = false;
    bool m_sendingAnnounced = false;
    bool m_closed = false;
    bool m_unloaded = false;
    QString m_transcriptPath;
    QString m_logText;
    QString m_caption;
};
