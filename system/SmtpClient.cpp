#include "system/SmtpClient.h"
#include "platform/NativeName.h"
#include "system/NetTransfer.h"
#include "settings/Translate.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUrl>
#include <QUuid>
#include <curl/curl.h>
#include <memory>

namespace {

const QString kMasked = QStringLiteral("****");

bool isPrintableAscii(const QString& s)
{
    for (const QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

// What may stand between "<" and ">" of an SMTP command: no blanks, no
// control characters, no angle brackets.
QString bareAddress(const QString& text)
{
    QString out;
    for (const QChar c : text)
        if (c.unicode() > 0x20 && c != QLatin1Char('<') && c != QLatin1Char('>') && c.unicode() != 0x7F)
            out += c;
    return out;
}

QString unquote(QString name)
{
    name = name.trimmed();
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
        name = name.mid(1, name.size() - 2).replace(QStringLiteral("\\\""), QStringLiteral("\""));
    return StripLineBreaks(name).trimmed();
}

MailAddress parseEntry(const QString& entry)
{
    const QString text = entry.trimmed();
    const qsizetype open = text.lastIndexOf(QLatin1Char('<'));
    if (open >= 0) {
        const qsizetype close = text.indexOf(QLatin1Char('>'), open);
        const QString addr = text.mid(open + 1, close < 0 ? -1 : close - open - 1);
        return {unquote(text.left(open)), bareAddress(addr)};
    }
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList words = text.split(blanks, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    qsizetype at = -1;
    for (qsizetype i = words.size() - 1; i >= 0; --i)
        if (words.at(i).contains(QLatin1Char('@'))) {
            at = i;
            break;
        }
    if (at < 0)
        return words.size() == 1 ? MailAddress{{}, bareAddress(words.first())} : MailAddress{};
    const QString addr = bareAddress(words.takeAt(at));
    return {unquote(words.join(QLatin1Char(' '))), addr};
}

// RFC 2047 encoded words of at most 45 UTF-8 bytes each, never splitting a
// character, joined by folding white space.
QString encodedWords(const QString& text)
{
    QStringList words;
    QByteArray chunk;
    const auto flush = [&] {
        if (!chunk.isEmpty())
            words << QStringLiteral("=?UTF-8?B?") + QString::fromLatin1(chunk.toBase64()) + QStringLiteral("?=");
        chunk.clear();
    };
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QByteArray bytes = text.mid(i, len).toUtf8();
        if (chunk.size() + bytes.size() > 45)
            flush();
        chunk += bytes;
        i += len;
    }
    flush();
    return words.join(QStringLiteral("\r\n "));
}

QString unstructuredHeader(const QString& value)
{
    const QString v = StripLineBreaks(value);
    return isPrintableAscii(v) ? v : encodedWords(v);
}

QString phrase(const QString& name)
{
    const QString n = StripLineBreaks(name);
    if (!isPrintableAscii(n))
        return encodedWords(n);
    static const QRegularExpression atoms(QStringLiteral("^[A-Za-z0-9!#$%&'*+/=?^_`{|}~ -]*$"));
    if (atoms.match(n).hasMatch())
        return n;
    QString quoted = n;
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString mailbox(const MailAddress& m)
{
    const QString addr = bareAddress(m.Address);
    if (m.Name.trimmed().isEmpty())
        return addr;
    return phrase(m.Name.trimmed()) + QStringLiteral(" <") + addr + QLatin1Char('>');
}

// A parameter of Content-Type or Content-Disposition; names outside plain
// ASCII (or holding quotes) use the RFC 2231 form.
QString fileNameParameter(const QString& key, const QString& fileName)
{
    const QString n = StripLineBreaks(fileName);
    if (isPrintableAscii(n) && !n.contains(QLatin1Char('"')) && !n.contains(QLatin1Char('\\')))
        return key + QStringLiteral("=\"") + n + QLatin1Char('"');
    return key + QStringLiteral("*=UTF-8''") + QString::fromLatin1(QUrl::toPercentEncoding(n));
}

QByteArray base64Lines(const QByteArray& data)
{
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    out.reserve(b64.size() + b64.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b64.size(); i += 76)
        out += b64.mid(i, 76) + "\r\n";
    return out;
}

QByteArray crlfText(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t.toUtf8();
}

QString ehloName()
{
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9.-]+$"));
    const QString host = QSysInfo::machineHostName();
    return plainName.match(host).hasMatch() ? host : QStringLiteral("localhost");
}

QStringList lines(const char* data, qsizetype size)
{
    return QString::fromUtf8(data, size).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// The state of one conversation: the protocol lines go to the events and
// the transcript, the message goes up from the payload.
struct Conversation : NetTransferEvents {
    SmtpEvents* events = nullptr;
    std::atomic<bool>* abort = nullptr;
    QFile transcript;
    SmtpTranscriptMask mask;
    bool connected = false;
    QByteArray payload;
    qsizetype offset = 0;

    void write(const char* prefix, const QString& line)
    {
        if (transcript.isOpen())
            transcript.write(prefix + line.toUtf8() + '\n');
    }

    void Line(LineKind kind, const char* data, qsizetype size) override
    {
        switch (kind) {
        case Info:
            for (const QString& l : QString::fromUtf8(data, size).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                write("* ", l.trimmed());
            break;
        case FromServer:
            for (const QString& l : lines(data, size)) {
                if (!connected) {
                    connected = true;
                    if (events)
                        events->OnConnected();
                }
                mask.Reply(l);
                write("S: ", l);
                if (events) {
                    events->OnServerRespond(l);
                    if (l.startsWith(QStringLiteral("235")))
                        events->OnAuthenticated();
                }
            }
            break;
        case ToServer:
            for (const QString& l : lines(data, size)) {
                const QString shown = mask.Command(l);
                write("C: ", shown);
                if (events)
                    events->OnSendCommand(shown);
            }
            break;
        }
    }

    qsizetype Upload(char* buffer, qsizetype size) override
    {
        if (*abort)
            return -1;
        const qsizetype n = std::min<qsizetype>(size, payload.size() - offset);
        memcpy(buffer, payload.constData() + offset, size_t(n));
        offset += n;
        if (n > 0 && events)
            events->OnSending(offset, payload.size());
        return n;
    }

    bool Progress() override { return !*abort; }
};

} // namespace

QString StripLineBreaks(const QString& text)
{
    QString out = text;
    out.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    return out;
}

QList<MailAddress> ParseMailAddressList(const QString& list)
{
    QList<MailAddress> out;
    QString entry;
    bool quoted = false;
    bool angle = false;
    const auto take = [&] {
        const MailAddress m = parseEntry(entry);
        if (!m.Address.isEmpty())
            out << m;
        entry.clear();
    };
    for (const QChar c : list) {
        if (c == QLatin1Char('"') && !angle)
            quoted = !quoted;
        else if (c == QLatin1Char('<') && !quoted)
            angle = true;
        else if (c == QLatin1Char('>') && !quoted)
            angle = false;
        if (!quoted && !angle && (c == QLatin1Char(',') || c == QLatin1Char(';'))) {
            take();
            continue;
        }
        entry += c;
    }
    take();
    return out;
}

MailAddress ParseMailAddress(const QString& text)
{
    const QList<MailAddress> all = ParseMailAddressList(text);
    return all.isEmpty() ? MailAddress{} : all.first();
}

QString SmtpTranscriptMask::Command(const QString& line)
{
    if (m_challenged) {
        m_challenged = false;
        return kMasked;
    }
    if (line.startsWith(QStringLiteral("AUTH "), Qt::CaseInsensitive)) {
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() > 2)
            return parts.at(0) + QLatin1Char(' ') + parts.at(1) + QLatin1Char(' ') + kMasked;
    }
    return line;
}

void SmtpTranscriptMask::Reply(const QString& line)
{
    m_challenged = line.startsWith(QStringLiteral("334"));
}

int SmtpClient::AddAttachment(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        m_lastError = f.errorString();
        return 1;
    }
    m_attachments.append({QFileInfo(path).fileName(), f.readAll()});
    if (f.error() != QFileDevice::NoError) {
        m_lastError = f.errorString();
        m_attachments.removeLast();
        return 1;
    }
    return 0;
}

QByteArray SmtpClient::BuildMessage() const
{
    QStringList to;
    for (const MailAddress& m : To)
        to << mailbox(m);
    const QString domain = bareAddress(From.Address).section(QLatin1Char('@'), 1);
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);

    QString head;
    head += QStringLiteral("Date: ") + QDateTime::currentDateTime().toString(Qt::RFC2822Date) + QStringLiteral("\r\n");
    head += QStringLiteral("From: ") + mailbox(From) + QStringLiteral("\r\n");
    head += QStringLiteral("To: ") + to.join(QStringLiteral(",\r\n ")) + QStringLiteral("\r\n");
    head += QStringLiteral("Subject: ") + unstructuredHeader(Subject) + QStringLiteral("\r\n");
    head += QStringLiteral("Message-ID: <") + uuid + QLatin1Char('@')
        + (domain.isEmpty() ? QStringLiteral("localhost") : domain) + QStringLiteral(">\r\n");
    head += QStringLiteral("MIME-Version: 1.0\r\n");
    if (HighPriority)
        head += QStringLiteral("X-Priority: 1 (Highest)\r\nImportance: High\r\n");

    const QByteArray textPart = "Content-Type: text/plain; charset=utf-8\r\n"
                                "Content-Transfer-Encoding: base64\r\n\r\n"
        + base64Lines(crlfText(BodyText));
    if (m_attachments.isEmpty())
        return head.toLatin1() + textPart;

    const QByteArray boundary = "=_part_" + uuid.toLatin1();
    QByteArray out = head.toLatin1() + "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    out += "--" + boundary + "\r\n" + textPart;
    for (const Attachment& a : m_attachments) {
        out += "--" + boundary + "\r\n";
        out += "Content-Type: application/octet-stream; " + fileNameParameter(QStringLiteral("name"), a.FileName).toLatin1()
            + "\r\n";
        out += "Content-Transfer-Encoding: base64\r\n";
        out += "Content-Disposition: attachment; " + fileNameParameter(QStringLiteral("filename"), a.FileName).toLatin1()
            + "\r\n\r\n";
        out += base64Lines(a.Data);
    }
    out += "--" + boundary + "--\r\n";
    return out;
}

int SmtpClient::SendMail()
{
    m_lastError.clear();
    Conversation c;
    c.events = Events;
    c.abort = &m_abort;
    if (!TranscriptFile.isEmpty()) {
        c.transcript.setFileName(TranscriptFile);
        c.transcript.open(QIODevice::WriteOnly | QIODevice::Append);
    }

    const auto finish = [&](int code, const QString& error) {
        if (code != 0) {
            m_lastError = error;
            c.write("* ", error);
            if (Events)
                Events->OnError(code, error);
        }
        c.transcript.close();
        if (Events)
            Events->OnClosed();
        return code;
    };

    static const QRegularExpression plainHost(QStringLiteral("^[A-Za-z0-9._:\\[\\]-]+$"));
    QString host = Server.Host.trimmed();
    if (!plainHost.match(host).hasMatch())
        return finish(CURLE_URL_MALFORMAT, TL(8343, QStringLiteral("Ungültige Serveradresse: ")) + StripLineBreaks(host));
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    NetTransferRequest r;
    for (const MailAddress& m : To) {
        const QString addr = bareAddress(m.Address);
        if (!addr.isEmpty())
            r.Recipients << (QLatin1Char('<') + addr + QLatin1Char('>')).toUtf8();
    }
    if (r.Recipients.isEmpty())
        return finish(CURLE_SEND_ERROR, TL(8344, QStringLiteral("Keine Empfängeradresse")));

    c.payload = BuildMessage();
    const QString scheme = Server.Security == SmtpSecurity::ImplicitTls ? QStringLiteral("smtps") : QStringLiteral("smtp");
    r.Url = (scheme + QStringLiteral("://") + host + QLatin1Char(':') + QString::number(Server.Port) + QLatin1Char('/')
             + ehloName()).toUtf8();
    r.Protocols = "smtp,smtps";
    r.ForbidReuse = true;
    r.RequireTls = Server.Security != SmtpSecurity::None;
    r.TrustedCertificatesFile = NativeNameBytes(Server.TrustedCertificatesFile);
    if (!Server.User.isEmpty()) {
        r.User = Server.User.toUtf8();
        r.Password = Server.Password.toUtf8();
    }
    r.ConnectTimeoutSeconds = std::max(1, Server.ConnectTimeoutSeconds);
    r.ReplyTimeoutSeconds = std::max(1, Server.TransferTimeoutSeconds);
    r.StallTimeoutSeconds = std::max(1, Server.TransferTimeoutSeconds);
    r.MailFrom = (QLatin1Char('<') + bareAddress(From.Address) + QLatin1Char('>')).toUtf8();
    r.UploadSize = c.payload.size();
    r.Conversation = true;

    if (m_abort) // libcurl's own text for the code
        return finish(CURLE_ABORTED_BY_CALLBACK, QStringLiteral("Operation was aborted by an application callback"));
    NetTransferOutcome outcome;
    QString missing;
    if (!RunNetTransfer(r, c, outcome, TL(8900, QStringLiteral("Der E-Mail-Versand")), missing))
        return finish(CURLE_FAILED_INIT, missing);
    return finish(outcome.Code, outcome.ErrorText);
}
