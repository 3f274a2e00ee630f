// Themes over stand-in windows of every start mode that carry the names the
// themes look for: every row of the table, the three flags, dark mode on a
// light theme, a missing skin sheet, indexes out of range, the skin shared
// by every command bar, and screenshots of the command-bar stand-in with an
// open context menu, built-in and skinned, light and dark.
#include "GlobalStateScope.h"
#include "Screenshot.h"
#include "TestSupport.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"
#include "ui/DarkMode.h"
#include "ui/Themes.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Filled by capture(), which the fixture hands to GlobalStateScope. SetUp() zeroes the count but
// leaves the text, so g_lastReport means something to a test once the count has gone above 0.
int g_reports = 0;
QString g_lastReport;
void capture(const QString& report, const AppError&)
{
    ++g_reports;
    g_lastReport = report;
}

// The parent owns the new widget, so callers may drop the pointer. A negative index leaves the
// Index property unset; Child() reads an unset Index as 0, so a widget made without one is also
// found when index 0 is asked for.
template <typename T>
T* child(QWidget* parent, const char* name, int index = -1)
{
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    if (index >= 0)
        w->setProperty("Index", index);
    return w;
}

// A window of a start mode with the names the themes reach.
struct StandInWindow {
    std::unique_ptr<QMainWindow> window = std::make_unique<QMainWindow>();

    StandInWindow(const char* name, std::initializer_list<const char*> bars, std::initializer_list<const char*> splitters)
    {
        window->setObjectName(QString::fromLatin1(name));
        auto* central = new QWidget(window.get());
        window->setCentralWidget(central);
        bool first = true;
        for (const char* bar : bars) {
            // The window's first bars sit on the window itself, the others on
            // panes of their own.
            QWidget* holder = first ? static_cast<QWidget*>(window.get()) : child<QWidget>(central, "pane");
            new CommandBars(holder, QString::fromLatin1(bar));
            first = false;
        }
        for (const char* splitter : splitters)
            child<QWidget>(central, splitter);
    }
    CommandBars* Bars(const char* name) const { return window->findChild<CommandBars*>(QString::fromLatin1(name)); }
    // Names may repeat, as with the two tvwR grids, and then the Index property picks the widget;
    // a negative index takes the first hit. A missing name gives null, which prop() turns into -1
    // but which a direct property() call would dereference.
    QObject* Child(const char* name, int index = -1) const
    {
        for (QObject* o : window->findChildren<QObject*>(QString::fromLatin1(name)))
            if (index < 0 || o->property("Index").toInt() == index)
                return o;
        return nullptr;
    }
    QWidget* Widget() const { return window.get(); }
};

std::unique_ptr<StandInWindow> mainWindow()
{
    auto w = std::make_unique<StandInWindow>(
        "frmMain",
        std::initializer_list<const char*>{"cbrMain", "cbrProfil", "cbrLogWindow", "cbrMainWindow", "cbrRozodUzar",
                                           "cbrReportlegende", "cbrReport", "cbrLogs"},
        std::initializer_list<const char*>{"splTop", "splMain", "splReport", "splReportFolders"});
    QWidget* c = w->window->centralWidget();
    child<QTreeWidget>(c, "tvwPL");
    child<QTreeWidget>(c, "tvwR", 0);
    child<QTreeWidget>(c, "tvwR", 1);
    for (int i = 0; i < 4; ++i)
        child<BackstageButton>(c, "btnProfil", i);
    for (int i = 0; i < 2; ++i)
        child<BackstageButton>(c, "btnExtras", i);
    return w;
}

std::unique_ptr<StandInWindow> profileEditor()
{
    auto w = std::make_unique<StandInWindow>("frmPE", std::initializer_list<const char*>{"cbrOrdner1", "cbrOrdner2", "cbrFilterPreview"},
                                             std::initializer_list<const char*>{"splOrdner0", "splOrdner1", "splFilter"});
    for (int i : {0, 3, 5})
        child<QFrame>(w->window->centralWidget(), "Line1", i)->setFrameShape(QFrame::HLine);
    return w;
}

std::unique_ptr<StandInWindow> textEditor()
{
    auto w = std::make_unique<StandInWindow>("frmTextEditor", std::initializer_list<const char*>{"cbrMain"},
                                             std::initializer_list<const char*>{});
    child<QTextEdit>(w->window->centralWidget(), "rtfLog");
    return w;
}

