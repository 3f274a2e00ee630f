// The program's libcurl transfers (system/NetTransfer.h): the program loads
// this module the first time it sends a mail or downloads a file, so a run
// that does neither never maps libcurl and the libraries it brings.
#include "system/NetTransfer.h"

#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace {

// The user pointer of the callbacks. It lives on the stack of dorader_net_transfer, so the handle
// has to be closed before that function returns.
struct Transfer {
    CURL* handle = nullptr;
    NetTransferEvents* events = nullptr;
};

size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // libcurl takes a count other than the one it delivered as an error, so 0 ends the transfer
    // with CURLE_WRITE_ERROR.
    return t->events->Header(data, qsizetype(bytes)) ? bytes : 0;
}

size_t onWrite(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // Asked anew for each chunk, so the receiver can tell the body of an error reply from the
    // wanted one; it stays 0 while no reply code has arrived.
    long status = 0;
    curl_easy_getinfo(t->handle, CURLINFO_RESPONSE_CODE, &status);
    return t->events->Body(data, qsizetype(bytes), status) ? bytes : 0;
}

size_t onRead(char* buffer, size_t size, size_t count, void* user)
{
    const qsizetype n = static_cast<Transfer*>(user)->events->Upload(buffer, qsizetype(size * count));
    // 0 tells libcurl that the upload is at its end, so a failing source has to return a negative
    // number to abort instead.
    return n < 0 ? size_t(CURL_READFUNC_ABORT) : size_t(n);
}

// Passes on libcurl's own remarks and the protocol lines of both directions; body and TLS data are
// dropped. The data is not NUL-terminated, hence the size.
int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    NetTransferEvents& events = *static_cast<Transfer*>(user)->events;
    switch (type) {
    case CURLINFO_TEXT:
        events.Line(NetTransferEvents::Info, data, qsizetype(size));
        break;
    case CURLINFO_HEADER_IN:
        events.Line(NetTransferEvents::FromServer, data, qsizetype(size));
        break;
    case CURLINFO_HEADER_OUT:
        events.Line(NetTransferEvents::ToServer, data, qsizetype(size));
        break;
    default:
        break;
    }
    return 0;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // libcurl goes on at 0 and aborts at any other value, the reverse of what Progress() returns.
    return static_cast<Transfer*>(user)->events->Progress() ? 0 : 1;
}

// Joins libcurl's general text for the code with the transfer's own detail, as "general: detail".
// A null, blank or identical detail leaves the general text alone.
QString errorText(CURLcode code, const char* errorBuffer)
{
    QString text = QString::fromUtf8(curl_easy_strerror(code));
    const QString detail = errorBuffer ? QString::fromUtf8(errorBuffer).trimmed() : QString();
    if (!detail.isEmpty() && detail != text)
        text += QStringLiteral(": ") + detail;
    return text;
}

struct CurlDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

} // namespace

// Runs one transfer and blocks until it has ended; the events arrive on the calling thread
// meanwhile.
extern "C" Q_DECL_EXPORT void dorader_net_transfer(const NetTransferRequest& r, NetTransferEvents& events,
                                                   NetTransferOutcome& outcome)
{
    static std::once_flag once;
    // Global set-up has to come before the first handle; call_once makes simultaneous first
    // callers wait for it.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    outcome = {};
    std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
    if (!handle) {
        outcome.Code = CURLE_FAILED_INIT;
        outcome.ErrorText = errorText(CURLE_FAILED_INIT, nullptr);
        return;
    }
    CURL* h = handle.get();
    Transfer t{h, &events};
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::unique_ptr<curl_slist, SlistDeleter> rcpt;
    // Appending to a non-empty list returns the same head, so release() must give it up first;
    // otherwise reset() would free the list it is about to keep.
    for (const QByteArray& to : r.Recipients)
        rcpt.reset(curl_slist_append(rcpt.release(), to.constData()));

    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(h, CURLOPT_URL, r.Url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, r.Protocols.constData());
    // libcurl follows no redirect by default, so an empty protocol list means that a redirect
    // reply is itself the result.
    if (!r.RedirectProtocols.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, r.RedirectProtocols.constData());
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(h, CURLOPT_MAXREDIRS, r.MaxRedirects);
    }
    if (!r.TrustedCertificatesFile.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, r.TrustedCertificatesFile.constData());
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // With CURLUSESSL_ALL a server that offers no TLS upgrade fails the transfer instead of
    // continuing in plain text.
    if (r.RequireTls)
        curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    if (r.HttpGet) {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(h, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    }
    if (!r.UserAgent.isEmpty())
        curl_easy_setopt(h, CURLOPT_USERAGENT, r.UserAgent.constData());
    if (!r.Proxy.isEmpty())
        curl_easy_setopt(h, CURLOPT_PROXY, r.Proxy.constData());
    if (!r.User.isEmpty())
        curl_easy_setopt(h, CURLOPT_USERNAME, r.User.constData());
    if (!r.Password.isEmpty())
        curl_easy_setopt(h, CURLOPT_PASSWORD, r.Password.constData());
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    if (r.ForbidReuse)
        curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, r.ConnectTimeoutSeconds);
    if (r.ReplyTimeoutSeconds > 0)
        curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, r.ReplyTimeoutSeconds);
    // Together with the next option: less than 1 byte per second throughout StallTimeoutSeconds
    // ends the transfer, so a slow but moving one may take as long as it needs.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, r.StallTimeoutSeconds);
    if (!r.MailFrom.isEmpty())
        curl_easy_setopt(h, CURLOPT_MAIL_FROM, r.MailFrom.constData());
    // libcurl keeps only the pointer to this list, so rcpt has to outlive the transfer.
    if (rcpt)
        curl_easy_setopt(h, CURLOPT_MAIL_RCPT, rcpt.get());
    // A negative size selects a download; 0 is still an upload, of an empty body. Header and Body
    // events come from downloads only.
    if (r.UploadSize >= 0) {
        curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(h, CURLOPT_READFUNCTION, onRead);
        curl_easy_setopt(h, CURLOPT_READDATA, &t);
        curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(r.UploadSize));
    } else {
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onWrite);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
        curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
    }
    if (r.Conversation) {
        curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, onDebug);
        curl_easy_setopt(h, CURLOPT_DEBUGDATA, &t);
    }
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);

    const CURLcode code = curl_easy_perform(h);
    // Has to be read while the handle still exists.
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &outcome.Status);
    handle.reset(); // closes the connection, so its last exchange comes as events before the return
    outcome.Code = int(code);
    if (code != CURLE_OK)
        outcome.ErrorText = errorText(code, errorBuffer);
}
