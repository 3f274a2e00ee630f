/*
 * Seals outgoing texts with a running number and a tag, and opens incoming ones only when both
 * fit. Sealing and opening go through the same tagOf, with the direction of whichever end sent the
 * text. Each session counts sent and received messages separately, so texts must travel in the
 * order they were sealed and be opened in that order.
 */
#include "scheduler/ServiceLinkSession.h"

#include "scheduler/ServiceLinkFraming.h"
#include "settings/Translate.h"

#include <QtEndian>

namespace {

constexpr int kNumberDigits = 16;
constexpr int kTagDigits = 64;
const char kServiceDirection[] = "service";
const char kClientDirection[] = "client";

QByteArray tagOf(const QByteArray& key, const char* direction, quint64 number, const QString& text)
{
    // Byte 0 stays zero and parts the direction's name from the number, which fills bytes 1 to 8.
    QByteArray data(1 + 8, '\0');
    qToBigEndian<quint64>(number, data.data() + 1);
    // The last two bytes of the frame are left off, so the tag covers the message's own bytes
    // only.
    data += ServiceLinkFrames::Frame(text).chopped(2);
    return ServiceLinkProof(key, direction, data);
}

QString numberText(quint64 number) { return QStringLiteral("%1").arg(number, kNumberDigits, 16, QLatin1Char('0')); }

} // namespace

ServiceLinkSession::ServiceLinkSession(const QByteArray& secret, const QByteArray& serviceChallenge,
                                       const QByteArray& clientChallenge, Side side)
    : m_key(ServiceLinkProof(secret, "session", serviceChallenge + clientChallenge)), m_side(side)
{
}

QString ServiceLinkSession::Seal(const QString& text)
{
    const char* direction = m_side == Side::Service ? kServiceDirection : kClientDirection;
    // Takes the number before counting on, so the first message is number 0.
    const quint64 number = m_sent++;
    return numberText(number) + QString::fromLatin1(tagOf(m_key, direction, number, text).toHex()) + text;
}

bool ServiceLinkSession::Open(const QString& sealed, QString* text, QString* reason)
{
    QByteArray numberBytes;
    QByteArray tag;
    const QStringView view(sealed);
    if (!IsKeyed() || !ServiceLinkFromHex(view.left(kNumberDigits), kNumberDigits / 2, &numberBytes)
        || !ServiceLinkFromHex(view.mid(kNumberDigits, kTagDigits), kTagDigits / 2, &tag)) {
        *reason = TL(8800, QStringLiteral("eine Nachricht ohne Prüfcode"));
        return false;
    }
    const quint64 number = qFromBigEndian<quint64>(numberBytes.constData());
    if (number != m_received) {
        *reason = TL(8801, QStringLiteral("Nachricht Nummer %1 außer der Reihe, erwartet war Nummer %2"), number, m_received);
        return false;
    }
    // The message starts at character 80, behind 16 digits of number and 64 of tag; it may be
    // empty.
    const QString message = sealed.mid(kNumberDigits + kTagDigits);
    // The other end sealed this text, so the tag is checked with that end's direction.
    const char* direction = m_side == Side::Service ? kClientDirection : kServiceDirection;
    if (!ServiceLinkProofMatches(tagOf(m_key, direction, number, message), tag)) {
        *reason = TL(8802, QStringLiteral("der Prüfcode der Nachricht Nummer %1 ist falsch"), number);
        return false;
    }
    // Counts on only after the tag has matched: a refused text leaves the expected number and
    // *text as they were.
    ++m_received;
    *text = message;
    return true;
}
