// The main command set over a stand-in main window: the menu bar, context
// menus and main toolbar as built from the tables, the guards of the
// dispatcher, and the commands carried out here (folders, desktop tools,
// the scheduler starts, web pages, language change, dark mode, icon size and
// captions, the tray notice option, the entry points of windows that are
// not available yet).
#include "GlobalStateScope.h"
#include "PresenterScope.h"
#include "Screenshot.h"
#include "TestSupport.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "mainwindow/MainCommandTables.h"
#include "mainwindow/MainCommands.h"
#include "platform/CommandRunner.h"
#include "preview/PreviewState.h"
#include "settings/Ini.h"
#include "settings/Language.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "system/DesktopTools.h"
#include "system/Internet.h"
#include "ui/CommandBars.h"
#include "ui/DarkMode.h"
#include "ui/MsgBoxW.h"
#include "ui/Themes.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <gtest/gtest.h>

#include <memory>

namespace {

using testing_support::DataFolder;

// Shared by countError and the fixture. It lives at namespace scope because countError is a plain
// function with no object to count in; SetUp sets it back to 0, so a test sees no errors left by
// an earlier one.
int g_errors = 0;
void countError(const QString&, const AppError&) { ++g_errors; }

// Records what the commands ask of their window instead of doing it. MainCommands holds a pointer
// to the fixture's host_, so a test resets the host by assigning a fresh FakeHost to it, which
// keeps the address valid.
class FakeHost : public MainCommandHost {
public:
    bool RunInProgress() const override { return busy; }
    bool RestartRequested() const override { return restart; }
    void SetRestartRequested(bool r) override { restart = r; }
    // The flag stays set until the host is replaced, as with a window that is really closing. The
    // count is kept beside it because the flag alone would not show a second unload.
    void UnloadMainWindow() override
    {
        ++unloads;
        unloading = true;
    }
    bool Unloading() const override { return unloading; }
    void ShowStatusText(const QString& text) override { status << text; }

    bool busy = false;
    bool restart = false;
    bool unloading = false;
    int unloads = 0;
    QStringList status;
};

QString settingsFile() { return Paths().SettingsFile; }

// Puts the byte order mark in front and writes UTF-16, the form the settings reader accepts.
// Callers pass bare section text with its own line ends. What build() reads from the file must be
// written before build() is called.
void writeSettings(const QString& text)
{
    testing_support::WriteAll(settingsFile(), testing_support::Utf16Le(QStringLiteral("\uFEFF") + text));
}

QString stored(const QString& section, const QString& key)
{
    return ProfileGetItemWide(section, key, QStringLiteral("<none>"), settingsFile());
}

// Runs the command set with its outside effects caught: programs go to runner_, web pages to
// opened_, message boxes to questions_. Nothing is built in SetUp, so a test can set language,
// options and settings first and then call build().
class MainCommandsTest : public ::testing::Test {
protected:
    std::optional<PresenterScope> presenter;
    void SetUp() override
    {
        g_errors = 0;
        // A test starts without a settings file, so values it does not write itself take their
        // defaults.
        QFile::remove(settingsFile());
        SetSystemCommandRunner(&runner_);
        savedOpener_ = DesktopUrlOpener();
        // The replaced opener captures this fixture, so TearDown has to put the saved one back
        // before the fixture is gone. It returns true, so to the command the page counts as
        // opened.
        DesktopUrlOpener() = [this](const QUrl& url) {
            opened_ << url.toString();
            return true;
        };
        // answer_ is read when the box comes up, not when the lambda is installed. A test can
        // therefore change its answer between two choices without installing anything again.
        presenter.emplace().Answer = [this](const UserBox& r) {
            questions_ << r.Prompt;
            return answer_;
        };
    }
    void TearDown() override
    {
        // The commands go before the window and the host they were given pointers to. The doubles
        // are taken out last, while runner_ and the captured members still exist.
        commands_.reset();
        window_.reset();
        presenter.reset();
        DesktopUrlOpener() = savedOpener_;
        SetSystemCommandRunner(nullptr);
    }

    // Builds a fresh window with its bars and may be called repeatedly in one test. Marks,
    // captions and icon sizes that are set while building follow the language, options and
    // settings in force at this moment, so change those first. Pointers to controls from an
    // earlier build are dangling afterwards.
    void build()
    {
        commands_.reset();
        window_.reset();
        window_ = std::make_unique<QMainWindow>();
        window_->setObjectName(QStringLiteral("frmMain"));
        window_->setCentralWidget(new QTextEdit(window_.get()));
        commands_ = std::make_unique<MainCommands>(window_.get(), &host_, nullptr);
        // The command bars have to exist before the menu and the toolbar can be filled.
        commands_->Init_Commandbar({});
        commands_->Init_MenuMain();
        commands_->Init_ToolbarMain();
    }