std::unique_ptr<StandInWindow> scheduler()
{
    auto w = std::make_unique<StandInWindow>(
        "frmScheduler",
        std::initializer_list<const char*>{"cbrMain", "cbrLogWindow", "cbrCalendar", "cbrTimelineMonth", "cbrTimelineWeek",
                                           "cbrTimelineDay", "cbrTaskRunReport", "cbrTaskStateReport"},
        std::initializer_list<const char*>{"splMain", "splLog", "splTasklist"});
    child<QTreeWidget>(w->window->centralWidget(), "tvwTask");
    return w;
}

std::unique_ptr<StandInWindow> single(const char* name)
{
    return std::make_unique<StandInWindow>(name, std::initializer_list<const char*>{"cbrMain"},
                                           std::initializer_list<const char*>{"splMain"});
}

// -1 means that the object itself is missing; an object without the property reads as 0, since an
// invalid QVariant converts to 0. Where "never written" has to be told from a written 0, the tests
// ask isValid() instead.
long prop(QObject* o, const char* name) { return o ? long(o->property(name).toLongLong()) : -1; }
long headerBack(QObject* grid)
{
    return prop(grid, "GridHeaderBackColor");
}

// Must name bars that mainWindow() builds: the tests dereference Bars(name) directly, so a name
// listed here but not there would crash the test rather than fail it.
const QList<const char*> kMainBars = {"cbrMain", "cbrProfil", "cbrLogWindow", "cbrMainWindow", "cbrRozodUzar",
                                      "cbrReportlegende", "cbrReport", "cbrLogs"};

class Themes : public ::testing::Test {
protected:
    // Start state for each test: main window mode, light, font size 10. ThemeColors() is emptied
    // so that colours left by an earlier test cannot satisfy a check, and the dark colours are set
    // up because the dark tests compare with them. The dark flag lives in two option sets, which
    // are written together here and in TearDown().
    void SetUp() override
    {
        g_reports = 0;
        savedDark_ = CurrentLogOptions().ThemeDarkMode;
        savedAppFolder_ = Paths().AppFolder;
        Mode().Start = StartMode::MainWindow;
        Options().ToolbarFontSize = 10;
        ::Options().ThemeDarkMode = CurrentLogOptions().ThemeDarkMode = false;
        ThemeColors() = ThemeColorSet{};
        Init_DarkModeColors();
    }
    void TearDown() override
    {
        ::Options().ThemeDarkMode = CurrentLogOptions().ThemeDarkMode = savedDark_;
        Paths().AppFolder = savedAppFolder_;
    }
    // Every command bar of the windows on theme `theme`, to see which a call
    // changed.
    static void resetBars(int theme)
    {
        for (CommandBars* bars : CommandBars::All())
            bars->SetVisualTheme(theme);
    }

    testing_support::GlobalStateScope state_{capture};
    bool savedDark_ = false;
    QString savedAppFolder_;
};

TEST_F(Themes, TableHasEveryRowInTheListedOrder)
{
    // The 27 rows are 26 themes, each stored at the position equal to its Index, plus a last row
    // with Index -1. That last row is the fallback for numbers outside 0 to 25.
    ASSERT_EQ(ThemeTable().size(), 27);
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(ThemeTable()[i].Index, i);
    EXPECT_EQ(ThemeTable().last().Index, -1);
    EXPECT_EQ(ThemeListOrder(), (QList<int>{24, 8, 3, 4, 1, 17, 21, 22, 0, 6, 14, 5, 16, 10, 11, 19, 13, 2, 12, 7, 23,
                                            9, 15, 25, 18, 20}));
    // Every skin of the table has its sheet beside the program.
    for (const ThemeRow& row : ThemeTable())
        if (row.SkinIni)
            EXPECT_TRUE(QFile::exists(SkinSheetPath(row))) << row.SkinIni;
    EXPECT_EQ(QFileInfo(SkinSheetPath(ThemeRowOf(16))).fileName(), QStringLiteral("Windows7Blue.qss"));
    EXPECT_TRUE(SkinSheetPath(ThemeRowOf(3)).isEmpty());
    // The addresses are compared, so the very row of the table must come back and not an equal
    // copy. 26 is the tightest case: the table does have an entry at position 26, but its Index is
    // -1.
    for (int outside : {26, 255, -2, -1000, 1000})
        EXPECT_EQ(&ThemeRowOf(outside), &ThemeTable().last()) << outside;
}

