#include "system/RegistryAccess.h"

#include "core/LongPath.h"
#include "platform/StoredFiles.h"
#include "settings/Log.h"
#include "settings/StoredFileText.h"
#include "settings/Translate.h"

#include <QMutex>
#include <QtEndian>

using namespace platform;

namespace {

QString fullName(quint32 hive, const QString& subKey, const QString& name)
{
    return QString::number(qint32(hive)) + u'\\' + subKey + u'\\' + name;
}

QString errorText(long error) { return GetWin32ErrorText(error); }

// A store file that was refused (no regular file in its place) or could not
// be read or written gets an error line naming it, once per process and
// reason; a missing file is an empty store.
void reportStoreFault()
{
    const StoredFileStatus& status = RegistryStoreStatus();
    if (status.Ok() || status.Missing())
        return;
    static QMutex lock;
    static QString said;
    const QString line = TL(3770, QStringLiteral("Beim Zugriff auf die Datei '%1' trat ein Fehler auf: %2 (%3)"),
                            RegistryFile(), StoredFileFaultText(status), QStringLiteral("Registry"));
    {
        const QMutexLocker locker(&lock);
        if (line == said)
            return;
        said = line;
    }
    LogFehler(line);
}

} // namespace

qint32 GetRegValueLong(quint32 hive, const QString& subKey, const QString& name, qint32 defaultValue)
{
    RegValue v;
    long error = 0;
    if (!RegReadValue(hive, subKey, name, &v, &error)) {
        reportStoreFault();
        return defaultValue;
    }
    if (v.Data.size() > 4)
        return defaultValue; // a value that does not fit four bytes is refused
    QByteArray four = v.Data;
    four.resize(4, '\0');
    return qFromLittleEndian<qint32>(four.constData());
}

bool WriteRegKey(quint32 hive, const QString& subKey, const QString& name, qint32 value)
{
    RegValue v{REG_DWORD, QByteArray(4, '\0')};
    qToLittleEndian<qint32>(value, v.Data.data());
    long error = 0;
    if (RegWriteValue(hive, subKey, name, v, &error))
        return true;
    reportStoreFault();
    return false;
}

QString RegEnumAllKeys(quint32 hive, const QString& subKey)
{
    const QStringList keys = RegSubKeys(hive, subKey);
    reportStoreFault();
    return keys.join(QChar(0));
}

QVariant RegGetValue(quint32 hive, const QString& subKey, const QString& name, bool logErrors)
{
    RegValue v;
    long error = 0;
    if (!RegKeyExists(hive, subKey)) {
        reportStoreFault();
        if (logErrors)
            LogDebug(QStringLiteral("RegGetValue\\RegOpenKeyEx: "), {errorText(2), fullName(hive, subKey, name)});
        return {};
    }
    if (!RegReadValue(hive, subKey, name, &v, &error)) {
        reportStoreFault();
        if (logErrors)
            LogDebug(QStringLiteral("RegGetValue\\RegQueryValueEx1: "),
                     {errorText(error), fullName(hive, subKey, name)});
        return {};
    }
    switch (v.Type) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
        const qsizetype nul = v.Data.indexOf('\0');
        return QString::fromUtf8(nul < 0 ? v.Data : v.Data.left(nul));
    }
    case REG_BINARY:
        if (v.Data.size() > 1)
            return v.Data;
        return {};
    case REG_DWORD: {
        QByteArray four = v.Data;
        four.resize(4, '\0');
        return qFromLittleEndian<qint32>(four.constData());
    }
    default:
        return {};
    }
}

QString RegSave(quint32 hive, const QString& subKey, const QString& name, const QString& text, bool expand)
{
    RegValue v{expand ? REG_EXPAND_SZ : REG_SZ, text.toUtf8()};
    long error = 0;
    if (RegWriteValue(hive, subKey, name, v, &error))
        return {};
    reportStoreFault();
    const QString message = errorText(error);
    LogDebug(QStringLiteral("RegSave\\RegSetValueEx: "), {message, fullName(hive, subKey, name) + u'\\' + text});
    return message;
}

void DeleteRegValue(quint32 hive, const QString& subKey, const QString& name)
{
    if (!RegDeleteValue(hive, subKey, name))
        reportStoreFault();
}
