#include "settings/ProgramPassword.h"
#include "settings/CryptUnicode.h"

#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace {

constexpr int kIterations = 120000;
const QString kScheme = QStringLiteral("pbkdf2-sha256");

QByteArray Derive(const QString& clear, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, clear.toUtf8(), salt, iterations, 32);
}

bool SameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

} // namespace

QString ProgramPasswordHash(const QString& clear)
{
    QByteArray salt(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kScheme)
        .arg(kIterations)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(Derive(clear, salt, kIterations).toHex()));
}

bool IsHashedProgramPassword(const QString& stored) { return stored.startsWith(kScheme + u'$'); }

bool ProgramPasswordMatches(const QString& stored, const QString& entered)
{
    if (!IsHashedProgramPassword(stored))
        return CryptUnicode(stored, false) == entered;
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 4)
        return false;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    if (!ok || iterations < 1)
        return false;
    const QByteArray salt = QByteArray::fromHex(parts.at(2).toLatin1());
    const QByteArray hash = QByteArray::fromHex(parts.at(3).toLatin1());
    if (salt.isEmpty() || hash.isEmpty())
        return false;
    return SameBytes(Derive(entered, salt, iterations), hash);
}

int LoginRetryDelayMs(int failedTries)
{
    if (failedTries <= 0)
        return 0;
    if (failedTries > 6)
        return 30000;
    return qMin(30000, 1000 << (failedTries - 1));
}
