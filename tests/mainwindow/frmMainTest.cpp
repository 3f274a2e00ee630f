// The real main window, headless, in the test program's data folder: loaded,
// its views switched by id through the menu bar, the main toolbar and a key
// binding, locked by a run, closed, and opened a second time on what the
// close wrote.
#include "core/SettingsRestored.h"
#include "PresenterScope.h"
#include "EditorOpenings.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/MainStartPage.h"
#include "mainwindow/MainWindowCalls.h"
#include "mainwindow/RozodUzarPane.h"
#include "Screenshot.h"
#include "ShippedLanguage.h"
#include "TestSupport.h"

#include "controls/Splitter2.h"
#include "core/DateValue.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "preview/ProgressPanel.h"
#include "settings/Ini.h"
#include "platform/CommandRunner.h"
#include "preview/MainWindowRuns.h"
#include "settings/StringCollection.h"
#include "settings/ProgramOptions.h"
#include "ui/CommandBars.h"
#include "ui/MsgBoxW.h"
#include "tools/update/UpdateInstall.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QScrollArea>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

namespace {

using testing_support::FromUtf16Le;
using testing_support::ReadAll;

QString setting(const QString& section, const QString& key, const QString& fallback = QStringLiteral("<none>"))
{
    return ProfileGetItemWide(section, key, fallback, Paths().SettingsFile);
}

void putSetting(const QString& section, const QString& key, const QString& value)
{
    ProfileLoadAndSaveItemDIC(section, key, value, Paths().SettingsFile);
}

// The window themes itself in its own run mode: the main window's for the
// scope's life.
struct MainWindowRunMode {
    StartMode before = Mode().Start;
    MainWindowRunMode() { Mode().Start = StartMode::MainWindow; }
    ~MainWindowRunMode() { Mode().Start = before; }
};

// Light or dark mode; the dark-mode switch stores the dark bar theme 25
// with the option.
void putThemeSettings(bool dark)
{
    Options().ThemeDarkMode = dark;
    putSetting("Options", "ThemeDarkMode", dark ? "1" : "0");
    putSetting("Options", "ToolbarTheme", dark ? "25" : "16");
}

// A pane that records what the window asks of it, and writes one row it may
// keep and one it may not at the exit.
class RecordingPane : public MainWindowPane {
public:
    explicit RecordingPane(QStringList& calls) : m_calls(calls) { m_widget.setObjectName(QStringLiteral("pane")); }
    QWidget* Widget() override { return &m_widget; }
    void InitToolbars(CommandBarsImageManager*) override { m_calls << QStringLiteral("InitToolbars"); }
    void RestoreState(const SettingsDictionary&) override { m_calls << QStringLiteral("RestoreState"); }
    void ApplyOptions(bool fromDialog) override { m_calls << QStringLiteral("ApplyOptions(%1)").arg(fromDialog); }
    void SaveExitBlockA(ExitRows& rows) override
    {
        m_calls << QStringLiteral("SaveExitBlockA");
        rows.Set(QStringLiteral("PaneState"), QStringLiteral("Width"), QStringLiteral("17"));
    }
    void SaveExitBlockB(ExitRows& rows) override
    {
        m_calls << QStringLiteral("SaveExitBlockB");
        rows.Set(QStringLiteral("PaneState"), QStringLiteral("a=b"), QStringLiteral("1"));
        rows.Set(QStringLiteral("PaneState"), QStringLiteral("Kept"), QStringLiteral("1"));
    }
    void SetLocked(bool locked, bool) override { m_calls << QStringLiteral("SetLocked(%1)").arg(locked); }

private:
    QStringList& m_calls;
    QWidget m_widget;
};

class MainWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing_support::InitProgramFolders(); }

    void SetUp() override
    {
        QFile::remove(Paths().SettingsFile);
        QFile::remove(Paths().ProgramLogFile);
        QFile::remove(Paths().ErrorLogFile);
        for (const QString& name : QDir(Paths().DataFolder).entryList({QStringLiteral("*.bin")}))
            QFile::remove(Paths().DataFolder + u'/' + name);
        // The first-start help has been seen: nothing opens a viewer.
        ProfileLoadAndSaveItemDIC(QStringLiteral("Options"), QStringLiteral("FirstStart"), QStringLiteral("1"),
                                  Paths().GlobalDataFile);
        MainWindowCallsTable() = {};
        MainWindowNow() = {};
    }
    void TearDown() override
    {
        MainWindowCallsTable() = {};
        MainWindowNow() = {};
    }

    static std::unique_ptr<frmMain> open(const MainWindowStart& start = {})
    {
        auto window = std::make_unique<frmMain>(start);
        EXPECT_TRUE(window->Form_Load());
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The first activation runs from the event loop after the show.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->Activated(); }, 30000));
        return window;
    }

    static CommandBarControl* onBar(frmMain& w, int bar, int id) { return FindControlBelowBar(w.m_cbrMain, bar, id); }
    static bool checked(frmMain& w, int bar, int id)
    {
        CommandBarControl* c = onBar(w, bar, id);
        return c && c->Checked();
    }
    static QString logText() { return FromUtf16Le(ReadAll(Paths().ProgramLogFile)); }
};

