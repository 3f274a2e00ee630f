// Shell operations on real temporary trees: deleting into the freedesktop
// trash (a trash under a temporary XDG_DATA_HOME, the trash at the top of
// another file system, no usable trash at all), deleting for good without
// following links, moving; and the desktop calls through their command lines
// and a file manager and portal on a private bus.
#include "PrivateDesktopBus.h"
#include "TestSupport.h"
#include "filesystem/ShellOps.h"
#include "platform/CommandRunner.h"
#include "platform/Trash.h"

#include <QDBusArgument>
#include <QDBusUnixFileDescriptor>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace testing_support;
using ::testing::HasSubstr;

namespace {

// Deletes, moves and opens real temporary files and compares what is left on disk or what was
// asked of the desktop. Trash tests redirect the home trash through the environment, then read the
// trashed content and its record back. Desktop tests put a recording runner and a private bus in
// place of the system's, so a call ends either as a recorded command line or as a recorded bus
// message. Both fixtures change state shared by the whole process and undo it when they are
// destroyed.
class TrashTest : public ::testing::Test {
protected:
    TrashTest()
        : m_savedDataHome(qgetenv("XDG_DATA_HOME"))
    {
        // The canonical path is used because recorded paths are compared as text, and a link
        // within the temporary path would make them differ. The "share" folder isn't created here,
        // so trashing has to create it along with the trash.
        data = QDir(m_data.path()).canonicalPath() + QStringLiteral("/share");
        qputenv("XDG_DATA_HOME", QFile::encodeName(data));
        work = QDir(m_work.path()).canonicalPath();
    }
    ~TrashTest() override { qputenv("XDG_DATA_HOME", m_savedDataHome); }

    QByteArray infoOf(const QString& trash, const QString& entry)
    {
        return ReadAll(trash + QStringLiteral("/info/") + entry + QStringLiteral(".trashinfo"));
    }
    static QString recordedPath(const QByteArray& info)
    {
        // The first line with the key wins; mid(5) skips "Path=" and the rest is decoded, so
        // "Path=/a%20b" gives "/a b". A record without such a line gives an empty text, which
        // fails any comparison with a real path.
        for (const QByteArray& line : info.split('\n'))
            if (line.startsWith("Path="))
                return QUrl::fromPercentEncoding(line.mid(5));
        return {};
    }

