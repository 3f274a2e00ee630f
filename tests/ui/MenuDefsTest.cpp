// The item context menu over a fake list of the desktop's applications: the
// entries and their numbers, what each one starts with which arguments, the
// numbers that are not carried out, and the menu itself in light and dark.
#include "Screenshot.h"
#include "TestSupport.h"
#include "platform/CommandRunner.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "ui/MenuDefs.h"

#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Stands in for the desktop: it answers from the lists a test fills in and notes what it was
// asked, so tests compare plain string lists. Both file manager calls report success, which is why
// carrying out those entries counts as done.
class FakeHandlers : public ItemHandlerSource {
public:
    QList<DesktopApplication> ApplicationsFor(const QString& mimeType) override
    {
        // Repeated questions are kept too, so the list shows one lookup per selected item, in the
        // order of the items.
        asked << mimeType;
        // A type without an entry gives an empty list, the same as a desktop where no application
        // takes it.
        return apps.value(mimeType);
    }
    bool ShowItems(const QStringList& paths) override
    {
        calls << "show " + paths.join(u',');
        return true;
    }
    bool ShowItemProperties(const QStringList& paths) override
    {
        calls << "properties " + paths.join(u',');
        return true;
    }
    QHash<QString, QList<DesktopApplication>> apps;
    QStringList asked;
    QStringList calls;
};

// Only the id, the name and the command line matter to these tests; the fourth member stays empty
// and the last is a path made up from the id.
DesktopApplication application(const QString& id, const QString& name, const QString& exec)
{
    return DesktopApplication{id, name, exec, QString(), "/apps/" + id};
}

// Gives each test a folder with two text files and a subfolder. The order within a type's list
// matters: the first application gets the plain "Öffnen", the others an "Öffnen mit" entry.
class MenuDefsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both are set program-wide because ShowShellContextMenu takes neither as an argument.
        // CarryOutItemMenuEntry is given the handlers but reaches the runner this way too.
        SetItemHandlerSource(&handlers);
        SetSystemCommandRunner(&runner);
        testing_support::WriteAll(dir.filePath("a.txt"), "text");
        testing_support::WriteAll(dir.filePath("b;c.txt"), "text");
        QDir(dir.path()).mkdir("folder");
        const DesktopApplication viewer = application("viewer.desktop", "Viewer", "/usr/bin/viewer --ro %F");
        const DesktopApplication editor = application("editor.desktop", "Editor", "/usr/bin/editor %f");
        const DesktopApplication files = application("files.desktop", "Files", "/usr/bin/files %U");
        // The viewer stands in both lists and is the one application common to a file and a
        // folder; the editor and the file program each stand in one.
        handlers.apps.insert("text/plain", {editor, viewer});
        handlers.apps.insert("inode/directory", {files, viewer});
    }
    void TearDown() override
    {
        // The two objects are members of this fixture and end with it, so the program must let go
        // of the pointers first.
        SetItemHandlerSource(nullptr);
        SetSystemCommandRunner(nullptr);
    }
    QStringList texts(const QList<ItemMenuEntry>& entries)
    {
        QStringList out;
        for (const ItemMenuEntry& e : entries)
            out << e.Text;
        return out;
    }
    // The items as the report's menu hands them over: a parent folder and
    // one-item lists below it.
    long show(const QStringList& names, const std::function<void(QMenu*)>& onMenu)
    {
        std::vector<ItemIDList> items;
        for (const QString& name : names)
            items.push_back(CopyItemIDList(GetPIDLFromPath(dir.filePath(name)), -1));
        // Queued before the menu opens, because ShowShellContextMenu returns only after the menu
        // has closed. The timer then fires in the menu's own event loop, while the locals captured
        // by reference still exist.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            onMenu(menu);
        });
        const long id = ShowShellContextMenu(nullptr, ShellFolder{dir.path()}, int(items.size()), items.data(),
                                             QPoint(100, 100));
        // The copies belong to this function. They are freed only now, since the menu works with
        // them until the call returns.
        for (ItemIDList item : items)
            GetShellMalloc().Free(item);
        return id;
    }
    // Counts entries from 1 and skips separators. For a.txt the menu is entry, separator, entry,
    // separator, entry, separator, entry, so id 2 is the third action and id 3 the fifth.
    static void click(QMenu* menu, int id)
    {
        int n = 0;
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && ++n == id) {
                // A real click at the entry's place makes the menu itself pick the action and
                // close.
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                return;
            }
        FAIL() << "no entry " << id;
    }
    QTemporaryDir dir;
    FakeHandlers handlers;
    RecordingCommandRunner runner;
};

