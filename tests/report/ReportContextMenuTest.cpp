// The report context menu per condition: which entries remain usable for a
// folder, a file, a pair root, several rows, a locked side, the copy side,
// each copy mode and outside a preview; the separators of dark mode; and
// the pop-up built from them.
#include "report/ReportContextMenu.h"
#include "ui/CommandBars.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The base case that the tests vary: an existing file in a preview, with a twin and a compare
// program, by default on the source side in mode 3 with code 25. Callers copy it and change the
// fields they test, so a new default here shifts many expected lists.
ReportMenuConditions file(int side = 0, int mode = 3, qint32 aktion = 25)
{
    ReportMenuConditions c;
    c.Exists = true;
    c.PreviewReady = true;
    c.Side = side;
    c.CopyMode = mode;
    c.ConflictAction = true;
    c.Aktion = aktion;
    c.TwinPresent = true;
    c.CompareAvailable = true;
    c.FullPath = QStringLiteral("/src/a b.txt");
    return c;
}

// Builds on file, so what is not overridden here, such as ConflictAction and FullPath, carries
// over. The default mode is 0 here, not 3.
ReportMenuConditions folder(int side = 0, int mode = 0, qint32 aktion = 1)
{
    ReportMenuConditions c = file(side, mode, aktion);
    c.Folder = true;
    c.HasChildren = true;
    c.TwinPresent = false;
    return c;
}

// Joins the ids in menu order and skips entries whose id is 0. The list is flat: 213 follows 212
// here although the pop-up places it in the drop-down of 212.
QString ids(const ReportMenuConditions& c)
{
    QStringList out;
    for (const ReportMenuEntry& e : ReportContextMenuEntries(c))
        if (e.Id != 0)
            out << QString::number(e.Id);
    return out.join(u' ');
}

TEST(ReportContextMenu, EntriesPerCondition)
{
    struct Case {
        const char* What;
        ReportMenuConditions C;
        const char* Ids;
    };
    // The lambdas run at once and yield the base case with a few fields changed, so neighbouring
    // rows can be compared. The two rows with several files differ in the mode alone, 0 against 3,
    // and 216 appears just in the second. Code matters too: the single files with code 5 lack 200,
    // which the conflict file with code 25 has.
    std::vector<Case> cases = {
        {"a conflict file on the source side", file(), "200 201 202 203 216 212 213 214 217 215 257 254 253 279 208 209 259"},
        {"the target of a one-way profile may not copy", file(1, 1), "200 202 203 212 213 214 217 215 257 254 253 279 208 209 259"},
        {"a folder on the copy side", folder(), "201 202 203 206 207 204 205 210 211 212 215 257 254 279 208 209 259"},
        {"a pair root has no actions and no filter list", [] {
             ReportMenuConditions c = folder(0, 0, 11);
             c.PairRoot = true;
             return c;
         }(), "210 211 212 215 257 254 279"},
        {"a copy run's report", [] {
             ReportMenuConditions c = file();
             c.PreviewReady = false;
             c.TwinPresent = false;
             return c;
         }(), "212 213 217 215 257 254 253 279 208 209 259"},
        {"several files in a one-way profile", [] {
             ReportMenuConditions c = file(0, 0, 5);
             c.Several = true;
             return c;
         }(), "200 201 202 203 208 209 259"},
        {"several files in a synchronisation with a conflict action", [] {
             ReportMenuConditions c = file(0, 3, 5);
             c.Several = true;
             return c;
         }(), "200 201 202 203 216 208 209 259"},
        {"a file that is not there", [] {
             ReportMenuConditions c = file(1, 3, 20);
             c.Exists = false;
             return c;
         }(), "254 253 279 208 209 259"},
        {"a zipping profile offers no comparison", [] {
             ReportMenuConditions c = file(0, 3, 5);
             c.Zips = true;
             return c;
         }(), "201 202 203 216 212 213 217 215 257 254 253 279 208 209 259"},
        {"no compare program", [] {
             ReportMenuConditions c = file(0, 0, 5);
             c.CompareAvailable = false;
             return c;
         }(), "201 202 203 212 213 217 215 257 254 253 279 208 209 259"},
        {"an empty folder", [] {
             ReportMenuConditions c = folder();
             c.HasChildren = false;
             return c;
         }(), "201 202 203 212 215 257 254 279 208 209 259"},
    };
    // The locked side: neither single nor folder-wide actions, however the
    // folder stands.
    for (int mode : {5, 3}) {
        ReportMenuConditions c = folder(1, mode, 1);
        // Two different ways to a locked target: mode 5 without zipping, and mode 3 with it. Both
        // must give the same lists.
        c.Zips = mode == 3;
        // Compared with the folder on the copy side, 201 to 207 are gone, while 210 and 211, which
        // open and close folders, remain.
        cases.push_back({"a locked target side", c, "210 211 212 215 257 254 279 208 209 259"});
        // The case above already holds its own copy of c, so this change affects just the next
        // one. With several rows the entries for a single folder go as well, which leaves 208, 209
        // and 259.
        c.Several = true;
        cases.push_back({"several rows on a locked target side", c, "208 209 259"});
    }
    // Whole strings are compared, so an extra, a missing or a moved entry fails the case.
    for (const Case& c : cases)
        EXPECT_EQ(ids(c.C), QString::fromLatin1(c.Ids)) << c.What;
}

