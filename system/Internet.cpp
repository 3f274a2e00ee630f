#include "system/Internet.h"

#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "core/LongPath.h"
#include "system/CurlGlobal.h"
#include "core/DateValue.h"

#include <QCoreApplication>
#include <QDesktopServices>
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

// The state of one download, shared with libcurl's callbacks.
struct Transfer {
    CURL* handle = nullptr;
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
};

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

size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    const QByteArrayView line(data, qsizetype(bytes));
    if (line.startsWith("HTTP/")) { // a new answer (after a redirect) announces afresh
        t->contentLength = 0;
        t->fileSizeHeader = 0;
        return bytes;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0)
        return bytes;
    const QByteArray name = line.first(colon).trimmed().toByteArray().toLower();
    const QByteArrayView value = line.sliced(colon + 1);
    if (name == "content-length")
        t->contentLength = leadingNumber(value);
    else if (name == "x-file-size")
        t->fileSizeHeader = leadingNumber(value);
    return bytes;
}

size_t onWrite(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    const DownloadControls& c = *t->controls;
    if (!t->bodyStarted) {
        t->bodyStarted = true;
        long status = 0;
        curl_easy_getinfo(t->handle, CURLINFO_RESPONSE_CODE, &status);
        if (status != 200) {
            t->refusedStatus = status;
            return 0;
        }
        if (c.RequireAnnouncedSize && t->announced() <= 0) {
            t->noSize = true;
            return 0;
        }
        if (t->fileMode && !c.Sink && !t->openFile())
            return 0;
    }
    const qint64 announced = t->announced();
    if (announced > 0 && t->received + qint64(bytes) > announced) {
        t->overrunLimit = announced;
        return 0;
    }
    if (!t->fileMode && c.MaxTextBytes > 0 && t->received + qint64(bytes) > c.MaxTextBytes) {
        t->overrunLimit = -c.MaxTextBytes;
        return 0;
    }
    if (!t->fileMode) {
        t->text.append(data, qsizetype(bytes));
    } else {
        QIODevice* out = c.Sink ? c.Sink : static_cast<QIODevice*>(t->file.get());
        errno = 0;
        if (out->write(data, qint64(bytes)) != qint64(bytes)) {
            t->fileError = fileErrorText(errno, out->errorString()) + QStringLiteral(" (WriteFile)");
            return 0;
        }
    }
    t->received += qint64(bytes);
    if (c.Progress && !c.Progress(t->received, announced)) {
        t->stopped = true;
        return 0;
    }
    return bytes;
}

// Keeps the windows alive during a long transfer: pending events are
// processed whenever the program-wide refresh time has come, then the next
// one is set 0.8 seconds ahead.
int onProgress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    if (!QCoreApplication::instance())
        return 0;
    const double now = NowDateValue();
    if (now >= Globals().NextRefreshTime) {
        QCoreApplication::processEvents();
        Globals().NextRefreshTime = now + 0.8 * Constants().OneSecond;
    }
    return 0;
}

struct CurlDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};

} // namespace

DownloadResult DownloadFileToDiskOrString(const QString& address, bool fileMode, const QString& filePath,
                                          bool useProxy, const QString& proxyHost, const QString& proxyPort,
                                          QString& userName, QString& password, const DownloadControls& controls)
{
    DownloadResult r;
    try {
        EnsureCurlGlobalInit();
        std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
        if (!handle) {
            r.Result = -1;
            r.Text = QStringLiteral("#2 - ") + QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT))
                + QStringLiteral(" (InternetOpen)");
            return r;
        }
        CURL* h = handle.get();
        Transfer t;
        t.handle = h;
        t.fileMode = fileMode;
        t.filePath = filePath;
        t.controls = &controls;
        char errorBuffer[CURL_ERROR_SIZE] = {};

        const QByteArray url = address.trimmed().toUtf8();
        const QByteArray agent = userAgent().toUtf8();
        const QByteArray proxy = (proxyHost.trimmed() + QLatin1Char(':') + proxyPort.trimmed()).toUtf8();
        const QByteArray user = userName.toUtf8();
        const QByteArray pass = password.toUtf8();
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(h, CURLOPT_URL, url.constData());
        const char* protocols = controls.HttpsOnly ? "https" : "http,https";
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, protocols);
        curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
        const QByteArray caFile = QFile::encodeName(controls.TrustedCertificatesFile);
        if (!caFile.isEmpty())
            curl_easy_setopt(h, CURLOPT_CAINFO, caFile.constData());
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects);
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(h, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
        curl_easy_setopt(h, CURLOPT_USERAGENT, agent.constData());
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, kStallTimeoutSeconds);
        if (useProxy)
            curl_easy_setopt(h, CURLOPT_PROXY, proxy.constData());
        if (!user.isEmpty())
            curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
        if (!pass.isEmpty())
            curl_easy_setopt(h, CURLOPT_PASSWORD, pass.constData());
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onWrite);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
        curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);

        const CURLcode code = curl_easy_perform(h);
        long status = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);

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
            r.Text = QLatin1Char('#') + QString::number(int(code)) + QStringLiteral(" - ") + CurlErrorText(code, errorBuffer)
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
    static std::function<bool(const QUrl&)> opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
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