TEST_F(Themes, EveryRowReachesTheMainWindow)
{
    auto main = mainWindow();
    auto kz = single("frmKZ");
    // -1 is left out because it means "take the option" and has its own test. 26, 255 and -2
    // belong to no theme: the fallback row's colours apply, yet the number itself must come back
    // unchanged in theme.
    for (int index : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
                      255, -2}) {
        SCOPED_TRACE(index);
        const ThemeRow& row = ThemeRowOf(index);
        resetBars(99);
        QObject* before = main->Child("splTop");
        // Set back to 0 on each pass, so that for splTop the check for 4 further down shows that
        // this call wrote the size and not an earlier one.
        before->setProperty("SplitterSize", 0);
        int theme = index;
        ChangeTheme(theme, false, false, false);
        ASSERT_EQ(g_reports, 0) << g_lastReport.toStdString();
        EXPECT_EQ(theme, index);
        const ThemeColorSet& t = ThemeColors();
        EXPECT_EQ(t.CommandBarsTheme, row.CommandBarTheme);
        EXPECT_EQ(t.PanelBackColor, row.PanelBackColor);
        EXPECT_EQ(t.FormBackColor, row.FormBackColor);
        EXPECT_EQ(t.ThemeTextColor, row.ThemeTextColor);
        EXPECT_EQ(t.SplitterColor, row.SplitterColor);
        EXPECT_EQ(t.SplitterDragColor, row.SplitterDragColor);
        EXPECT_EQ(t.GripperColor, row.GripperColor);
        EXPECT_EQ(t.GridHeaderBackColor, row.PanelBackColor);
        EXPECT_EQ(t.GridLineColor, 0xF0F0F0);
        for (const char* name : kMainBars)
            EXPECT_EQ(main->Bars(name)->VisualTheme(), row.CommandBarTheme) << name;
        EXPECT_EQ(kz->Bars("cbrMain")->VisualTheme(), 99); // another start mode's window
        if (row.SkinIni)
            EXPECT_EQ(CommandBarsSkinPath(), SkinSheetPath(row));
        // A row gives its highlight in one of two ways: directly as a colour or, when
        // MenuHighlightSpecial is 0 or more, as the number of a special colour. The number is
        // looked up on cbrMain, so the result depends on the theme and skin that bar has by then.
        EXPECT_EQ(t.MenuHighlightColor, row.MenuHighlightSpecial < 0
                                            ? row.MenuHighlightColor
                                            : main->Bars("cbrMain")->GetSpecialColor(row.MenuHighlightSpecial));
        for (const char* name : {"btnProfil", "btnExtras"})
            for (QObject* b : main->window->findChildren<BackstageButton*>(QString::fromLatin1(name)))
                EXPECT_EQ(qobject_cast<BackstageButton*>(b)->Style(), row.BackstageStyle);
        for (const char* name : {"splTop", "splMain", "splReport", "splReportFolders"}) {
            EXPECT_EQ(prop(main->Child(name), "SplitterColor"), row.SplitterColor) << name;
            EXPECT_EQ(prop(main->Child(name), "SplitterDragColor"), row.SplitterDragColor) << name;
            EXPECT_EQ(prop(main->Child(name), "GripperColor"), row.GripperColor) << name;
            EXPECT_EQ(prop(main->Child(name), "SplitterSize"), 4) << name;
        }
        auto* grid = qobject_cast<QTreeWidget*>(main->Child("tvwPL"));
        EXPECT_EQ(headerBack(grid), row.PanelBackColor);
        EXPECT_EQ(grid->palette().color(QPalette::Base), ColorFromWin(0xFFFFFF));
        EXPECT_EQ(prop(grid, "GridHeaderTextColor"), row.ThemeTextColor);
        EXPECT_EQ(prop(grid, "GridLineColor"), 0xF0F0F0);
        EXPECT_FALSE(main->Child("tvwR", 0)->property("GridLineColor").isValid()); // the report's grids stay
    }
}

