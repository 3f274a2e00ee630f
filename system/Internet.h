#pragma once
// The program's small Internet helpers: an HTTP or HTTPS download into a file
// or a text, web-address helpers, opening an address in the browser or a
// prepared mail in the mail program ("mailto:"), IPv4 address tests and name
// look-ups, and the form test of an e-mail address.
//
// A download follows redirects (to http and https only), reads the body to
// its very end and counts as done only when the final answer was status 200
// and every byte arrived; otherwise it fails with a text saying why, and a
// file being downloaded is left as it was before. The announced size is the
// final answer's Content-Length, else its "X-File-Size" header; a body that
// ends short of it or runs past it fails.
#include <QString>
#include <QtGlobal>
#include <functional>

class QIODevice;
class QUrl;

struct DownloadResult {
    short Result = 0;    // 0 success, -1 failure
    QString Text;        // text mode: the text; on failure: the error text
    qint64 Announced = 0; // the size the answer announced; 0: none
    qint64 Received = 0;  // body bytes received
    bool Stopped = false; // the progress callback stopped the download
};

// What a caller may add to a download; a default-made value is the plain
// download.
struct DownloadControls {
    // Called after every block of the body with the bytes received so far
    // and the announced size (0: none); false stops the download, which then
    // fails with Stopped set.
    std::function<bool(qint64 received, qint64 announced)> Progress;
    // Only "https" addresses, on redirects too; the peer's certificate is
    // always checked.
    bool HttpsOnly = false;
    // A PEM file of the certificates to trust instead of the system's.
    QString TrustedCertificatesFile;
    // Text mode: a body longer than this many bytes fails (0: no limit).
    qint64 MaxTextBytes = 0;
    // File mode: the body goes into this open device instead of replacing
    // the file at filePath; the caller owns it, and on a failure it holds
    // whatever arrived.
    QIODevice* Sink = nullptr;
    // Fails with "Filesize Zero" when the answer announces no size.
    bool RequireAnnouncedSize = false;
};

// GET of the address. fileMode: the body replaces the file at filePath;
// otherwise it comes back in Text (decoded from the local 8-bit encoding).
// useProxy: through proxyHost:proxyPort, else the system's proxy settings
// (the proxy environment variables). Empty user name or password: none is
// sent. Failures: "HttpQueryStatusCode: " + status for an answer other than
// 200, "Filesize Zero" (see the controls), else "#" + number + " - " +
// reason + " (step)".
DownloadResult DownloadFileToDiskOrString(const QString& address, bool fileMode, const QString& filePath,
                                          bool useProxy, const QString& proxyHost, const QString& proxyPort,
                                          QString& userName, QString& password,
                                          const DownloadControls& controls = {});

// Removes a leading "http://" or "https://" (lower case only) and splits at
// the first "/": address keeps the host, path gets "/" and the rest. Without
// a "/" both stay as they are.
void SplitURLHostPath(QString& address, QString& path);

// Opens the address in the default browser, "http://" put in front (also in
// the caller's variable) when it begins with neither "http://" nor
// "https://" in any letter case.
void StartURL(QString& address);

// Opens the default mail program with a mail to the address with subject and
// body prepared.
void SendEmail(const QString& address, const QString& subject, const QString& body);
// The "mailto:" link SendEmail opens: address, subject and body
// percent-encoded as UTF-8.
QString MailToLink(const QString& address, const QString& subject, const QString& body);
// The text percent-encoded as UTF-8 for a "mailto:" link; every line break
// (CR LF, CR or LF) becomes "%0A".
QString MailToEncode(const QString& text);

// How StartURL and SendEmail open an address: the desktop's handler, which
// the program installs at its start; until then nothing opens (false).
std::function<bool(const QUrl&)>& DesktopUrlOpener();

// A dotted IPv4 address: 7 to 15 characters, four groups of 1 to 3 digits,
// each at most 255 (leading zeros accepted).
bool IsIPAdress(const QString& text);

// Name look-ups need no set-up here; kept for the callers' pairing.
bool SocketsInitialize();
void SocketsCleanup();

// The host name of a dotted IPv4 address, or an empty text.
QString GetHostNameFromIP(const QString& address);
// The first IPv4 address of the host name (blanks trimmed) as dotted text,
// or an empty text.
QString GetIPfromHostname(const QString& hostName);

// The form test of an e-mail address: exactly one "@", no "@." or ".@",
// a "." and no ".." from the second character after the "@" on, no blank,
// no final ".".
bool IsValidEmail(const QString& address);