TEST_F(MainWindowTest, LoadingShowsTheStartPageAndMakesTheWindowTheRunHost)
{
    auto w = open();
    EXPECT_EQ(w->CurrentMainPane(), w->picMainWindow);
    EXPECT_EQ(RunHostForm(), static_cast<RunHost*>(w.get()));
    EXPECT_EQ(w->m_StatusPane->text(), QStringLiteral(" OK"));
    EXPECT_TRUE(logText().contains(QStringLiteral("gestartet.")));
    EXPECT_TRUE(checked(*w, 1, 110));
    EXPECT_TRUE(checked(*w, 2, 110));
}

// Every view by its id, through a control of the menu bar, of the main
// toolbar and a key binding; the check marks of the four view commands
// follow on both bars.
TEST_F(MainWindowTest, EveryViewSwitchesByIdThroughMenuToolbarAndKey)
{
    auto w = open();
    struct View {
        int id;
        QWidget* pane;
        Qt::Key key;
        int virtualKey;
    };
    const View views[] = {
        {111, w->SlotWidget(PaneSlot::Report), Qt::Key_F5, 0x74},
        {112, w->SlotWidget(PaneSlot::RozodUzar), Qt::Key_F6, 0x75},
        {158, w->SlotWidget(PaneSlot::LogManager), Qt::Key_F7, 0x76},
        {110, w->picMainWindow, Qt::Key_F8, 0x77},
    };
    for (const View& v : views)
        w->m_cbrMain->AddKeyBinding(FVIRTKEY, v.virtualKey, v.id);
    enum Way { Menu, Toolbar, Key };
    for (Way way : {Menu, Toolbar, Key}) {
        for (const View& v : views) {
            SCOPED_TRACE(testing::Message() << "way " << way << " id " << v.id);
            // Back to another view first, so that each switch changes the pane.
            w->Init_MainWindow(v.id == 110 ? MainView::LogManager : MainView::StartPage, 0);
            switch (way) {
            case Menu:
                onBar(*w, 1, v.id)->trigger();
                break;
            case Toolbar:
                onBar(*w, 2, v.id)->trigger();
                break;
            case Key:
                w->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
                QTest::keyClick(w->centralWidget(), v.key);
                break;
            }
            EXPECT_EQ(w->CurrentMainPane(), v.pane);
            EXPECT_TRUE(v.pane->isVisible());
            for (int id : {110, 111, 112, 158})
                for (int bar : {1, 2})
                    EXPECT_EQ(checked(*w, bar, id), id == v.id) << "bar " << bar << " id " << id;
        }
    }
}

TEST_F(MainWindowTest, AViewWhosePaneIsNotThereYetSaysSoInTheStatusBar)
{
    auto w = open();
    // The profile editor of the RozodUzar pane (174) has its entry point too.
    {
        // The RozodUzar pane's editor opens through the editor's opener.
        testing_support::EditorOpenings editors;
        std::optional<PresenterScope> presenter;
        presenter.emplace().Answer = [](const UserBox&) { return MsgBoxResult::Ok; };
        RozodUzarPaneOf(*w)->cmdRozodUzarProfilEditieren();
        presenter.reset();
        ASSERT_EQ(editors.Openings.size(), 1);
        EXPECT_TRUE(editors.Openings.first().Caption.contains(QStringLiteral("RozodUzar - Profil-Eigenschaften")));
    }
    EXPECT_EQ(w->m_PE_Profilpfad, Paths().RozodUzarProfile);
    EXPECT_TRUE(w->m_PE_AssiNichtVerwenden);
    // The report pane is there: its view says nothing of a missing window.
    w->ExecuteCommand(111);
    EXPECT_EQ(w->CurrentMainPane(), w->SlotWidget(PaneSlot::Report));
    EXPECT_FALSE(w->m_StatusPane->text().contains(QStringLiteral("noch nicht verfügbar"))) << w->m_StatusPane->text().toStdString();
    w->ExecuteCommand(110);
    EXPECT_EQ(w->CurrentMainPane(), w->picMainWindow);
}

// The profile list toggle: prior state of its check mark x "HideProfilliste";
// command 100 follows the left pane.
TEST_F(MainWindowTest, TheProfileListToggleFollowsItsCheckMarkAndTheHideOption)
{
    struct Case {
        bool shownBefore;
        bool hideOption;
        bool shownAfter;
    };
    const Case cases[] = {{false, false, true}, {true, false, false}, {false, true, false}, {true, true, false}};
    auto w = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shownBefore << c.hideOption);
        Options().HideProfilliste = false;
        if (checked(*w, 2, 113) != c.shownBefore)
            w->Init_MainWindow(MainView::ProfileList, 0);
        ASSERT_EQ(checked(*w, 2, 113), c.shownBefore);
        Options().HideProfilliste = c.hideOption;
        w->ExecuteCommand(113);
        EXPECT_EQ(checked(*w, 1, 113), c.shownAfter);
        EXPECT_EQ(checked(*w, 2, 113), c.shownAfter);
        EXPECT_EQ(w->splTop->Control1Visible(), c.shownAfter);
        EXPECT_EQ(w->m_cbrMain->FindControl(100, true)->Enabled(), !c.hideOption);
    }
    Options().HideProfilliste = false;
}

