#include "filesystem/TemporaryNames.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace {

// Plain constants: the names may be asked for while other files' statics
// are made.
constexpr char kPrefix[] = ".dorader-";
constexpr char kFresh[] = ".tmp";
constexpr char kDerived[] = ".part";
constexpr char kFolder[] = ".d";
constexpr qsizetype kPrefixSize = sizeof kPrefix - 1;
constexpr int kHexDigits = 16;

// 16 hex digits of the keyed hash of the text.
QByteArray keyedHex(const QByteArray& text)
{
    static const QByteArray key = QByteArrayLiteral("Dorader temporary entry");
    return QMessageAuthenticationCode::hash(text, key, QCryptographicHash::Sha256).left(kHexDigits / 2).toHex();
}

QByteArray withCheck(const QByteArray& body, const char* ending)
{
    return kPrefix + body + keyedHex(body + ending) + ending;
}

bool isHex(const QByteArray& text)
{
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

} // namespace

QByteArray NewTemporaryName()
{
    const QByteArray body =
        QByteArray::number(QRandomGenerator::global()->generate64(), 16).rightJustified(kHexDigits, '0');
    return withCheck(body, kFresh);
}

QByteArray DerivedTemporaryName(const QByteArray& targetName)
{
    return withCheck(keyedHex(QByteArrayLiteral("partial/") + targetName), kDerived);
}

bool IsTemporaryName(const QByteArray& name)
{
    QByteArray rest = name;
    if (rest.endsWith(QByteArray(kFresh) + kFolder))
        rest.chop(qsizetype(sizeof kFolder - 1));
    const char* ending = nullptr;
    if (rest.endsWith(kFresh))
        ending = kFresh;
    else if (rest.endsWith(kDerived) && rest.size() == name.size())
        ending = kDerived;
    if (!ending || rest.size() != kPrefixSize + 2 * kHexDigits + qsizetype(qstrlen(ending)) || !rest.startsWith(kPrefix))
        return false;
    const QByteArray body = rest.mid(kPrefixSize, kHexDigits);
    return isHex(body) && rest.mid(kPrefixSize + kHexDigits, kHexDigits) == keyedHex(body + ending);
}

bool IsTemporaryName(const QString& name)
{
    // The forms are short and plain ASCII: anything else is no such name.
    constexpr qsizetype longest = kPrefixSize + 2 * kHexDigits + qsizetype(sizeof kFresh + sizeof kFolder - 2);
    if (name.size() > longest || !name.startsWith(u'.'))
        return false;
    for (const QChar c : name)
        if (c.unicode() > 0x7e)
            return false;
    return IsTemporaryName(name.toLatin1());
}
