#pragma once
// The seal on every message of the service link after its handshake
// (scheduler/ServiceLink.h describes the link). Both ends derive the same
// session key from the shared secret and the two challenges of this
// connection:
//   session key = HMAC-SHA256(secret, "session" + service challenge + client challenge)
// (the challenges as their 16 bytes each). A sealed message is the text
//   <number: 16 hexadecimal digits> <tag: 64 hexadecimal digits> <message>
// without blanks, digits in lower case, where the number counts the messages
// of one direction from 0 and the tag is the 32 bytes of
//   HMAC-SHA256(session key, direction + U+0000 byte + number as 8 bytes, most
//               significant first + the message's UTF-16LE bytes)
// with direction "service" for what the service sends and "client" for what
// the tool sends. The receiving end takes only the next number of its
// direction and compares the tag in constant time, so that whoever sits
// between the two ends can pass messages on or drop them, but cannot make,
// change, repeat or reorder one, nor turn one of a direction or connection
// into one of another.
#include <QByteArray>
#include <QString>

class ServiceLinkSession {
public:
    // The end of the link this session seals for.
    enum class Side { Service, Client };

    // A session with no key: Open refuses everything.
    ServiceLinkSession() = default;
    ServiceLinkSession(const QByteArray& secret, const QByteArray& serviceChallenge, const QByteArray& clientChallenge,
                       Side side);

    bool IsKeyed() const { return !m_key.isEmpty(); }

    // The sealed text of the next message this end sends.
    QString Seal(const QString& text);
    // The message of the next sealed text from the other end; false with the
    // reason when it is not that (no seal, another number, a wrong tag).
    bool Open(const QString& sealed, QString* text, QString* reason);

private:
    QByteArray m_key;
    Side m_side = Side::Service;
    quint64 m_sent = 0;
    quint64 m_received = 0;
};

// The framing version this program speaks; both ends name theirs right after
// the handshake's proofs and refuse a peer that names another one.
constexpr int kServiceLinkFramingVersion = 1;
