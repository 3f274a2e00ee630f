#include "platform/Registry.h"

#include "core/ProgramPaths.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace platform {
namespace {

constexpr long kFileNotFound = 2;
constexpr long kAccessDenied = 5;

const char* hiveName(quint32 hive)
{
    switch (hive) {
    case HKEY_CURRENT_USER: return "HKEY_CURRENT_USER";
    case HKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
    case 0x80000000u: return "HKEY_CLASSES_ROOT";
    case 0x80000003u: return "HKEY_USERS";
    default: return nullptr;
    }
}

// Key paths use "\" as the registry does; the store's groups use "/". Names
// are compared without regard to case, as the registry does, by keeping
// every group in lower case and the name as written in a "@name" entry.
QString groupOf(quint32 hive, const QString& subKey)
{
    QStringList parts{QString::fromLatin1(hiveName(hive))};
    for (const QString& p : subKey.split(u'\\', Qt::SkipEmptyParts))
        parts << QString::fromLatin1(QUrl::toPercentEncoding(p.toLower()));
    return parts.join(u'/');
}

QString valueKey(const QString& name)
{
    return QStringLiteral("v_") + QString::fromLatin1(QUrl::toPercentEncoding(name.toLower()));
}

bool isRunKey(quint32 hive, const QString& subKey)
{
    return hive == HKEY_CURRENT_USER
        && subKey.compare(QLatin1String("Software\\Microsoft\\Windows\\CurrentVersion\\Run"),
                          Qt::CaseInsensitive) == 0;
}

QString autostartFile(const QString& name)
{
    QString safe = name;
    for (QChar& c : safe)
        if (c == u'/' || c == u'\\' || c.unicode() < 32)
            c = u'_';
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/autostart/") + safe + QStringLiteral(".desktop");
}

QString desktopEscape(const QString& v)
{
    QString out = v;
    out.replace(u'\\', QLatin1String("\\\\")).replace(u'\n', QLatin1String("\\n")).replace(u'\r', QLatin1String("\\r"));
    return out;
}

QString desktopUnescape(const QString& v)
{
    QString out;
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v[i] == u'\\' && i + 1 < v.size()) {
            const QChar n = v[++i];
            out += n == u'n' ? QChar(u'\n') : n == u'r' ? QChar(u'\r') : n;
        } else {
            out += v[i];
        }
    }
    return out;
}

bool readAutostart(const QString& name, RegValue* value)
{
    QFile f(autostartFile(name));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(f.readAll());
    for (const QString& line : text.split(u'\n')) {
        if (line.startsWith(QLatin1String("X-Dorader-Command="))) {
            value->Type = REG_SZ;
            value->Data = desktopUnescape(line.mid(18)).toUtf8();
            return true;
        }
    }
    return false;
}

bool writeAutostart(const QString& name, const QString& command)
{
    const QString path = autostartFile(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=") + desktopEscape(name)
        + QStringLiteral("\nExec=") + desktopEscape(command)
        + QStringLiteral("\nX-GNOME-Autostart-enabled=true\nX-Dorader-Command=") + desktopEscape(command)
        + u'\n';
    f.write(text.toUtf8());
    return f.commit();
}

QString encode(const RegValue& v)
{
    return QString::number(int(v.Type)) + u'|' + QString::fromLatin1(v.Data.toBase64());
}

bool decode(const QString& stored, RegValue* v)
{
    const qsizetype bar = stored.indexOf(u'|');
    if (bar < 1)
        return false;
    v->Type = RegType(stored.left(bar).toInt());
    v->Data = QByteArray::fromBase64(stored.mid(bar + 1).toLatin1());
    return true;
}

} // namespace

QString RegistryFile() { return Paths().MachineDataFolder + QStringLiteral("/Registry.ini"); }

bool RegKeyExists(quint32 hive, const QString& subKey)
{
    if (!hiveName(hive))
        return false;
    if (isRunKey(hive, subKey))
        return true;
    QSettings s(RegistryFile(), QSettings::IniFormat);
    const QString group = groupOf(hive, subKey);
    const QStringList parts = group.split(u'/');
    for (int i = 1; i < parts.size(); ++i) {
        s.beginGroup(parts.mid(0, i).join(u'/'));
        const bool found = s.childGroups().contains(parts[i]);
        s.endGroup();
        if (!found)
            return false;
    }
    return true;
}

bool RegReadValue(quint32 hive, const QString& subKey, const QString& name, RegValue* value, long* error)
{
    *error = 0;
    if (!RegKeyExists(hive, subKey)) {
        *error = kFileNotFound;
        return false;
    }
    if (isRunKey(hive, subKey)) {
        if (readAutostart(name, value))
            return true;
        *error = kFileNotFound;
        return false;
    }
    QSettings s(RegistryFile(), QSettings::IniFormat);
    s.beginGroup(groupOf(hive, subKey));
    const QVariant stored = s.value(valueKey(name));
    if (!stored.isValid() || !decode(stored.toString(), value)) {
        *error = kFileNotFound;
        return false;
    }
    return true;
}

bool RegWriteValue(quint32 hive, const QString& subKey, const QString& name, const RegValue& value, long* error)
{
    *error = 0;
    if (!hiveName(hive)) {
        *error = 6; // invalid handle
        return false;
    }
    if (isRunKey(hive, subKey)) {
        if (writeAutostart(name, QString::fromUtf8(value.Data)))
            return true;
        *error = kAccessDenied;
        return false;
    }
    QDir().mkpath(QFileInfo(RegistryFile()).absolutePath());
    QSettings s(RegistryFile(), QSettings::IniFormat);
    // Every level of the path is a key of its own, so listing sub-keys finds
    // keys that hold no values yet.
    const QStringList parts = groupOf(hive, subKey).split(u'/');
    const QStringList names = subKey.split(u'\\', Qt::SkipEmptyParts);
    for (int i = 2; i <= parts.size(); ++i)
        s.setValue(parts.mid(0, i).join(u'/') + QStringLiteral("/@key"), names[i - 2]);
    s.beginGroup(groupOf(hive, subKey));
    s.setValue(valueKey(name), encode(value));
    s.endGroup();
    s.sync();
    if (s.status() != QSettings::NoError) {
        *error = kAccessDenied;
        return false;
    }
    return true;
}

bool RegDeleteValue(quint32 hive, const QString& subKey, const QString& name)
{
    if (!RegKeyExists(hive, subKey))
        return false;
    if (isRunKey(hive, subKey))
        return QFile::remove(autostartFile(name));
    QSettings s(RegistryFile(), QSettings::IniFormat);
    s.beginGroup(groupOf(hive, subKey));
    const bool had = s.contains(valueKey(name));
    s.remove(valueKey(name));
    s.endGroup();
    s.sync();
    return had;
}

QStringList RegSubKeys(quint32 hive, const QString& subKey)
{
    if (!RegKeyExists(hive, subKey))
        return {};
    QSettings s(RegistryFile(), QSettings::IniFormat);
    s.beginGroup(groupOf(hive, subKey));
    QStringList out;
    for (const QString& g : s.childGroups())
        out << s.value(g + QStringLiteral("/@key"), QUrl::fromPercentEncoding(g.toLatin1())).toString();
    return out;
}

} // namespace platform
