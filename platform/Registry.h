#pragma once
// The program's registry: a store of our own, one INI file in the machine's
// data folder ("Registry.ini"), keyed by hive and key path, holding text,
// expandable text, binary and 32-bit values with their types. Keys are opened
// per call; nothing is cached between calls. The file is one of the
// program's stored files (platform/StoredFiles.h): nothing is read from or
// written through an entry that is no regular file, and a change replaces it
// whole; processes changing it at once wait for each other. The current user's "Run" key is
// the exception: its values are the user's XDG autostart entries, so an
// autostart set by the program works on the desktop.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

struct StoredFileStatus;

namespace platform {

constexpr quint32 HKEY_CURRENT_USER = 0x80000001u;
constexpr quint32 HKEY_LOCAL_MACHINE = 0x80000002u;

enum RegType : int { REG_NONE = 0, REG_SZ = 1, REG_EXPAND_SZ = 2, REG_BINARY = 3, REG_DWORD = 4 };

struct RegValue {
    RegType Type = REG_NONE;
    QByteArray Data; // text as UTF-8; a number as 4 little-endian bytes
};

// Each call returns false (with a Win32 error number in *error) where the
// key or value is missing or the store cannot be written.
bool RegKeyExists(quint32 hive, const QString& subKey);
bool RegReadValue(quint32 hive, const QString& subKey, const QString& name, RegValue* value, long* error);
bool RegWriteValue(quint32 hive, const QString& subKey, const QString& name, const RegValue& value, long* error);
bool RegDeleteValue(quint32 hive, const QString& subKey, const QString& name);
QStringList RegSubKeys(quint32 hive, const QString& subKey);

// The file that holds the store.
QString RegistryFile();

// How this thread's last call found the store's file: a fault where the
// file was refused (no regular file, a link to one) or could not be read or
// written, which the call answered as access denied.
const StoredFileStatus& RegistryStoreStatus();

} // namespace platform
