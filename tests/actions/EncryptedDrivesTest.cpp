// Encrypted volumes and containers of a profile's drive entries: the command
// lines the default templates give the helper, volumes that were there
// before the run, and a real container opened, mounted, used and taken
// away through the helper where this machine has a device mapper.
#include "GlobalStateScope.h"
#include "actions/DriveActions.h"
#include "CopyRunFixtures.h"
#include "filesystem/DriveInfo.h"
#include "platform/FolderSubstitutes.h"
#include "profiles/Placeholders.h"
#include "core/ProgramPaths.h"
#include "platform/CommandRunner.h"
#include "platform/CryptVolumes.h"
#include "profiles/CurrentProfile.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace testing_support;

namespace {

QString programLog() { return FromUtf16Le(ReadAll(Paths().ProgramLogFile)); }
QString helper() { return QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/doradercrypt"); }

class EncryptedDrives : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitProgramFolders();
        QFile::remove(Paths().ProgramLogFile);
        CurrentProfile() = ProfileRecord();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { SetSystemCommandRunner(nullptr); }

    void addDrive(quint8 kind, const QString& drive, const QString& volume, const QString& password,
                  const QString& label = QString())
    {
        CurrentProfile().Drives << DriveConnectionEntry{kind, drive, volume, label, true, false,
                                                        QString(), QString(), password};
    }
    // A stand-in program file for the recorded runs.
    QString fakeProgram()
    {
        const QString program = dir.filePath(QStringLiteral("doradercrypt"));
        WriteAll(program, "");
        return program;
    }

    testing_support::GlobalStateScope state_;
    QTemporaryDir dir;
};

TEST_F(EncryptedDrives, DefaultTemplatesHandTheHelperOneArgumentPerValue)
{
    RecordingCommandRunner runner;
    SetSystemCommandRunner(&runner);
    ProfileRecord& p = CurrentProfile();
    const QString program = fakeProgram();
    for (int i = 0; i < 3; ++i) {
        p.CryptAppPath[i] = program;
        p.CryptAppParameterDisconnect[i] = DefaultCryptDisconnectTemplate(i, false);
    }
    for (int i = 0; i < 5; ++i)
        p.CryptAppParameterConnect[i] = DefaultCryptConnectTemplate(i, false);
    const QString mnt = dir.filePath(QStringLiteral("my drive"));
    const QString volume = dir.filePath(QStringLiteral("box \"1\".hc"));
    for (quint8 kind = DriveBitLocker; kind <= DriveVeraCryptContainer; ++kind)
        addDrive(kind, mnt, volume, QStringLiteral("pa ss"));
    runner.DefaultResult = RecordingCommandRunner::Failing(2, "No key available");
    bool go = true;
    qint64 errors = 0;
    LaufwerkVerbinden(go, false, errors, nullptr);
    EXPECT_EQ(errors, 5); // nothing got mounted
    const QStringList options[] = {
        {QStringLiteral("--type"), QStringLiteral("bitlk")},
        {QStringLiteral("--type"), QStringLiteral("tcrypt")},
        {QStringLiteral("--type"), QStringLiteral("tcrypt"), QStringLiteral("--veracrypt")},
        {QStringLiteral("--type"), QStringLiteral("tcrypt")},
        {QStringLiteral("--type"), QStringLiteral("tcrypt"), QStringLiteral("--veracrypt")},
    };
    ASSERT_EQ(runner.Calls.size(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(runner.Calls[i].Program, program);
        const QStringList expected = QStringList{QStringLiteral("open")} + options[i]
            + QStringList{QStringLiteral("--volume"), volume, QStringLiteral("--mount"), mnt};
        EXPECT_EQ(runner.Calls[i].Arguments, expected);
        EXPECT_EQ(runner.Calls[i].StandardInput, QByteArray("pa ss\n"));
    }
    EXPECT_FALSE(programLog().contains(QStringLiteral("pa ss")));

    // The removal of a mounted drive ("/proc" stands in for one the run
    // mounted) closes it through the helper by its mount point.
    runner.Calls.clear();
    runner.DefaultResult = RecordingCommandRunner::Succeeding();
    ProfileRecord fresh;
    fresh.CryptAppPath = p.CryptAppPath;
    fresh.CryptAppParameterDisconnect = p.CryptAppParameterDisconnect;
    p = fresh;
    addDrive(DriveBitLocker, QStringLiteral("/proc"), volume, QString());
    LaufwerkEntfernen(errors, false, nullptr);
    ASSERT_EQ(runner.Calls.size(), 1);
    EXPECT_EQ(runner.Calls[0].CommandLine(), program + QStringLiteral(" close --mount /proc"));
}

TEST_F(EncryptedDrives, AVolumeThatWasThereBeforeTheRunStaysAfterIt)
{
    RecordingCommandRunner runner;
    SetSystemCommandRunner(&runner);
    ProfileRecord& p = CurrentProfile();
    const QString program = fakeProgram();
    p.CryptAppPath = {program, program, program};
    p.CryptAppParameterConnect[0] = QStringLiteral("open %D%");
    p.CryptAppParameterConnect[4] = QStringLiteral("open %D%");
    p.CryptAppParameterDisconnect = {QStringLiteral("close %D%"), QStringLiteral("close %D%"), QStringLiteral("close %D%")};
    // "/proc" is mounted on every machine: a volume of another label under
    // the entry's mount point, which the program then cannot replace.
    addDrive(DriveVeraCryptContainer, QStringLiteral("/proc"), dir.filePath(QStringLiteral("box.hc")), QString(),
             QStringLiteral("Box"));
    // The helper's answer for a BitLocker drive unlocked already (-1).
    addDrive(DriveBitLocker, QStringLiteral("/proc"), QStringLiteral("/dev/sdb2"), QString());
    runner.Results = {RecordingCommandRunner::Succeeding(), RecordingCommandRunner::Failing(255, "open already")};
    bool go = true;
    qint64 errors = 0;
    LaufwerkVerbinden(go, false, errors, nullptr);
    EXPECT_EQ(errors, 1);
    // The program answered 0 but nothing new is mounted: the reason says so.
    EXPECT_TRUE(programLog().contains(QStringLiteral("konnte nicht mit '%1' verbunden werden: Das Programm wurde ohne "
                                                     "Fehler beendet, hat aber nichts eingehängt.")
                                          .arg(p.Drives[0].VolumeID)))
        << programLog().toStdString();
    EXPECT_TRUE(programLog().contains(QStringLiteral("ist bereits entsperrt.")));

    runner.Calls.clear();
    LaufwerkEntfernen(errors, false, nullptr);
    EXPECT_TRUE(runner.Calls.isEmpty()) << runner.CommandLines().join(u'\n').toStdString();
    EXPECT_EQ(errors, 1);
}

// A dismount the program answers with 0 while the drive stays mounted
// names that as its reason, not the bare exit status.
TEST_F(EncryptedDrives, ADriveThatStaysMountedAfterASuccessfulDismountSaysSo)
{
    RecordingCommandRunner runner;
    SetSystemCommandRunner(&runner);
    const QString program = fakeProgram();
    DriveCryptSettings crypt;
    crypt.AppPath = {program, program, program};
    DriveConnectionEntry e;
    e.Type = DriveVeraCryptContainer;
    e.Letter = QStringLiteral("/proc");
    e.VolumeID = dir.filePath(QStringLiteral("box.hc"));
    const DriveStepResult r = DisconnectDriveEntry(e, crypt, false);
    ASSERT_EQ(r.Failures.size(), 1);
    EXPECT_EQ(r.Failures[0], QStringLiteral("Laufwerk '/proc' konnte nicht getrennt werden: Das Programm wurde ohne "
                                            "Fehler beendet, das Laufwerk ist aber noch eingehängt."));
}

// An empty program or template field stands for this system's default,
// resolved when the run connects or removes the drive: the helper beside
// the program, or veracrypt's own command line where it is installed; an
// empty template follows the program the entry starts.
TEST_F(EncryptedDrives, EmptyFieldsRunTheDefaultProgramAndTemplates)
{
    RecordingCommandRunner runner;
    SetSystemCommandRunner(&runner);
    runner.DefaultResult = RecordingCommandRunner::Failing(2, "No key available");
    // The program's folder and PATH are the test's own until it ends.
    struct Restore {
        QString appFolder = Paths().AppFolder;
        QByteArray path = qgetenv("PATH");
        ~Restore()
        {
            Paths().AppFolder = appFolder;
            qputenv("PATH", path);
        }
    } restore;
    QTemporaryDir app, bin;
    const auto executable = [](const QString& path) {
        WriteAll(path, "#!/bin/sh\nexit 0\n");
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
        return path;
    };
    const QString helperHere = executable(app.filePath(QStringLiteral("doradercrypt")));
    const QString vera = executable(bin.filePath(QStringLiteral("veracrypt")));
    const QString ownVera = executable(dir.filePath(QStringLiteral("veracrypt")));
    Paths().AppFolder = app.path();
    const QString mnt = dir.filePath(QStringLiteral("m"));
    const QString volume = dir.filePath(QStringLiteral("v.hc"));
    struct Case {
        const char* name;
        bool veraInstalled;
        quint8 kind;
        QString ownProgram; // for the kind's program field; empty: left empty
        QString program;
        QStringList arguments;
    };
    const QStringList helperVera = {QStringLiteral("open"), QStringLiteral("--type"), QStringLiteral("tcrypt"),
                                    QStringLiteral("--veracrypt"), QStringLiteral("--volume"), volume,
                                    QStringLiteral("--mount"), mnt};
    const QStringList veraOwn = {QStringLiteral("--text"), QStringLiteral("--non-interactive"), QStringLiteral("--stdin"),
                                 QStringLiteral("--mount"), volume, mnt};
    const QList<Case> cases = {
        {"BitLocker: the helper", true, DriveBitLocker, {}, helperHere,
         {QStringLiteral("open"), QStringLiteral("--type"), QStringLiteral("bitlk"), QStringLiteral("--volume"), volume,
          QStringLiteral("--mount"), mnt}},
        {"VeraCrypt without veracrypt: the helper", false, DriveVeraCryptContainer, {}, helperHere, helperVera},
        {"VeraCrypt with veracrypt installed", true, DriveVeraCryptContainer, {}, vera, veraOwn},
        {"an own veracrypt takes its templates", false, DriveVeraCrypt, ownVera, ownVera, veraOwn},
        {"an own helper with veracrypt installed", true, DriveVeraCrypt, helperHere, helperHere, helperVera},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qputenv("PATH", (c.veraInstalled ? bin.path() : dir.filePath(QStringLiteral("none"))).toLocal8Bit());
        CurrentProfile() = ProfileRecord();
        CurrentProfile().CryptAppPath[c.kind == DriveBitLocker ? 0 : 2] = c.ownProgram;
        addDrive(c.kind, mnt, volume, QStringLiteral("pw"));
        runner.Calls.clear();
        bool go = true;
        qint64 errors = 0;
        LaufwerkVerbinden(go, false, errors, nullptr);
        ASSERT_EQ(runner.Calls.size(), 1) << programLog().toStdString();
        EXPECT_EQ(runner.Calls[0].Program, c.program);
        EXPECT_EQ(runner.Calls[0].Arguments, c.arguments);
    }
}

// The mounts of a recorded system: the helper's "open" mounts at its
// "--mount" folder and "close" takes the mount away, as the drive facts read
// them from a mount table of the test's own.
class RecordedMounts {
public:
    explicit RecordedMounts(RecordingCommandRunner& runner)
    {
        SetSystemFactsRoot(m_root.path());
        QDir().mkpath(m_root.filePath(QStringLiteral("proc/self")));
        write();
        runner.Responder = [this](const RecordingCommandRunner::Call& c) {
            const QString verb = c.Arguments.value(0);
            const QString point = c.Arguments.value(c.Arguments.indexOf(QStringLiteral("--mount")) + 1);
            const QString volume = c.Arguments.value(c.Arguments.indexOf(QStringLiteral("--volume")) + 1);
            if (verb == u"open") {
                FoldersAtOpen << (QFileInfo(point).isDir() && QDir(point).isEmpty() ? point : QString());
                if (volume.endsWith(QStringLiteral("bad.hc")))
                    return RecordingCommandRunner::Failing(2, "No key available with this passphrase.");
                m_points << point;
            } else if (verb == u"close") {
                m_points.removeAll(point);
            }
            write();
            return RecordingCommandRunner::Succeeding();
        };
    }
    ~RecordedMounts() { SetSystemFactsRoot(QString()); }

    QStringList FoldersAtOpen; // each folder the helper was given, empty when it was not an empty folder

private:
    void write()
    {
        QByteArray table;
        int id = 30;
        for (const QString& point : m_points) {
            ++id;
            table += QByteArray::number(id) + " 1 253:" + QByteArray::number(id) + " / "
                + QString(point).replace(u' ', QStringLiteral("\\040")).toUtf8()
                + " rw,relatime shared:1 - ext4 /dev/mapper/dorader-x rw\n";
        }
        WriteAll(m_root.filePath(QStringLiteral("proc/self/mountinfo")), table);
    }

    QTemporaryDir m_root;
    QStringList m_points;
};

// An encrypted entry set to an automatic drive ("0") gets an empty folder of
// the run's own as its mount point, one per entry; %MDL:n% names it, and it
// is removed after the volume is closed, or after a volume that did not open.
// A share set to "0" still gets the first free drive name.
TEST_F(EncryptedDrives, AnAutomaticDriveIsAMountPointOfTheRunsOwnUntilTheVolumeIsClosed)
{
    RecordingCommandRunner runner;
    SetSystemCommandRunner(&runner);
    RecordedMounts mounts(runner);
    ProfileRecord& p = CurrentProfile();
    const QString program = fakeProgram();
    p.CryptAppPath = {program, program, program};
    for (int i = 0; i < 3; ++i)
        p.CryptAppParameterDisconnect[i] = DefaultCryptDisconnectTemplate(i, false);
    for (int i = 0; i < 5; ++i)
        p.CryptAppParameterConnect[i] = DefaultCryptConnectTemplate(i, false);
    const QString box = dir.filePath(QStringLiteral("box.hc"));
    addDrive(DriveVeraCryptContainer, QStringLiteral("0"), box, QStringLiteral("pw"));
    addDrive(DriveBitLocker, QStringLiteral("0"), QStringLiteral("/dev/sdb2"), QStringLiteral("pw"));
    addDrive(DriveTrueCryptContainer, QStringLiteral("0"), dir.filePath(QStringLiteral("bad.hc")), QStringLiteral("pw"));
    addDrive(DriveShare, QStringLiteral("0"), QString(), QString());
    p.Drives[3].Folder = dir.path();
    bool go = true;
    qint64 errors = 0;
    LaufwerkVerbinden(go, false, errors, nullptr);
    EXPECT_EQ(errors, 1) << programLog().toStdString(); // the bad container
    EXPECT_EQ(p.Drives[3].Letter, QStringLiteral("A:"));
    const QStringList points{p.Drives[0].Letter, p.Drives[1].Letter, p.Drives[2].Letter};
    EXPECT_EQ(mounts.FoldersAtOpen, points);
    EXPECT_EQ(QSet<QString>(points.begin(), points.end()).size(), 3);
    for (const QString& point : points) {
        SCOPED_TRACE(point.toStdString());
        EXPECT_TRUE(point.startsWith(Paths().TempFolder));
    }
    ASSERT_EQ(runner.Calls.size(), 3);
    EXPECT_EQ(runner.Calls[0].Arguments,
              (QStringList{QStringLiteral("open"), QStringLiteral("--type"), QStringLiteral("tcrypt"),
                           QStringLiteral("--veracrypt"), QStringLiteral("--volume"), box, QStringLiteral("--mount"),
                           points[0]}));
    EXPECT_TRUE(DriveIsPresent(points[0]));
    EXPECT_EQ(ReplaceSystemvariablen(QStringLiteral("%MDL:1%/backup"), false), points[0] + QStringLiteral("/backup"));

    runner.Calls.clear();
    LaufwerkEntfernen(errors, false, nullptr);
    EXPECT_EQ(errors, 1);
    ASSERT_EQ(runner.Calls.size(), 2) << runner.CommandLines().join(u'\n').toStdString();
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(runner.Calls[i].Arguments, (QStringList{QStringLiteral("close"), QStringLiteral("--mount"), points[i]}));
    for (const QString& point : points) {
        SCOPED_TRACE(point.toStdString());
        EXPECT_FALSE(QFileInfo::exists(point));
    }
    EXPECT_TRUE(FolderSubstituteOf(QStringLiteral("A:")).isEmpty());
}

TEST_F(EncryptedDrives, TheHelperProgramRefusesWhatCouldBeReadAsAnOption)
{
    QProcess process;
    process.start(helper(), {QStringLiteral("open"), QStringLiteral("--type"), QStringLiteral("tcrypt"),
                             QStringLiteral("--volume"), QStringLiteral("--header=/etc/passwd"), QStringLiteral("--mount"),
                             dir.filePath(QStringLiteral("m")), QStringLiteral("s3cret")});
    ASSERT_TRUE(process.waitForStarted()) << helper().toStdString();
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished());
    EXPECT_EQ(process.exitCode(), CryptExitUsage);
    EXPECT_FALSE(process.readAllStandardError().contains("s3cret"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("m"))));
}