    CommandBars* bars() const { return commands_->cbrMain(); }
    // Where an id occurs more than once, this gives the first control, and for ids shared with the
    // toolbar the tests count on that being the menu entry. A toolbar button is therefore fetched
    // by its position, as in bars()->Bar(2)->Controls()[3].
    CommandBarControl* control(int id) const { return bars()->FindControl(id, true); }
    // Chooses the first control of the id, as a click on it would.
    void choose(int id) { commands_->cbrMain_Execute(id, control(id)); }

    // Leaves out calls that were not started detached, so a count of 1 means one program launched
    // for the user, whatever else was run on the way.
    QStringList detached() const
    {
        QStringList lines;
        for (const auto& call : runner_.Calls)
            if (call.Detached)
                lines << call.CommandLine();
        return lines;
    }

    // Declared ahead of the window, the commands and the doubles, so it is constructed before them
    // and destroyed after them.
    testing_support::GlobalStateScope state_{countError};
    std::unique_ptr<QMainWindow> window_;
    std::unique_ptr<MainCommands> commands_;
    FakeHost host_;
    RecordingCommandRunner runner_;
    std::function<bool(const QUrl&)> savedOpener_;
    QStringList opened_;
    QStringList questions_;
    // With Cancel as the default, a test that does not set an answer declines whatever it is
    // asked.
    int answer_ = MsgBoxResult::Cancel;
};

QStringList captions(CommandBar* bar)
{
    QStringList out;
    for (CommandBarControl* c : bar->Controls())
        out << c->Caption();
    return out;
}

// Comparing the whole list checks membership, order and duplicates in one go. Entries that only
// open a pop-up mostly show up as 0.
QList<int> ids(CommandBar* bar)
{
    QList<int> out;
    for (CommandBarControl* c : bar->Controls())
        out << c->Id();
    return out;
}

// The German scope is opened before build() because the captions are fixed while the bars are
// built, and the expected texts are German.
TEST_F(MainCommandsTest, MenuBarHoldsThePopUpsAndTheirEntriesInOrder)
{
    testing_support::LanguageScope german(7);
    build();
    CommandBar* menu = bars()->ActiveMenuBar();
    EXPECT_EQ(menu->BarId(), 110);
    EXPECT_EQ(menu->Title(), QStringLiteral("Menubar"));
    EXPECT_EQ(captions(menu), (QStringList{"Datei", "Profil", "Ansicht", "Tools", "Extras", "Sprache", "Internet", "?"}));
    // "Sprache" is the one pop-up with an id of its own, which is why other tests can fetch it
    // with control(2).
    EXPECT_EQ(ids(menu), (QList<int>{0, 0, 0, 0, 0, 2, 0, 0}));
    // The first number is the position in the menu bar, the list holds the entry ids in order. 141
    // and 158 stand in two menus each, so control() returns only the first of the two. The 0
    // inside menu 4 is the submenu of folders examined below.
    const struct {
        int popup;
        QList<int> ids;
    } menus[] = {
        {0, {143, 144, 105}},
        {1, {100, 120, 121, 177, 141}},
        {2, {110, 111, 112, 158, 113, 114, 316}},
        {3, {102, 101, 154, 277, 145, 158, 290, 141, 276, 40, 39, 38, 36, 37}},
        {4, {140, 146, 0, 142}},
        {5, {103, 104, 127, 126, 128, 129}},
        {6, {153, 151}},
        {7, {150, 314, 313, 157}},
    };
    for (const auto& m : menus)
        EXPECT_EQ(ids(menu->Controls()[m.popup]->CommandBarPopup()), m.ids) << m.popup;

    // The folders of the application data, each named with its fixed word.
    CommandBar* folders = menu->Controls()[4]->CommandBarPopup()->Controls()[2]->CommandBarPopup();
    EXPECT_EQ(ids(folders), (QList<int>{13, 10, 16, 11, 14, 15, 12}));
    EXPECT_EQ(folders->Controls()[0]->Caption(), QStringLiteral("Ordner 'Archive' öffnen"));
    EXPECT_EQ(folders->Controls()[6]->Caption(), QStringLiteral("Ordner 'Task' öffnen"));

    // Initial states, icons and groups of a few telling entries.
    const struct {
        // Entries are looked up by id alone. 1001 and 1002 exist only in context menu 1000, so
        // finding them also shows that the lookup reaches into context menus.
        int id;
        const char* caption;
        int icon;
        bool group;
        bool enabled;
        bool checked;
    } entries[] = {
        {143, "Scheduler", 55, true, true, false},
        {100, "Neues Profil erstellen", 38, true, false, false},
        {113, "Profil-Liste", 32, true, true, true},
        {316, "Dunkelmodus", 9999, true, true, false},
        {112, "RozodUzar", 50, false, true, false},
        {141, "Profil-Verknüpfung erstellen", 44, true, true, false},
        {1002, "Benachrichtigungen anzeigen", 9999, true, true, false},
        {1001, "Fenster wiederherstellen", 117, true, true, false},
    };
    for (const auto& e : entries) {
        CommandBarControl* c = control(e.id);
        ASSERT_TRUE(c) << e.id;
        EXPECT_EQ(c->Caption(), QString::fromUtf8(e.caption)) << e.id;
        EXPECT_EQ(c->IconId(), e.icon) << e.id;
        EXPECT_EQ(c->BeginGroup(), e.group) << e.id;
        EXPECT_EQ(c->Enabled(), e.enabled) << e.id;
        EXPECT_EQ(c->Checked(), e.checked) << e.id;
        EXPECT_EQ(c->Category(), QStringLiteral("Controls")) << e.id;
    }

    // The three context menus.
    EXPECT_EQ(ids(bars()->FindContextMenu(1000)), (QList<int>{1001, 1002, 1003}));
    EXPECT_EQ(ids(bars()->FindContextMenu(1100)), (QList<int>{1101, 1102}));
    EXPECT_EQ(ids(bars()->FindContextMenu(1120)), (QList<int>{1121, 1122}));
    EXPECT_EQ(bars()->FindContextMenu(1100)->Title(), QStringLiteral("Export"));
    EXPECT_EQ(g_errors, 0);
}

// Each case sets language and option first and then builds anew, since the marks are set during
// building. Language 42 has no entry in the menu; its checkedId 0 equals no entry's id, so the
// loop then expects every entry unchecked.
TEST_F(MainCommandsTest, LanguageEntriesAndDarkModeStartCheckedByTheSettingsInForce)
{
    const struct {
        long language;
        bool dark;
        int checkedId; // 0: none
    } cases[] = {{7, false, 103}, {9, true, 104}, {19, false, 129}, {42, true, 0}};
    for (const auto& c : cases) {
        testing_support::LanguageScope language(c.language);
        Options().ThemeDarkMode = c.dark;
        build();
        CommandBar* languages = control(2)->CommandBarPopup();
        for (CommandBarControl* entry : languages->Controls())
            EXPECT_EQ(entry->Checked(), entry->Id() == c.checkedId) << c.language << " " << entry->Id();
        EXPECT_EQ(control(316)->Checked(), c.dark);
        EXPECT_EQ(control(104)->DescriptionText(), QString()) << "English carries no description";
        EXPECT_EQ(control(103)->DescriptionText(), QStringLiteral("German"));
    }
}

TEST_F(MainCommandsTest, MainToolbarFollowsIconSizeCaptionsAndProfileListSettings)
{
    testing_support::LanguageScope german(7);
    // Only 32 gives large icons; 24, 0 and 255 all end at 16. Captions are off just for a stored
    // 0: a missing key, "x" and 2 leave them on. The list button is checked when ShowPL reads as
    // 0, which "abc" does too, while a missing key counts like 1 and leaves it unchecked.
    const struct {
        int iconSize;
        const char* settings;
        int expectedIcons;
        bool captions;
        bool listChecked;
    } cases[] = {
        {32, "", 32, true, false},
        {16, "[Toolbar]\r\nMainShowCaption=0\r\n[Options]\r\nShowPL=1\r\n", 16, false, false},
        {24, "[Options]\r\nShowPL=0\r\n", 16, true, true},
        {0, "[Toolbar]\r\nMainShowCaption=x\r\n[Options]\r\nShowPL=abc\r\n", 16, true, true},
        {255, "[Toolbar]\r\nMainShowCaption=2\r\n", 16, true, false},
    };
    for (const auto& c : cases) {
        // Written even when the case has no settings, so the text of the previous case cannot
        // carry over.
        writeSettings(QString::fromLatin1(c.settings));
        Options().MainIconSize = quint8(c.iconSize);
        build();
        CommandBar* bar = bars()->Bar(2);
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->BarId(), 100);
        EXPECT_EQ(bar->IconSize(), QSize(c.expectedIcons, c.expectedIcons)) << c.iconSize;
        EXPECT_EQ(bar->ShowTextBelowIcons(), c.captions) << c.settings;
        // Shows that control(113) is the menu's entry. The toolbar's own button for 113 is
        // therefore checked by its position, 2, in the next line.
        EXPECT_EQ(control(113)->Parent(), bars()->ActiveMenuBar()->Controls()[2]->CommandBarPopup());
        EXPECT_EQ(bar->Controls()[2]->Checked(), c.listChecked) << c.settings;
    }
    // Looks at the toolbar left by the last case; the order of the buttons does not depend on the
    // settings tried above. The 0 at position 8 is the split button for the window positions.
    EXPECT_EQ(ids(bars()->Bar(2)), (QList<int>{121, 120, 113, 110, 111, 112, 158, 140, 0, 143, 144, 313, 105}));
    CommandBarControl* window = bars()->Bar(2)->Controls()[8];
    EXPECT_EQ(window->Type(), xtpControlSplitButtonPopup);
    EXPECT_EQ(window->Caption(), QStringLiteral("Fenster"));
    EXPECT_EQ(window->TooltipText(), QStringLiteral("Fensterposition festlegen"));
    EXPECT_EQ(ids(window->CommandBarPopup()), (QList<int>{600, 601, 602, 603, 604, 605, 606, 607}));
    for (CommandBarControl* dock : window->CommandBarPopup()->Controls()) {
        EXPECT_EQ(dock->DescriptionText(), QString());
        // The icons run in step with the ids: 600 has icon 220 and 607 has icon 227.
        EXPECT_EQ(dock->IconId(), 220 + dock->Id() - 600);
    }
    // A button with a tooltip of its own carries it as description; the
    // others carry their caption.
    EXPECT_EQ(bars()->Bar(2)->Controls()[0]->DescriptionText(),
              QStringLiteral("Kopiervorschau von allen aktivierten Profilen erstellen"));
    EXPECT_EQ(bars()->Bar(2)->Controls()[2]->DescriptionText(), QStringLiteral("Profil-Liste"));
}

