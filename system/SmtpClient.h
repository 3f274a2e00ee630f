#pragma once
// One e-mail sent over SMTP with libcurl: the message is built here (plain
// UTF-8 text, attachments, priority) and handed to the server in one
// conversation, whose steps are reported as events and written to a
// transcript file.
//
// Promises: a secured connection is either secured or the send fails (there
// is no fall-back to plain text); server certificates are verified; the
// connection set-up and every wait for the server are bounded by time-outs;
// no header or SMTP command can be split by a line break taken from a name,
// a subject or an address; the authentication exchange never reaches the
// events or the transcript in readable form.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>

// One mailbox: an optional display name and the bare address.
struct MailAddress {
    QString Name;
    QString Address;
    bool operator==(const MailAddress& o) const { return Name == o.Name && Address == o.Address; }
};

// Splits a recipient list at "," and ";" (not inside double quotes) into
// mailboxes. An entry may be "Name <addr>", "<addr>", "addr", or a cleaned
// "Name addr" (the last word holding "@" is the address). Quotes around a
// name are removed; entries without an address are dropped.
QList<MailAddress> ParseMailAddressList(const QString& list);
// The first mailbox of the text, or an empty one.
MailAddress ParseMailAddress(const QString& text);

// The text with every carriage return and line feed removed: what may stand
// in a header value or an SMTP command.
QString StripLineBreaks(const QString& text);

enum class SmtpSecurity {
    None,        // plain text throughout
    StartTls,    // connect in plain text, then STARTTLS; a server without it fails the send
    ImplicitTls, // TLS from the first byte
};

struct SmtpServerSettings {
    QString Host;
    int Port = 25;
    SmtpSecurity Security = SmtpSecurity::None;
    QString User;       // empty: no authentication
    QString Password;
    QString TrustedCertificatesFile; // PEM file of trusted certificates; empty: the system's
    int ConnectTimeoutSeconds = 30;  // connection, TLS hand-shake and greeting
    int TransferTimeoutSeconds = 60; // each wait for a server reply, and a stalled transfer
};

// The steps of a conversation. A send that runs on a worker thread calls
// these on that thread.
class SmtpEvents {
public:
    virtual ~SmtpEvents() = default;
    virtual void OnConnected() {}
    virtual void OnAuthenticated() {}
    virtual void OnSendCommand(const QString& command) { Q_UNUSED(command); }
    virtual void OnServerRespond(const QString& reply) { Q_UNUSED(reply); }
    virtual void OnSending(qint64 sent, qint64 total) { Q_UNUSED(sent); Q_UNUSED(total); }
    virtual void OnError(int number, const QString& description) { Q_UNUSED(number); Q_UNUSED(description); }
    // Always the last event of a send, also of one that failed.
    virtual void OnClosed() {}
};

class SmtpClient {
public:
    SmtpServerSettings Server;
    MailAddress From;
    QList<MailAddress> To;
    QString Subject;
    QString BodyText;
    bool HighPriority = false;
    QString TranscriptFile; // empty: no transcript
    SmtpEvents* Events = nullptr;

    // Reads the file now and adds it to the mail: 0 when added, otherwise
    // non-zero with the reason in LastErrorDescription().
    int AddAttachment(const QString& path);

    // The whole message as it goes to the server (headers and body, CR LF).
    QByteArray BuildMessage() const;

    // Runs the conversation: 0 when the server accepted the mail, otherwise
    // the libcurl result code with the reason in LastErrorDescription().
    int SendMail();

    // Ends a running SendMail as soon as possible; safe from any thread.
    void Abort() { m_abort = true; }

    QString LastErrorDescription() const { return m_lastError; }

private:
    struct Attachment {
        QString FileName;
        QByteArray Data;
    };
    QList<Attachment> m_attachments;
    QString m_lastError;
    std::atomic<bool> m_abort{false};
};

// How a line of the conversation is shown: an AUTH command keeps its
// mechanism and loses its data, and a line answering a "334" challenge
// is hidden whole.
class SmtpTranscriptMask {
public:
    QString Command(const QString& line);
    void Reply(const QString& line);

private:
    bool m_challenged = false;
};
