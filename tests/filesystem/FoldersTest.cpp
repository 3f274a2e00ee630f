// Folders on real temporary trees: existence, creating paths (deep ones
// included), creating from a template, and the tree delete with links,
// unusual names, read-only content, cancelling and trees deeper than the
// path limit.
#include "FsTestTree.h"
#include "TestSupport.h"
#include "core/RunHost.h"
#include "core/RunState.h"
#include "filesystem/FileTimes.h"
#include "filesystem/Folders.h"
#include "filesystem/PathParts.h"
#include "core/RunMode.h"
#include "platform/FileAttributes.h"

#include <QDir>
#include <gmock/gmock.h>

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// A run host whose event processing plays the user's cancel button.
class CancellingHost : public RecordingRunHost {
public:
    // Calls of ProcessEvents left until the cancel. With 3 the calls count down to 2, 1 and 0, and
    // the third one cancels. Left at 0, the first call makes it -1, so no cancel comes.
    int CancelAfter = 0;
    void ProcessEvents() override
    {
        RecordingRunHost::ProcessEvents();
        // Only the step that lands exactly on 0 writes the state. Later calls go on below zero and
        // leave alone whatever the run state has become by then.
        if (--CancelAfter == 0)
            RunState() = RunStateCancelledByUser;
    }
};

// The run state is global and outlives a test, so each test starts from running and puts that back
// at its end. The tree is a member and gtest builds a new fixture for each test, so names made in
// one test don't exist in the next.
class Folders : public ::testing::Test {
protected:
    void SetUp() override { RunState() = RunStateRunning; }
    void TearDown() override
    {
        // A test's host is a local of its body and is gone once the body ends, so the global
        // pointer to it has to be cleared here before anything else can use it.
        SetRunHostForm(nullptr);
        RunState() = RunStateRunning;
    }
    fs_test::Tree t;
};

// Existence follows links: a link to a folder counts as a folder, a link to a file doesn't. A
// trailing slash makes no difference, and an empty path is simply not a folder.
TEST_F(Folders, ExistFolderOnlyForFolders)
{
    t.mkdir("dir");
    t.file("file.txt");
    t.link("dir", "linkToDir");
    t.link("file.txt", "linkToFile");
    EXPECT_TRUE(xExistFolder_W(t.path("dir")));
    EXPECT_TRUE(xExistFolder_W(t.path("dir/")));
    EXPECT_TRUE(xExistFolder_W(t.path("linkToDir")));
    EXPECT_TRUE(xExistFolder_W(QStringLiteral("/")));
    EXPECT_FALSE(xExistFolder_W(t.path("file.txt")));
    EXPECT_FALSE(xExistFolder_W(t.path("linkToFile")));
    EXPECT_FALSE(xExistFolder_W(t.path("missing")));
    EXPECT_FALSE(xExistFolder_W(QString()));
    // "*" is an ordinary character in a name, never a pattern.
    EXPECT_FALSE(xExistFolder_W(t.path("d*")));

    FindData data;
    // The answer follows the link but the record describes the link itself: its own name without
    // the slash, and both the directory and the reparse point bit.
    EXPECT_TRUE(xExistFolder_W2(t.path("linkToDir/"), data));
    EXPECT_EQ(data.Name, QStringLiteral("linkToDir"));
    EXPECT_EQ(data.Attributes & (Win32Attr::Directory | Win32Attr::ReparsePoint),
              Win32Attr::Directory | Win32Attr::ReparsePoint);
}

// The result is 1 when the folder stands at the end, whether or not it had to be made, and 0
// otherwise. A 0 doesn't always come with a text.
TEST_F(Folders, CreatePathRules)
{
    QString err;
    // A relative path is refused, and the message names the path as it was given.
    EXPECT_EQ(xCreatePath_W(QStringLiteral("Data/x"), err), 0);
    EXPECT_THAT(err.toStdString(), HasSubstr("Data/x"));
    EXPECT_THAT(err.toStdString(), HasSubstr("ungültig"));

    // Emptied first, so that the check after the next call shows that "/" gives 0 without writing
    // a message.
    err.clear();
    EXPECT_EQ(xCreatePath_W(QStringLiteral("/"), err), 0);
    EXPECT_TRUE(err.isEmpty());

    t.mkdir("a");
    // Only "a" exists, so one call has to make both missing levels, b and then c.
    EXPECT_EQ(xCreatePath_W(t.path("a/b/c"), err), 1);
    EXPECT_TRUE(xExistFolder_W(t.path("a/b/c")));
    EXPECT_TRUE(err.isEmpty());
    EXPECT_EQ(xCreatePath_W(t.path("a/b/c/"), err), 1); // all there already

    // A file standing where a folder should be is a failure, not "exists".
    t.file("a/blocker");
    EXPECT_EQ(xCreatePath_W(t.path("a/blocker/sub"), err), 0);
    EXPECT_THAT(err.toStdString(), StartsWith("#"));
    EXPECT_FALSE(t.exists("a/blocker/sub"));
}

