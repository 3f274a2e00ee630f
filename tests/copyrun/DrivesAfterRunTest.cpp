// Drives after a run, on a laid-out machine (a USB stick with two volumes, a
// USB hard disk, an NVMe disk, a network share): which drives are removed and
// what is logged, the label form of paths, and free local names.
#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "copyrun/DrivesAfterRun.h"
#include "copyrun/FolderPairs.h"
#include "platform/CommandRunner.h"
#include "system/NetworkDrives.h"
#include "profiles/Placeholders.h"
#include "FakeSystemTree.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using testing_support::FromUtf16Le;
using testing_support::ReadAll;

// Puts a recording command runner in place of the real one for the length of each test, so
// removing a drive leaves a list of command lines to check. The runner, the volume lister and the
// folder pairs are global, which is why the destructor puts back all three.
class DrivesAfterRun : public ::testing::Test {
protected:
    DrivesAfterRun()
    {
        testing_support::InitProgramFolders();
        SetSystemCommandRunner(&runner);
        // The tests search the whole log text, so a line left by an earlier test could satisfy a
        // check or break the one that a drive is not mentioned.
        QFile::remove(Paths().ProgramLogFile);
        QFile::remove(Paths().ErrorLogFile);
    }
    ~DrivesAfterRun() override
    {
        // The runner is a member and dies right after this body, so the global pointer to it has
        // to go first.
        SetSystemCommandRunner(nullptr);
        SetPlaceholderVolumeLister({});
        CurrentFolderPairs().Pairs.clear();
    }

    // Replaces the global list of folder pairs, from which an empty drive list is filled at
    // removal.
    void pairs(const QList<std::pair<QString, QString>>& folders)
    {
        CurrentFolderPairs().Pairs.clear();
        for (const auto& [source, target] : folders) {
            FolderPair p;
            p.SourceFolder = source;
            p.TargetFolder = target;
            CurrentFolderPairs().Pairs << p;
        }
    }
    // Both logs are stored as UTF-16 little endian and have to be decoded before a text search can
    // match.
    static QString programLog() { return FromUtf16Le(ReadAll(Paths().ProgramLogFile)); }
    static QString errorLog() { return FromUtf16Le(ReadAll(Paths().ErrorLogFile)); }

    StandardMachine m;
    RecordingCommandRunner runner;
};

// The command lines a removal is expected to give: volumes are unmounted one by one, and the
// power-off addresses the disk (sdb), not a volume (sdb1).
const QString kUnmountSdb1 = QStringLiteral("udisksctl unmount -b /dev/sdb1 --no-user-interaction");
const QString kUnmountSdb2 = QStringLiteral("udisksctl unmount -b /dev/sdb2 --no-user-interaction");
const QString kPowerOffSdb = QStringLiteral("udisksctl power-off -b /dev/sdb --no-user-interaction");
const QString kUnmountSdc1 = QStringLiteral("udisksctl unmount -b /dev/sdc1 --no-user-interaction");
const QString kPowerOffSdc = QStringLiteral("udisksctl power-off -b /dev/sdc --no-user-interaction");

TEST_F(DrivesAfterRun, TheDrivesOfARunEachOnceInTheOrderMet)
{
    QStringList drives;
    // Seven paths give two drives. Repeated drives are dropped, the relative path and the \\server
    // form add nothing, and a bare drive root counts like a folder on it.
    for (const QString& path : {m.nvme + "/Daten", m.stick + "/Backup", m.nvme + "/Bilder", m.stick + "/Backup/x",
                                QStringLiteral("relative/path"), QStringLiteral("\\\\server\\share\\x"),
                                m.stick})
        AddLaufwerksbuchstabe(drives, path);
    EXPECT_EQ(drives, (QStringList{m.nvme, m.stick}));
}

TEST_F(DrivesAfterRun, OnlyTheRemovableTargetIsRemovedOnce)
{
    pairs({{m.nvme + "/Daten", m.stick + "/Backup"}, {m.nvme + "/Bilder", m.stick + "/Backup"}});
    QStringList drives;
    // An empty list is filled from the pairs by the call itself, source before target. Duplicates
    // stay in it: two pairs give four entries, and yet the stick is removed once.
    HardwareSicherEntfernen(drives);
    EXPECT_EQ(drives, (QStringList{m.nvme, m.stick, m.nvme, m.stick})); // filled from the pairs
    // Both volumes of the stick are unmounted before the power-off, although the pairs use only
    // one of them.
    EXPECT_EQ(runner.CommandLines(), (QStringList{kUnmountSdb1, kUnmountSdb2, kPowerOffSdb}));
    EXPECT_TRUE(programLog().contains("Laufwerk '" + m.stick + "' wurde sicher entfernt.")) << programLog().toStdString();
    // The NVMe disk is passed over in silence: no command and no log line.
    EXPECT_FALSE(programLog().contains(m.nvme));
}

TEST_F(DrivesAfterRun, TwoVolumesOfOneDiskRemoveTheDiskOnce)
{
    // The list is not empty here, so it is taken as given. The share, the NVMe disk and the path
    // that does not exist lead to no command.
    QStringList drives{m.stickSecond, m.nas, m.stick, m.nvme, m.dvd + "/missing-drive"};
    HardwareSicherEntfernen(drives);
    EXPECT_EQ(runner.CommandLines(), (QStringList{kUnmountSdb1, kUnmountSdb2, kPowerOffSdb}));
    // The log names the entry that was met first, here the second volume, although the whole disk
    // went with it.
    EXPECT_TRUE(programLog().contains("Laufwerk '" + m.stickSecond + "' wurde sicher entfernt."));
}

