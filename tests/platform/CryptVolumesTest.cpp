// The encrypted-volume helper's steps, checked through the exact command
// lines it runs against a recorded system: what is mounted where, which
// mappings are open, and how cryptsetup and mount answer.
#include "platform/CommandRunner.h"
#include "platform/CryptVolumes.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The answers of a small recorded system.
struct FakeSystem {
    QString mounted;          // the source findmnt reports at the mount point, empty: nothing
    QString mappingBacking;   // "device:" of the open mapping, empty: no mapping open
    // Zero lets the step succeed; any other value comes back as the exit code of the failed
    // command. The tests fill this struct by position, so the order of its fields matters.
    int openExit = 0;
    int mountExit = 0;
    int umountExit = 0;
};

// A test describes the system in sys, calls the helper and compares the recorded calls. Nothing is
// really mounted or mapped: the recording runner takes the place of the system one between SetUp
// and TearDown.
class CryptVolumes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The space makes the recorded lines quote the path, so a mount point split into two words
        // would show up. The folder is not created here; the first test checks that opening does
        // that.
        mountPoint = dir.filePath(QStringLiteral("mnt point"));
        name = CryptMappingName(mountPoint);
        // The lambda reads sys when a command is run, not when it is installed, so a test can
        // change the system between two cases without setting the responder again.
        runner.Responder = [this](const RecordingCommandRunner::Call& c) {
            const QString verb = c.Arguments.value(0);
            if (c.Program == u"findmnt")
                return sys.mounted.isEmpty() ? RecordingCommandRunner::Failing(1, "")
                                             : RecordingCommandRunner::Succeeding(sys.mounted.toUtf8() + '\n');
            // The backing device stands between other lines, so the helper has to pick the
            // "device:" line out of the answer. With no mapping open, the answer is exit code 4
            // and no text.
            if (c.Program == u"cryptsetup" && verb == u"status")
                return sys.mappingBacking.isEmpty()
                    ? RecordingCommandRunner::Failing(4, "")
                    : RecordingCommandRunner::Succeeding("  type:    n/a\n  device:  " + sys.mappingBacking.toUtf8()
                                                         + "\n  loop:    /x\n");
            if (c.Program == u"cryptsetup" && verb == u"open")
                return sys.openExit ? RecordingCommandRunner::Failing(sys.openExit, "No key available with this passphrase.")
                                    : RecordingCommandRunner::Succeeding();
            if (c.Program == u"mount")
                return sys.mountExit ? RecordingCommandRunner::Failing(sys.mountExit, "mount: wrong fs type")
                                     : RecordingCommandRunner::Succeeding();
            if (c.Program == u"umount")
                return sys.umountExit ? RecordingCommandRunner::Failing(sys.umountExit, "umount: target is busy.")
                                      : RecordingCommandRunner::Succeeding();
            // Whatever is not named above succeeds, "cryptsetup close" among it.
            return RecordingCommandRunner::Succeeding();
        };
        SetSystemCommandRunner(&runner);
    }
    // The runner is a member of the fixture, so its address must be withdrawn before the fixture
    // is destroyed, or later commands would go to a dead object.
    void TearDown() override { SetSystemCommandRunner(nullptr); }

    // The calls that change something (queries left out).
    QStringList changes() const
    {
        QStringList out;
        // Queries are findmnt by its program and "cryptsetup status" by its first argument. What
        // remains keeps its order, so comparing the list also proves that no further step was run.
        for (const auto& c : runner.Calls)
            if (c.Program != u"findmnt" && c.Arguments.value(0) != u"status")
                out << c.CommandLine();
        return out;
    }
    // The password is given without a line break; any break seen on standard input was added by
    // the helper. Its text holds a space and is searched for later in arguments and messages.
    int open(const QString& type, bool vera, const QString& volume = QStringLiteral("/dev/sdb2"))
    {
        return OpenCryptVolume({type, vera, volume, mountPoint, QByteArray("pa ss")}, message);
    }

    QTemporaryDir dir;
    QString mountPoint, name, message;
    FakeSystem sys;
    RecordingCommandRunner runner;
};