// Runs a command of the test's own set-up; true when it answered 0.
bool run(const QString& program, const QStringList& args, const QByteArray& input = {})
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted())
        return false;
    process.write(input);
    process.closeWriteChannel();
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString whyNoContainer()
{
    if (geteuid() != 0)
        return QStringLiteral("opening a volume needs root");
    for (const char* tool : {"cryptsetup", "mkfs.ext4", "findmnt", "mount", "umount"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()
            && QStandardPaths::findExecutable(QString::fromLatin1(tool), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")}).isEmpty())
            return QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool));
    if (!QFile::exists(QStringLiteral("/dev/loop-control")))
        return QStringLiteral("this machine has no loop devices");
    // cryptsetup leaves /dev/mapper/control behind even where the kernel
    // has no device mapper; the kernel's own list tells.
    if (!QString::fromLatin1(ReadAll(QStringLiteral("/proc/misc"))).contains(QStringLiteral("device-mapper"))
        && !QFileInfo::exists(QStringLiteral("/sys/module/dm_mod")))
        return QStringLiteral("this kernel has no device mapper (dm-crypt)");
    return {};
}

// Neither TrueCrypt, VeraCrypt nor BitLocker volumes can be made with the
// tools a Linux machine has, so the container is a LUKS one, which the
// helper opens the same way (the type "luks" is there for this test).
TEST_F(EncryptedDrives, AContainerIsMountedForTheRunAndTakenAwayAfterIt)
{
    const QString why = whyNoContainer();
    if (!why.isEmpty())
        GTEST_SKIP() << "no encrypted container can be opened here: " << why.toStdString();
    const QString image = dir.filePath(QStringLiteral("box.img"));
    const QString mnt = dir.filePath(QStringLiteral("box mount"));
    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(32 << 20));
    file.close();
    ASSERT_TRUE(run(QStringLiteral("cryptsetup"),
                    {QStringLiteral("luksFormat"), QStringLiteral("--batch-mode"), QStringLiteral("--type"), QStringLiteral("luks2"),
                     QStringLiteral("--pbkdf"), QStringLiteral("pbkdf2"), QStringLiteral("--pbkdf-force-iterations"),
                     QStringLiteral("1000"), QStringLiteral("--key-file=-"), image},
                    "right one"));
    const QString setup = QStringLiteral("dorader-test-%1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(run(QStringLiteral("cryptsetup"), {QStringLiteral("open"), QStringLiteral("--key-file=-"), image, setup},
                    "right one"));
    const bool made = run(QStringLiteral("mkfs.ext4"), {QStringLiteral("-q"), QStringLiteral("-L"), QStringLiteral("Box"),
                                                        QStringLiteral("/dev/mapper/") + setup});
    run(QStringLiteral("cryptsetup"), {QStringLiteral("close"), setup});
    ASSERT_TRUE(made);

    ProfileRecord& p = CurrentProfile();
    p.CryptAppPath[2] = helper();
    p.CryptAppParameterConnect[4] = QStringLiteral("open --type luks --volume \"%V%\" --mount \"%D%\"");
    p.CryptAppParameterDisconnect[2] = DefaultCryptDisconnectTemplate(2, false);
    addDrive(DriveVeraCryptContainer, mnt, image, QStringLiteral("wrong one"));
    addDrive(DriveVeraCryptContainer, mnt, image, QStringLiteral("right one"), QStringLiteral("Box"));
    bool go = true;
    qint64 errors = 0;
    LaufwerkVerbinden(go, false, errors, nullptr);
    EXPECT_EQ(errors, 1); // the wrong password
    EXPECT_TRUE(go);
    ASSERT_TRUE(DriveIsPresent(mnt)) << programLog().toStdString();
    WriteAll(mnt + QStringLiteral("/report.txt"), "kept");
    EXPECT_FALSE(programLog().contains(QStringLiteral("right one")));

    LaufwerkEntfernen(errors, false, nullptr);
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(DriveIsPresent(mnt));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/dev/mapper/") + CryptMappingName(mnt)));
    EXPECT_FALSE(QFile::exists(mnt + QStringLiteral("/report.txt"))); // it lives in the container
}

} // namespace