// Every heading stands over at least one entry: one whose entries all went
// is left out.
TEST(ReportContextMenu, AHeadingStandsOnlyOverEntries)
{
    // Headings are the entries of kind 8; their captions are joined in menu order, so both their
    // presence and their sequence are checked.
    const auto headings = [](const ReportMenuConditions& c) {
        QStringList out;
        for (const ReportMenuEntry& e : ReportContextMenuEntries(c))
            if (e.Kind == 8)
                out << e.Caption;
        return out.join(u'|');
    };
    ReportMenuConditions lockedFolder = folder(1, 5, 1);
    // The same locked folder with several rows selected: the folder entries go, and the "Ordner:"
    // heading has to go with them.
    ReportMenuConditions lockedRows = lockedFolder;
    lockedRows.Several = true;
    // For an absent file 254, 253 and 279 remain, which is enough to keep the "Datei:" heading,
    // but no action is left to keep "Aktionen:".
    ReportMenuConditions absent = file(1, 3, 20);
    absent.Exists = false;
    const struct {
        const char* what;
        ReportMenuConditions c;
        const char* headings;
    } cases[] = {
        {"a folder on the copy side", folder(), "Aktionen:|Ordner:|Zur Filterliste hinzufügen:"},
        {"a folder on a locked side", lockedFolder, "Ordner:|Zur Filterliste hinzufügen:"},
        {"several rows on a locked side", lockedRows, "Zur Filterliste hinzufügen:"},
        {"a file that is not there keeps its clipboard entries", absent, "Datei:|Zur Filterliste hinzufügen:"},
    };
    // The captions contain an umlaut and are therefore read as UTF-8, unlike the plain digits of
    // the id lists.
    for (const auto& c : cases)
        EXPECT_EQ(headings(c.c), QString::fromUtf8(c.headings)) << c.what;
}

TEST(ReportContextMenu, DarkModeSeparatesTheGroupsAndTooltipsCarryThePaths)
{
    ReportMenuConditions c = file(1, 3, 25);
    c.Dark = true;
    c.Name = QStringLiteral("a b.txt");
    const QVector<ReportMenuEntry> entries = ReportContextMenuEntries(c);
    // Returns a copy of the entry, or a default one if the id is not in the menu, so a lookup that
    // finds nothing fails through the checks on its values.
    auto entry = [&](int id) {
        for (const ReportMenuEntry& e : entries)
            if (e.Id == id)
                return e;
        return ReportMenuEntry{};
    };
    EXPECT_TRUE(entry(200).BeginGroup);
    EXPECT_TRUE(entry(208).BeginGroup);
    EXPECT_EQ(entry(216).Icon, 24);
    EXPECT_EQ(entry(201).Icon, 18);
    EXPECT_EQ(entry(254).Tooltip, c.FullPath);
    EXPECT_EQ(entry(208).Tooltip, c.Name);
    // Same conditions with just the theme changed: 200 and 208 must no longer begin a group. The
    // earlier list was built before this and is unaffected.
    c.Dark = false;
    for (const ReportMenuEntry& e : ReportContextMenuEntries(c))
        if (e.Id == 200 || e.Id == 208)
            EXPECT_FALSE(e.BeginGroup) << e.Id;
}