TEST_F(Folders, CreatePathBeyondThePathLimit)
{
    const QString level = QString(200, u'l');
    QString deep = t.root();
    // Each round adds 201 characters, a slash and a 200-character name, which stays under the 255
    // bytes a single name may have. From a root of 20 characters, 25 rounds give 5045, well past
    // the 4096 of PATH_MAX.
    while (deep.size() < 5000)
        deep += u'/' + level;
    QString err;
    ASSERT_EQ(xCreatePath_W(deep, err), 1) << err.toStdString();
    EXPECT_TRUE(xExistFolder_W(deep));
    EXPECT_TRUE(xDirEmpty_W(deep));

    // The whole tree goes again, through folder handles.
    EXPECT_EQ(xDeleteFolder_W(t.path(level), err, false, true), 1) << err.toStdString();
    EXPECT_FALSE(t.exists(level.toUtf8()));
}

TEST_F(Folders, CreateDirectoryFromTemplate)
{
    t.mkdir("template");
    // A folder has no archive mark unless one was set, so finding it on the new folder proves that
    // it came from the template.
    ASSERT_TRUE(WriteWin32Attributes(t.path("template"), Win32Attr::Archive));
    EXPECT_NE(xCreateDirectory_W(t.path("made"), t.path("template")), 0);
    EXPECT_TRUE(xGetFileAttributesWide(t.path("made")) & Win32Attr::Archive);

    // A template that is a link gives a plain folder.
    t.link("template", "linkTemplate");
    EXPECT_NE(xCreateDirectory_W(t.path("fromLink"), t.path("linkTemplate")), 0);
    EXPECT_EQ(xGetFileAttributesWide(t.path("fromLink")) & Win32Attr::ReparsePoint, 0u);
    EXPECT_TRUE(xExistFolder_W(t.path("fromLink")));

    // A read-only template still gives a folder that can be filled.
    t.mkdir("readOnly");
    t.chmod("readOnly", 0555);
    EXPECT_NE(xCreateDirectory_W(t.path("fromReadOnly"), t.path("readOnly")), 0);
    EXPECT_EQ(xGetFileAttributesWide(t.path("fromReadOnly")) & Win32Attr::ReadOnly, 0u);

    // Unlike xCreatePath_W, which gives 1 for a folder already there, this call gives 0 for it.
    EXPECT_EQ(xCreateDirectory_W(t.path("made")), 0); // exists already
    EXPECT_NE(xCreateDirectory_W(t.path("plain")), 0);
}

// The last argument of xDeleteFolder_W decides about the folder itself: true removes it too, false
// only empties it. In both cases a link inside is removed as an entry and never entered.
TEST_F(Folders, DeleteKeepsWhatLinksLeadTo)
{
    fs_test::Tree outside;
    outside.mkdir("keep");
    outside.file("keep/precious.txt");
    t.mkdir("tree");
    t.mkdir("tree/sub");
    t.link(outside.bytes("keep"), "tree/sub/toOutside");
    t.link(outside.bytes("keep/precious.txt"), "tree/toFile");
    t.link("../..", "tree/sub/up"); // leads back above the tree

    QString err;
    EXPECT_EQ(xDeleteFolder_W(t.path("tree"), err, false, true), 1) << err.toStdString();
    EXPECT_TRUE(err.isEmpty());
    EXPECT_FALSE(t.exists("tree"));
    EXPECT_TRUE(outside.exists("keep/precious.txt"));

    // A link given as the folder itself: the link goes, its target stays.
    t.link(outside.bytes("keep"), "linkAsFolder");
    // With false the link counts as the folder to keep. It stays, the call still reports success,
    // and the content behind it isn't emptied either.
    EXPECT_EQ(xDeleteFolder_W(t.path("linkAsFolder"), err, false, false), 1);
    EXPECT_TRUE(outside.exists("keep/precious.txt"));
    EXPECT_TRUE(t.exists("linkAsFolder"));
    EXPECT_EQ(xDeleteFolder_W(t.path("linkAsFolder"), err, false, true), 1);
    EXPECT_FALSE(t.exists("linkAsFolder"));
    EXPECT_TRUE(outside.exists("keep/precious.txt"));
}

