#pragma once
// Shared helpers of the test programs: a private data folder per test program
// (DORADER_DATA), file reading and writing in bytes, UTF-16LE text, the
// language in force for one scope and a program held running until the test
// lets it end.
#include <QByteArray>
#include <QString>

class QProcess;

namespace testing_support {

// The data folder the test program runs in; created once, removed at exit.
QString DataFolder();

// Lays out the program's folders under DataFolder() (InitMain + InitMainAll).
void InitProgramFolders();

QByteArray ReadAll(const QString& path);
void WriteAll(const QString& path, const QByteArray& bytes);
QByteArray Utf16Le(const QString& text);
QString FromUtf16Le(const QByteArray& bytes);

// Sets the language in force for one scope and restores it afterwards.
class LanguageScope {
public:
    explicit LanguageScope(long id);
    ~LanguageScope();
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;

private:
    long saved_;
};

// A named pipe at the path whose writing end the test holds: a program that
// reads it ("cat <path>") runs until Release (or the end of the scope), and
// ends then at once, however long that took.
class HeldPipe {
public:
    explicit HeldPipe(const QString& path);
    ~HeldPipe();
    void Release();
    HeldPipe(const HeldPipe&) = delete;
    HeldPipe& operator=(const HeldPipe&) = delete;

private:
    int fd_ = -1;
};

// Holds an exclusive lock (flock) on a file, as another program would, until
// Release (or the end of the scope).
class HeldLock {
public:
    explicit HeldLock(const QString& path);
    ~HeldLock();
    void Release();
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

private:
    int fd_ = -1;
};

// Another program that holds the file: with `exclusive` the flock program
// holds an exclusive lock on it (and its child, a cat reading the standard
// input, keeps it open as well); without, a shell only keeps it open for
// reading. Ready once the program said it holds the file; it ends when the
// object goes.
class ChildHolder {
public:
    ChildHolder(const QString& path, bool exclusive);
    ~ChildHolder();
    bool Ready() const { return ready_; }
    // The holder's process id (the flock program for an exclusive lock).
    qint64 Pid() const;
    ChildHolder(const ChildHolder&) = delete;
    ChildHolder& operator=(const ChildHolder&) = delete;

private:
    QProcess* process_ = nullptr;
    bool ready_ = false;
};

// The text of a PDF file as pdftotext reads it (with its layout kept; pages
// apart by form feeds); empty when it cannot be read.
QString PdfText(const QString& pdf);

} // namespace testing_support

// Readable QString values in failure messages.
#include <ostream>
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