TEST_F(CryptVolumes, OpenMapsThenMountsWithThePasswordOnStandardInput)
{
    struct Case {
        const char* type;
        bool vera;
        const char* options;
        QByteArray input;
    } cases[] = {
        {"bitlk", false, "--key-file=-", "pa ss"},
        // For TCRYPT a key file is a TrueCrypt key file: the password goes
        // to standard input up to its line break.
        {"tcrypt", false, "--disable-veracrypt", "pa ss\n"},
        {"tcrypt", true, "--veracrypt", "pa ss\n"},
    };
    // The answers never change by themselves: after a successful open, sys still says nothing is
    // mounted or mapped. So the next case starts from the same empty system, and clearing the
    // calls is all the reset it needs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        runner.Calls.clear();
        EXPECT_EQ(open(QString::fromLatin1(c.type), c.vera), CryptExitOk) << message.toStdString();
        EXPECT_EQ(changes(), (QStringList{QStringLiteral("cryptsetup open --type %1 %2 /dev/sdb2 %3")
                                              .arg(QString::fromLatin1(c.type), QString::fromLatin1(c.options), name),
                                          QStringLiteral("mount /dev/mapper/%1 '%2'").arg(name, mountPoint)}));
        // This goes over the queries too, not just the changing calls. Arguments of a running
        // program can be read by other processes, so the password may travel on standard input
        // alone.
        for (const auto& call : runner.Calls) {
            EXPECT_FALSE(call.Arguments.join(u' ').contains(QStringLiteral("pa ss")));
            if (call.Arguments.value(0) == u"open") {
                EXPECT_EQ(call.StandardInput, c.input);
            }
        }
    }
    EXPECT_TRUE(QFileInfo(mountPoint).isDir()); // created when missing
}

TEST_F(CryptVolumes, OpenNeverTakesOverAMountPointOrMappingOfAnotherVolume)
{
    struct Case {
        const char* what;
        QString mounted, backing;
        int openExit, mountExit, exit;
        QStringList changes;
    } cases[] = {
        {"wrong password", {}, {}, 2, 0, CryptExitOpenFailed, {QStringLiteral("cryptsetup open --type bitlk --key-file=- /dev/sdb2 ") + name}},
        {"unmountable", {}, {}, 0, 32, CryptExitMountFailed,
         {QStringLiteral("cryptsetup open --type bitlk --key-file=- /dev/sdb2 ") + name,
          QStringLiteral("mount /dev/mapper/%1 '%2'").arg(name, mountPoint), QStringLiteral("cryptsetup close ") + name}},
        {"foreign file system", QStringLiteral("/dev/sda3"), {}, 0, 0, CryptExitMountPointBusy, {}},
        {"this volume already", QStringLiteral("/dev/mapper/") + name, QStringLiteral("/dev/sdb2"), 0, 0, CryptExitAlreadyOpen, {}},
        {"left-over mapping of this volume", {}, QStringLiteral("/dev/sdb2"), 0, 0, CryptExitOk,
         {QStringLiteral("mount /dev/mapper/%1 '%2'").arg(name, mountPoint)}},
        {"mapping of another volume", {}, QStringLiteral("/dev/sdc1"), 0, 0, CryptExitMountPointBusy, {}},
    };
    // The volume asked for is /dev/sdb2 throughout. A mapping backed by it is reused, so the open
    // step is missing and mount comes first; one backed by /dev/sdc1 ends the attempt before any
    // change. When mount answers 32, the mapping just opened is closed again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runner.Calls.clear();
        // By position: mount source, backing device, then the exit codes of open, mount and
        // umount. The last is 0 because no case here expects an umount.
        sys = {c.mounted, c.backing, c.openExit, c.mountExit, 0};
        // Emptied so that the password check below looks at this case's text and not at one left
        // from the case before.
        message.clear();
        EXPECT_EQ(open(QStringLiteral("bitlk"), false), c.exit);
        EXPECT_EQ(changes(), c.changes);
        EXPECT_FALSE(message.contains(QStringLiteral("pa ss")));
    }
}

