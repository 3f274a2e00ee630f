#include "system/Internet.h"

#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "core/LongPath.h"
#include "system/NetTransfer.h"
#include "settings/Translate.h"
#include "core/DateValue.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QUrl>
#include <arpa/inet.h>
#include <cerrno>
#include <curl/curl.h>
#include <limits>
#include <memory>
#include <netdb.h>
#include <sys/socket.h>

namespace {

const QString kModule = QStringLiteral("z_Internet");
constexpr long kConnectTimeoutSeconds = 30;
constexpr long kStallTimeoutSeconds = 60;
constexpr long kMaxRedirects = 10;

QString userAgent()
{
    return QStringLiteral("%1 %2.%3.%4")
        .arg(Globals().ProgramName)
        .arg(DORADER_VERSION_MAJOR)
        .arg(DORADER_VERSION_MINOR)
        .arg(DORADER_VERSION_REVISION);
}

// The step of the classic download sequence a libcurl failure belongs to.
QString failedStep(CURLcode code, long status)
{
    switch (code) {
    case CURLE_FAILED_INIT:
    case CURLE_OUT_OF_MEMORY:
        return QStringLiteral(" (InternetOpen)");
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral(" (InternetConnect)");
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QStringLiteral(" (HttpOpenRequest)");
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_LOGIN_DENIED:
        return QStringLiteral(" (HttpSendRequest)");
    case CURLE_OPERATION_TIMEDOUT:
        return status == 0 ? QStringLiteral(" (HttpSendRequest)") : QStringLiteral(" (InternetReadFile)");
    default:
        return QStringLiteral(" (InternetReadFile)");
    }
}

QString fileErrorText(int err, const QString& fallback)
{
    return err != 0 ? GetWin32ErrorText(Win32ErrorFromErrno(err)) : QStringLiteral("#0 - ") + fallback;
}

// The leading decimal digits of a header value; 0 when there are none.
qint64 leadingNumber(QByteArrayView value)
{
    qint64 n = 0;
    qsizetype i = 0;
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t'))
        ++i;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        if (n > (std::numeric_limits<qint64>::max() - 9) / 10)
            return 0;
        n = n * 10 + (value[i] - '0');
    }
    return n;
}

// The state of one download, fed by the transfer's events.
struct Transfer : NetTransferEvents {
    bool fileMode = false;
    QString filePath;
    const DownloadControls* controls = nullptr;
    std::unique_ptr<QSaveFile> file;
    QByteArray text;
    bool bodyStarted = false;
    long refusedStatus = 0; // the final answer was not 200
    QString fileError;      // text with its step, when the file could not be written
    qint64 contentLength = 0; // of the answer whose headers came last
    qint64 fileSizeHeader = 0;
    qint64 received = 0;
    bool noSize = false;    // no size announced where one was required
    bool stopped = false;
    qint64 overrunLimit = 0; // more bytes came than this (the announced size or a text's limit)

    qint64 announced() const { return contentLength > 0 ? contentLength : fileSizeHeader; }

    bool openFile()
    {
        file = std::make_unique<QSaveFile>(MakeLongPath(filePath));
        errno = 0;
        if (file->open(QIODevice::WriteOnly))
            return true;
        fileError = fileErrorText(errno, file->errorString()) + QStringLiteral(" (CreateFile)");
        return false;
    }

