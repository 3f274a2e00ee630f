#pragma once
// Content comparison of two files by the current profile's method: byte for
// byte (1), CRC-32 (2) or a hash of the file-system layer (3 MD5, 4 SHA-1,
// 5 SHA-256, 6 SHA-384, 7 SHA-512), in the profile's block size with its
// optional pause after each block, while the run's progress panel shows the
// bytes done, the speed and the remaining time.
//
// Files are read to their end as they are at the time of reading, so a file
// that grows or shrinks while it is compared is never reported identical to
// the file it was equal to before. I/O goes in large chunks (a whole number
// of blocks, at least 1 MiB) so that two files on one disk are not read in
// alternating small pieces; the block size still paces the pause, the stop
// check and the display. The two files' hashes are made at the same time,
// the second on a helper thread; the display and the stop check stay here.
//
// A symbolic link is compared by its text, never by what it leads to: two
// links are identical when their texts are, a link and anything else never.
//
// A stop request (RunState 2 or more) ends a comparison after the current
// block. A comparison that was stopped before it had seen every byte is "not
// compared": never identical, and never logged as a difference.
#include <QString>
#include <QtGlobal>

enum class CompareOutcome {
    Identical,
    NotIdentical, // the contents differ, or a file could not be opened or read
    NotCompared,  // stopped before the end
};

struct ProfileRecord;

// Compares the two files by the profile's comparison method (with its block
// size and pause). True only when the contents are identical. quietWhenDifferent suppresses the log
// message for files that differ (read errors are always logged);
// firstLongPath routes the first path through MakeLongPath (the second always
// is). The outcome, when asked for, tells a stop from a difference. Where
// the files are reached by names that are not theirs (through a folder held
// open, "/proc/self/fd/<n>/<name>"), the shown paths name them in the log.
bool Compare2Files(const ProfileRecord& profile, const QString& firstPath, const QString& secondPath,
                   bool quietWhenDifferent, bool firstLongPath, CompareOutcome* outcome = nullptr,
                   const QString& firstShown = QString(), const QString& secondShown = QString());

// The CRC-32 of the file (zlib) as a signed 32-bit decimal number. False with
// text 2746 (cannot open) or 2130 (read error) in errorText, or false with
// the error text untouched when the run was stopped.
bool GetCRC32FromFile(const QString& path, QString& errorText, QString& checksum, qint64 blockSize, int pauseMs,
                      bool longPath);

// The byte comparison. Files of different sizes are not identical without
// being read; two empty files are identical. errorText gets text 1452 or 1453
// (cannot open source or target) or 2130 (read error).
CompareOutcome CompareFiles_API(const QString& firstPath, const QString& secondPath, QString& errorText,
                                qint64 blockSize, int pauseMs, bool firstLongPath);