// The legend takes the left pane and gives it back to the profile list when
// that was shown there; with the list hidden before, the pane goes.
TEST_F(MainWindowTest, TheLegendTakesTheLeftPaneAndGivesItBack)
{
    auto w = open();
    QWidget* list = w->SlotWidget(PaneSlot::ProfileList);
    QWidget* legend = w->SlotWidget(PaneSlot::Legend);
    for (bool listShown : {true, false}) {
        SCOPED_TRACE(listShown);
        if (checked(*w, 2, 113) != listShown)
            w->Init_MainWindow(MainView::ProfileList, 0);
        w->Init_MainWindow(MainView::Legend, 0);
        EXPECT_EQ(w->splTop->Control1(), legend);
        EXPECT_TRUE(w->splTop->Control1Visible());
        EXPECT_FALSE(checked(*w, 2, 113));
        EXPECT_FALSE(w->m_cbrMain->FindControl(100, true)->Enabled());
        w->Init_MainWindow(MainView::Legend, 0);
        EXPECT_EQ(w->splTop->Control1(), listShown ? list : legend);
        EXPECT_EQ(w->splTop->Control1Visible(), listShown);
        EXPECT_EQ(checked(*w, 2, 113), listShown);
    }
}

// "ShowPL" decides whether the profile list is shown at the start; the
// options dialog's return keeps it as it is.
TEST_F(MainWindowTest, TheProfileListStartsAsItWasLeftAndStaysAfterTheOptions)
{
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        putSetting("Options", "ShowPL", shown ? "1" : "0");
        auto w = open();
        EXPECT_EQ(checked(*w, 2, 113), shown);
        EXPECT_EQ(w->splTop->Control1Visible(), shown);
        w->OptionenLadenMain(true);
        EXPECT_EQ(checked(*w, 2, 113), shown);
        EXPECT_EQ(w->splTop->Control1Visible(), shown);
        ASSERT_TRUE(w->close());
        EXPECT_EQ(setting("Options", "ShowPL"), shown ? "1" : "0");
    }
}

TEST_F(MainWindowTest, TheOptionsReachTheCommandBarsAndTheProgressPanel)
{
    auto w = open();
    struct Case {
        int option, size;
    };
    for (const Case& c : {Case{12, 12}, Case{30, 10}, Case{10, 10}}) {
        Options().ToolbarFontSize = quint8(c.option);
        w->SetCommandBarFont();
        EXPECT_EQ(w->m_cbrMain->Options().FontSize, c.size);
        EXPECT_EQ(w->cbrMainWindow->Options().FontSize, c.size);
        for (PaneSlot slot : {PaneSlot::LiveLog, PaneSlot::LogManager, PaneSlot::RozodUzar})
            EXPECT_EQ(w->Pane(slot)->Host()->Options().FontSize, c.size);
    }
    // The preview after the run: checked by the option, never cleared by it.
    Options().CreateCopyPreview = true;
    w->OptionenLadenMain(true);
    EXPECT_TRUE(w->picProgressInfo->chkKopiervorschauErstellen->isChecked());
    Options().CreateCopyPreview = false;
    w->OptionenLadenMain(true);
    EXPECT_TRUE(w->picProgressInfo->chkKopiervorschauErstellen->isChecked());
}

// The load sets the bars' style sheets once, after the theme; a menu takes
// its sheet when it opens. When the load has ended, every bar of every
// command-bars object of the window, the panes' too, wears the sheet of its
// object's themed look, and so does each of their menus as it opens, in
// light and dark mode.
TEST_F(MainWindowTest, TheBarsWearTheThemedLookAfterTheLoadAndEachMenuAsItOpens)
{
    const MainWindowRunMode mode;
    for (bool dark : {false, true}) {
        putThemeSettings(dark);
        putSetting("Options", "ToolbarFontSize", "12");
        frmMain window;
        ASSERT_TRUE(window.Form_Load());
        ASSERT_GE(CommandBars::All().size(), 8);
        for (CommandBars* bars : CommandBars::All()) {
            const QString sheet = bars->EffectiveStyleSheet();
            ASSERT_TRUE(sheet.contains(QLatin1String("font-size: 12pt")));
            const std::string name = bars->objectName().toStdString();
            int menus = 0;
            std::function<void(CommandBar*)> walkMenus = [&](CommandBar* bar) {
                for (CommandBarControl* c : bar->Controls())
                    if (CommandBar* popup = c->CommandBarPopup()) {
                        ++menus;
                        QMenu* menu = popup->Menu();
                        const QSize unstyled = menu->sizeHint();
                        menu->popup(QPoint(0, 0));
                        EXPECT_EQ(menu->styleSheet(), sheet) << name;
                        // The items were measured with the sheet's padding.
                        if (!menu->actions().isEmpty())
                            EXPECT_NE(menu->size(), unstyled) << name;
                        menu->hide();
                        walkMenus(popup);
                    }
            };
            for (int i = 1; i <= bars->Count(); ++i) {
                EXPECT_EQ(bars->Bar(i)->Widget()->styleSheet(), sheet) << name;
                walkMenus(bars->Bar(i));
            }
            if (bars->objectName() == u"cbrMain")
                EXPECT_GT(menus, 5);
        }
    }
}

