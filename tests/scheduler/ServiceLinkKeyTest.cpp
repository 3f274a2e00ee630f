/*
 * Exercises loading the shared key from a file, and making it when there is none, against real
 * files in temporary folders. A load gives back either a 32-byte secret or an error that begins
 * with the path, and a refused file must stay as it was. The last test forks processes that all
 * ask for the missing key at the same moment and compares what each got with the file.
 */
#include "scheduler/ServiceLinkKey.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testing_support::ReadAll;
using testing_support::WriteAll;

// Uses lstat, so a symbolic link is reported itself and not its target. If the call fails, the
// zeroed struct gives mode 0.
mode_t modeOf(const QString& path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

// The mode is set after the write, because the mode a new file starts with depends on the umask.
void writeKeyFile(const QString& path, const QByteArray& bytes, mode_t mode)
{
    WriteAll(path, bytes);
    ::chmod(QFile::encodeName(path).constData(), mode);
}

const QByteArray kGoodHex = QByteArray("0123456789abcdef").repeated(4);

} // namespace

TEST(ServiceLinkKey, TheFirstNeedMakesAKeyOfTheOwnerOnlyThatLaterLoadsGiveBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ServiceLink.key"));
    const ServiceLinkKey made = LoadOrCreateServiceLinkKey(path);
    ASSERT_TRUE(made.Error.isEmpty()) << made.Error.toStdString();
    ASSERT_EQ(made.Secret.size(), 32);
    EXPECT_EQ(modeOf(path), mode_t(0600));
    const QByteArray stored = ReadAll(path);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(QString::fromLatin1(stored)).hasMatch())
        << stored.constData();
    // The file holds the digits alone, in lower case and without a line end.
    EXPECT_EQ(stored, made.Secret.toHex());
    EXPECT_EQ(LoadOrCreateServiceLinkKey(path).Secret, made.Secret);
    // Nothing but the key is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("ServiceLink.key")});
    // A second key file elsewhere is another key.
    EXPECT_NE(LoadOrCreateServiceLinkKey(dir.filePath(QStringLiteral("other.key"))).Secret, made.Secret);
}

TEST(ServiceLinkKey, AKeyFileWrittenByAnotherSideIsTakenAsItIs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ServiceLink.key"));
    // Upper-case digits are read as the same key, and the load does not rewrite them in lower
    // case.
    writeKeyFile(path, kGoodHex.toUpper(), 0600);
    const ServiceLinkKey key = LoadOrCreateServiceLinkKey(path);
    ASSERT_TRUE(key.Error.isEmpty()) << key.Error.toStdString();
    EXPECT_EQ(key.Secret, QByteArray::fromHex(kGoodHex));
    EXPECT_EQ(ReadAll(path), kGoodHex.toUpper());
}

