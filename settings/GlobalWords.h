#pragma once
// Translated words that many places share: copy-mode names, action words,
// time units, size units and the attribute names.
#include <QStringList>

void Init_GlobalWords();

// The size words: 0 "Bytes", 1 "KB", 2 "MB", 3 "GB", 4 "TB", 5 "Automatisch".
// Empty until Init_GlobalWords has filled it; the size formatters then leave
// the unit name off.
QStringList& SizeUnitNames();