TEST_F(DrivesAfterRun, AFailureIsLoggedAndTheNextDriveStillRemoved)
{
    // Fails just the commands that name /dev/sdc1; the others succeed, so the stick can still be
    // removed after the hard disk has failed.
    runner.Responder = [](const RecordingCommandRunner::Call& call) {
        return call.Arguments.contains(QStringLiteral("/dev/sdc1"))
            ? RecordingCommandRunner::Failing(1, "Error unmounting /dev/sdc1: not permitted\n")
            : RecordingCommandRunner::Succeeding();
    };
    QStringList drives{m.usbDisk, m.stick};
    HardwareSicherEntfernen(drives);
    // Only the first and the last command are compared. That shows the order of the drives and
    // leaves open what is run for the disk after its failed unmount.
    EXPECT_EQ(runner.CommandLines().first(), kUnmountSdc1);
    EXPECT_EQ(runner.CommandLines().last(), kPowerOffSdb);
    const QString failure = "Das Laufwerk '" + m.usbDisk + "' konnte nicht entfernt werden: ";
    EXPECT_TRUE(errorLog().contains(failure)) << errorLog().toStdString();
    // A failure goes into both logs, a success is looked for in the program log.
    EXPECT_TRUE(programLog().contains(failure));
    EXPECT_TRUE(programLog().contains("Laufwerk '" + m.stick + "' wurde sicher entfernt."));
}

// The function works in both directions and picks one by the form of its argument: a mounted path
// gets the label form, a label form gets the mounted path. It changes the argument and also
// returns the result.
TEST_F(DrivesAfterRun, LabelFormOfPathsAndBack)
{
    QString path = m.stick + QStringLiteral("/Daten/2024");
    EXPECT_EQ(ConvertPathToLWBandBack(path), "%X:MY STICK%/Daten/2024");
    EXPECT_EQ(path, "%X:MY STICK%/Daten/2024");
    // Back: wherever the volume of that label is mounted now.
    SetPlaceholderVolumeLister([] {
        // The volume is reported under a fixed mount folder, which shows that the way back follows
        // the lister and not the path the label form was made from.
        return QVector<PlaceholderVolume>{{QStringLiteral("/media/anna/MY STICK"), QStringLiteral("MY STICK"), false}};
    });
    // The variable still holds the label form from the call above, so this second call goes the
    // other way.
    EXPECT_EQ(ConvertPathToLWBandBack(path), "/media/anna/MY STICK/Daten/2024");

    QString unlabelled = m.usbDisk + QStringLiteral("/Daten");
    // A volume without a label gets the words "(no label)" in the placeholder. They match no
    // volume on the way back, so the second call leaves the text as it is.
    EXPECT_EQ(ConvertPathToLWBandBack(unlabelled), "%X:(no label)%/Daten");
    EXPECT_EQ(ConvertPathToLWBandBack(unlabelled), "%X:(no label)%/Daten"); // no volume has no label
    QString driveRoot = m.stick;
    // A drive root has nothing after the placeholder, not even a slash.
    EXPECT_EQ(ConvertPathToLWBandBack(driveRoot), "%X:MY STICK%");

    // None of these has a label form or is one: a folder on a mounted share, a \\server path, a
    // placeholder without its closing percent sign, a relative path and a placeholder of another
    // kind.
    for (const QString& unchanged : {m.nas + QStringLiteral("/x"), QStringLiteral("\\\\server\\share\\x"),
                                     QStringLiteral("%X:MY STICK/Daten"), QStringLiteral("relative"),
                                     QStringLiteral("%yyyy%/x")}) {
        QString p = unchanged;
        EXPECT_EQ(ConvertPathToLWBandBack(p), unchanged);
    }
}

TEST_F(DrivesAfterRun, FreeLettersSkipTheLocalNamesOfConnectedShares)
{
    // With true the search begins at C:, with false at A:.
    EXPECT_EQ(LaufwerkGetFreeLetter(true), "C:");
    EXPECT_EQ(LaufwerkGetFreeLetter(false), "A:");
    // An empty string means that the connection was made; anything else would be the error text.
    // C: and D: are taken in turn, so the next free name is E:.
    ASSERT_EQ(ConnectNetworkDriveW(QStringLiteral("\\\\srv\\share"), QStringLiteral("C:"), QString(), QString(), false),
              QString());
    ASSERT_EQ(ConnectNetworkDriveW(QStringLiteral("\\\\srv\\other"), QStringLiteral("D:"), QString(), QString(), true),
              QString());
    EXPECT_EQ(LaufwerkGetFreeLetter(true), "E:");
    // Connections outlive the test unless they are ended, and a later search for a free name would
    // skip them. The last check shows that C: can be had again.
    EXPECT_EQ(DisconnectNetworkDriveW(QStringLiteral("C:")), QString());
    EXPECT_EQ(DisconnectNetworkDriveW(QStringLiteral("D:")), QString());
    EXPECT_EQ(LaufwerkGetFreeLetter(true), "C:");
}

} // namespace
