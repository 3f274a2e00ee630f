#pragma once
// One libcurl transfer (an HTTP download or an SMTP conversation), run by
// the module "net" (system/net/), which alone links libcurl and the many
// libraries it brings. What crosses between the program and the module is
// plain data and the abstract NetTransferEvents; the program keeps every
// decision (what counts as an answer, what is written where) and the module
// only drives libcurl.
//
// The result codes are libcurl's (CURLE_*); the program includes libcurl's
// header for their names only and links nothing of it.
#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QtGlobal>

struct NetTransferRequest {
    QByteArray Url;
    QByteArray Protocols;         // the schemes allowed, "http,https"
    QByteArray RedirectProtocols; // empty: redirects are not followed
    long MaxRedirects = 0;
    QByteArray TrustedCertificatesFile; // PEM file (local encoding); empty: the system's
    QByteArray UserAgent;         // empty: none
    QByteArray Proxy;             // "host:port"; empty: the system's proxy settings
    QByteArray User;              // empty: none sent
    QByteArray Password;          // empty: none sent
    bool RequireTls = false;      // a connection that cannot be secured fails
    long ConnectTimeoutSeconds = 30;
    long ReplyTimeoutSeconds = 0; // each wait for a server reply (SMTP); 0: libcurl's
    long StallTimeoutSeconds = 60; // less than one byte a second this long fails
    bool HttpGet = false;         // an HTTP/1.1 GET
    bool ForbidReuse = false;     // the connection is closed at the end
    bool Conversation = false;    // the protocol lines go to NetTransferEvents::Line
    // SMTP
    QByteArray MailFrom;
    QByteArrayList Recipients;
    qint64 UploadSize = -1;       // -1: nothing is uploaded
};

class NetTransferEvents {
public:
    enum LineKind { Info, FromServer, ToServer };
    virtual ~NetTransferEvents() = default;
    // A header line of an answer, as it came; false fails the transfer.
    virtual bool Header(const char* data, qsizetype size) { Q_UNUSED(data); Q_UNUSED(size); return true; }
    // A block of the body; status is the answer's status code. false stops
    // the transfer.
    virtual bool Body(const char* data, qsizetype size, long status)
    {
        Q_UNUSED(data); Q_UNUSED(status);
        return size >= 0;
    }
    // Fills the buffer with the next bytes of the upload: their count, 0 at
    // the end, -1 to abort.
    virtual qsizetype Upload(char* buffer, qsizetype size) { Q_UNUSED(buffer); Q_UNUSED(size); return 0; }
    // Protocol text of a conversation (several lines may come at once).
    virtual void Line(LineKind kind, const char* data, qsizetype size) { Q_UNUSED(kind); Q_UNUSED(data); Q_UNUSED(size); }
    // Called now and then while the transfer runs; false aborts it.
    virtual bool Progress() { return true; }
};

struct NetTransferOutcome {
    int Code = 0;      // libcurl's result code; 0: done
    long Status = 0;   // the status code of the last answer
    QString ErrorText; // libcurl's text for Code, with the detail it gave after ": "
};

// The module's entry point, "dorader_net_transfer". All events come on the
// calling thread, and the connection is closed before it returns.
using NetTransferFunction = void (*)(const NetTransferRequest&, NetTransferEvents&, NetTransferOutcome&);

// Runs the transfer through the module, loaded on first use. When the module
// cannot be loaded nothing is sent and false comes back with the user's text
// saying so in missingText; feature names what is missing ("Der
// E-Mail-Versand").
bool RunNetTransfer(const NetTransferRequest& request, NetTransferEvents& events, NetTransferOutcome& outcome,
                    const QString& feature, QString& missingText);