// A command runs only if no run is in progress, the control that fired is enabled, and the first
// control of its id is enabled. The test breaks one condition at a time and ends with all of them
// met.
TEST_F(MainCommandsTest, TheGuardsKeepCommandsOut)
{
    build();
    int ran = 0;
    commands_->SetHandler(110, [&] { ++ran; });

    host_.busy = true;
    choose(110);
    choose(105);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(host_.unloads, 0) << "closing is a command too";
    host_.busy = false;

    // The control that fired is disabled.
    CommandBarControl* toolbarHome = bars()->Bar(2)->Controls()[3];
    // Only the toolbar button is greyed here, the menu entry for 110 is still enabled. The command
    // must stay out all the same.
    toolbarHome->SetEnabled(false);
    commands_->cbrMain_Execute(110, toolbarHome);
    EXPECT_EQ(ran, 0);
    // A second control (or a key binding) obeys the first control of the id.
    toolbarHome->SetEnabled(true);
    // Now the other way round: the button is enabled and the menu entry is greyed. The null
    // control stands for a key binding, which has no control of its own and so depends on the
    // first one.
    control(110)->SetEnabled(false);
    commands_->cbrMain_Execute(110, toolbarHome);
    commands_->cbrMain_Execute(110, nullptr);
    EXPECT_EQ(ran, 0);
    control(110)->SetEnabled(true);
    commands_->cbrMain_Execute(110, toolbarHome);
    EXPECT_EQ(ran, 1);

    // 100 stays disabled, also after the lock enabled everything again.
    int created = 0;
    commands_->SetHandler(100, [&] { ++created; });
    // Does what an unlock does to the controls, which also enables 100. ReapplyFixedStates has to
    // come after it, or 100 would stay usable.
    for (CommandBarControl* c : bars()->Registry())
        c->SetEnabled(true);
    commands_->ReapplyFixedStates();
    choose(100);
    EXPECT_EQ(created, 0);
    EXPECT_FALSE(control(100)->Enabled());
}

