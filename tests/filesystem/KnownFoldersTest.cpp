// Known folders from the XDG folders of a home of the test's own, volumes by
// UUID on a laid-out machine, the path-start test, and showing a file in the
// file manager through a file manager on a private bus (or xdg-open when
// none answers).
#include "FakeSystemTree.h"
#include "PrivateDesktopBus.h"
#include "TestSupport.h"
#include "filesystem/KnownFolders.h"
#include "platform/CommandRunner.h"

#include <QDir>
#include <QUrl>
#include <QTemporaryDir>
#include <gmock/gmock.h>

using namespace testing_support;

namespace {

// A home of its own with user-dirs.dirs and the XDG base folders set.
class XdgHome {
public:
    // The old values are read in the initializer list, before the body overwrites the variables,
    // so the destructor has the caller's environment to put back.
    XdgHome()
        : m_saved{{"HOME", qgetenv("HOME")}, {"XDG_CONFIG_HOME", qgetenv("XDG_CONFIG_HOME")},
                  {"XDG_DATA_HOME", qgetenv("XDG_DATA_HOME")}}
    {
        // Only the temporary folder is canonicalised: canonicalPath() returns an empty string for
        // a path that does not exist, and the home below it is not made until mkpath() runs.
        home = QDir(m_dir.path()).canonicalPath() + QStringLiteral("/anna");
        config = home + QStringLiteral("/.cfg");
        data = home + QStringLiteral("/.data");
        // Creates the home along with its configuration folder. The data folder is only named, so
        // the expectations below that lie in it concern paths that do not exist on disk.
        QDir().mkpath(config);
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
        qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    }
    ~XdgHome()
    {
        for (const auto& [name, value] : m_saved)
            qputenv(name, value);
    }
    // Relies on the configuration folder made by the constructor.
    void WriteUserDirs(const QByteArray& text) { WriteAll(config + QStringLiteral("/user-dirs.dirs"), text); }

    QString home, config, data;

private:
    QTemporaryDir m_dir;
    std::vector<std::pair<const char*, QByteArray>> m_saved;
};

// Checks the mapping from identifier to path. The folders named in user-dirs.dirs are never
// created, so an answer must not depend on their existence.
TEST(KnownFolders, AnsweredFromTheXdgFolders)
{
    XdgHome xdg;
    // Two entries start with $HOME and must come back expanded, while the music entry is absolute
    // and must come back unchanged, outside the home.
    xdg.WriteUserDirs("# written by xdg-user-dirs-update\n"
                      "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                      "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
                      "XDG_MUSIC_DIR=\"/srv/Musik\"\n");
    struct Case {
        QString id;
        QString path;
    };
    // The documents identifier is spelled out in lower case and must still be recognised. Cut
    // short, or without its braces, it must give an empty path. LocalAppData and ProgramData share
    // one answer, the data folder.
    const Case cases[] = {
        {KnownFolderId::Desktop, xdg.home + QStringLiteral("/Schreibtisch")},
        {QStringLiteral("{fdd39ad0-238f-46af-adb4-6c85480369c7}"), xdg.home + QStringLiteral("/Dokumente")},
        {KnownFolderId::Music, QStringLiteral("/srv/Musik")},
        {KnownFolderId::Profile, xdg.home},
        {KnownFolderId::RoamingAppData, xdg.config},
        {KnownFolderId::LocalAppData, xdg.data},
        {KnownFolderId::ProgramData, xdg.data},
        {KnownFolderId::Startup, xdg.config + QStringLiteral("/autostart")},
        {KnownFolderId::Programs, xdg.data + QStringLiteral("/applications")},
        // No counterpart here.
        {KnownFolderId::Libraries, QString()},
        // Not an identifier.
        {QStringLiteral("{FDD39AD0-238F-46AF-ADB4}"), QString()},
        {QStringLiteral("FDD39AD0-238F-46AF-ADB4-6C85480369C7"), QString()},
        {QString(), QString()},
    };
    // QString compares null and empty as equal, so these checks do not tell the two apart.
    for (const Case& c : cases)
        EXPECT_EQ(xGetKnownFolderPath(c.id), c.path) << c.id.toStdString();
}

TEST(LongPathName, ExistingPathsOnly)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/Ein langer Name.txt");
    WriteAll(file, "x");
    EXPECT_EQ(xGetLongPathName_W(file), file);
    EXPECT_EQ(xGetLongPathName_W(dir.path() + QStringLiteral("/missing")), QString());
    // A dangling link still exists as an entry.
    QFile::link(dir.path() + QStringLiteral("/gone"), dir.path() + QStringLiteral("/link"));
    // The expected value is the link's own path, so the lookup must neither follow the link nor
    // fail because its target is absent.
    EXPECT_EQ(xGetLongPathName_W(dir.path() + QStringLiteral("/link")), dir.path() + QStringLiteral("/link"));
}

