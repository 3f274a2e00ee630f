#include "system/UserNotice.h"

#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// PATH for one scope.
class PathScope {
public:
    // The old value is saved in the initializer, before the body overwrites it.
    explicit PathScope(const QString& path) : m_saved(qgetenv("PATH")) { qputenv("PATH", QFile::encodeName(path)); }
    ~PathScope() { qputenv("PATH", m_saved); }

private:
    QByteArray m_saved;
};

} // namespace

TEST(UserNotice, MissingNotifySendIsNamed)
{
    QTemporaryDir empty;
    // Declared after the folder, so PATH is restored before the folder is deleted.
    PathScope path(empty.path());
    const UserNoticeResult r = NotifyLoggedOnUser(QStringLiteral("Dorader Scheduler"), QStringLiteral("Fertig"));
    EXPECT_FALSE(r.Started);
    EXPECT_EQ(r.ErrorText, QStringLiteral("Die Datei 'notify-send' konnte nicht gefunden werden!"));
}

TEST(UserNotice, NotifySendGetsTitleAndMessageAsArguments)
{
    QTemporaryDir bin;
    const QString fifo = bin.filePath(QStringLiteral("argv"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The stand-in writes its arguments, each ended by a NUL, to the pipe.
    const QString script = bin.filePath(QStringLiteral("notify-send"));
    {
        // The inner scope closes the script before it is run; Linux refuses to execute a file that
        // is still open for writing.
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // printf repeats its format for each argument. Opening the FIFO holds the script until the
        // test reads, so the notice call must not wait for the script to end.
        f.write("#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + QFile::encodeName(fifo) + "'\n");
    }
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    PathScope path(bin.path());

    // Quotes, a leading dash and shell characters reach it untouched.
    const QString message = QStringLiteral("-x Task 'A \"B\"' wurde mit 1 Fehler(n) beendet! $(id) ; `id`");
    const UserNoticeResult r = NotifyLoggedOnUser(QStringLiteral("Dorader Scheduler"), message);
    // Has to stop the test on failure: with no writer, the open below would wait forever.
    ASSERT_TRUE(r.Started) << r.ErrorText.toStdString();
    EXPECT_TRUE(r.ErrorText.isEmpty());

    const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY); // waits for the writer
    ASSERT_GE(fd, 0);
    QByteArray got;
    char buffer[4096];
    // One read may return only part of the data; 0 means that the writer has closed.
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        got.append(buffer, n);
    ::close(fd);
    QStringList args;
    for (const QByteArray& a : got.split('\0'))
        args << QString::fromUtf8(a);
    args.removeLast(); // after the last NUL
    // The "--" ends the options, so a message that begins with -x is taken as text.
    EXPECT_EQ(args, (QStringList{QStringLiteral("--app-name=Dorader Scheduler"), QStringLiteral("--"),
                                 QStringLiteral("Dorader Scheduler"), message}));
}