TEST_F(MainCommandsTest, FolderCommandsOpenExistingFoldersOnly)
{
    build();
    const struct {
        int id;
        QString folder;
    } folders[] = {{10, Paths().LogFolder},         {11, Paths().ProfileFolder}, {12, Paths().TaskFolder},
                   {13, Paths().ArchiveFolder},     {14, Paths().ScreenshotFolder},
                   {15, Paths().ScriptsFolder},     {16, Paths().LanguageFolder}};
    for (const auto& f : folders) {
        // Removing the folder first gives the missing case even if an earlier run left it behind.
        // The recorded calls are cleared for each folder, so the count of 1 below belongs to this
        // folder alone.
        QDir(f.folder).removeRecursively();
        runner_.Calls.clear();
        choose(f.id);
        EXPECT_TRUE(detached().isEmpty()) << f.id << " missing folder: no program, no message";
        ASSERT_TRUE(QDir().mkpath(f.folder));
        choose(f.id);
        ASSERT_EQ(detached().size(), 1) << f.id;
        EXPECT_EQ(runner_.Calls.back().Program, QStringLiteral("xdg-open"));
        EXPECT_EQ(runner_.Calls.back().Arguments, QStringList{f.folder});
    }
    // Neither the missing folders nor the opened ones may write to the status bar.
    EXPECT_TRUE(host_.status.isEmpty());
}

