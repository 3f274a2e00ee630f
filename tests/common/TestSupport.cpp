/*
 * Gives the test programs one temporary data folder, byte-level file helpers and objects that keep
 * a file or pipe held. The holders acquire in their constructors and let go in their destructors,
 * so a test controls the holding time by scope. The pipe and the lock can also be let go early
 * through Release.
 */
#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "settings/DataFolders.h"
#include "settings/Language.h"
#include "system/MainInit.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace testing_support {

QString DataFolder()
{
    // Created on the first call and shared by later ones; a child process calling this gets a
    // folder of its own.
    static QTemporaryDir dir;
    return dir.path();
}

void InitProgramFolders()
{
    qputenv("DORADER_DATA", DataFolder().toUtf8());
    InitMain();
    const QString err = InitMainAll();
    if (!err.isEmpty())
        throw std::runtime_error(err.toStdString());
}

// An unreadable file and an empty one both give an empty array.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The parent folder must exist already, since QFile does not create it.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + path.toStdString());
    f.write(bytes);
}

// Copies the units as they lie in memory, so the result is little-endian on a little-endian host.
// "A" gives 2 bytes, a surrogate pair 4.
QByteArray Utf16Le(const QString& text)
{
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// An odd last byte is dropped: 5 bytes are read as 2 units.
QString FromUtf16Le(const QByteArray& bytes)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
}

// saved_ takes the old id before the body overwrites it, so nested scopes must end in reverse
// order.
LanguageScope::LanguageScope(long id) : saved_(LanguageId()) { LanguageId() = id; }
LanguageScope::~LanguageScope() { LanguageId() = saved_; }

HeldPipe::HeldPipe(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    // Opened for both ends it never blocks, and the reader's open does not
    // either: the reader then waits in its first read for the writer to go.
    if (::mkfifo(native.constData(), 0600) == 0)
        fd_ = ::open(native.constData(), O_RDWR | O_CLOEXEC);
    // fd_ is still -1 when mkfifo fails, for instance on an existing path, so one check covers
    // both calls.
    if (fd_ < 0)
        throw std::runtime_error("cannot make the named pipe " + path.toStdString());
}

HeldPipe::~HeldPipe() { Release(); }

// Closing gives the reader its end of file. O_CLOEXEC matters here: a child that inherited the
// descriptor would keep the pipe open.
void HeldPipe::Release()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

HeldLock::HeldLock(const QString& path)
{
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd_, 0);
    // LOCK_NB turns a lock held elsewhere into a failed expectation instead of a hang.
    EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
}

HeldLock::~HeldLock() { Release(); }

void HeldLock::Release()
{
    if (fd_ >= 0)
        ::close(fd_);
    // The -1 keeps the destructor from closing a reused descriptor number after an early Release.
    fd_ = -1;
}

ChildHolder::ChildHolder(const QString& path, bool exclusive) : process_(new QProcess)
{
    // The script says "ready" once it holds the file, then waits for its
    // input to close.
    if (exclusive)
        process_->start(QStringLiteral("flock"), {QStringLiteral("--exclusive"), path, QStringLiteral("sh"),
                                                  QStringLiteral("-c"), QStringLiteral("echo ready; exec cat")});
    else
        process_->start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                               QStringLiteral("exec 3<\"$0\"; echo ready; exec cat"), path});
    // A lock held elsewhere keeps flock from starting the script, so the wait runs out and ready_
    // stays false.
    ready_ = process_->waitForStarted(30000) && process_->waitForReadyRead(30000)
             && process_->readAllStandardOutput().startsWith("ready");
    EXPECT_TRUE(ready_) << "the holding program did not come up";
}

ChildHolder::~ChildHolder()
{
    // End of input ends the cat; kill is only for a holder still running after 30 seconds.
    process_->closeWriteChannel();
    if (!process_->waitForFinished(30000))
        process_->kill();
    process_->waitForFinished(30000);
    delete process_;
}

qint64 ChildHolder::Pid() const { return process_->processId(); }

} // namespace testing_support

QString testing_support::PdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // A missing pdftotext, a timeout and a failing exit code all end here.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}