TEST_F(Folders, DeleteNamesAsTheyAre)
{
    const QByteArray names[] = {"with space", "Umlaut \xc3\xa4\xc3\xb6\xc3\xbc", "new\nline", "bad \xff\xfe byte",
                                QByteArray(255, 'n'), "*", "back\\slash"};
    t.mkdir("tree");
    for (const QByteArray& name : names) {
        t.file("tree/" + name);
        // Cut to 250 bytes so that the name with its leading "d" still fits: the 255 n's become a
        // folder name of 251 bytes. The file inside keeps the full 255.
        t.mkdir("tree/d" + name.left(250));
        t.file("tree/d" + name.left(250) + "/" + name);
    }
    QString err;
    EXPECT_EQ(xDeleteFolder_W(t.path("tree"), err, false, false), 1) << err.toStdString();
    EXPECT_TRUE(t.exists("tree"));
    EXPECT_TRUE(xDirEmpty_W(t.path("tree")));
}

TEST_F(Folders, DeleteFlagAndMissingFolders)
{
    t.mkdir("tree");
    t.mkdir("tree/sub");
    t.file("tree/sub/a");
    t.file("tree/b");
    // A marker text that shows which calls touch the message: success with false leaves it as it
    // was, success with true empties it.
    QString err = QStringLiteral("before");
    EXPECT_EQ(xDeleteFolder_W(t.path("tree/"), err, false, false), 1);
    EXPECT_EQ(err, QStringLiteral("before"));
    EXPECT_TRUE(t.exists("tree"));
    EXPECT_FALSE(t.exists("tree/sub"));

    // A folder that doesn't exist counts as deleted, so the result is 1 with either flag.
    EXPECT_EQ(xDeleteFolder_W(t.path("never"), err, false, false), 1);
    EXPECT_EQ(err, QStringLiteral("before"));
    EXPECT_EQ(xDeleteFolder_W(t.path("never"), err, false, true), 1);
    EXPECT_TRUE(err.isEmpty());

    // A file given as the folder is not reported as deleted.
    t.file("notAFolder");
    EXPECT_EQ(xDeleteFolder_W(t.path("notAFolder"), err, false, true), 0);
    EXPECT_THAT(err.toStdString(), HasSubstr("notAFolder"));
    EXPECT_TRUE(t.exists("notAFolder"));
}

// The delete has to run to its end although the state says paused or stopping, and afterwards the
// caller must find exactly the state it had set.
TEST_F(Folders, DeleteHoldsAndRestoresTheRunState)
{
    for (const int before : {int(RunStatePaused), int(RunStateStopProfile)}) {
        t.mkdir("tree");
        t.file("tree/a");
        RunState() = before;
        QString err;
        EXPECT_EQ(xDeleteFolder_W(t.path("tree"), err, false, true), 1);
        EXPECT_FALSE(t.exists("tree"));
        EXPECT_EQ(RunState(), before);
    }
}

TEST_F(Folders, CancelledDeleteReportsEntriesLeft)
{
    t.mkdir("tree");
    for (int i = 0; i < 20; ++i)
        t.file("tree/f" + QByteArray::number(i));
    CancellingHost host;
    host.CancelAfter = 3; // the user presses cancel while the third entry is handled
    SetRunHostForm(&host);
    ProgramGlobals& g = Globals();
    // Globals are shared by all tests in the process, so the interval is kept here and put back
    // right after the delete, ahead of the checks.
    const double interval = g.RefreshInterval;
    g.RefreshInterval = -1; // the next refresh always lies behind: events at every entry
    g.NextRefreshTime = 0;
    // Starting from paused makes the last check on the state meaningful: neither the cancel nor a
    // plain reset to running would give this value.
    RunState() = RunStatePaused;
    QString err;
    const int result = xDeleteFolder_W(t.path("tree"), err, true, true);
    g.RefreshInterval = interval;
    EXPECT_EQ(result, 0);
    EXPECT_THAT(err.toStdString(), HasSubstr("#1223"));
    EXPECT_THAT(err.toStdString(), HasSubstr(t.path("tree").toStdString()));
    // Two of the 20 files are gone. The cancel came with the third entry, before that file was
    // removed, and nothing after it was touched.
    EXPECT_EQ(QDir(t.path("tree")).entryList(QDir::Files).size(), 18);
    EXPECT_EQ(RunState(), RunStatePaused);
    EXPECT_EQ(host.VorgangInfo[12], t.path("tree") + u'/');
}