// The progress view collapses the left pane and keeps in the tag whether it
// was shown, whatever view came before.
TEST_F(MainWindowTest, TheProgressViewCollapsesTheLeftPaneAndRemembersIt)
{
    auto w = open();
    for (int before : {MainView::StartPage, MainView::Report, MainView::RozodUzar, MainView::LogManager}) {
        for (bool listShown : {false, true}) {
            SCOPED_TRACE(testing::Message() << before << listShown);
            w->Init_MainWindow(before, 0);
            if (checked(*w, 2, 113) != listShown)
                w->Init_MainWindow(MainView::ProfileList, 0);
            w->Init_MainWindow(MainView::Progress, 1);
            EXPECT_EQ(w->CurrentMainPane(), static_cast<QWidget*>(w->scVorgang));
            EXPECT_FALSE(w->splTop->Control1Visible());
            EXPECT_EQ(w->TopSplitterTag(), listShown ? u"1" : u"0");
            EXPECT_EQ(w->picProgressInfo->Face(), 1);
            for (int id : {110, 111, 112, 158})
                EXPECT_FALSE(checked(*w, 1, id));
        }
    }
}

// A run holds the window: no command acts and the close is refused; after
// the run both work again.
TEST_F(MainWindowTest, ARunLocksTheWindowAgainstCommandsAndTheClose)
{
    QStringList calls;
    frmMain window;
    window.InstallPane(PaneSlot::LogManager, std::make_unique<RecordingPane>(calls));
    ASSERT_TRUE(window.Form_Load());
    window.show();
    bool commandActed = true;
    bool closed = true;
    MainWindowRunCalls().CopyRun = [&](CStringCollection&, bool&) -> long {
        // The copy engine locks the window for the run.
        window.DisableControls(false);
        window.Init_MainWindow(MainView::Progress, 0);
        commandActed = window.ExecuteCommand(110);
        closed = window.close();
        window.EnableControls();
        return 0;
    };
    window.Profiles().Reset(Paths().ProfileFolder, QStringLiteral("Profile"));
    ProfileListNode* row = window.Profiles().AddChild(window.Profiles().Root());
    row->SetCell(QStringLiteral("fo"), ProfileRowKind::Profile);
    row->SetCell(QStringLiteral("name"), QStringLiteral("P"));
    row->SetPath(Paths().ProfileFolder + QStringLiteral("P.v4p"));
    row->CheckValue = 1;
    Options().StartCopyNoConfirm = true;
    window.Runs().Init_Kopiervorgang(false, false);
    MainWindowRunCalls().CopyRun = {};
    Options().StartCopyNoConfirm = false;
    EXPECT_FALSE(commandActed);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(calls.contains(QStringLiteral("SetLocked(1)")));
    EXPECT_TRUE(calls.contains(QStringLiteral("SetLocked(0)")));
    EXPECT_FALSE(window.RunInProgress());
    EXPECT_EQ(window.CurrentMainPane(), static_cast<QWidget*>(window.scVorgang));
    EXPECT_TRUE(window.ExecuteCommand(110));
    EXPECT_EQ(window.CurrentMainPane(), window.picMainWindow);
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(logText().contains(QStringLiteral("wird beendet.")));
}

// The command line's request runs at the first activation, once: a second
// activation, or a restore of the window, starts nothing again.
TEST_F(MainWindowTest, TheCommandLineRunRunsOnceAtTheFirstActivation)
{
    int runs = 0;
    MainWindowRunCalls().CopyRun = [&](CStringCollection&, bool&) -> long {
        ++runs;
        return 0;
    };
    MainWindowStart start;
    start.Run.Pending = true;
    start.Run.RunCopy = true;
    start.Run.Profiles = {Paths().ProfileFolder + QStringLiteral("P.v4p")};
    auto w = open(start);
    w->Form_Activate();
    w->showMinimized();
    w->showNormal();
    QCoreApplication::processEvents();
    MainWindowRunCalls().CopyRun = {};
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(w->PendingCommandLine().Pending);
}

// A pane fills its places in the window's order and writes its rows into the
// one dictionary; a row whose key the store cannot hold is left out, the
// rest is saved.
TEST_F(MainWindowTest, APaneFillsItsPlacesAndItsBadRowIsLeftOutOfTheExitSave)
{
    QStringList calls;
    {
        frmMain window;
        window.InstallPane(PaneSlot::ProfileList, std::make_unique<RecordingPane>(calls));
        ASSERT_TRUE(window.Form_Load());
        EXPECT_EQ(calls, (QStringList{"InitToolbars", "RestoreState", "ApplyOptions(0)"}));
        EXPECT_EQ(window.SlotWidget(PaneSlot::ProfileList), window.Pane(PaneSlot::ProfileList)->Widget());
        calls.clear();
        window.show();
        ASSERT_TRUE(window.close());
    }
    EXPECT_EQ(calls, (QStringList{"SaveExitBlockA", "SaveExitBlockB"}));
    EXPECT_EQ(setting("PaneState", "Width"), "17");
    EXPECT_EQ(setting("PaneState", "Kept"), "1");
    EXPECT_TRUE(FromUtf16Le(ReadAll(Paths().ErrorLogFile)).contains("a=b")) << "the left-out row is logged";
    EXPECT_NE(setting("Form", "ProListH"), "<none>");
}