    QString data, work;

private:
    QByteArray m_savedDataHome;
    QTemporaryDir m_data, m_work;
};

TEST_F(TrashTest, AFileGoesIntoTheHomeTrashWithItsRecord)
{
    // The name holds what the record must escape: spaces, a percent sign and a letter outside
    // ASCII.
    const QString file = work + QStringLiteral("/Bericht 100% fertig ä.txt");
    WriteAll(file, "content");
    EXPECT_EQ(xDeleteFileSHwide(file, true), 0);

    EXPECT_FALSE(QFileInfo::exists(file));
    const QString trash = data + QStringLiteral("/Trash");
    EXPECT_EQ(HomeTrashFolder(), trash);
    const QString entry = QStringLiteral("Bericht 100% fertig ä.txt");
    EXPECT_EQ(ReadAll(trash + QStringLiteral("/files/") + entry), QByteArray("content"));
    const QByteArray info = infoOf(trash, entry);
    EXPECT_TRUE(info.startsWith("[Trash Info]\nPath=/"));
    // A space becomes %20, the percent sign %25, and the "ä" its two UTF-8 bytes, %C3%A4. The
    // slashes stay plain, as the check before shows.
    EXPECT_THAT(info.toStdString(), HasSubstr("%20100%25%20fertig%20%C3%A4.txt\n"));
    EXPECT_EQ(recordedPath(info), file);
    EXPECT_THAT(info.toStdString(), ::testing::ContainsRegex("\nDeletionDate=[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\n$"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(trash).constData(), &st), 0);
    // The trash was just created by the call, and only its owner may enter it.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// The entry of a folder held open goes to the trash from that folder, even
// when a folder from outside was renamed into the folder's place meanwhile:
// the outside file of the same name stays where it is.
TEST_F(TrashTest, AnEntryOfAHeldFolderGoesFromThatFolder)
{
    ASSERT_TRUE(QDir(work).mkpath(QStringLiteral("sub")) && QDir(work).mkpath(QStringLiteral("outside")));
    WriteAll(work + QStringLiteral("/sub/x.txt"), "mine");
    WriteAll(work + QStringLiteral("/outside/x.txt"), "outside");
    // The descriptor stays with the folder itself, not with its name. It has to be opened before
    // the two renames, after which "sub" names the outside folder and the held one is called
    // "away".
    const int folder = ::open(QFile::encodeName(work + QStringLiteral("/sub")).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    ASSERT_TRUE(QDir(work).rename(QStringLiteral("sub"), QStringLiteral("away")));
    ASSERT_TRUE(QDir(work).rename(QStringLiteral("outside"), QStringLiteral("sub")));
    const QString file = work + QStringLiteral("/sub/x.txt");

    // The descriptor and the entry name choose what is moved; the full path serves for the record,
    // which is why the last check expects it although the entry came from "away".
    EXPECT_EQ(xDeleteFileSHwideAt(folder, QByteArrayLiteral("x.txt"), file), 0);
    ::close(folder);

    EXPECT_EQ(ReadAll(file), QByteArray("outside"));
    EXPECT_FALSE(QFileInfo::exists(work + QStringLiteral("/away/x.txt")));
    const QString trash = data + QStringLiteral("/Trash");
    EXPECT_EQ(ReadAll(trash + QStringLiteral("/files/x.txt")), QByteArray("mine"));
    EXPECT_EQ(recordedPath(infoOf(trash, QStringLiteral("x.txt"))), file);
}

TEST_F(TrashTest, SameNamesGetEntriesOfTheirOwnAndFoldersGoWhole)
{
    for (const char* content : {"first", "second"}) {
        WriteAll(work + QStringLiteral("/a.txt"), content);
        ASSERT_EQ(xDeleteFileSHwide(work + QStringLiteral("/a.txt"), true), 0);
    }
    QDir().mkpath(work + QStringLiteral("/folder/sub"));
    WriteAll(work + QStringLiteral("/folder/sub/x"), "x");
    ASSERT_EQ(xDeleteFolderSHwide(work + QStringLiteral("/folder"), true), 0);

    const QString files = data + QStringLiteral("/Trash/files/");
    EXPECT_EQ(ReadAll(files + QStringLiteral("a.txt")), QByteArray("first"));
    EXPECT_EQ(ReadAll(files + QStringLiteral("a.txt.2")), QByteArray("second"));
    // Only the entry in the trash gets the ".2"; its record still names the place the file came
    // from.
    EXPECT_EQ(recordedPath(infoOf(data + QStringLiteral("/Trash"), QStringLiteral("a.txt.2"))),
              work + QStringLiteral("/a.txt"));
    EXPECT_EQ(ReadAll(files + QStringLiteral("folder/sub/x")), QByteArray("x"));
    EXPECT_FALSE(QFileInfo::exists(work + QStringLiteral("/folder")));
}

TEST_F(TrashTest, WithoutAUsableTrashNothingIsDeleted)
{
    // Something that is no folder stands where the trash would be.
    QDir().mkpath(data);
    // A plain file of that name keeps the trash folder from being created, whatever rights the
    // user has, so this works for root too.
    WriteAll(data + QStringLiteral("/Trash"), "not a folder");
    const QString file = work + QStringLiteral("/keep.txt");
    WriteAll(file, "keep me");
    QDir().mkpath(work + QStringLiteral("/folder"));

    // The content is checked afterwards because a failed move to the trash must not turn into
    // deleting for good.
    EXPECT_NE(xDeleteFileSHwide(file, true), 0);
    EXPECT_NE(xDeleteFolderSHwide(work + QStringLiteral("/folder"), true), 0);
    EXPECT_EQ(ReadAll(file), QByteArray("keep me"));
    EXPECT_TRUE(QFileInfo(work + QStringLiteral("/folder")).isDir());
    // A missing item is told apart from an unusable trash: it gives 2 even here.
    EXPECT_EQ(xDeleteFileSHwide(work + QStringLiteral("/missing"), true), 2);
}

TEST_F(TrashTest, AnItemOnAnotherFileSystemGoesToTheTrashAtItsTop)
{
    struct stat shm {}, home {};
    // Equal device numbers mean one file system, and then the home trash would be used and the
    // test would prove nothing.
    if (::stat("/dev/shm", &shm) != 0 || ::access("/dev/shm", W_OK) != 0
        || ::stat(QFile::encodeName(work).constData(), &home) != 0 || shm.st_dev == home.st_dev)
        GTEST_SKIP() << "no second writable file system at /dev/shm";
    QTemporaryDir top(QStringLiteral("/dev/shm/trash-test-XXXXXX"));
    // The trash belongs to the file system's top folder, /dev/shm.
    const QString trash = QStringLiteral("/dev/shm/.Trash-%1").arg(::getuid());
    // This is the user's real trash on that file system, so it may hold other entries. It is
    // removed at the end only if the test brought it into being.
    const bool hadTrash = QFileInfo::exists(trash);
    const QString file = top.path() + QStringLiteral("/report.txt");
    WriteAll(file, "on shm");
    QString trashedAs;
    ASSERT_TRUE(MoveToTrash(file, &trashedAs)) << strerror(errno);
    EXPECT_FALSE(QFileInfo::exists(file));
    // Only the start is compared, since an entry of the same name may already be there and a
    // suffix be added.
    EXPECT_TRUE(trashedAs.startsWith(trash + QStringLiteral("/files/report.txt")));
    EXPECT_EQ(ReadAll(trashedAs), QByteArray("on shm"));
    // Kept relative to the top, so it holds wherever the drive is mounted.
    const QString entry = QFileInfo(trashedAs).fileName();
    // For a folder "/dev/shm/trash-test-abc" the record reads "trash-test-abc/report.txt".
    EXPECT_EQ(recordedPath(infoOf(trash, entry)), top.path().mid(QStringLiteral("/dev/shm/").size())
                                                        + QStringLiteral("/report.txt"));
    // The entry and its record lie outside the temporary folder, so QTemporaryDir doesn't clean
    // them up.
    QFile::remove(trashedAs);
    QFile::remove(trash + QStringLiteral("/info/") + entry + QStringLiteral(".trashinfo"));
    if (!hadTrash)
        QDir(trash).removeRecursively();
}

TEST(DeleteForGood, RemovesTheTreeButNeverFollowsLinks)
{
    QTemporaryDir dir;
    const QString outside = dir.path() + QStringLiteral("/outside");
    QDir().mkpath(outside);
    WriteAll(outside + QStringLiteral("/precious.txt"), "precious");
    const QString tree = dir.path() + QStringLiteral("/tree");
    QDir().mkpath(tree + QStringLiteral("/a/b/c"));
    WriteAll(tree + QStringLiteral("/a/b/c/file"), "x");
    // A name with pattern characters and a backslash has to be taken literally.
    WriteAll(tree + QStringLiteral("/a/ü * ? \\ name"), "x");
    QFile::link(outside, tree + QStringLiteral("/a/link-to-outside"));
    QFile::link(outside + QStringLiteral("/precious.txt"), tree + QStringLiteral("/file-link"));
    // Points back to the top of the tree; a removal that followed it would go round in circles.
    QFile::link(tree, tree + QStringLiteral("/a/b/loop"));
    // A name that is no UTF-8 at all.
    const QByteArray odd = QFile::encodeName(tree) + "/a/b/\xff\xfe name\n.bin";
    ::close(::open(odd.constData(), O_WRONLY | O_CREAT, 0644));
    // The result of open isn't looked at, so this makes sure the odd name really exists before its
    // removal is tested.
    ASSERT_EQ(::access(odd.constData(), F_OK), 0);

    EXPECT_EQ(xDeleteFolderSHwide(tree, false), 0);
    EXPECT_FALSE(QFileInfo::exists(tree));
    EXPECT_EQ(ReadAll(outside + QStringLiteral("/precious.txt")), QByteArray("precious"));

    // A link at the top is removed itself.
    QFile::link(outside, dir.path() + QStringLiteral("/top-link"));
    // The link leads to a folder but is deleted as a file, and the folder behind it must remain.
    EXPECT_EQ(xDeleteFileSHwide(dir.path() + QStringLiteral("/top-link"), false), 0);
    EXPECT_TRUE(QFileInfo(outside).isDir());
    EXPECT_FALSE(QFileInfo(dir.path() + QStringLiteral("/top-link")).isSymLink());

    EXPECT_EQ(xDeleteFileSHwide(dir.path() + QStringLiteral("/missing"), false), 2);
    // An empty path gets the same answer as a missing file.
    EXPECT_EQ(xDeleteFileSHwide(QString(), false), 2);
}

TEST(ShellErrorText, TableWithAndWithoutCode)
{
    EXPECT_EQ(xGetErrorTextFromSH(0x83, false), QStringLiteral("The destination is a read-only DVD, possibly unformatted."));
    EXPECT_EQ(xGetErrorTextFromSH(0x77, false), QStringLiteral("Unknown error."));
    // The code is put in front in decimal: 0x402 is 4 * 256 + 2 = 1026.
    EXPECT_EQ(xGetErrorTextFromSH(0x402, true),
              QStringLiteral("1026 - An unknown error occurred. This is typically due to an invalid path in the source "
                             "or destination."));
    // The first eight characters hold the code, the " - " and the start of a text, which shows
    // that 0x75 has an entry without repeating it.
    EXPECT_EQ(xGetErrorTextFromSH(0x75, true).left(8), QStringLiteral("117 - Th"));
    EXPECT_EQ(xGetErrorTextFromSH(17, true), QStringLiteral("17 - Unknown error."));
}

TEST(ShellMove, MovesRenamesAndReplaces)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    WriteAll(d + QStringLiteral("/old name.txt"), "moved");
    WriteAll(d + QStringLiteral("/target.txt"), "replaced");
    // The target exists already and is replaced without asking.
    xMoveSH(d + QStringLiteral("/old name.txt"), d + QStringLiteral("/target.txt"));
    EXPECT_EQ(ReadAll(d + QStringLiteral("/target.txt")), QByteArray("moved"));
    EXPECT_FALSE(QFileInfo::exists(d + QStringLiteral("/old name.txt")));

    QDir().mkpath(d + QStringLiteral("/log"));
    WriteAll(d + QStringLiteral("/log/a.txt"), "a");
    QDir().mkpath(d + QStringLiteral("/new data"));
    // Both paths end in a slash, and the target names the folder itself: "log" becomes "new
    // data/log", not "new data/log/log".
    xMoveSH(d + QStringLiteral("/log/"), d + QStringLiteral("/new data/log/"));
    EXPECT_EQ(ReadAll(d + QStringLiteral("/new data/log/a.txt")), QByteArray("a"));

    RecordingCommandRunner runner;
    // The moves above ran on the system's own runner; from here on the command is only recorded.
    SetSystemCommandRunner(&runner);
    // The slash at the end of the source is dropped, while the spaces around the target are kept
    // as part of the name. The "--" ends the options, so whatever follows is taken as a path.
    xMoveSH(QStringLiteral("/a/-x/"), QStringLiteral(" /b "));
    SetSystemCommandRunner(nullptr);
    EXPECT_EQ(runner.CommandLines(), QStringList{QStringLiteral("mv -f -- /a/-x ' /b '")});
}

class DesktopCalls : public ::testing::Test {
protected:
    DesktopCalls()
    {
        SetSystemCommandRunner(&runner);
        bus.Install();
        WriteAll(document, "x");
        WriteAll(program, "#!/bin/sh\n");
        // The execute permission is what sets the two files apart: the tool is started itself, the
        // document is handed to xdg-open.
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Only the runner is reset here; the bus takes itself out of use in its own destructor.
    ~DesktopCalls() override { SetSystemCommandRunner(nullptr); }

    RecordingCommandRunner runner;
    PrivateDesktopBus bus;
    QTemporaryDir dir;
    // Built from dir, which therefore has to be declared before this and the next member.
    QString document = dir.path() + QStringLiteral("/Notes.odt");
    QString program = dir.path() + QStringLiteral("/tool");
};

TEST_F(DesktopCalls, OpensDocumentsFoldersAndAddressesWithXdgOpen)
{
    // As with ShellExecute on Windows, a value above 32 means success and a lower one is an error
    // code.
    EXPECT_GT(xShellExecute_W(QStringLiteral("open"), document, QString(), QStringLiteral("/w"), 1, false), 32);
    EXPECT_GT(xShellExecute_W(QString(), QStringLiteral("mailto:anna@example.org?subject=x"), QString(), QString(), 1,
                              false),
              32);
    xShellOpen(dir.path(), QString(), false);
    EXPECT_EQ(runner.CommandLines(),
              (QStringList{QStringLiteral("xdg-open ") + document,
                           QStringLiteral("xdg-open mailto:anna@example.org?subject=x"),
                           QStringLiteral("xdg-open ") + dir.path()}));
    // The folder need not exist, as nothing is started; it only has to be passed on.
    EXPECT_EQ(runner.Calls[0].WorkingFolder, QStringLiteral("/w"));
    for (const auto& call : runner.Calls)
        EXPECT_TRUE(call.Detached);
}

TEST_F(DesktopCalls, StartsProgramsWithTheirParametersSplit)
{
    // Unescaped, the parameters read -RESTART "a b" c\"d. Quotes hold "a b" together and are
    // dropped, while the escaped quote stays as a character, which makes three arguments.
    EXPECT_GT(xShellExecute_W(QStringLiteral("open"), program, QStringLiteral("-RESTART \"a b\" c\\\"d"), dir.path(), 1,
                              false),
              32);
    EXPECT_GT(xShellExecute_W(QStringLiteral("open"), QStringLiteral("echo"), QStringLiteral("-S"), QString(), 1, false),
              32);
    ASSERT_EQ(runner.Calls.size(), 2);
    EXPECT_EQ(runner.Calls[0].Program, program);
    EXPECT_EQ(runner.Calls[0].Arguments, (QStringList{QStringLiteral("-RESTART"), QStringLiteral("a b"),
                                                      QStringLiteral("c\"d")}));
    EXPECT_EQ(runner.Calls[0].WorkingFolder, dir.path());
    // A bare name is looked up in the search path and started by its full path.
    EXPECT_EQ(runner.Calls[1].Program, QStandardPaths::findExecutable(QStringLiteral("echo")));
    EXPECT_EQ(runner.Calls[1].Arguments, QStringList{QStringLiteral("-S")});
}

TEST_F(DesktopCalls, MissingFilesStartNothing)
{
    // The exact code is checked, as a caller may tell a missing file from other failures.
    EXPECT_EQ(xShellExecute_W(QStringLiteral("open"), dir.path() + QStringLiteral("/gone.odt"), QString(), QString(), 1,
                              false),
              2);
    EXPECT_EQ(xShellExecute_W(QStringLiteral("open"), QString(), QString(), QString(), 1, false), 2);
    EXPECT_TRUE(runner.Calls.isEmpty());
}

TEST_F(DesktopCalls, OpenWithAsksThePortalsChooser)
{
    // The service must be on the bus before the call; without it the call takes the way tested
    // next.
    RecordingService* portal = bus.AddPortal();
    EXPECT_GT(xShellExecute_W(QStringLiteral("open"), document, QString(), QString(), 1, true), 32);
    const auto calls = portal->Calls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].member(), QStringLiteral("OpenFile"));
    EXPECT_EQ(calls[0].interface(), QStringLiteral("org.freedesktop.portal.OpenURI"));
    // OpenFile takes the parent window, a descriptor and the options, so the file is at index 1
    // and the options are at index 2.
    const auto fd = qdbus_cast<QDBusUnixFileDescriptor>(calls[0].arguments().value(1));
    ASSERT_TRUE(fd.isValid());
    // The descriptor carries no name, but its link under /proc/self/fd shows which file it was
    // opened on.
    EXPECT_EQ(QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd.fileDescriptor())).symLinkTarget(), document);
    const QVariantMap options = qdbus_cast<QVariantMap>(calls[0].arguments().value(2));
    EXPECT_TRUE(options.value(QStringLiteral("ask")).toBool());
    EXPECT_TRUE(runner.Calls.isEmpty());
}