TEST_F(MainCommandsTest, IconSizeAndCaptionsOfTheMainToolbar)
{
    build();
    // The command is a switch between two sizes: 32 goes to 16, and any other value tried, such as
    // 24 or 0, goes to 32. Option and toolbar must agree afterwards.
    const struct {
        int before;
        int after;
    } sizes[] = {{16, 32}, {32, 16}, {24, 32}, {0, 32}};
    for (const auto& s : sizes) {
        Options().MainIconSize = quint8(s.before);
        choose(kCmdLargeIcons);
        EXPECT_EQ(Options().MainIconSize, s.after) << s.before;
        EXPECT_EQ(bars()->Bar(2)->IconSize(), QSize(s.after, s.after));
    }
    // Compared with the state before the choice, so the check holds whichever way the captions
    // started.
    const bool before = bars()->Bar(2)->ShowTextBelowIcons();
    choose(kCmdShowCaptions);
    EXPECT_NE(bars()->Bar(2)->ShowTextBelowIcons(), before);

    // The context menu of a toolbar offers both, checked by the state.
    CommandBar* popup = bars()->AddContextMenu(4711, QStringLiteral("Popup"));
    commands_->cbrMain_ToolBarContextMenu(nullptr, popup);
    EXPECT_EQ(popup->Count(), 0) << "no toolbar given: nothing of ours";
    // The menu's mark is taken from the option at the time the menu is filled, so setting the
    // option is enough here and no rebuild is needed.
    Options().MainIconSize = 32;
    commands_->cbrMain_ToolBarContextMenu(bars()->Bar(2), popup);
    ASSERT_EQ(ids(popup), (QList<int>{kCmdLargeIcons, kCmdShowCaptions}));
    EXPECT_TRUE(popup->Controls()[0]->Checked());
    EXPECT_EQ(popup->Controls()[1]->Checked(), bars()->Bar(2)->ShowTextBelowIcons());
    Options().MainIconSize = 16;
    commands_->cbrMain_ToolBarContextMenu(bars()->Bar(1), popup);
    EXPECT_EQ(popup->Count(), 2) << "the entries are replaced, not added again";
    EXPECT_FALSE(popup->Controls()[0]->Checked());
}

// The change is stored before the restart question is asked, so Cancel refuses only the restart
// and the stored values stay. The option and the toolbar theme are written as a pair: 1 with 25
// for dark, 0 with 16 for light.
TEST_F(MainCommandsTest, DarkModeStoresFirstAndSwitchesBackOnASecondChoice)
{
    Options().ThemeDarkMode = false;
    build();
    answer_ = MsgBoxResult::Cancel;
    choose(316);
    EXPECT_EQ(stored("Options", "ThemeDarkMode"), QStringLiteral("1"));
    EXPECT_EQ(stored("Options", "ToolbarTheme"), QStringLiteral("25"));
    EXPECT_TRUE(control(316)->Checked());
    EXPECT_EQ(questions_.size(), 1);
    EXPECT_FALSE(host_.restart);
    EXPECT_EQ(host_.unloads, 0);

    // The running look is still light; a second choice switches back.
    choose(316);
    EXPECT_EQ(stored("Options", "ThemeDarkMode"), QStringLiteral("0"));
    EXPECT_EQ(stored("Options", "ToolbarTheme"), QStringLiteral("16"));
    EXPECT_FALSE(control(316)->Checked());
    // The running option keeps its old value through both choices; the new look takes effect with
    // a restart.
    EXPECT_FALSE(Options().ThemeDarkMode);

    answer_ = MsgBoxResult::Ok;
    // The mark is off again after the second choice, so this third one stores 1 once more. This
    // time the answer is Ok, and the restart follows.
    choose(316);
    EXPECT_EQ(stored("Options", "ThemeDarkMode"), QStringLiteral("1"));
    EXPECT_TRUE(host_.restart);
    EXPECT_EQ(host_.unloads, 1) << "unloaded once, not again after the command";
}

TEST_F(MainCommandsTest, DarkModeOverAnUnreadableSettingsFileStoresNothingAndKeepsTheMark)
{
    // A settings file that is no UTF-16 text is refused whole.
    testing_support::WriteAll(settingsFile(), QByteArray("\xFF\xFE\x00", 3));
    const QByteArray before = testing_support::ReadAll(settingsFile());
    build();
    choose(316);
    // The raw bytes are compared, so even a harmless rewrite of the refused file would fail the
    // test.
    EXPECT_EQ(testing_support::ReadAll(settingsFile()), before);
    EXPECT_FALSE(control(316)->Checked());
    EXPECT_TRUE(questions_.isEmpty()) << "no restart question for a change that was not stored";
}