TEST_F(Themes, MinusOneTakesTheOptionAndHandsItBack)
{
    auto main = mainWindow();
    // 16 has a skin sheet, 3 has none, and 200 fits into the option's byte but belongs to no
    // theme. For 200 the caller gets 200 back, while the colours are those of the fallback row.
    for (int option : {16, 3, 200}) {
        Options().ToolbarTheme = quint8(option);
        int theme = -1;
        ChangeTheme(theme, false, false, false);
        EXPECT_EQ(theme, option);
        EXPECT_EQ(ThemeColors().CommandBarsTheme, ThemeRowOf(option).CommandBarTheme);
    }
    Options().ToolbarTheme = 16;
    int theme = -1;
    ChangeTheme(theme, false, false, false);
    EXPECT_TRUE(CommandBarsSkinPath().endsWith(QStringLiteral("/dep/Windows7Blue.qss")));
    EXPECT_EQ(g_reports, 0);
}

TEST_F(Themes, FlagsChooseWhatIsThemed)
{
    auto main = mainWindow();
    auto editor = profileEditor();
    // Three windows exist at once under one start mode, so the flags alone decide what changes
    // below: the second argument picks the profile editor, the third the text editor, the fourth
    // the report.
    auto text = textEditor();
    const ThemeRow& row = ThemeRowOf(21);

    // The profile editor: its three bars, splitters of size 2, two lines.
    resetBars(99);
    int theme = 21;
    ChangeTheme(theme, true, false, false);
    for (const char* name : {"cbrOrdner1", "cbrOrdner2", "cbrFilterPreview"})
        EXPECT_EQ(editor->Bars(name)->VisualTheme(), row.CommandBarTheme) << name;
    EXPECT_EQ(main->Bars("cbrMain")->VisualTheme(), 99);
    EXPECT_EQ(text->Bars("cbrMain")->VisualTheme(), 99);
    for (const char* name : {"splOrdner0", "splOrdner1", "splFilter"}) {
        EXPECT_EQ(prop(editor->Child(name), "SplitterColor"), row.SplitterColor);
        EXPECT_EQ(prop(editor->Child(name), "SplitterSize"), 2);
    }
    EXPECT_FALSE(main->Child("splTop")->property("SplitterColor").isValid());
    EXPECT_EQ(prop(editor->Child("Line1", 5), "BorderColor"), row.FormBackColor);
    EXPECT_EQ(prop(editor->Child("Line1", 0), "BorderColor"), row.FormBackColor);
    EXPECT_FALSE(editor->Child("Line1", 3)->property("BorderColor").isValid());
    // The highlight is what the main window's bar reports.
    EXPECT_EQ(ThemeColors().MenuHighlightColor, main->Bars("cbrMain")->GetSpecialColor(48));

    // The report only: no bars, the report splitter and the two report grids.
    resetBars(99);
    theme = 3;
    ChangeTheme(theme, false, false, true);
    for (const char* name : kMainBars)
        EXPECT_EQ(main->Bars(name)->VisualTheme(), 99) << name;
    EXPECT_EQ(prop(main->Child("splReportFolders"), "SplitterColor"), 0xF9F9F9);
    EXPECT_FALSE(main->Child("splTop")->property("SplitterColor").isValid());
    EXPECT_EQ(headerBack(main->Child("tvwR", 0)), 0xF9F9F9);
    EXPECT_EQ(headerBack(main->Child("tvwR", 1)), 0xF9F9F9);
    EXPECT_FALSE(main->Child("tvwPL")->property("GridHeaderBackColor").isValid());

    // The text editor: its bar alone; the highlight colour stays.
    resetBars(99);
    const long highlight = ThemeColors().MenuHighlightColor;
    theme = 0;
    // With the three flags set together the text editor's flag wins: the profile editor and the
    // main window keep the marker.
    ChangeTheme(theme, true, true, true);
    EXPECT_EQ(text->Bars("cbrMain")->VisualTheme(), 0);
    EXPECT_EQ(main->Bars("cbrMain")->VisualTheme(), 99);
    EXPECT_EQ(editor->Bars("cbrOrdner1")->VisualTheme(), 99);
    EXPECT_EQ(ThemeColors().MenuHighlightColor, highlight);
    // The colour set is rewritten from row 0 although just one bar is themed; the highlight, by
    // contrast, keeps the value saved before the call.
    EXPECT_EQ(ThemeColors().PanelBackColor, 0xF0F0F0);
    EXPECT_FALSE(text->Child("rtfLog")->property("WindowTheme").isValid());
    // In dark mode its text box gets the dark explorer theme.
    ::Options().ThemeDarkMode = CurrentLogOptions().ThemeDarkMode = true;
    ChangeTheme(theme, false, true, false);
    EXPECT_EQ(text->Child("rtfLog")->property("WindowTheme").toString(), QStringLiteral("DarkMode_Explorer"));
    EXPECT_EQ(g_reports, 0);
}