TEST_F(CryptVolumes, CloseTakesAwayOnlyItsOwnMapping)
{
    // The source findmnt gives when the helper's own mapping is mounted. Comparing with it tells
    // an own mount from a foreign one: /dev/sda3 at the same place gives CryptExitMountPointBusy
    // and no umount.
    const QString mapper = QStringLiteral("/dev/mapper/") + name;
    struct Case {
        const char* what;
        QString mounted, backing;
        int umountExit, exit;
        QStringList changes;
    } cases[] = {
        {"mounted", mapper, QStringLiteral("/dev/loop3"), 0, CryptExitOk,
         {QStringLiteral("umount '%1'").arg(mountPoint), QStringLiteral("cryptsetup close ") + name}},
        {"busy", mapper, QStringLiteral("/dev/loop3"), 32, CryptExitMountFailed, {QStringLiteral("umount '%1'").arg(mountPoint)}},
        {"mapping without mount", {}, QStringLiteral("/dev/loop3"), 0, CryptExitOk, {QStringLiteral("cryptsetup close ") + name}},
        {"nothing there", {}, {}, 0, CryptExitOk, {}},
        {"foreign file system", QStringLiteral("/dev/sda3"), {}, 0, CryptExitMountPointBusy, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runner.Calls.clear();
        sys = {c.mounted, c.backing, 0, 0, c.umountExit};
        // The slash at the end must make no difference: the mapping name and the path in the
        // umount line are expected as for the mount point without it.
        EXPECT_EQ(CloseCryptVolume(mountPoint + u'/', message), c.exit);
        // In the busy case umount answers 32 and the list ends there: the mapping must not be
        // closed under a file system still mounted.
        EXPECT_EQ(changes(), c.changes);
    }
}

TEST_F(CryptVolumes, CommandLineAndMappingNamesAreSafe)
{
    // The name depends on the mount point alone and holds nothing a shell,
    // a path or an option could read.
    EXPECT_EQ(CryptMappingName(QStringLiteral("/mnt/a/")), CryptMappingName(QStringLiteral("/mnt/a")));
    EXPECT_NE(CryptMappingName(QStringLiteral("/mnt/a")), CryptMappingName(QStringLiteral("/mnt/b")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^dorader-[0-9a-f]{32}$"))
                    .match(CryptMappingName(QStringLiteral("/mnt/x; rm -rf / --type=plain ../..")))
                    .hasMatch());

    // The refused rows hold, in turn, a type that is not accepted, a volume that reads as an
    // option, a relative mount point, a password among the arguments, a close without a mount
    // point, an unknown verb and an option given twice. The last row is the valid counterpart.
    struct Case {
        QStringList args;
        int exit;
    } cases[] = {
        {{QStringLiteral("open"), QStringLiteral("--type"), QStringLiteral("plain"), QStringLiteral("--volume"),
          QStringLiteral("/dev/sdb2"), QStringLiteral("--mount"), mountPoint}, CryptExitUsage},
        {{QStringLiteral("open"), QStringLiteral("--type"), QStringLiteral("bitlk"), QStringLiteral("--volume"),
          QStringLiteral("--header=/tmp/x"), QStringLiteral("--mount"), mountPoint}, CryptExitUsage},
        {{QStringLiteral("open"), QStringLiteral("--type"), QStringLiteral("bitlk"), QStringLiteral("--volume"),
          QStringLiteral("/dev/sdb2"), QStringLiteral("--mount"), QStringLiteral("relative")}, CryptExitUsage},
        {{QStringLiteral("open"), QStringLiteral("--password"), QStringLiteral("pa ss")}, CryptExitUsage},
        {{QStringLiteral("close"), QStringLiteral("--volume"), QStringLiteral("/dev/sdb2")}, CryptExitUsage},
        {{QStringLiteral("mount")}, CryptExitUsage},
        {{QStringLiteral("open"), QStringLiteral("--type"), QStringLiteral("bitlk"), QStringLiteral("--volume"),
          QStringLiteral("/dev/sdb2"), QStringLiteral("--mount"), mountPoint, QStringLiteral("--volume"),
          QStringLiteral("/dev/sdc1")}, CryptExitUsage},
        {{QStringLiteral("open"), QStringLiteral("--type"), QStringLiteral("tcrypt"), QStringLiteral("--veracrypt"),
          QStringLiteral("--volume"), QStringLiteral("/dev/sdb2"), QStringLiteral("--mount"), mountPoint}, CryptExitOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        runner.Calls.clear();
        QByteArray password("pa ss\n");
        // QBuffer works on the array itself, so password has to outlive it. Both are made anew for
        // each case, which puts the reading position back at the start.
        QBuffer input(&password);
        input.open(QIODevice::ReadOnly);
        message.clear();
        EXPECT_EQ(RunCryptHelper(c.args, input, message), c.exit);
        EXPECT_FALSE(message.contains(QStringLiteral("pa ss")));
        // A usage error has to be found before anything is changed; queries would not fail this
        // check.
        if (c.exit != CryptExitOk) {
            EXPECT_TRUE(changes().isEmpty());
        }
        // The accepted row is of type tcrypt, where the password is sent with a line break at its
        // end. The input here already has one, so this catches a helper that passes it on and adds
        // another.
        for (const auto& call : runner.Calls) {
            if (call.Arguments.value(0) == u"open") {
                EXPECT_EQ(call.StandardInput, QByteArray("pa ss\n")); // one line break, not two
            }
        }
    }
}

} // namespace
