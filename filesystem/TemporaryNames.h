#pragma once
// The names of the program's own temporary entries beside a target: a copy
// being written, the partial data a block copy continues from, an entry
// made under another name and then renamed into place. They all have one
// form, "." + "dorader-" + 16 hex digits + 16 hex digits of a keyed hash
// of the first 16 and of the ending + ".tmp" or ".part", so a name can be
// checked on its own: a user's file that only looks alike ("x.dorader-part",
// ".dorader-cache.tmp") is not one of them and is treated as any other.
#include <QByteArray>
#include <QString>

// A fresh random name of the ".tmp" form.
QByteArray NewTemporaryName();
// The one ".part" name that stands for the target name (the entry's own name
// in its folder, as stored on disk): the same for every attempt at that
// target, different for any other name.
QByteArray DerivedTemporaryName(const QByteArray& targetName);
// True exactly for names of the forms above, and for a ".tmp" name followed
// by ".d" (the folder beside such a file that an external copy program
// writes into).
bool IsTemporaryName(const QByteArray& name);
bool IsTemporaryName(const QString& name);