TEST_F(MainCommandsTest, LanguageChangeStoresAndRestartsOnlyForAnotherAcceptedLanguage)
{
    testing_support::LanguageScope german(7);
    // With 7 in force, choosing 7 again changes nothing. 9, 4 and 28 are accepted and restart; 1
    // and 13 are refused even when passed directly, without a menu entry. In the cases without a
    // restart, nothing may be stored either.
    const struct {
        int id;          // 0: ChangeLanguage with the number directly
        long number;
        bool restarts;
    } cases[] = {
        {103, 7, false}, {104, 9, true}, {118, 4, true}, {242, 28, true}, {0, 1, false}, {0, 13, false},
    };
    for (const auto& c : cases) {
        QFile::remove(settingsFile());
        // The old host still reports that it is unloading, so each case needs a new one.
        host_ = FakeHost();
        build();
        if (c.id)
            choose(c.id);
        else
            commands_->ChangeLanguage(c.number);
        EXPECT_EQ(host_.restart, c.restarts) << c.id << " " << c.number;
        EXPECT_EQ(host_.unloads, c.restarts ? 1 : 0) << c.id;
        EXPECT_EQ(stored("General", "Lang"), c.restarts ? QString::number(c.number) : QStringLiteral("<none>"));
        if (c.restarts)
            EXPECT_EQ(stored("General", "UseLangTxt"), QStringLiteral("0"));
    }
    // The start page's language box takes the same way.
    QFile::remove(settingsFile());
    host_ = FakeHost();
    build();
    // The first number is the control on the start page, the second the language chosen in it.
    // Below, control 8 with 16 must leave the stored 12 alone.
    commands_->cbrMainWindow_Execute(7, 12);
    EXPECT_EQ(stored("General", "Lang"), QStringLiteral("12"));
    EXPECT_EQ(host_.unloads, 1);
    commands_->cbrMainWindow_Execute(8, 16);
    EXPECT_EQ(stored("General", "Lang"), QStringLiteral("12")) << "only the language box (7) changes it";
}

TEST_F(MainCommandsTest, ProgramStartsAndWebPagesGoThroughTheDoubles)
{
    build();
    choose(143);
    choose(144);
    // Counts every recorded call, not just the detached ones, so the two starts may not run
    // anything besides.
    ASSERT_EQ(runner_.Calls.size(), 2);
    EXPECT_EQ(runner_.Calls[0].Program, Paths().AppFullPath);
    EXPECT_EQ(runner_.Calls[0].Arguments, QStringList{"-S"});
    EXPECT_EQ(runner_.Calls[0].WorkingFolder, Paths().AppFolder);
    EXPECT_EQ(runner_.Calls[1].Arguments, QStringList{"-ST"});

    {
        // The bars are not rebuilt between the two blocks, so the differing addresses show that
        // language and website setting are looked up when the command runs.
        testing_support::LanguageScope german(7);
        choose(153);
        choose(151);
    }
    {
        testing_support::LanguageScope english(9);
        writeSettings(QStringLiteral("[Internet]\r\nWebsite=https://example.org/dorader/\r\n"));
        choose(153);
        choose(151);
    }
    EXPECT_EQ(opened_, (QStringList{"https://www.dorader.example/de/", "https://www.dorader.example/forum",
                                    "https://example.org/dorader/", "https://example.org/dorader/supportforum"}));
}

TEST_F(MainCommandsTest, EveryIconOfTheBarsIsInTheStoreAndNoIconShowsNone)
{
    build();
    for (CommandBarControl* c : bars()->Registry()) {
        if (c->IconId() == kNoIcon || c->IconId() == -1)
            continue;
        EXPECT_TRUE(commands_->imMa()->Contains(c->IconId())) << c->Id() << " icon " << c->IconId();
        // Controls lying directly in the menu bar are left out: they show their caption and no
        // picture even when they have an icon id, as control(2) with 100 does below.
        if (c->Parent()->BarKind() != CommandBar::Kind::MenuBar)
            EXPECT_FALSE(c->icon().isNull()) << c->Id();
    }
    EXPECT_FALSE(commands_->imMa()->Contains(kNoIcon));
    EXPECT_TRUE(control(316)->icon().isNull());
    EXPECT_TRUE(control(2)->icon().isNull()) << "the menu bar shows the caption of \"Sprache\"";
    EXPECT_EQ(control(2)->IconId(), 100);
}

TEST_F(MainCommandsTest, ProcessingThePreviewAsksUnlessTheOptionSaysNot)
{
    build();
    // Without a preview nothing is asked or processed. With the option set, processing starts
    // without a question, and the No waiting in that case is never used. Otherwise the answer
    // decides.
    const struct {
        bool preview;
        bool noConfirm;
        int answer;
        int questions;
        int processed;
    } cases[] = {
        {false, false, MsgBoxResult::Yes, 0, 0},
        {true, true, MsgBoxResult::No, 0, 1},
        {true, false, MsgBoxResult::No, 1, 0},
        {true, false, MsgBoxResult::Yes, 1, 1},
    };
    const bool savedPreview = ReportHoldsPreview();
    for (const auto& c : cases) {
        int processed = 0;
        // The counter belongs to one pass of the loop, so the callback is set again in each pass
        // to refer to the current one.
        commands_->SetProcessing([&] { ++processed; });
        questions_.clear();
        ReportHoldsPreview() = c.preview;
        Options().StartCopyNoConfirm = c.noConfirm;
        answer_ = c.answer;
        commands_->cbrMain_Execute(122, nullptr); // only a key binding reaches it here
        EXPECT_EQ(questions_.size(), c.questions) << c.preview << c.noConfirm << c.answer;
        EXPECT_EQ(processed, c.processed) << c.preview << c.noConfirm << c.answer;
        if (c.questions)
            EXPECT_EQ(questions_[0], QStringLiteral("Soll der Report abgearbeitet werden?"));
    }
    ReportHoldsPreview() = savedPreview;
}