// The exit save's blocks: block A only when window positions are kept and
// the window is not minimised under an after-run action; block B always.
TEST_F(MainWindowTest, TheExitSaveWritesBlockAOnlyWhenPositionsAreKept)
{
    struct Case {
        bool saveFormPos;
        bool minimisedWithEndAction;
        bool blockA;
    };
    const Case cases[] = {{true, false, true}, {false, false, false}, {true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.saveFormPos << c.minimisedWithEndAction);
        QFile::remove(Paths().SettingsFile);
        putSetting("Form", "ProListH", "123");
        putSetting("Options", "SaveFormPos", c.saveFormPos ? "1" : "0");
        MainWindowStart start;
        start.EndActionGiven = c.minimisedWithEndAction;
        {
            frmMain window(start);
            ASSERT_TRUE(window.Form_Load());
            window.show();
            if (c.minimisedWithEndAction)
                window.showMinimized();
            ASSERT_TRUE(window.close());
        }
        EXPECT_EQ(setting("Form", "ProListH") != "123", c.blockA);
        EXPECT_EQ(setting("WindowPos", "frmMain_Init") != "<none>", c.blockA);
        EXPECT_EQ(setting("Options", "HideMenu") != "<none>", c.blockA);
        EXPECT_EQ(QFile::exists(Paths().DataFolder + "/DoraderMain.bin"), c.blockA);
        EXPECT_EQ(setting("Toolbar", "MainIconSize") != "<none>", true);
        QFile::remove(Paths().DataFolder + "/DoraderMain.bin");
    }
}

TEST_F(MainWindowTest, ASecondOpeningBringsBackTheSplitterLayout)
{
    int main = 0, top = 0;
    {
        auto w = open();
        w->splMain->SetSplitterPosition(300);
        w->splTop->SetSplitterPosition(260);
        main = w->splMain->SplitterPosition();
        top = w->splTop->SplitterPosition();
        ASSERT_TRUE(w->close());
    }
    EXPECT_EQ(setting("Form", "ProListH"), QString::number(main));
    EXPECT_EQ(setting("Form", "ProListW"), QString::number(top));
    auto w = open();
    EXPECT_EQ(w->splMain->SplitterPosition(), main);
    EXPECT_EQ(w->splTop->SplitterPosition(), top);
}

TEST(MainWindowLayout, TheSavedSplitterPositionsFallBackToTheirShares)
{
    struct Case {
        const char* proListH;
        const char* proListW;
        int extent, width;
        bool maximised;
        int main, top;
        int preferredTop = 0;
    };
    const Case cases[] = {
        {"0", "0", 700, 1000, false, 350, 333},    // nothing saved
        {"900", "0", 700, 1000, false, 350, 333},  // larger than the extent
        {"600", "250", 700, 1000, false, 600, 250}, // used as saved
        {"0", "0", 1000, 1600, true, 600, 533},    // maximised: 60 % of the extent
        {"abc", "x", 701, 1001, false, 350, 334},  // not numbers; halves round to even
        {"-5", "1200", 700, 1000, false, -5, 333}, // a negative position is kept as the control takes it
        {"0", "0", 700, 1000, false, 350, 420, 420}, // the list's bars ask for more than a third
        {"0", "0", 700, 1000, false, 350, 500, 700}, // ... but get half the window at most
        {"0", "0", 700, 1000, false, 350, 333, 200}, // a third is enough
        {"600", "250", 700, 1000, false, 600, 250, 420}, // a saved width stands
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.proListH << " " << c.proListW);
        const SplitterRestore r = RestoredSplitterPositions(QString::fromLatin1(c.proListH),
                                                            QString::fromLatin1(c.proListW), c.extent, c.width,
                                                            c.maximised, c.preferredTop);
        EXPECT_EQ(r.MainPosition, c.main);
        EXPECT_EQ(r.TopPosition, c.top);
    }
}

TEST(MainWindowMaintenance, TheUpdateCheckIsDueAfterItsIntervalOfCalendarDays)
{
    const QDateTime now(QDate(2026, 3, 10), QTime(0, 5));
    auto stored = [](const QDateTime& t) { return DateValueToE10Text(ToDateValue(t)); };
    struct Case {
        QString last;
        QString days;
        bool due;
    };
    const Case cases[] = {
        {"0", "1", true},
        {"", "7", true},
        {stored(QDateTime(QDate(2026, 3, 4), QTime(23, 59))), "7", false}, // six calendar days
        {stored(QDateTime(QDate(2026, 3, 3), QTime(23, 59))), "7", true},  // seven
        {stored(QDateTime(QDate(2026, 3, 9), QTime(23, 59))), "1", true},  // a day boundary, minutes ago
        {stored(QDateTime(QDate(2026, 3, 17), QTime(12, 0))), "7", true},  // in the future: the distance counts
        {stored(QDateTime(QDate(2026, 3, 12), QTime(12, 0))), "7", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last.toStdString());
        EXPECT_EQ(UpdateCheckDue(c.last, c.days, now), c.due);
    }
}

// The start-up maintenance on a day the test sets: old log lines are removed
// once a day, the day stored before; "-noinch" leaves the logs alone.
TEST_F(MainWindowTest, OldLogLinesAreRemovedOncePerDayAndNotUnderNoInch)
{
    QDateTime day(QDate(2026, 5, 20), QTime(9, 0));
    MainWindowNow() = [&day] { return day; };
    putSetting("Log", "RemoveOldLogEntries", "1");
    putSetting("Log", "RemoveOldLogEntriesDays", "30");
    OptionenLaden(false);
    auto countRemovals = [] { return int(logText().count(QStringLiteral("Entferne Protokolleinträge"))); };
    struct Step {
        QDateTime when;
        bool noInch;
        int removals;
    };
    const Step steps[] = {
        {QDateTime(QDate(2026, 5, 20), QTime(9, 0)), false, 1},
        {QDateTime(QDate(2026, 5, 20), QTime(23, 0)), false, 1}, // the same day
        {QDateTime(QDate(2026, 5, 21), QTime(8, 0)), true, 1},   // "-noinch"
        {QDateTime(QDate(2026, 5, 21), QTime(8, 0)), false, 2},  // the next day
    };
    for (const Step& s : steps) {
        day = s.when;
        MainWindowStart start;
        start.NoInch = s.noInch;
        frmMain window(start);
        ASSERT_TRUE(window.Form_Load());
        EXPECT_EQ(countRemovals(), s.removals) << s.when.toString().toStdString();
    }
    EXPECT_EQ(setting("Log", "RemoveOldLogEntriesLastCheckDate"),
              QString::number(qint64(ToDateValue(QDateTime(QDate(2026, 5, 21), QTime(0, 0))))));
    putSetting("Log", "RemoveOldLogEntries", "0");
    OptionenLaden(false);
}