    bool Header(const char* data, qsizetype size) override
    {
        const QByteArrayView line(data, size);
        if (line.startsWith("HTTP/")) { // a new answer (after a redirect) announces afresh
            contentLength = 0;
            fileSizeHeader = 0;
            return true;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return true;
        const QByteArray name = line.first(colon).trimmed().toByteArray().toLower();
        const QByteArrayView value = line.sliced(colon + 1);
        if (name == "content-length")
            contentLength = leadingNumber(value);
        else if (name == "x-file-size")
            fileSizeHeader = leadingNumber(value);
        return true;
    }

    bool Body(const char* data, qsizetype bytes, long status) override
    {
        const DownloadControls& c = *controls;
        if (!bodyStarted) {
            bodyStarted = true;
            if (status != 200) {
                refusedStatus = status;
                return false;
            }
            if (c.RequireAnnouncedSize && announced() <= 0) {
                noSize = true;
                return false;
            }
            if (fileMode && !c.Sink && !openFile())
                return false;
        }
        const qint64 size = announced();
        if (size > 0 && received + bytes > size) {
            overrunLimit = size;
            return false;
        }
        if (!fileMode && c.MaxTextBytes > 0 && received + bytes > c.MaxTextBytes) {
            overrunLimit = -c.MaxTextBytes;
            return false;
        }
        if (!fileMode) {
            text.append(data, bytes);
        } else {
            QIODevice* out = c.Sink ? c.Sink : static_cast<QIODevice*>(file.get());
            errno = 0;
            if (out->write(data, bytes) != bytes) {
                fileError = fileErrorText(errno, out->errorString()) + QStringLiteral(" (WriteFile)");
                return false;
            }
        }
        received += bytes;
        if (c.Progress && !c.Progress(received, size)) {
            stopped = true;
            return false;
        }
        return true;
    }

    // Keeps the windows alive during a long transfer: pending events are
    // processed whenever the program-wide refresh time has come, then the
    // next one is set 0.8 seconds ahead.
    bool Progress() override
    {
        if (!QCoreApplication::instance())
            return true;
        const double now = NowDateValue();
        if (now >= Globals().NextRefreshTime) {
            QCoreApplication::processEvents();
            Globals().NextRefreshTime = now + 0.8 * Constants().OneSecond;
        }
        return true;
    }
};

} // namespace

DownloadResult DownloadFileToDiskOrString(const QString& address, bool fileMode, const QString& filePath,
                                          bool useProxy, const QString& proxyHost, const QString& proxyPort,
                                          QString& userName, QString& password, const DownloadControls& controls)
{
    DownloadResult r;
    try {
        Transfer t;
        t.fileMode = fileMode;
        t.filePath = filePath;
        t.controls = &controls;

        NetTransferRequest q;
        q.Url = address.trimmed().toUtf8();
        q.Protocols = controls.HttpsOnly ? "https" : "http,https";
        q.RedirectProtocols = q.Protocols;
        q.MaxRedirects = kMaxRedirects;
        q.TrustedCertificatesFile = QFile::encodeName(controls.TrustedCertificatesFile);
        q.HttpGet = true;
        q.UserAgent = userAgent().toUtf8();
        q.ConnectTimeoutSeconds = kConnectTimeoutSeconds;
        q.StallTimeoutSeconds = kStallTimeoutSeconds;
        if (useProxy)
            q.Proxy = (proxyHost.trimmed() + QLatin1Char(':') + proxyPort.trimmed()).toUtf8();
        q.User = userName.toUtf8();
        q.Password = password.toUtf8();

        NetTransferOutcome outcome;
        QString missing;
        if (!RunNetTransfer(q, t, outcome, TL(8901, QStringLiteral("Das Herunterladen")), missing)) {
            r.Result = -1;
            r.Text = QStringLiteral("#%1 - ").arg(int(CURLE_FAILED_INIT)) + missing + QStringLiteral(" (InternetOpen)");
            return r;
        }
        const auto code = CURLcode(outcome.Code);
        const long status = outcome.Status;

        r.Result = -1;
        r.Announced = t.announced();
        r.Received = t.received;
        if (t.refusedStatus != 0 || (code == CURLE_OK && status != 200)) {
            r.Text = QStringLiteral("HttpQueryStatusCode: ") + QString::number(t.refusedStatus ? t.refusedStatus : status);
        } else if (t.noSize || (code == CURLE_OK && controls.RequireAnnouncedSize && r.Announced <= 0)) {
            r.Text = QStringLiteral("Filesize Zero");
        } else if (t.stopped) {
            r.Stopped = true;
            r.Text = QStringLiteral("#42 - stopped after %1 bytes (InternetReadFile)").arg(t.received);
        } else if (t.overrunLimit > 0) {
            r.Text = QStringLiteral("#0 - the answer is longer than the %1 bytes it announced (InternetReadFile)")
                         .arg(t.overrunLimit);
        } else if (t.overrunLimit < 0) {
            r.Text = QStringLiteral("#0 - the answer is longer than %1 bytes (InternetReadFile)").arg(-t.overrunLimit);
        } else if (!t.fileError.isEmpty()) {
            r.Text = t.fileError;
        } else if (code != CURLE_OK) {
            r.Text = QLatin1Char('#') + QString::number(int(code)) + QStringLiteral(" - ") + outcome.ErrorText
                + failedStep(code, status);
        } else if (r.Announced > 0 && t.received != r.Announced) {
            r.Text = QStringLiteral("#0 - the answer ended after %1 of the %2 bytes it announced (InternetReadFile)")
                         .arg(t.received)
                         .arg(r.Announced);
        } else if (!fileMode) {
            r.Result = 0;
            r.Text = QString::fromLocal8Bit(t.text);
        } else if (controls.Sink) {
            r.Result = 0;
        } else if (!t.file && !t.openFile()) {
            r.Text = t.fileError;
        } else if (!t.file->commit()) {
            r.Text = fileErrorText(0, t.file->errorString()) + QStringLiteral(" (WriteFile)");
        } else {
            r.Result = 0;
        }
        return r;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("DownloadFileToDiskOrString"), kModule, 0, AppErrorFromException(e, kModule),
                         {address, fileMode, filePath, useProxy, proxyHost, proxyPort, userName});
    }
    return r;
}

