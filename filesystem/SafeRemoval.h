#pragma once
// Safe removal of a drive after a run: every mounted file system of the disk
// that holds the path is unmounted and the disk is then powered off, both
// through udisks (`udisksctl`), which needs no administrator rights for the
// drives of the logged-on user. A file system that is busy (a program holds a
// file open on it) is tried again: up to four tries, 500 ms apart. The error
// text names the step that failed; nothing is logged here, the caller logs.
#include <QString>

// True when the drive was unmounted and powered off; otherwise false with the
// error text (written only on failure).
bool xEjectDrive(const QString& path, QString& errorText);