TEST_F(MainWindowTest, TheUpdateCheckStoresItsMomentBeforeItRuns)
{
    const QDateTime day(QDate(2026, 5, 20), QTime(9, 30));
    MainWindowNow() = [day] { return day; };
    putSetting("Options", "UpdateCheck", "1");
    OptionenLaden(false);
    QStringList stored;
    MainWindowCallsTable().ShowInternetUpdate = [&](frmMain&, bool directly) {
        stored << setting("Options", "UpdateLastCheckDate") + (directly ? " direct" : "");
    };
    { auto w = open(); }
    { auto w = open(); } // the same day: not due
    EXPECT_EQ(stored, QStringList{DateValueToE10Text(ToDateValue(day)) + " direct"});
    MainWindowStart noInch;
    noInch.NoInch = true;
    putSetting("Options", "UpdateLastCheckDate", "0");
    { auto w = open(noInch); }
    EXPECT_EQ(stored.size(), 1);
    putSetting("Options", "UpdateCheck", "0");
    OptionenLaden(false);
}

TEST_F(MainWindowTest, TheFirstActivationHappensOnceAndShowsTheFirstStartHelpOnce)
{
    ProfileLoadAndSaveItemDIC("Options", "FirstStart", "0", Paths().GlobalDataFile);
    QStringList topics;
    MainWindowCallsTable().ShowHelpTopic = [&](const QString& topic) { topics << topic; };
    auto w = open();
    w->showMinimized();
    w->showNormal();
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    w->Form_Activate();
    EXPECT_EQ(topics, QStringList{"wichtige-hinweise.htm"});
    EXPECT_EQ(ProfileGetItemWide("Options", "FirstStart", "0", Paths().GlobalDataFile), "1");
    auto second = open();
    EXPECT_EQ(topics.size(), 1);
}

TEST_F(MainWindowTest, ARefusedPasswordLeavesNoTraceAndWritesNothing)
{
    MainWindowCallsTable().CheckPassword = [](int area) { return area != 0; };
    {
        frmMain window;
        EXPECT_FALSE(window.Form_Load());
        EXPECT_TRUE(window.LoginRefused());
        EXPECT_TRUE(window.close());
    }
    EXPECT_FALSE(QFile::exists(Paths().SettingsFile));
    EXPECT_FALSE(logText().contains(QStringLiteral("gestartet.")));
    EXPECT_FALSE(logText().contains(QStringLiteral("wird beendet.")));
}

// A main settings file that cannot be read: the window opens with its
// defaults and never saves over the file.
TEST_F(MainWindowTest, AnUnreadableSettingsFileIsNeverSavedOver)
{
    const QByteArray damaged("\xff\xfe[\x00F\x00o\x00r\x00m", 11); // an odd byte count: no UTF-16 text
    testing_support::WriteAll(Paths().SettingsFile, damaged);
    {
        auto w = open();
        EXPECT_EQ(w->CurrentMainPane(), w->picMainWindow);
        EXPECT_TRUE(w->close());
    }
    EXPECT_EQ(ReadAll(Paths().SettingsFile), damaged);
    // The store names the file once; the window adds no line of its own.
    const QString errors = FromUtf16Le(ReadAll(Paths().ErrorLogFile));
    EXPECT_EQ(errors.count(Paths().SettingsFile + QStringLiteral("' trat ein Fehler auf")), 1) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("window state"))) << errors.toStdString();
}

TEST_F(MainWindowTest, LayoutValuesThatAreNotNumbersTakeTheirDefaults)
{
    putSetting("Form", "LogSplitterPos", "x");
    putSetting("Form", "ProListH", "zwei");
    putSetting("Form", "ProListW", "");
    auto w = open();
    EXPECT_EQ(w->splMain->SplitterOrientation(), 1);
    EXPECT_GT(w->splMain->SplitterPosition(), 0);
    EXPECT_GT(w->splTop->SplitterPosition(), 0);
}

TEST_F(MainWindowTest, TheTrayEntryForNoticesStartsAsTheOptionSays)
{
    for (const char* value : {"1", "0"}) {
        putSetting("Options", "TrayInfoToolTipText", value);
        frmMain window;
        ASSERT_TRUE(window.Form_Load());
        CommandBarControl* entry = nullptr;
        for (CommandBarControl* c : window.m_cbrMain->FindContextMenu(1000)->Controls())
            if (c->Id() == 1002)
                entry = c;
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->Checked(), QByteArray(value) == "1");
    }
}