TEST(ServiceLinkKey, UnsafeOrMalformedKeyFilesAreRefusedWithTheReasonAndLeftAlone)
{
    // Each row departs from an acceptable key file in one respect, so the reason found belongs to
    // that respect.
    struct Case {
        const char* Name;
        QByteArray Bytes;
        mode_t Mode;
        bool Link;
        const char* Reason;
    } const cases[] = {
        {"group-readable", kGoodHex, 0640, false, "für die Gruppe oder andere offen (Modus 640"},
        {"world-readable", kGoodHex, 0604, false, "für die Gruppe oder andere offen"},
        {"group-writable", kGoodHex, 0620, false, "für die Gruppe oder andere offen"},
        {"a link to a sound key", kGoodHex, 0600, true, "symbolische Verknüpfung"},
        {"63 digits", kGoodHex.left(63), 0600, false, "64 Hexadezimalziffern"},
        {"65 digits", kGoodHex + "0", 0600, false, "64 Hexadezimalziffern"},
        {"a line end after the digits", kGoodHex + "\n", 0600, false, "64 Hexadezimalziffern"},
        {"a digit that is none", kGoodHex.left(63) + "g", 0600, false, "64 Hexadezimalziffern"},
        {"empty", QByteArray(), 0600, false, "64 Hexadezimalziffern"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ServiceLink.key"));
        if (c.Link) {
            const QString target = dir.filePath(QStringLiteral("real.key"));
            writeKeyFile(target, c.Bytes, c.Mode);
            ASSERT_TRUE(QFile::link(target, path));
        } else {
            writeKeyFile(path, c.Bytes, c.Mode);
        }
        const ServiceLinkKey key = LoadOrCreateServiceLinkKey(path);
        EXPECT_TRUE(key.Secret.isEmpty()) << c.Name;
        EXPECT_TRUE(key.Error.startsWith(path + QStringLiteral(": "))) << c.Name << ": " << key.Error.toStdString();
        EXPECT_TRUE(key.Error.contains(QString::fromUtf8(c.Reason))) << c.Name << ": " << key.Error.toStdString();
        EXPECT_EQ(ReadAll(path), c.Bytes) << c.Name;
        // For a link modeOf would give the mode of the link itself, which is not the one set on
        // the target.
        if (!c.Link) {
            EXPECT_EQ(modeOf(path), c.Mode) << c.Name;
        }
    }
}

TEST(ServiceLinkKey, AKeyFileOfAnotherUserIsRefused)
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("ServiceLink.key"));
    // Only root can give a file away, so another user borrows one that root owns. Its content is
    // no key and its mode is open to others, so the exact error below also shows that the owner is
    // checked first.
    if (::geteuid() == 0) {
        writeKeyFile(path, kGoodHex, 0600);
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    } else {
        path = QStringLiteral("/etc/passwd"); // the administrator's, whoever runs the tests
    }
    const ServiceLinkKey key = LoadOrCreateServiceLinkKey(path);
    EXPECT_TRUE(key.Secret.isEmpty());
    EXPECT_EQ(key.Error, path + QStringLiteral(": die Schlüsseldatei gehört einem anderen Benutzer"));
}

TEST(ServiceLinkKey, ProcessesMakingTheKeyAtOnceAllEndWithTheOneKeyOnDisk)
{
    constexpr int kProcesses = 8;
    for (int round = 0; round < 10; ++round) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ServiceLink.key"));
        // Closing the write end of start releases the children; results carries their keys back.
        int start[2];
        int results[2];
        ASSERT_EQ(::pipe(start), 0);
        ASSERT_EQ(::pipe(results), 0);
        pid_t children[kProcesses];
        for (pid_t& child : children) {
            child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // Every child waits until the parent lets them all go at once.
                ::close(start[1]);
                char go;
                // The end of the pipe reads as 0 and is the signal to go, so only a negative
                // result is a failure. It comes only when no process holds a write end, which is
                // why each child closes its own copy first.
                if (::read(start[0], &go, 1) < 0)
                    ::_exit(2);
                const ServiceLinkKey key = LoadOrCreateServiceLinkKey(path);
                // A failure is also 64 bytes long, which keeps the parent's slices aligned, and x
                // is no hex digit, so it cannot match the key. The child leaves by _exit so that
                // its copy of the temporary folder object does not delete the folder.
                QByteArray line = key.Error.isEmpty() ? key.Secret.toHex() : QByteArray(64, 'x');
                ::_exit(::write(results[1], line.constData(), line.size()) == 64 ? 0 : 1);
            }
        }
        ::close(start[0]);
        ::close(results[1]);
        ::close(start[1]); // the signal to go: every read ends
        // Reading ends once all the children are gone, because the parent has closed its own write
        // end.
        QByteArray all;
        char buffer[4096];
        for (ssize_t n; (n = ::read(results[0], buffer, sizeof buffer)) > 0;)
            all.append(buffer, n);
        ::close(results[0]);
        for (pid_t child : children) {
            int status = 0;
            ::waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        ASSERT_EQ(all.size(), 64 * kProcesses);
        const QByteArray onDisk = ReadAll(path);
        // The keys arrive in any order, which does not matter as all must equal the file.
        for (int i = 0; i < kProcesses; ++i)
            EXPECT_EQ(all.mid(64 * i, 64), onDisk) << "round " << round << ", process " << i;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
}
