#pragma once
// What the file-lock analyzer finds out about one path, without a window:
// whether the file can be opened for reading as the program opens files it
// shares (a shared advisory lock, so the open fails with 32 exactly while
// another process holds the exclusive lock), and which process holds it
// then. The analyzer never names its own process. A path that is neither a
// regular file nor a folder (a FIFO, a device, a socket) is never opened,
// since opening a FIFO waits for a writer; it is reported as an access error.
//
// The file list of the window's file box is kept in [FileLock] of the main
// settings file: "F0", "F1", ... in list order without gaps and "FF" for the
// box's text.
#include <QString>
#include <QStringList>

class SettingsDictionary;

struct FileLockReport {
    bool Found = false;       // the path names an entry; only then it joins the list
    long OpenError = 0;       // the open's error number, 0 when it opened
    quint32 ProcessCount = 0; // the processes that hold the file (this one left out)
    bool LookupFailed = false;
    QString ProcessName;      // the shown name of the first holder
    QString ProcessId;
    QString ProcessPath;      // its program file; empty when it cannot be read
    QStringList Lines;        // the log texts after the start line, in order
};

// The open error reported for a path that is no regular file or folder:
// "The request is not supported."
inline constexpr long kNotAFileOrFolder = 50;

// Examines the path as typed (not trimmed); the caller logs the start line
// (6213) first and skips a blank path.
FileLockReport ExamineFileLock(const QString& path);

// The start line of a check.
QString FileLockStartLine(const QString& path);

// The file list and the box's text as [FileLock] holds them: the "F" keys
// read up to the first missing one, every value kept as it is (duplicates
// too), and "FF" (empty by default).
struct FileLockList {
    QStringList Files;
    QString Text;
};
FileLockList LoadFileLockList(const SettingsDictionary& dic);
// Replaces [FileLock] with the list; the box's text joins the list first
// when no entry equals it exactly (an empty text too).
void SaveFileLockList(FileLockList list, SettingsDictionary& dic);
// Appends the path unless an entry equals it exactly; true when it did.
bool AddFileToList(QStringList& files, const QString& path);
// Removes the first entry equal to the trimmed text (compared exactly);
// true when one was removed. A blank text removes nothing.
bool RemoveFileFromList(QStringList& files, const QString& text);