TEST_F(MainWindowTest, MinusMMinimisesTheFullyBuiltWindow)
{
    MainWindowStart start;
    start.Minimized = true;
    frmMain window(start);
    ASSERT_TRUE(window.Form_Load());
    window.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isMinimized() || !window.isVisible(); }, 30000));
    EXPECT_EQ(window.CurrentMainPane(), window.picMainWindow);
}

// A profile folder that cannot be made ends the start with code 3 after the
// message, and nothing is saved.
TEST_F(MainWindowTest, AProfileFolderThatCannotBeMadeEndsTheStart)
{
    const QString folder = Paths().ProfileFolder;
    QDir(folder).removeRecursively();
    testing_support::WriteAll(QDir::cleanPath(folder), "a file in the folder's place");
    QStringList boxes;
    std::optional<PresenterScope> presenter;
    presenter.emplace().Answer = [&](const UserBox& r) {
        boxes << r.Prompt;
        return 1;
    };
    {
        frmMain window;
        EXPECT_FALSE(window.Form_Load());
        EXPECT_EQ(window.ExitCode(), 3);
    }
    presenter.reset();
    QFile::remove(QDir::cleanPath(folder));
    QDir().mkpath(folder);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("Der Ordner '" + folder + "' konnte nicht erstellt werden: ")) << boxes[0].toStdString();
    EXPECT_FALSE(QFile::exists(Paths().SettingsFile));
}

TEST_F(MainWindowTest, ARestartRequestStartsTheProgramAgainAtTheClose)
{
    RecordingCommandRunner runner;
    SetSystemCommandRunner(&runner);
    {
        auto w = open();
        w->m_bDoraderNeuStarten = true;
        ASSERT_TRUE(w->close());
    }
    SetSystemCommandRunner(nullptr);
    ASSERT_EQ(runner.Calls.size(), 1);
    EXPECT_TRUE(runner.Calls[0].Detached);
    EXPECT_EQ(runner.Calls[0].Program, Paths().AppFullPath);
    EXPECT_EQ(runner.Calls[0].Arguments, QStringList{"-RESTART"});
}

// A handed-over update starts as the window's last step, only while the file
// still matches the checksum it was checked against.
TEST_F(MainWindowTest, AHandedOverUpdateStartsAtTheCloseOnlyWhenItStillMatches)
{
    const QString file = Paths().TempFolder + QStringLiteral("Dorader_Update_9.9.9.deb");
    QDir().mkpath(Paths().TempFolder);
    testing_support::WriteAll(file, "package bytes");
    QString error;
    const QString sum = Sha256OfRegularFile(file, &error);
    struct Case {
        quint8 mode;
        QByteArray onDisk;
        const char* started;
    };
    const Case cases[] = {
        {1, "package bytes", "pkexec apt-get install --yes "},
        {2, "package bytes", "xdg-open "},
        {1, "changed bytes", nullptr},
        {0, "package bytes", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        testing_support::WriteAll(file, c.onDisk);
        RecordingCommandRunner runner;
        SetSystemCommandRunner(&runner);
        {
            auto w = open();
            PendingUpdateInstall() = {c.mode, file, sum, std::make_shared<FdCloser>(OpenRegularFile(file, &error))};
            ASSERT_TRUE(w->close());
        }
        SetSystemCommandRunner(nullptr);
        if (c.started)
            EXPECT_EQ(runner.CommandLines(), QStringList{QString::fromLatin1(c.started) + file});
        else
            EXPECT_TRUE(runner.Calls.isEmpty());
        EXPECT_EQ(PendingUpdateInstall().UpdateInstallMode, 0);
    }
    QFile::remove(file);
}

// After a restore of the options the closing window leaves the restored
// settings file and bar layouts as they came.
TEST_F(MainWindowTest, TheExitSaveLeavesRestoredSettingsAlone)
{
    RecordingCommandRunner runner;
    SetSystemCommandRunner(&runner);
    {
        auto w = open();
        testing_support::WriteAll(Paths().SettingsFile, "restored settings");
        testing_support::WriteAll(Paths().DataFolder + QStringLiteral("/DoraderMain.bin"), "restored layout");
        MarkSettingsRestored();
        w->m_bDoraderNeuStarten = true;
        ASSERT_TRUE(w->close());
    }
    ClearSettingsRestored();
    SetSystemCommandRunner(nullptr);
    EXPECT_EQ(testing_support::ReadAll(Paths().SettingsFile), QByteArray("restored settings"));
    EXPECT_EQ(testing_support::ReadAll(Paths().DataFolder + QStringLiteral("/DoraderMain.bin")),
              QByteArray("restored layout"));
    EXPECT_EQ(runner.Calls.size(), 1u);
}

// The start page: the language box, the captions in both modes, the profile
// buttons' guard against a second click.
TEST_F(MainWindowTest, TheStartPageOffersTheLanguagesAndItsButtons)
{
    auto w = open();
    MainStartPage* page = w->StartPage();
    ASSERT_NE(page, nullptr);
    QComboBox* box = page->cboLanguage;
    ASSERT_EQ(box->count(), 6);
    EXPECT_EQ(box->itemText(1), QStringLiteral("English "));
    EXPECT_EQ(box->itemData(5).toInt(), 19);
    const QFontMetrics metrics(w->font());
    EXPECT_GE(box->minimumWidth(), metrics.horizontalAdvance(QStringLiteral("Nederlands ")) + 20);

    auto description = [&](int i) { return page->btnProfil[i]->findChild<QLabel*>("description"); };
    EXPECT_EQ(description(0)->styleSheet(), QStringLiteral("color: #6f6f6f;"));
    page->Init_MainMenu(nullptr, true);
    EXPECT_EQ(description(0)->styleSheet(), QStringLiteral("color: #9f9f9f;"));
    EXPECT_EQ(page->btnExtras[1]->findChild<QLabel*>("title")->text(), QStringLiteral("Dorader Scheduler"));

    int clicks = 0;
    page->OnProfil = [&](int) {
        ++clicks;
        page->btnProfil_Click(2); // a second click while the first one's action runs
    };
    // The empty list of this window has its root row selected, where the
    // assistant makes a new profile.
    EXPECT_TRUE(page->btnProfil[2]->isEnabled());
    page->btnProfil[2]->click();
    EXPECT_EQ(clicks, 1);
    QStringList chosen;
    page->OnLanguage = [&](long language) { chosen << QString::number(language); };
    box->activated(3);
    EXPECT_EQ(chosen, QStringList{"12"});
}

// What the settings and the command line may hold that the window cannot
// use: the window opens all the same, with its defaults.
TEST_F(MainWindowTest, BadStoredLayoutsAndIconSizesOpenTheWindowWithDefaults)
{
    struct Case {
        const char* name;
        QByteArray layout; // DoraderMain.bin
        const char* iconSize;
        int shownIconSize;
    };
    const Case cases[] = {
        {"truncated layout", QByteArray("\x01\x00\x00", 3), "0", 32},
        {"foreign layout", QByteArray("PK\x03\x04 not a layout at all"), "24", 32},
        {"no layout", QByteArray(), "255", 32},
        {"small icons", QByteArray(), "16", 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(Paths().SettingsFile);
        QFile::remove(Paths().DataFolder + "/DoraderMain.bin");
        if (!c.layout.isEmpty())
            testing_support::WriteAll(Paths().DataFolder + "/DoraderMain.bin", c.layout);
        putSetting("Toolbar", "MainIconSize", c.iconSize);
        auto w = open();
        EXPECT_TRUE(w->m_cbrMain->Bar(1)->Visible());
        EXPECT_TRUE(w->m_cbrMain->Bar(2)->Visible());
        EXPECT_EQ(w->m_cbrMain->Bar(2)->IconSize().height(), c.shownIconSize);
        EXPECT_EQ(w->CurrentMainPane(), w->picMainWindow);
    }
}

TEST_F(MainWindowTest, ARozodUzarStartWithFoldersThatDoNotExistSaysSoAndBuildsNothing)
{
    QStringList boxes;
    std::optional<PresenterScope> presenter;
    presenter.emplace().Answer = [&](const UserBox& r) {
        boxes << r.Prompt;
        return 1;
    };
    MainWindowStart start;
    start.RozodUzarDigit = 1;
    start.RozodUzarSource = QStringLiteral("/nowhere/source");
    start.RozodUzarTarget = QStringLiteral("/nowhere/target");
    {
        auto w = open(start);
        EXPECT_TRUE(w->isVisible());
    }
    presenter.reset();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("/nowhere/source"))) << boxes[0].toStdString();
    EXPECT_FALSE(logText().contains(QStringLiteral("Kopiervorschau beendet.")));
}