TEST_F(DesktopCalls, OpenWithFallsBackToXdgOpenWithoutAPortal)
{
    // No portal was added, so nobody owns its name on the private bus and the request for a
    // chooser ends as a plain open.
    EXPECT_GT(xShellExecute_W(QStringLiteral("open"), document, QString(), QString(), 1, true), 32);
    EXPECT_EQ(runner.CommandLines(), QStringList{QStringLiteral("xdg-open ") + document});
    runner.DetachedStartSucceeds = false;
    // A start that fails gives 31, just inside the range of errors.
    EXPECT_EQ(xShellExecute_W(QStringLiteral("open"), document, QString(), QString(), 1, false), 31);
}

TEST_F(DesktopCalls, FoldersPropertiesAndSelection)
{
    RecordingService* fileManager = bus.AddFileManager();
    // With true a missing folder starts nothing; with false it is handed on unchecked. The single
    // command line below comes from the second call.
    xOpenFolderInExplorer(dir.path() + QStringLiteral("/missing"), true);
    xOpenFolderInExplorer(dir.path() + QStringLiteral("/missing"), false);
    EXPECT_EQ(runner.CommandLines(), QStringList{QStringLiteral("xdg-open ") + dir.path() + QStringLiteral("/missing")});

    xShowFileAttributesWide(document, nullptr);
    xSelectFileInExplorer(document);
    const auto calls = fileManager->Calls();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].member(), QStringLiteral("ShowItemProperties"));
    EXPECT_EQ(calls[1].member(), QStringLiteral("ShowItems"));
    // The file manager is given a list of URLs, not paths, and both methods take it as their first
    // argument.
    for (const auto& call : calls)
        EXPECT_EQ(call.arguments().value(0).toStringList(), QStringList{QUrl::fromLocalFile(document).toString()});
}

TEST(FolderBrowser, StartFolder)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    EXPECT_EQ(BrowseStartFolder(d), d);
    // A missing folder is replaced by its parent, with or without a slash at the end. The search
    // goes up one level only: when the parent is missing too, as for "gone/deeper", the home
    // folder is used, as it is for an empty path.
    EXPECT_EQ(BrowseStartFolder(d + QStringLiteral("/gone")), d);
    EXPECT_EQ(BrowseStartFolder(d + QStringLiteral("/gone/")), d);
    EXPECT_EQ(BrowseStartFolder(d + QStringLiteral("/gone/deeper")), QDir::homePath());
    EXPECT_EQ(BrowseStartFolder(QString()), QDir::homePath());
}

} // namespace