void SplitURLHostPath(QString& address, QString& path)
{
    if (address.startsWith(QStringLiteral("http://")))
        address = address.mid(7);
    else if (address.startsWith(QStringLiteral("https://")))
        address = address.mid(8);
    const qsizetype slash = address.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        path = address.mid(slash);
        address = address.left(slash);
    }
}

std::function<bool(const QUrl&)>& DesktopUrlOpener()
{
    static std::function<bool(const QUrl&)> opener = [](const QUrl&) { return false; };
    return opener;
}

void StartURL(QString& address)
{
    const QString lower = address.toLower();
    if (!lower.startsWith(QStringLiteral("https://")) && !lower.startsWith(QStringLiteral("http://")))
        address.prepend(QStringLiteral("http://"));
    DesktopUrlOpener()(QUrl(address, QUrl::TolerantMode));
}

QString MailToEncode(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return QString::fromLatin1(QUrl::toPercentEncoding(t));
}

QString MailToLink(const QString& address, const QString& subject, const QString& body)
{
    return QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(address, "@,"))
        + QStringLiteral("?Subject=") + MailToEncode(subject) + QStringLiteral("&Body=") + MailToEncode(body);
}

void SendEmail(const QString& address, const QString& subject, const QString& body)
{
    DesktopUrlOpener()(QUrl::fromEncoded(MailToLink(address, subject, body).toLatin1(), QUrl::StrictMode));
}

bool IsIPAdress(const QString& text)
{
    if (text.size() < 7 || text.size() > 15)
        return false;
    int dots = 0;
    int digits = 0;
    int value = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('.')) {
            if (digits == 0 || digits > 3 || value > 255)
                return false;
            ++dots;
            digits = 0;
            value = 0;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            value = value * 10 + (c.unicode() - '0');
            ++digits;
            if (value > 255)
                return false;
        } else {
            return false;
        }
    }
    return dots == 3 && digits >= 1 && digits <= 3 && value <= 255;
}

bool SocketsInitialize() { return true; }

void SocketsCleanup() {}

QString GetHostNameFromIP(const QString& address)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    if (inet_pton(AF_INET, address.toLatin1().constData(), &sa.sin_addr) != 1)
        return {};
    char host[NI_MAXHOST] = {};
    if (getnameinfo(reinterpret_cast<sockaddr*>(&sa), sizeof sa, host, sizeof host, nullptr, 0, NI_NAMEREQD) != 0)
        return {};
    return QString::fromLocal8Bit(host);
}

QString GetIPfromHostname(const QString& hostName)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(hostName.trimmed().toLocal8Bit().constData(), nullptr, &hints, &found) != 0 || !found)
        return {};
    char text[INET_ADDRSTRLEN] = {};
    const auto* sa = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    const bool ok = inet_ntop(AF_INET, &sa->sin_addr, text, sizeof text) != nullptr;
    freeaddrinfo(found);
    return ok ? QString::fromLatin1(text) : QString();
}

bool IsValidEmail(const QString& address)
{
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    if (at < 0 || address.lastIndexOf(QLatin1Char('@')) != at)
        return false;
    if (address.contains(QStringLiteral("@.")) || address.contains(QStringLiteral(".@")))
        return false;
    const QString domain = address.mid(at + 2);
    if (!domain.contains(QLatin1Char('.')) || domain.contains(QStringLiteral("..")))
        return false;
    return !address.contains(QLatin1Char(' ')) && !address.endsWith(QLatin1Char('.'));
}