// The two flags choose which forms are accepted: drive admits absolute local paths, network admits
// server and share paths.
TEST(PathStart, DriveAndNetworkForms)
{
    struct Case {
        const char* text;
        bool drive, network, expected;
    };
    // A network path needs both a server and a share: "\\a\b" is the shortest form accepted here,
    // while "\\srv\" has an empty share and "\\ab" has none. With drive off, "/home/anna" is
    // refused even though network is on. A drive letter is refused with both flags on.
    const Case cases[] = {
        {"/home/anna", true, true, true},
        {"/", false, true, false},
        {"/home/anna", false, true, false},
        {"\\\\srv\\share", true, true, true},
        {"//srv/share", true, true, true},
        {"\\\\srv\\share", true, false, false},
        {"\\\\srv\\", true, true, false},
        {"\\\\ab", true, true, false},
        {"\\\\a\\b", true, true, true},
        {"C:\\x", true, true, false},
        {"home/anna", true, true, false},
        {"/", true, true, true},
        {"", true, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xIsDriveOrUncPath(QString::fromUtf8(c.text), c.drive, c.network), c.expected) << c.text;
}

// Goes from mount point to volume name and back, so a change to the form of the name has to be
// made in both functions.
TEST(Volumes, NamedByUuidAndFoundAgain)
{
    StandardMachine m;
    const QString stick = QStringLiteral("/dev/disk/by-uuid/1234-ABCD");
    EXPECT_EQ(Get_VolumeID_From_DriveLetter(m.stick), stick);
    // A path below the mount point gives the same volume as the mount point itself.
    EXPECT_EQ(Get_VolumeID_From_DriveLetter(m.stick + QStringLiteral("/Daten/x")), stick);
    EXPECT_EQ(Get_VolumeID_From_DriveLetter(m.ram), QString());
    EXPECT_EQ(Get_VolumeID_From_DriveLetter(m.usbDisk), QString());
    // A relative name belongs to no volume, even though a folder of that name is used below the
    // stick above.
    EXPECT_EQ(Get_VolumeID_From_DriveLetter(QStringLiteral("Daten")), QString());

    EXPECT_EQ(xGetVolumePathNames(stick), m.stick);
    // A trailing slash on the volume name makes no difference to the answer.
    EXPECT_EQ(xGetVolumePathNames(stick + QLatin1Char('/')), m.stick);
    EXPECT_EQ(xGetVolumePathNames(QStringLiteral("/dev/disk/by-uuid/0f1e2d3c-aaaa-bbbb-cccc-000000000001")), m.nvme);
    EXPECT_EQ(xGetVolumePathNames(QStringLiteral("/dev/disk/by-uuid/FFFF-0000")), QString());
    // A name that climbs out of the by-uuid folder is refused, as is an unknown UUID. The mount
    // point itself is no volume name either, so the next call also gives an empty string.
    EXPECT_EQ(xGetVolumePathNames(QStringLiteral("/dev/disk/by-uuid/../by-label/x")), QString());
    EXPECT_EQ(xGetVolumePathNames(m.stick), QString());
}

// Routes both ways of showing a file, the bus and the command runner, to recorders, so a test can
// tell which one was taken.
class SelectInFileManager : public ::testing::Test {
protected:
    SelectInFileManager()
    {
        SetSystemCommandRunner(&runner);
        bus.Install();
        WriteAll(file, "x");
    }
    // The destructor body runs before the members are destroyed, so the registered pointer is
    // cleared while the runner still exists.
    ~SelectInFileManager() override { SetSystemCommandRunner(nullptr); }

    RecordingCommandRunner runner;
    PrivateDesktopBus bus;
    QTemporaryDir dir;
    // Must stay declared after dir, whose path its initializer uses. The spaces and the umlaut in
    // the name make the URL encoding visible.
    QString file = dir.path() + QStringLiteral("/Bericht März 2024.txt");
};

TEST_F(SelectInFileManager, AsksTheFileManagerToSelectTheFile)
{
    // Without this call the bus has no file manager, and the request would go to xdg-open as in
    // the next test.
    RecordingService* fileManager = bus.AddFileManager();
    xOpenFolderAndSelectItems(file);
    const auto calls = fileManager->Calls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].member(), QStringLiteral("ShowItems"));
    EXPECT_EQ(calls[0].interface(), QStringLiteral("org.freedesktop.FileManager1"));
    EXPECT_EQ(calls[0].arguments().value(0).toStringList(),
              QStringList{QString::fromLatin1(QUrl::fromLocalFile(file).toEncoded())});
    // Spells the encoding out instead of asking QUrl for it again: a space becomes %20, and "ä"
    // becomes its two UTF-8 bytes, %C3%A4.
    EXPECT_THAT(calls[0].arguments().value(0).toStringList().value(0).toStdString(),
                ::testing::HasSubstr("%20M%C3%A4rz%202024.txt"));
    EXPECT_TRUE(runner.Calls.isEmpty());
}

TEST_F(SelectInFileManager, OpensTheFolderWhenNoFileManagerAnswers)
{
    xOpenFolderAndSelectItems(file);
    // The command gets the containing folder, not the file.
    EXPECT_EQ(runner.CommandLines(), QStringList{QStringLiteral("xdg-open ") + dir.path()});
    EXPECT_TRUE(runner.Calls[0].Detached);
}

TEST_F(SelectInFileManager, AMissingFileOpensItsFolderAndAMissingFolderNothing)
{
    // A file manager is present here, so the empty call list below shows that a missing file is
    // not handed to it at all.
    RecordingService* fileManager = bus.AddFileManager();
    xOpenFolderAndSelectItems(dir.path() + QStringLiteral("/gone.txt"));
    xOpenFolderAndSelectItems(dir.path() + QStringLiteral("/gone/gone.txt"));
    xOpenFolderAndSelectItems(QString());
    EXPECT_TRUE(fileManager->Calls().isEmpty());
    // The three calls leave one command: the first finds its folder, the second has no existing
    // folder to open, and the third has an empty path.
    EXPECT_EQ(runner.CommandLines(), QStringList{QStringLiteral("xdg-open ") + dir.path()});
}

} // namespace