TEST_F(Folders, DeleteReadOnlyContentAndReportFailures)
{
    const QString root = t.root();
    // Mode bits don't stop root, so the steps run as an ordinary user. The lambda reports by
    // number which step failed: 1 the read-only tree, 2 the result or the sibling file, 3 the
    // paths in the message.
    const int rc = fs_test::AsOrdinaryUser([&] {
        const auto b = [&](const char* rel) { return NativeNameBytes(root + u'/' + QString::fromUtf8(rel)); };
        ::mkdir(b("ro"), 0777);
        ::mkdir(b("ro/inner"), 0777);
        ::close(::open(b("ro/inner/file"), O_WRONLY | O_CREAT, 0444));
        ::chmod(b("ro/inner"), 0555); // read-only folder: its entries need force
        ::chmod(b("ro"), 0555);
        QString err;
        if (xDeleteFolder_W(root + QStringLiteral("/ro"), err, false, true) != 1 || !err.isEmpty())
            return 1;
        // A folder that cannot be listed stays and is reported; the rest goes.
        ::mkdir(b("mixed"), 0777);
        ::mkdir(b("mixed/closed"), 0777);
        ::close(::open(b("mixed/closed/x"), O_WRONLY | O_CREAT, 0666));
        ::chmod(b("mixed/closed"), 0);
        ::close(::open(b("mixed/other"), O_WRONLY | O_CREAT, 0666));
        err.clear();
        const int result = xDeleteFolder_W(root + QStringLiteral("/mixed"), err, false, true);
        struct stat st {};
        // Looked up before access to the closed folder is given back. That the sibling is gone
        // shows that the walk went on past the folder it couldn't list.
        const bool otherGone = ::lstat(b("mixed/other"), &st) != 0;
        ::chmod(b("mixed/closed"), 0777);
        if (result != 0 || !otherGone)
            return 2;
        // Both paths must appear: the closed folder because it couldn't be listed, and its parent
        // because it can't be removed while that folder is still in it. The closing bracket keeps
        // the parent's path from matching inside the longer one.
        if (!err.contains(root + QStringLiteral("/mixed/closed)")) || !err.contains(root + QStringLiteral("/mixed)")))
            return 3;
        return 0;
    });
    EXPECT_EQ(rc, 0);
}

TEST_F(Folders, DeleteTreeDeeperThanTheHeldHandles)
{
    // More levels than the walk keeps handles for, so it has to find its way
    // back up through "..".
    QByteArray rel = "deep";
    t.mkdir(rel);
    // The deepest path has only about 300 characters below the root, so this tests the number of
    // levels and not the length of the path.
    for (int i = 0; i < 150; ++i) {
        rel += "/d";
        t.mkdir(rel);
        // The "f" is joined to the name without a slash: for "deep/d" the file is "deep/df",
        // beside the folder. So each level holds a file as well as the folder leading down, and
        // both have to go before the level itself can.
        t.file(rel + "f");
    }
    QString err;
    EXPECT_EQ(xDeleteFolder_W(t.path("deep"), err, false, true), 1) << err.toStdString();
    EXPECT_FALSE(t.exists("deep"));
}

// Non-zero means removed. Force doesn't reach to the content: a folder with a file in it gives 0
// and stays.
TEST_F(Folders, RemoveDirectoryForce)
{
    t.mkdir("empty");
    EXPECT_NE(RemoveDirectoryForce_W(t.path("empty")), 0);
    EXPECT_FALSE(t.exists("empty"));
    t.mkdir("full");
    t.file("full/a");
    EXPECT_EQ(RemoveDirectoryForce_W(t.path("full")), 0);
    EXPECT_TRUE(t.exists("full"));
}

} // namespace
