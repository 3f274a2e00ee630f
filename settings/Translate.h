#pragma once
// Every user-visible text is fetched by its four-digit id with its German
// text: TL gives the text of the language in force (German until the language
// is chosen, and whenever the language file has no text for the id), with
// "%0" turned into a line break and "%1".."%n" into the parameters.
#include <QString>
#include <QStringList>
#include <QVariant>

QString TLv(long id, const QString& german, const QStringList& params);

inline QString TLArg(const QString& v) { return v; }
inline QString TLArg(const char* v) { return QString::fromUtf8(v); }
inline QString TLArg(QChar v) { return QString(v); }
inline QString TLArg(int v) { return QString::number(v); }
inline QString TLArg(long v) { return QString::number(v); }
inline QString TLArg(long long v) { return QString::number(v); }
inline QString TLArg(unsigned v) { return QString::number(v); }
inline QString TLArg(unsigned long v) { return QString::number(v); }
inline QString TLArg(unsigned long long v) { return QString::number(v); }
inline QString TLArg(double v) { return QString::number(v); }
inline QString TLArg(const QVariant& v) { return v.toString(); }

template <typename... Args>
QString TL(long id, const QString& german, const Args&... args)
{
    return TLv(id, german, QStringList{TLArg(args)...});
}