TEST(ReportContextMenu, BuildsThePopupWithItsDropDowns)
{
    QWidget window;
    CommandBars bars(&window);
    CommandBar* popup = bars.AddContextMenu(1, QStringLiteral("report"));
    ASSERT_TRUE(Init_Report_Kontextmenu(popup, file()));
    CommandBarControl* open = nullptr;
    for (CommandBarControl* control : popup->Controls())
        if (control->Id() == 212)
            open = control;
    // Asserted rather than expected, because the lines below dereference the control and its
    // drop-down.
    ASSERT_NE(open, nullptr);
    ASSERT_NE(open->CommandBarPopup(), nullptr);
    bool openWith = false;
    // Searches the drop-down of 212, not the pop-up itself, so 213 placed at the top level would
    // not count.
    for (CommandBarControl* control : open->CommandBarPopup()->Controls())
        openWith = openWith || control->Id() == 213;
    EXPECT_TRUE(openWith);
    // Several rows leave just the actions and the filter list, and a pair root has neither of
    // these, so together nothing remains. The builder then returns false and adds no control,
    // which tells the caller that there is no menu to show.
    ReportMenuConditions none;
    none.Several = true;
    none.PairRoot = true;
    CommandBar* empty = bars.AddContextMenu(2, QStringLiteral("none"));
    EXPECT_FALSE(Init_Report_Kontextmenu(empty, none));
    EXPECT_EQ(empty->Count(), 0);
}

} // namespace

#include "Screenshot.h"
#include "report/ReportToolbar.h"
#include "settings/ProgramOptions.h"

#include <QMainWindow>
#include <QMenu>
#include <QTest>

namespace {

TEST(ReportContextMenu, BarsAndMenuScreenshots)
{
    for (bool dark : {false, true}) {
        // The option is global, so it is set for each round and put back to false after the loop.
        Options().ThemeDarkMode = dark;
        QWidget window;
        window.resize(1100, 300);
        CommandBars bars(&window);
        bars.SetVisualTheme(dark ? 25 : 16);
        ReportToolbar toolbar(&bars);
        ReportToolbarSettings s;
        s.DarkMode = dark;
        toolbar.Init_ToolbarReport(s);
        toolbar.Disable_Report_Toolbar_und_Menu(true);
        bars.RecalcLayout();
        bars.Host()->setGeometry(window.rect());
        window.show();
        // The window must be on screen before its coordinates are mapped to place the pop-up.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // A conflict file, and a folder on a locked side: no actions, and no
        // heading for them.
        const struct {
            int id;
            ReportMenuConditions c;
            const char* name;
        } menus[] = {{7, file(0, 3, 25), "report-bars-menu"}, {8, folder(1, 5, 1), "report-locked-folder-menu"}};
        for (const auto& m : menus) {
            CommandBar* popup = bars.AddContextMenu(m.id, QStringLiteral("report"));
            // The table is const, so the theme is set on a copy.
            ReportMenuConditions c = m.c;
            c.Dark = dark;
            ASSERT_TRUE(Init_Report_Kontextmenu(popup, c));
            // The call returns while the menu is still open; the visibility check and the
            // screenshot below depend on that.
            popup->ShowPopup(window.mapToGlobal(QPoint(200, 60)));
            ASSERT_TRUE(popup->Menu()->isVisible());
            // An empty result counts as a picture that was not saved and fails the test. The theme
            // is part of the name, so the dark round does not overwrite the light one.
            EXPECT_FALSE(testing_support::SaveScreenshotWithPopup(
                             &window, popup->Menu(), QString::fromLatin1(m.name) + (dark ? "-dark" : "-light"))
                             .isEmpty());
            // Closed by hand so that this menu is not still open when the next one is shown and
            // captured.
            popup->Menu()->hide();
        }
    }
    Options().ThemeDarkMode = false;
}

} // namespace
