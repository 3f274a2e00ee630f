/*
 * Maps one settings section onto UpdateSettings and back, and works out the server addresses and
 * the download folder. Reading and writing go through get and put, which fix the section name, so
 * a key must be spelled alike in LoadUpdateSettings and SaveUpdateSettings to survive a round
 * trip. Saving fills a dictionary the caller holds and stores itself. LoadUpdateAddresses feeds
 * the code from CurrentLanguageCode into HistoryAddressForLanguage.
 */
#include "tools/update/UpdateSettings.h"

#include "core/ProgramPaths.h"
#include "filesystem/PathParts.h"
#include "profiles/Placeholders.h"
#include "settings/CryptUnicode.h"
#include "settings/Ini.h"
#include "settings/Language.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

const QString kSection = QStringLiteral("Update");

QString get(const SettingsDictionary& dic, const char* key, const QString& def)
{
    return ProfileGetItemDIC(kSection, QString::fromLatin1(key), def, dic);
}

void put(SettingsDictionary& dic, const char* key, const QString& value)
{
    ProfileSaveItemDIC(kSection, QString::fromLatin1(key), value, dic, false);
}

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

} // namespace

UpdateSettings LoadUpdateSettings(const SettingsDictionary& dic)
{
    UpdateSettings s;
    // Only "1" counts as on, blanks around it aside; "true" or "2" reads as off.
    s.UseProxy = get(dic, "UseProxy", QStringLiteral("0")).trimmed() == u"1";
    s.ProxyName = get(dic, "ProxyName", QString());
    bool ok = false;
    const qint32 port = get(dic, "ProxyPort", QStringLiteral("3128")).trimmed().toInt(&ok);
    // Going through a number normalises the text: "0080" becomes "80", and text that is no 32-bit
    // number becomes "0".
    s.ProxyPort = QString::number(ok ? port : 0);
    s.ProxyUser = get(dic, "ProxyUser", QString());
    s.ProxyPW = CryptUnicode(get(dic, "ProxyPW", QString()), false);
    s.PrgStartAutoCheck = get(dic, "PrgStartAutoCheck", QStringLiteral("0")).trimmed() == u"1";
    s.UpdateShowGUI = get(dic, "UpdateShowGUI", QStringLiteral("1")).trimmed() == u"1";
    s.Dpath = get(dic, "Dpath", QStringLiteral("%TEMP%"));
    return s;
}

void SaveUpdateSettings(const UpdateSettings& s, SettingsDictionary& dic)
{
    put(dic, "UseProxy", flag(s.UseProxy));
    put(dic, "ProxyName", s.ProxyName);
    put(dic, "ProxyPort", s.ProxyPort);
    put(dic, "ProxyUser", s.ProxyUser);
    // The true here and the false in LoadUpdateSettings are the two directions of one conversion
    // and have to stay paired.
    put(dic, "ProxyPW", CryptUnicode(s.ProxyPW, true));
    put(dic, "PrgStartAutoCheck", flag(s.PrgStartAutoCheck));
    put(dic, "UpdateShowGUI", flag(s.UpdateShowGUI));
    put(dic, "Dpath", s.Dpath);
}

QString HistoryAddressForLanguage(const QString& address, const QString& languageCode)
{
    if (languageCode.isEmpty() || address.isEmpty())
        return address;
    // The ending keeps its own letter case: "History.TXT" with "eng" gives "Historyeng.TXT".
    if (address.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
        return address.left(address.size() - 4) + languageCode + address.right(4);
    return address + languageCode + QStringLiteral(".txt");
}

QString CurrentLanguageCode()
{
    // "lang_eng.txt" and the like: the letters between "_" and ".".
    static const QRegularExpression code(QStringLiteral("_([a-z]{3})\\.txt$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = code.match(Lang_GetFileNameFromCurrentLanguage());
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

UpdateAddresses LoadUpdateAddresses(const QString& settingsFile)
{
    SettingsDictionary dic;
    ProfileLoadDIC(settingsFile, dic);
    UpdateAddresses a;
    a.Version = get(dic, "VersionURL", QString()).trimmed();
    a.History = HistoryAddressForLanguage(get(dic, "HistoryURL", QString()).trimmed(), CurrentLanguageCode());
    a.Download = get(dic, "DownloadURL", QString()).trimmed();
    return a;
}

QString ExpandDownloadFolder(const QString& typed)
{
    QString text = typed.trimmed();
    static const QRegularExpression temp(QStringLiteral("%TEMP%"), QRegularExpression::CaseInsensitiveOption);
    if (text.contains(temp)) {
        QString own = Paths().TempFolder;
        // Without its trailing slashes the folder fits into "%TEMP%/x" with no doubled slash; a
        // lone "/" is kept.
        while (own.endsWith(u'/') && own.size() > 1)
            own.chop(1);
        // The folder has to exist before its permissions can be set, so mkpath comes first.
        QDir().mkpath(own);
        QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Done before ReplaceSystemvariablen, which therefore no longer meets this placeholder.
        text.replace(temp, own);
    }
    QString folder = ReplaceSystemvariablen(text, false).trimmed();
    return xAddBackslash(folder, u'/');
}

QString ValidatedProxyPort(const QString& text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    // An accepted text is returned as typed, blanks included; "0", a negative number and an empty
    // box give the default.
    return ok && n > 0 ? text : QStringLiteral("8080");
}