TEST_F(MainCommandsTest, HelpCommandsShowTheirTopics)
{
    build();
    QStringList topics;
    // The viewer is replaced so that no help window opens; the test sees just the topic names, in
    // the order of the choices.
    commands_->SetHelpViewer([&](const QString& topic) { topics << topic; });
    for (int id : {150, 314, 313})
        choose(id);
    EXPECT_EQ(topics, (QStringList{"index.htm", "anleitungen_index.htm", "wichtige-hinweise.htm"}));
}

TEST_F(MainCommandsTest, TrayNoticeEntryFlipsItsMarkAndStoresIt)
{
    build();
    // The settings file was removed in SetUp, so the mark starts off. The two choices below depend
    // on that: the first stores 1, the second 0.
    ASSERT_FALSE(control(1002)->Checked());
    choose(1002);
    EXPECT_TRUE(control(1002)->Checked());
    EXPECT_EQ(stored("Options", "TrayInfoToolTipText"), QStringLiteral("1"));
    choose(1002);
    EXPECT_FALSE(control(1002)->Checked());
    EXPECT_EQ(stored("Options", "TrayInfoToolTipText"), QStringLiteral("0"));
    choose(1003);
    EXPECT_EQ(host_.unloads, 1);
}

TEST_F(MainCommandsTest, EveryWindowNotAvailableYetReachesItsEntryPoint)
{
    build();
    // Walks the command set's own list, so an id added there is tested without a change here. The
    // status list is cleared for each id, so exactly one message must come from each.
    for (const auto& [id, name] : MainCommands::UnavailableWindows()) {
        host_.status.clear();
        // This entry is reached through the start page's button 2 instead of a command id.
        if (id == kEntryProfileAssistant)
            commands_->btnProfil_Click(2);
        else
            commands_->cbrMain_Execute(id, control(id));
        ASSERT_EQ(host_.status.size(), 1) << id;
        EXPECT_TRUE(host_.status[0].contains(QStringLiteral("noch nicht verfügbar"))) << id;
        // Some ids may have no control in the bars. The caption is compared only where one exists.
        if (CommandBarControl* c = control(id))
            EXPECT_TRUE(host_.status[0].startsWith(c->Caption())) << id;
        EXPECT_FALSE(host_.restart);
    }
    EXPECT_TRUE(runner_.Calls.isEmpty());
    EXPECT_TRUE(opened_.isEmpty());

    // The start page's buttons reach the same entry points.
    host_.status.clear();
    commands_->btnExtras_Click(0); // options
    EXPECT_EQ(host_.status.size(), 1);

    // A registered window replaces its entry point; the chain manager's
    // button reaches the window the main window registers.
    int opened = 0;
    commands_->SetHandler(140, [&] { ++opened; });
    // The two handlers add different amounts, so the sum of 11 shows that both ran once: 1 for the
    // menu entry 140 and 10 for button 3, which leads to 177.
    commands_->SetHandler(177, [&] { opened += 10; });
    host_.status.clear();
    choose(140);
    commands_->btnProfil_Click(3);
    EXPECT_EQ(opened, 11);
    EXPECT_TRUE(host_.status.isEmpty());
}

TEST_F(MainCommandsTest, HandlerRequestingARestartUnloadsOnceAndTheStartButtonsDoNotReenter)
{
    build();
    // The handler only sets the request. The unload comes from the dispatcher, which checks for a
    // request after the handler has returned.
    commands_->SetHandler(101, [&] { host_.restart = true; });
    choose(101);
    EXPECT_EQ(host_.unloads, 1);

    // The host used above is marked as unloading and would affect the second part.
    host_ = FakeHost();
    int previews = 0;
    // The handler clicks its own button again while it is running. That inner click must be
    // dropped, so the count is 1 after the first outer click; the 2 after the next one shows that
    // the block is lifted once the handler returns.
    commands_->SetHandler(121, [&] {
        ++previews;
        commands_->btnProfil_Click(0); // a second click while the first runs
    });
    commands_->btnProfil_Click(0);
    EXPECT_EQ(previews, 1);
    commands_->btnProfil_Click(0);
    EXPECT_EQ(previews, 2);
}