TEST_F(MenuDefsTest, EntriesForOneItemAndForSeveral)
{
    const QString a = dir.filePath("a.txt");
    // The editor comes first for text and becomes "Öffnen"; the viewer follows under its own name.
    EXPECT_EQ(texts(ItemMenuEntries({a}, handlers)),
              QStringList({"Öffnen", "Öffnen mit Viewer", "Im Dateimanager anzeigen", "Eigenschaften"}));
    // A file and a folder: only what takes both, opened by the first of those.
    EXPECT_EQ(texts(ItemMenuEntries({a, dir.filePath("folder")}, handlers)),
              QStringList({"Öffnen", "Im Dateimanager anzeigen", "Eigenschaften"}));
    // One question from the first call, two from the second: one for the file and one for the
    // folder.
    EXPECT_EQ(handlers.asked, QStringList({"text/plain", "text/plain", "inode/directory"}));
    handlers.apps.clear();
    EXPECT_EQ(texts(ItemMenuEntries({a}, handlers)), QStringList({"Im Dateimanager anzeigen", "Eigenschaften"}));
    // An empty selection has no file manager entries either.
    EXPECT_TRUE(ItemMenuEntries({}, handlers).isEmpty());
}

TEST_F(MenuDefsTest, EachEntryStartsItsProgramWithArgumentsOrAsksTheFileManager)
{
    const QStringList paths{dir.filePath("a.txt"), dir.filePath("b;c.txt")};
    const QList<ItemMenuEntry> entries = ItemMenuEntries(paths, handlers);
    // The numbers below rest on this size: 5 is the first one past the end.
    ASSERT_EQ(entries.size(), 4);
    // Each started program and its arguments: a name with ";" in it is one
    // argument, never read by a shell.
    struct Case { long id; bool done; QList<QStringList> commands; QStringList calls; };
    // The editor's %f takes one file, so two paths mean two starts. The viewer's %F takes them all
    // in one start, after its own "--ro".
    const Case cases[] = {
        {1, true, {{"/usr/bin/editor", paths[0]}, {"/usr/bin/editor", paths[1]}}, {}},
        {2, true, {{"/usr/bin/viewer", "--ro", paths[0], paths[1]}}, {}},
        {3, true, {}, {"show " + paths.join(u',')}},
        {4, true, {}, {"properties " + paths.join(u',')}},
        {0, false, {}, {}},
        {5, false, {}, {}},
        {-1, false, {}, {}},
    };
    for (const Case& c : cases) {
        runner.Calls.clear();
        handlers.calls.clear();
        EXPECT_EQ(CarryOutItemMenuEntry(entries, c.id, paths, handlers), c.done) << c.id;
        QList<QStringList> started;
        for (const auto& call : runner.Calls) {
            EXPECT_TRUE(call.Detached);
            started << (QStringList{call.Program} + call.Arguments);
        }
        EXPECT_EQ(started, c.commands) << c.id;
        EXPECT_EQ(handlers.calls, c.calls) << c.id;
    }
}

