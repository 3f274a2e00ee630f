#pragma once
// The framing and the proofs of the service link (scheduler/ServiceLink.h
// describes the link): whole messages out of the bytes of a connection, and
// the HMAC proofs both ends and the seal of each message
// (scheduler/ServiceLinkSession.h) are made of.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

constexpr qsizetype kServiceLinkMaxMessageBytes = 64 * 1024;

// Whole messages out of the bytes of one connection.
class ServiceLinkFrames {
public:
    // The text's UTF-16LE bytes and the terminator.
    static QByteArray Frame(const QString& text);
    // Adds received bytes and appends each message they complete. False when
    // a message reaches kServiceLinkMaxMessageBytes without its terminator.
    bool Feed(const QByteArray& bytes, QStringList& messages);
    void Clear();

private:
    QByteArray m_pending;
    qsizetype m_scanned = 0; // bytes of m_pending known to hold no terminator
};

// HMAC-SHA256 keyed with the secret over the side's name ("client" or
// "service") followed by the challenge bytes.
QByteArray ServiceLinkProof(const QByteArray& secret, const char* side, const QByteArray& challenge);
// Constant-time comparison of two proofs.
bool ServiceLinkProofMatches(const QByteArray& expected, const QByteArray& received);
// Exactly 2 * bytes lower-case hexadecimal digits, decoded into *out.
bool ServiceLinkFromHex(QStringView text, int bytes, QByteArray* out);