TEST_F(MainCommandsTest, DesktopToolsStartTheFirstInstalledProgramOrStayGreyed)
{
    QTemporaryDir tools;
    const QString monitor = tools.filePath(QStringLiteral("monitor"));
    testing_support::WriteAll(monitor, "#!/bin/sh\n");
    // The file needs the execute permission to count as an installed program.
    QFile::setPermissions(monitor, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Candidates are separated by semicolons and tried from left to right. The first does not
    // exist, so the second is taken, and the words after its path become the arguments "--tab" and
    // "processes".
    writeSettings(QStringLiteral("[Tools]\r\nTaskManager=no-such-monitor-program;%1 --tab processes\r\n"
                                 "DiskManagement=no-such-disk-tool\r\n")
                      .arg(monitor));
    build();
    // Checked right after build(): whether a tool is available is decided while the bars are
    // built, so the settings had to be written first.
    EXPECT_TRUE(control(37)->Enabled());
    choose(37);
    ASSERT_EQ(detached().size(), 1);
    EXPECT_EQ(runner_.Calls.back().Program, monitor);
    EXPECT_EQ(runner_.Calls.back().Arguments, (QStringList{"--tab", "processes"}));

    // Missing programs and tools without a counterpart stay, greyed, saying why.
    for (int id : {38, 39, 40}) {
        EXPECT_FALSE(control(id)->Enabled()) << id;
        EXPECT_FALSE(control(id)->TooltipText().isEmpty()) << id;
        choose(id);
    }
    EXPECT_TRUE(control(39)->TooltipText().contains(QStringLiteral("no-such-disk-tool")));
    // Still the one start of the monitor, so choosing the three greyed tools launched nothing.
    EXPECT_EQ(detached().size(), 1);
    EXPECT_EQ(control(40)->Caption(), QStringLiteral("Aufgabenplanung")) << "captions keep their texts";
}

// The menu bar, the toolbar and an open menu, light and dark.
TEST_F(MainCommandsTest, Screenshots)
{
    testing_support::LanguageScope german(7);
    const StartMode savedStart = Mode().Start;
    const bool savedDark = CurrentLogOptions().ThemeDarkMode;
    Mode().Start = StartMode::MainWindow;
    const struct {
        const char* name;
        int theme;
        bool dark;
    } shots[] = {{"MainCommands_light", 16, false}, {"MainCommands_dark", 25, true}};
    for (const auto& s : shots) {
        CurrentLogOptions().ThemeDarkMode = s.dark;
        Options().ThemeDarkMode = s.dark;
        Options().MainIconSize = 32;
        build();
        if (s.dark)
            SetWindowThemeDarkTheme(window_.get());
        int theme = s.theme;
        ChangeTheme(theme, false, false, false);
        window_->resize(1280, 420);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        for (int popup : {2, 3}) {
            CommandBar* sub = bars()->ActiveMenuBar()->Controls()[popup]->CommandBarPopup();
            // The two menus are placed side by side: menu 2 at x = 40 and menu 3 at x = 120,
            // measured from the window's corner.
            sub->ShowPopup(window_->mapToGlobal(QPoint(40 + 80 * (popup - 2), 140)));
            QMenu* menu = sub->Menu();
            ASSERT_TRUE(menu->isVisible());
            testing_support::SaveScreenshotWithPopup(window_.get(), menu,
                                                     QString::fromLatin1(s.name) + QStringLiteral("_menu%1").arg(popup));
            menu->hide();
        }
        CommandBar* trayMenu = bars()->FindContextMenu(1000);
        trayMenu->ShowPopup(window_->mapToGlobal(QPoint(600, 120)));
        ASSERT_TRUE(trayMenu->Menu()->isVisible());
        testing_support::SaveScreenshotWithPopup(window_.get(), trayMenu->Menu(),
                                                 QString::fromLatin1(s.name) + QStringLiteral("_traymenu"));
        trayMenu->Menu()->hide();
        CommandBar* popup = bars()->AddContextMenu(4711, QStringLiteral("Toolbar"));
        commands_->cbrMain_ToolBarContextMenu(bars()->Bar(2), popup);
        popup->ShowPopup(window_->mapToGlobal(QPoint(300, 100)));
        ASSERT_TRUE(popup->Menu()->isVisible());
        testing_support::SaveScreenshotWithPopup(window_.get(), popup->Menu(),
                                                 QString::fromLatin1(s.name) + QStringLiteral("_toolbarmenu"));
        popup->Menu()->hide();
        // Each look gets a window of its own. The commands are released before the window, in the
        // same order as in build() and TearDown.
        commands_.reset();
        window_.reset();
    }
    Mode().Start = savedStart;
    CurrentLogOptions().ThemeDarkMode = savedDark;
}

} // namespace
