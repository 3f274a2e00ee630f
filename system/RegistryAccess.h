#pragma once
// The program's thin layer over the registry store: 32-bit values with a
// default, sub-key lists, typed values, text values and deleting. Refusals
// (a missing key or value) are not errors: they give the default or an empty
// result; only RegGetValue (when asked) and RegSave write them to the debug
// log.
#include "platform/Registry.h"

#include <QString>
#include <QVariant>

qint32 GetRegValueLong(quint32 hive, const QString& subKey, const QString& name, qint32 defaultValue);
bool WriteRegKey(quint32 hive, const QString& subKey, const QString& name, qint32 value);
// The names of the direct sub-keys with a NUL character between two names.
QString RegEnumAllKeys(quint32 hive, const QString& subKey);
// A text (cut at its first NUL), a byte array of at least two bytes or a
// 32-bit number; an invalid QVariant when there is none.
QVariant RegGetValue(quint32 hive, const QString& subKey, const QString& name, bool logErrors);
// Empty on success, else the error text with its number.
QString RegSave(quint32 hive, const QString& subKey, const QString& name, const QString& text, bool expand);
void DeleteRegValue(quint32 hive, const QString& subKey, const QString& name);
