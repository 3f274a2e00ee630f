/*
 * Turns texts into terminated UTF-16LE frames and back, and makes and checks the HMAC proofs. Feed
 * keeps an incomplete message between calls, so each connection needs its own object and its bytes
 * in order of arrival. The proof functions keep no state.
 */
#include "scheduler/ServiceLinkFraming.h"

#include <QtEndian>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace {

constexpr int kProofBytes = 32;

} // namespace

// ---- Framing ---------------------------------------------------------------

QByteArray ServiceLinkFrames::Frame(const QString& text)
{
    // "A" becomes 41 00 00 00; a U+0000 inside the text would end the message early at the
    // receiver.
    QByteArray bytes((text.size() + 1) * 2, Qt::Uninitialized);
    char* out = bytes.data();
    for (const QChar c : text) {
        qToLittleEndian<quint16>(c.unicode(), out);
        out += 2;
    }
    out[0] = out[1] = 0;
    return bytes;
}

bool ServiceLinkFrames::Feed(const QByteArray& bytes, QStringList& messages)
{
    m_pending.append(bytes);
    const char* data = m_pending.constData();
    qsizetype start = 0;
    for (qsizetype i = m_scanned; i + 1 < m_pending.size(); i += 2) {
        // Only even offsets are tested: in 41 00 00 01 the two middle zeros belong to different
        // code units.
        if (data[i] != 0 || data[i + 1] != 0)
            continue;
        const qsizetype length = i - start;
        if (length >= kServiceLinkMaxMessageBytes)
            return false;
        // An empty message is skipped, not reported.
        if (length > 0) {
            QString text(length / 2, Qt::Uninitialized);
            for (qsizetype k = 0; k < text.size(); ++k)
                text[k] = QChar(qFromLittleEndian<quint16>(data + start + 2 * k));
            messages.append(text);
        }
        start = i + 2;
    }
    m_pending.remove(0, start);
    // An odd last byte stays unscanned until its partner comes: after 41 00 00 this is 2, and one
    // more 00 completes "A".
    m_scanned = m_pending.size() & ~qsizetype(1);
    return m_pending.size() < kServiceLinkMaxMessageBytes;
}

void ServiceLinkFrames::Clear()
{
    m_pending.clear();
    m_scanned = 0;
}

// ---- Proofs ----------------------------------------------------------------

QByteArray ServiceLinkProof(const QByteArray& secret, const char* side, const QByteArray& challenge)
{
    const QByteArray data = QByteArray(side) + challenge;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), secret.constData(), int(secret.size()), reinterpret_cast<const unsigned char*>(data.constData()),
              size_t(data.size()), digest, &length))
        return {};
    return QByteArray(reinterpret_cast<const char*>(digest), int(length));
}

bool ServiceLinkProofMatches(const QByteArray& expected, const QByteArray& received)
{
    // The size check makes the empty result of a failed HMAC match nothing, not even another empty
    // one.
    return expected.size() == kProofBytes && received.size() == kProofBytes
        && CRYPTO_memcmp(expected.constData(), received.constData(), kProofBytes) == 0;
}

bool ServiceLinkFromHex(QStringView text, int bytes, QByteArray* out)
{
    if (text.size() != 2 * bytes)
        return false;
    // Checked first because fromHex skips invalid characters instead of failing; *out stays
    // untouched on refusal.
    for (const QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    *out = QByteArray::fromHex(text.toLatin1());
    return true;
}