TEST_F(MenuDefsTest, NumbersFrom999AreNotCarriedOut)
{
    QList<DesktopApplication> many;
    // The first application becomes "Öffnen" and 999 more get "Öffnen mit"; with the two file
    // manager entries that makes 1002. arg() replaces %1 alone and leaves the %f for the command
    // line.
    for (int i = 1; i <= 1000; ++i)
        many << application(QStringLiteral("app%1.desktop").arg(i), QStringLiteral("App %1").arg(i),
                            QStringLiteral("/usr/bin/app%1 %f").arg(i));
    handlers.apps.insert("text/plain", many);
    const QStringList paths{dir.filePath("a.txt")};
    const QList<ItemMenuEntry> entries = ItemMenuEntries(paths, handlers);
    ASSERT_EQ(entries.size(), 1002);
    // Numbers follow the order of the applications from 1, so 998 starts app998.
    EXPECT_TRUE(CarryOutItemMenuEntry(entries, 998, paths, handlers));
    EXPECT_EQ(runner.CommandLines(), QStringList{"/usr/bin/app998 " + paths[0]});
    runner.Calls.clear();
    // These entries exist in the list, 999 and 1000 as applications and 1001 and 1002 for the file
    // manager. It is the number that rules them out, not the end of the list.
    for (long id : {999L, 1000L, 1001L, 1002L})
        EXPECT_FALSE(CarryOutItemMenuEntry(entries, id, paths, handlers)) << id;
    EXPECT_TRUE(runner.Calls.isEmpty());
    EXPECT_TRUE(handlers.calls.isEmpty());
}

TEST_F(MenuDefsTest, TheMenuReturnsTheChosenNumber)
{
    // The menu both carries out the entry and returns its number, so the command is already
    // recorded here.
    EXPECT_EQ(show({"a.txt"}, [](QMenu* menu) { click(menu, 2); }), 2);
    EXPECT_EQ(runner.CommandLines(), QStringList{"/usr/bin/viewer --ro " + dir.filePath("a.txt")});
    runner.Calls.clear();

    // A folder has two applications, so "Im Dateimanager anzeigen" is again number 3.
    EXPECT_EQ(show({"folder"}, [](QMenu* menu) { click(menu, 3); }), 3);
    EXPECT_EQ(handlers.calls, QStringList{"show " + dir.filePath("folder")});

    // Closed without a choice: 0, and nothing runs.
    handlers.calls.clear();
    EXPECT_EQ(show({"a.txt", "b;c.txt"}, [](QMenu* menu) { QTest::keyClick(menu, Qt::Key_Escape); }), 0);
    EXPECT_TRUE(runner.Calls.isEmpty());
    EXPECT_TRUE(handlers.calls.isEmpty());

    // No items: no menu.
    EXPECT_EQ(ShowShellContextMenu(nullptr, ShellFolder{dir.path()}, 0, nullptr, QPoint()), 0);
}

TEST_F(MenuDefsTest, ScreenshotsLightAndDark)
{
    for (bool dark : {false, true}) {
        ::Options().ThemeDarkMode = CurrentLogOptions().ThemeDarkMode = dark;
        QString path;
        QColor background;
        int separators = 0;
        show({"a.txt"}, [&](QMenu* menu) {
            // Colours and counts are copied out while the menu exists and checked after it is
            // gone. Had no menu come up, the path would stay empty and the file check would fail.
            background = menu->palette().color(QPalette::Window);
            const QList<QAction*> actions = menu->actions();
            separators = int(std::count_if(actions.begin(), actions.end(), [](QAction* a) { return a->isSeparator(); }));
            path = testing_support::SaveScreenshot(menu, dark ? "ItemContextMenu_dark" : "ItemContextMenu_light");
            // Without this the menu would stay open and show() would not return.
            menu->close();
        });
        EXPECT_TRUE(QFile::exists(path));
        // Works both ways: the dark menu must be below 100, the light one at 100 or above.
        EXPECT_EQ(background.lightness() < 100, dark);
        EXPECT_EQ(separators, 3); // before the other applications, the file manager and the properties
    }
    ::Options().ThemeDarkMode = CurrentLogOptions().ThemeDarkMode = false;
}

} // namespace