TEST_F(Themes, EachStartModeThemesItsOwnWindow)
{
    auto main = mainWindow();
    auto kz = single("frmKZ");
    auto sched = scheduler();
    auto tool = single("frmServiceTool");
    // Four windows are alive and each has a bar called cbrMain, so a theme step that searched by
    // bar name alone could reach the wrong one. The start mode has to select the window first.
    const struct {
        StartMode mode;
        StandInWindow* window;
        QList<const char*> bars;
        QList<const char*> splitters;
        const char* grid;
    } cases[] = {
        {StartMode::CommandLineRun, kz.get(), {"cbrMain"}, {}, nullptr},
        {StartMode::Scheduler, sched.get(),
         {"cbrMain", "cbrLogWindow", "cbrCalendar", "cbrTimelineMonth", "cbrTimelineWeek", "cbrTimelineDay",
          "cbrTaskRunReport", "cbrTaskStateReport"},
         {"splMain", "splLog", "splTasklist"}, "tvwTask"},
        {StartMode::ServiceTool, tool.get(), {"cbrMain"}, {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        Mode().Start = c.mode;
        resetBars(99);
        int theme = 2;
        ChangeTheme(theme, false, false, false);
        for (const char* name : c.bars)
            EXPECT_EQ(c.window->Bars(name)->VisualTheme(), 2) << name;
        for (const char* name : c.splitters) {
            EXPECT_EQ(prop(c.window->Child(name), "SplitterColor"), 0xF5C2A3) << name;
            // These splitters get colours but no size, unlike the main window's (4) and the
            // profile editor's (2).
            EXPECT_FALSE(c.window->Child(name)->property("SplitterSize").isValid());
        }
        if (c.grid)
            EXPECT_EQ(headerBack(c.window->Child(c.grid)), 0xF5C2A3);
        // Only the mode's window changes.
        EXPECT_EQ(main->Bars("cbrMain")->VisualTheme(), 99);
        EXPECT_FALSE(main->Child("splMain")->property("SplitterColor").isValid());
        EXPECT_EQ(ThemeColors().MenuHighlightColor, c.window->Bars("cbrMain")->GetSpecialColor(51));
    }
    // Start modes 1 and 3 touch no splitter.
    EXPECT_FALSE(kz->Child("splMain")->property("SplitterColor").isValid());
    EXPECT_FALSE(tool->Child("splMain")->property("SplitterColor").isValid());
    // A mode whose window is not loaded changes nothing and fails nothing.
    kz.reset();
    Mode().Start = StartMode::CommandLineRun;
    int theme = 5;
    ChangeTheme(theme, false, false, false);
    // Row 5 carries command bar theme 7, so the colour set is still filled when the window is
    // absent; it is the steps on the window that drop out.
    EXPECT_EQ(ThemeColors().CommandBarsTheme, 7);
    EXPECT_EQ(g_reports, 0);
}

// A light look chosen with dark mode on gives way to the dark look, so that
// no bar or menu stays light in a dark window.
TEST_F(Themes, DarkModeOnALightThemeTakesTheDarkLookAndDarkensGridsAndBackstageButtons)
{
    auto main = mainWindow();
    ::Options().ThemeDarkMode = CurrentLogOptions().ThemeDarkMode = true;
    // Row 16 is a light look and row 25 the dark one that replaces it. Bars, skin and splitters
    // come from row 25, while the caller's variable keeps 16.
    int theme = 16;
    ChangeTheme(theme, false, false, false);
    EXPECT_EQ(theme, 16) << "the choice stays";
    const DarkModeColorSet& d = DarkModeColors();
    EXPECT_EQ(main->Bars("cbrMain")->VisualTheme(), ThemeRowOf(25).CommandBarTheme);
    EXPECT_EQ(CommandBarsSkinPath(), SkinSheetPath(ThemeRowOf(25)));
    for (BackstageButton* b : main->window->findChildren<BackstageButton*>()) {
        EXPECT_EQ(b->Style(), 1);
        EXPECT_EQ(b->BackColor(), d.DarkBackColor);
    }
    auto* grid = qobject_cast<QTreeWidget*>(main->Child("tvwPL"));
    // Grids take their dark colours from DarkModeColors() and not from row 25. The colours land in
    // two places, both checked: the Grid properties, and the palettes of the tree and its header.
    EXPECT_EQ(headerBack(grid), d.DarkHeaderBackColor);
    EXPECT_EQ(prop(grid, "GridBackColor"), d.DarkBackColor);
    EXPECT_EQ(prop(grid, "GridLineColor"), d.DarkGridLineColor);
    EXPECT_EQ(prop(grid, "GridHeaderTextColor"), d.DarkHeaderTextColor);
    EXPECT_EQ(grid->palette().color(QPalette::Base), ColorFromWin(d.DarkBackColor));
    EXPECT_EQ(grid->header()->palette().color(QPalette::Button), ColorFromWin(d.DarkHeaderBackColor));
    // The splitters take the dark look's colours.
    EXPECT_EQ(prop(main->Child("splMain"), "SplitterColor"), ThemeRowOf(25).SplitterColor);
}

TEST_F(Themes, AMissingSkinSheetIsReportedAndStopsTheLaterSteps)
{
    auto main = mainWindow();
    // A theme without a skin sheet goes first, to leave known values: bar theme 3, colour 0xF9F9F9
    // and a highlight to compare with. The failing call is then measured against these.
    int theme = 3;
    ChangeTheme(theme, false, false, false);
    const long highlight = ThemeColors().MenuHighlightColor;
    QTemporaryDir folder;
    Paths().AppFolder = folder.path(); // no "dep" there
    theme = 16;
    ChangeTheme(theme, false, false, false);
    // The error ends in one report and does not leave ChangeTheme(). The colours of theme 16 are
    // already written by then, so the colour set is ahead of the windows: CommandBarsTheme says 6
    // while cbrMain still shows 3.
    EXPECT_EQ(g_reports, 1);
    EXPECT_TRUE(g_lastReport.contains(QStringLiteral("ChangeTheme")));
    EXPECT_TRUE(g_lastReport.contains(QStringLiteral("Windows7Blue.qss")));
    // The colours before the skin were written, nothing after it was done.
    EXPECT_EQ(ThemeColors().CommandBarsTheme, 6);
    EXPECT_EQ(ThemeColors().PanelBackColor, 0xF5E9DF);
    EXPECT_EQ(ThemeColors().MenuHighlightColor, highlight);
    EXPECT_EQ(main->Bars("cbrMain")->VisualTheme(), 3);
    EXPECT_EQ(prop(main->Child("splMain"), "SplitterColor"), 0xF9F9F9);
    EXPECT_EQ(headerBack(main->Child("tvwPL")), 0xF9F9F9);
}

TEST_F(Themes, TheSkinReachesEveryCommandBarThatDrawsWithOne)
{
    int theme = 8; // Office 2013 white
    ChangeTheme(theme, false, false, false);
    ASSERT_EQ(g_reports, 0);
    QWidget a, b;
    // The bars are declared after the widgets that parent them, so they are destroyed first and
    // detach themselves; the other way round, the parent would try to delete a stack object.
    CommandBars skinned(&a), builtIn(&b);
    skinned.SetVisualTheme(12);
    builtIn.SetVisualTheme(3);
    // The skin stands at the front: in a Qt style sheet the later of two equally specific rules
    // wins, so what the bar adds behind the skin can override it.
    EXPECT_TRUE(skinned.EffectiveStyleSheet().startsWith(CommandBarsSkinSheet()));
    EXPECT_FALSE(builtIn.EffectiveStyleSheet().contains(CommandBarsSkinSheet()));
    // A later skin reaches bars made before it.
    theme = 25;
    ChangeTheme(theme, false, false, false);
    EXPECT_TRUE(CommandBarsSkinSheet().contains(QStringLiteral("face=#363636")));
    EXPECT_TRUE(skinned.EffectiveStyleSheet().startsWith(CommandBarsSkinSheet()));
    EXPECT_EQ(skinned.Bar(1)->Widget()->styleSheet(), skinned.EffectiveStyleSheet());
    // The skin's colours are the special colours of the bars that use it.
    EXPECT_EQ(skinned.GetSpecialColor(0), 0x363636);
    // 58 is one past the last special colour, 57, and -1 is one before the first; both give 0
    // rather than a read outside the colours.
    EXPECT_EQ(skinned.GetSpecialColor(58), 0);
    EXPECT_EQ(skinned.GetSpecialColor(-1), 0);
}

TEST_F(Themes, TheToolbarFontSizeReachesTheBars)
{
    QWidget w;
    CommandBars bars(&w);
    // The option is used as the size in points as it stands, except for 0, which gives the default
    // of 10.
    for (const auto& [option, size] : {std::pair{24, 24}, std::pair{10, 10}, std::pair{0, 10}, std::pair{8, 8}}) {
        Options().ToolbarFontSize = quint8(option);
        ChangeThemeCommandbars(3, &bars);
        EXPECT_EQ(bars.Options().FontSize, size);
        EXPECT_TRUE(bars.EffectiveStyleSheet().contains(QStringLiteral("font-size: %1pt").arg(size)));
    }
    // A null pointer must end in a report, not in a crash or an exception for the caller. The
    // count is 1 because the four calls in the loop reported nothing.
    ChangeThemeCommandbars(3, nullptr);
    EXPECT_EQ(g_reports, 1);
}

TEST_F(Themes, InDarkModeTheBarsEditBoxesAndListsAreDarkWhateverTheLook)
{
    // Theme 25 draws with the black skin, whose edit boxes are white; theme
    // 3 with a built-in look. The edit box, the list and the date box stand for
    // what the windows put on their bars.
    for (const int theme : {25, 3}) {
        for (const bool dark : {false, true}) {
            ::Options().ThemeDarkMode = CurrentLogOptions().ThemeDarkMode = dark;
            int index = theme;
            ChangeTheme(index, false, false, false);
            QMainWindow w;
            CommandBars bars(&w);
            CommandBar* bar = bars.Add(QStringLiteral("Suche"), 0);
            bar->Add(xtpControlEdit, 11, QString())->SetEditWidth(120);
            auto* list = new QComboBox;
            list->addItem(QStringLiteral("100%"));
            bar->ToolBar()->addWidget(list);
            auto* date = new QDateEdit(QDate(2026, 12, 27));
            bar->ToolBar()->addWidget(date);
            // These bars were made after ChangeTheme() ran, so they are themed separately here,
            // with the theme it stored and once their controls are in place.
            ChangeThemeCommandbars(ThemeColors().CommandBarsTheme, &bars);
            w.resize(400, 80);
            w.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
            auto* edit = bar->ToolBar()->findChild<QLineEdit*>();
            ASSERT_TRUE(edit);
            // The edit box is empty, so its centre shows plain background. The list and the date
            // box hold text and are sampled near their left edge at half height instead.
            const QColor editBack = edit->grab().toImage().pixelColor(edit->width() / 2, edit->height() / 2);
            const QColor listBack = list->grab().toImage().pixelColor(6, list->height() / 2);
            const QColor dateBack = date->grab().toImage().pixelColor(3, date->height() / 2);
            const std::string where = "theme " + std::to_string(theme) + (dark ? " dark" : " light");
            if (dark) {
                // The edit box must match the dark colour exactly. The list and the date box are
                // judged by lightness, which runs from 0 to 255; the bounds 80 and 200 leave room
                // for shading.
                EXPECT_EQ(editBack, ColorFromWin(DarkModeColors().DarkBackColor)) << where;
                EXPECT_LT(listBack.lightness(), 80) << where;
                EXPECT_LT(dateBack.lightness(), 80) << where;
            } else {
                EXPECT_GT(editBack.lightness(), 200) << where;
                EXPECT_GT(listBack.lightness(), 200) << where;
                EXPECT_GT(dateBack.lightness(), 200) << where;
            }
        }
    }
    EXPECT_EQ(g_reports, 0);
}

TEST_F(Themes, TheColourTestDrawsFiftyEightSquares)
{
    int theme = 16;
    ChangeTheme(theme, false, false, false);
    QWidget w;
    CommandBars bars(&w);
    bars.SetVisualTheme(6);
    for (bool dark : {false, true}) {
        QPixmap pm(460, 160);
        pm.fill(dark ? ColorFromWin(0x242424) : QColor(Qt::white));
        QPainter p(&pm);
        // Squares are 27 pixels apart and start one step in from the origin, so with (-20, -20)
        // the first lies at (7, 7). A full row holds 15: three rows take 45 of the 58 squares,
        // which leaves 13 for the fourth.
        EXPECT_EQ(DrawCommandBarColors(p, QPoint(-20, -20), &bars), 58);
        p.end();
        const QImage image = pm.toImage();
        // The last square (57, the fourth row's 13th) and no 14th.
        EXPECT_EQ(image.pixelColor(-20 + 27 * 13 + 12, -20 + 27 * 4 + 12), ColorFromWin(bars.GetSpecialColor(57)));
        // The place of the absent 14th square, probed at (370, 100), is compared with (5, 150).
        // That point lies left of the first column and below the fourth row, so it shows bare
        // background in the light and the dark pass.
        EXPECT_EQ(image.pixelColor(-20 + 27 * 14 + 12, -20 + 27 * 4 + 12), pm.toImage().pixelColor(5, 150));
        QLabel label;
        label.setPixmap(pm);
        label.resize(pm.size());
        testing_support::SaveScreenshot(&label, dark ? QStringLiteral("ThemesColourTest_dark")
                                                      : QStringLiteral("ThemesColourTest_light"));
    }
}

TEST_F(Themes, TheColourTestStandsUnderTheFourthBackstageButton)
{
    // ShowCommandBarColors() takes no arguments and has to find its pieces by name: the window,
    // the bar, the picture and the btnProfil whose Index is 3. The names and that index must
    // therefore stay as they are here.
    QWidget main;
    main.setObjectName(QStringLiteral("frmMain"));
    auto* bars = new CommandBars(&main, QStringLiteral("cbrMain"));
    bars->SetVisualTheme(3);
    auto* picture = child<QLabel>(&main, "picMainMenu");
    picture->setGeometry(0, 0, 480, 240);
    auto* button = child<BackstageButton>(&main, "btnProfil", 3);
    button->setGeometry(10, 20, 100, 40);
    ShowCommandBarColors();
    const QImage image = picture->pixmap().toImage();
    ASSERT_FALSE(image.isNull());
    // Origin: the button's left, its bottom plus a quarter of its height.
    const QPoint origin(10, 20 + 40 + 10);
    // With the origin at (10, 70) the first square starts at (37, 97) and is probed 12 pixels
    // inside, at (49, 109). The last one is probed at (373, 190), still within the 480 by 240
    // picture.
    EXPECT_EQ(image.pixelColor(origin + QPoint(27 + 12, 27 + 12)), ColorFromWin(bars->GetSpecialColor(0)));
    EXPECT_EQ(image.pixelColor(origin + QPoint(27 * 13 + 12, 27 * 4 + 12)), ColorFromWin(bars->GetSpecialColor(57)));
}

TEST_F(Themes, ScreenshotsOfBackstageButtons)
{
    for (bool dark : {false, true}) {
        ::Options().ThemeDarkMode = CurrentLogOptions().ThemeDarkMode = dark;
        auto main = mainWindow();
        QWidget* c = main->window->centralWidget();
        auto* layout = new QVBoxLayout(c);
        const char* captions[] = {"Profile", "Protokolle", "Zeitplaner", "Optionen"};
        for (QObject* o : main->window->findChildren<BackstageButton*>(QStringLiteral("btnProfil"))) {
            auto* b = qobject_cast<BackstageButton*>(o);
            b->setText(QString::fromLatin1(captions[b->property("Index").toInt()]));
            layout->addWidget(b);
        }
        int theme = 16;
        ChangeTheme(theme, false, false, false);
        if (dark)
            SetControlBackColor(c, DarkModeColors().DarkBackColor);
        for (QObject* o : c->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && w->objectName() != QLatin1String("btnProfil"))
                w->hide();
        main->window->resize(240, 200);
        main->window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main->window.get()));
        testing_support::SaveScreenshot(c, dark ? QStringLiteral("BackstageButtons_dark")
                                                : QStringLiteral("BackstageButtons_light"));
    }
    EXPECT_EQ(g_reports, 0);
}

} // namespace