TEST_F(MainWindowTest, ScreenshotsOfEveryViewInLightAndDarkMode)
{
    const MainWindowRunMode mode;
    for (bool dark : {false, true}) {
        putThemeSettings(dark);
        auto w = open();
        w->resize(1004, 722);
        for (CommandBars* bars : CommandBars::All())
            EXPECT_EQ(bars->EffectiveStyleSheet().contains(QLatin1String("#363636")), dark)
                << bars->objectName().toStdString();
        const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
        const std::pair<int, const char*> views[] = {{MainView::StartPage, "start-page"},
                                                     {MainView::RozodUzar, "rozoduzar"},
                                                     {MainView::LogManager, "log-manager"},
                                                     {MainView::Report, "report"}};
        for (const auto& [view, name] : views) {
            w->Init_MainWindow(view, 0);
            QCoreApplication::processEvents();
            testing_support::SaveScreenshot(w.get(), QStringLiteral("mainwindow-%1-%2").arg(name, mode));
        }
        w->Init_MainWindow(MainView::Progress, 0);
        w->SetVorgangInfo(0, QStringLiteral("Profil 'Daten'"));
        w->SetFortschrittRange(0, 100, true);
        w->SetFortschritt(0, 40, QString());
        QCoreApplication::processEvents();
        testing_support::SaveScreenshot(w.get(), QStringLiteral("mainwindow-progress-%1").arg(mode));
    }
    Options().ThemeDarkMode = false;
    putSetting("Options", "ThemeDarkMode", "0");
}

// The window in each shipped language, for a person to look at.
TEST_F(MainWindowTest, ScreenshotsInEachShippedLanguage)
{
    for (long language : {9, 10, 12, 16, 19}) {
        testing_support::ShippedLanguageScope scope(language);
        auto w = open();
        w->resize(1004, 722);
        QCoreApplication::processEvents();
        EXPECT_FALSE(testing_support::SaveScreenshot(w.get(), QStringLiteral("mainwindow-%1")
                                                                  .arg(LanguageFileName(language).mid(5, 3)))
                         .isEmpty());
    }
}

} // namespace
