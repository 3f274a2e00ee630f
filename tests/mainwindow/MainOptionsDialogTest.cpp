// The options dialog opened from the real main window, headless: each opener
// brings it up modally on its page with the window's layout saved first, a
// saved change reaches the window, Cancel changes nothing, and a change of
// dark mode asks for the restart.
#include "GlobalStateScope.h"
#include "PresenterScope.h"
#include "mainwindow/LegendPane.h"
#include "mainwindow/MainCommandSet.h"
#include "mainwindow/MainLiveLog.h"
#include "mainwindow/MainWindowCalls.h"
#include "mainwindow/ProfileListPane.h"
#include "mainwindow/ReportPane.h"
#include "mainwindow/RozodUzarPane.h"
#include "mainwindow/frmMain.h"
#include "options/frmMainOptions.h"

#include "ModalDriver.h"
#include "Screenshot.h"
#include "ShippedLanguage.h"
#include "TestSupport.h"

#include "controls/Splitter2.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "platform/CommandRunner.h"
#include "report/ReportLegend.h"
#include "report/ReportToolbar.h"
#include "report/ReportView.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "preview/MainWindowLink.h"
#include "ui/CommandBars.h"
#include "ui/LiveLogPane.h"
#include "ui/CommonDialog.h"
#include "ui/MsgBoxW.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QSpinBox>
#include <QTreeWidget>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

using namespace testing_support;

namespace {

QString setting(const QString& section, const QString& key)
{
    return ProfileGetItemWide(section, key, QStringLiteral("<none>"), Paths().SettingsFile);
}

// Runs the real window with its two outside questions answered by the fixture: password checks are
// granted and noted in areas, message boxes are cancelled and their prompts noted in asked. Tests
// read these lists to prove that a question came up, or that none did.
class MainOptionsDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitProgramFolders(); }

    // Held in an optional so that TearDown can end it at a chosen point, after the window is gone.
    std::optional<PresenterScope> presenter;
    void SetUp() override
    {
        QFile::remove(Paths().SettingsFile);
        ProfileLoadAndSaveItemDIC(QStringLiteral("Options"), QStringLiteral("FirstStart"), QStringLiteral("1"),
                                  Paths().GlobalDataFile);
        // The options are global to the process, so values from an earlier test are reset before
        // the window loads.
        Options() = ProgramOptions{};
        MainWindowCallsTable() = {};
        InstallMainCommandCalls(MainWindowCallsTable());
        InstallLiveLogCalls(MainWindowCallsTable());
        // Assigned after the install calls, so that this function is the one left in the table.
        MainWindowCallsTable().CheckPassword = [this](int area) {
            areas << area;
            return true;
        };
        // Cancel is the default answer, so a restart question leaves the window running unless a
        // test replaces the answer.
        presenter.emplace().Answer = [this](const UserBox& r) {
            asked << r.Prompt;
            return MsgBoxResult::Cancel;
        };
        Mode().Start = StartMode::MainWindow;
        openWindow();
    }
    // The main window as the program opens it, shown.
    void openWindow()
    {
        window.reset();
        window = std::make_unique<frmMain>();
        // The live log is installed before Form_Load, with a borrowed pointer kept because
        // ownership moves to the window.
        auto own = std::make_unique<MainLiveLog>(*window);
        live = own.get();
        window->InstallPane(PaneSlot::LiveLog, std::move(own));
        ASSERT_TRUE(window->Form_Load());
        window->resize(1000, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->Activated(); }, 30000));
    }
    void TearDown() override
    {
        // The window is destroyed while the presenter and the calls table are still in place, so a
        // box raised on the way out would still be answered.
        window.reset();
        presenter.reset();
        MainWindowCallsTable() = {};
    }
    // Ticks a check box of the dialog by its "Section|Key" and answers the
    // dialog with OK or Cancel.
    void answerTicking(const char* id, bool ok)
    {
        // This call just arms the answer; the caller must open the dialog afterwards. The lambda
        // copies id and ok because it runs after this method has returned, so id must point to
        // text that lives on, such as a literal.
        WhenModal<frmMainOptions>([=](frmMainOptions* dialog) {
            auto* box = qobject_cast<QCheckBox*>(dialog->ControlOf(QString::fromLatin1(id)));
            ASSERT_TRUE(box) << id;
            // A click toggles the box. Calling this twice with OK therefore switches an option on
            // and then off again.
            box->click();
            // The dialog must be closed on either path, or the command that opened it would not
            // return.
            if (ok)
                dialog->cmdOK_Click();
            else
                dialog->cmdAbbrechen_Click();
        });
    }

    testing_support::GlobalStateScope state_;
    std::unique_ptr<frmMain> window;
    MainLiveLog* live = nullptr;
    QList<int> areas;
    QStringList asked;
};

TEST_F(MainOptionsDialogTest, EveryOpenerShowsTheDialogModallyOnItsPage)
{
    struct Opener {
        const char* name;
        std::function<void(frmMain&)> open;
        int page;
    };
    // The page depends on where the request comes from: id 140 gives page 1 from the main window,
    // but 8 from the profile list and 11 from the report.
    const Opener openers[] = {
        {"command 140", [](frmMain& w) { w.ExecuteCommand(140); }, 1},
        {"start page button", [](frmMain& w) { w.btnExtras_Click(0); }, 1},
        {"live log", [this](frmMain&) { live->Pane()->LogWindow_MenuAktionen(LiveLogCommand::ProgramOptions); }, 10},
        {"profile list", [](frmMain& w) { ProfileListPaneOf(w)->cbrProfil_Execute(140, nullptr); }, 8},
        {"report",
         [](frmMain& w) {
             // The report's bars are enabled once a report is shown.
             ReportPaneOf(w)->Toolbar()->Disable_Report_Toolbar_und_Menu(true);
             Q_EMIT ReportPaneOf(w)->Host()->Execute(140, nullptr);
         },
         11},
    };
    for (const Opener& o : openers) {
        // Removed in each round, so a layout found later was written by this opener and not by the
        // one before.
        QFile::remove(Paths().SettingsFile);
        areas.clear();
        // The start values are failing ones for page, layout and owner: if no dialog appears,
        // these checks report it.
        int shownOn = 0;
        bool layoutSaved = false, secondOpened = false, owned = false;
        WhenModal<frmMainOptions>([&](frmMainOptions* dialog) {
            shownOn = dialog->CurrentPage();
            owned = dialog->parentWidget() == window.get();
            // Read while the dialog is open, which proves the layout was saved before the dialog
            // came up and not on closing.
            layoutSaved = setting(QStringLiteral("Toolbar"), QStringLiteral("ProfilIconSize")) != QLatin1String("<none>");
            // A second request while the dialog is open does nothing.
            window->Show_Optionen(3);
            // Catches both a second dialog on top and a jump of the open one. Page 3 is not a page
            // that an opener in the table expects, so a jump to it would be noticed.
            secondOpened = QApplication::activeModalWidget() != dialog || dialog->CurrentPage() != shownOn;
            dialog->cmdAbbrechen_Click();
        });
        o.open(*window);
        EXPECT_EQ(shownOn, o.page) << o.name;
        EXPECT_TRUE(owned) << o.name;
        EXPECT_TRUE(layoutSaved) << o.name;
        EXPECT_FALSE(secondOpened) << o.name;
        // Exactly one password check for area 1: the second request made inside the dialog must
        // not ask again.
        EXPECT_EQ(areas, QList<int>{1}) << o.name;
        EXPECT_FALSE(window->OptionsDialogOpen()) << o.name;
        // The dialog must be destroyed after use, not just hidden under the window.
        EXPECT_FALSE(window->findChild<frmMainOptions*>()) << o.name;
        EXPECT_FALSE(window->m_StatusPane->text().contains(QStringLiteral("noch nicht verfügbar"))) << o.name;
    }
}

TEST_F(MainOptionsDialogTest, ARefusedPasswordOpensNothing)
{
    // No modal answer is armed here, and the replaced entry lasts until TearDown empties the
    // table.
    MainWindowCallsTable().CheckPassword = [](int) { return false; };
    window->ExecuteCommand(140); // would block in the dialog if it opened
    EXPECT_FALSE(window->OptionsDialogOpen());
}

TEST_F(MainOptionsDialogTest, OkAppliesTheChangeToTheWindowAndCancelChangesNothing)
{
    // The log has to be visible at the start, or hiding it later would prove nothing.
    ASSERT_TRUE(window->splMain->Control2Visible());

    // The cancelled round comes first. As it must leave the option off, the same click in the
    // second round switches it on.
    answerTicking("Options|HideLog", false);
    window->ExecuteCommand(140);
    EXPECT_TRUE(window->splMain->Control2Visible());
    EXPECT_FALSE(Options().HideLog);
    // Accepts a missing key as well as a stored value other than 1, since either means the log is
    // not hidden.
    EXPECT_NE(setting(QStringLiteral("Options"), QStringLiteral("HideLog")), QLatin1String("1"));

    answerTicking("Options|HideLog", true);
    window->ExecuteCommand(140);
    EXPECT_TRUE(Options().HideLog);
    EXPECT_EQ(setting(QStringLiteral("Options"), QStringLiteral("HideLog")), QLatin1String("1"));
    EXPECT_FALSE(window->splMain->Control2Visible());
    EXPECT_TRUE(asked.isEmpty()); // no restart question without a dark-mode change
}

TEST_F(MainOptionsDialogTest, ADarkModeChangeAsksForTheRestart)
{
    // Cancel keeps the window running; only the menu's check mark follows.
    answerTicking("Options|ThemeDarkMode", true);
    window->ExecuteCommand(140);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("Dunkelmodus")));
    EXPECT_FALSE(window->m_bDoraderNeuStarten);
    // The mark for the mode is looked up below bar 1 of the main bars. It follows the saved option
    // even though the restart was declined.
    CommandBarControl* mark = FindControlBelowBar(window->m_cbrMain, 1, 316);
    ASSERT_TRUE(mark);
    EXPECT_TRUE(mark->Checked());
    // Lets a close that was merely queued take effect, so that the next check would see it.
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->IsClosed());
}

// Dark mode switched on and off in the options, the restart declined: the
// start page's cards follow at once, as the bars do.
TEST_F(MainOptionsDialogTest, TheStartPagesCardsFollowADarkModeSwitchBeforeTheRestart)
{
    // Compares the drawn colours with the current option and returns one line for each mismatch.
    // An empty string means all is right, so a failure names the cards that are wrong.
    const auto cardColours = [this] {
        QStringList wrong;
        const QList<BackstageButton*> cards = window->findChildren<BackstageButton*>();
        EXPECT_EQ(cards.size(), 8);
        const bool dark = Options().ThemeDarkMode;
        const QImage page = window->picMainMenu->grab().toImage();
        for (BackstageButton* card : cards) {
            const QImage shown = card->grab().toImage();
            // Samples the card three pixels in from its right edge at half height. Lightness runs
            // from 0 to 255, and below 128 counts as dark.
            const QColor back = shown.pixelColor(shown.width() - 3, shown.height() / 2);
            const QLabel* title = card->findChild<QLabel*>(QStringLiteral("title"));
            const QColor text = title->palette().color(title->foregroundRole());
            // A title counts as light if its style sheet has #ffffff, or if it has no style sheet
            // and its palette text is light. With another colour in the style sheet it counts as
            // dark.
            const bool titleLight = title->styleSheet().contains(QStringLiteral("#ffffff"))
                                    || (title->styleSheet().isEmpty() && text.lightness() >= 128);
            // In dark mode a back of lightness 40 with a white title passes; the same back with a
            // dark title is listed, because both must match the mode.
            if ((back.lightness() < 128) != dark || titleLight != dark)
                wrong << QStringLiteral("%1: back %2, title %3").arg(card->objectName(), back.name(),
                                                                      titleLight ? "light" : "dark");
        }
        // A pixel near the corner stands for the page around the cards, which has to change along
        // with them.
        const QColor around = page.pixelColor(2, 2);
        if ((around.lightness() < 128) != dark)
            wrong << QStringLiteral("page: %1").arg(around.name());
        return wrong.join(u'\n');
    };
    // German, then English; each switched to dark and back.
    for (const long language : {0L, 9L}) {
        std::optional<ShippedLanguageScope> shipped;
        if (language != 0) {
            // The language is set before the window is built. The file and options are reset as
            // well, because the German pass has saved its own changes.
            shipped.emplace(language);
            QFile::remove(Paths().SettingsFile);
            Options() = ProgramOptions{};
            openWindow();
        }
        const QString code = language == 0 ? QStringLiteral("de") : QStringLiteral("en");
        SCOPED_TRACE(code.toStdString());
        window->Init_MainWindow(MainView::StartPage, 0);
        EXPECT_EQ(cardColours(), QString());
        SaveScreenshot(window.get(), QStringLiteral("figures-start-page-%1-light").arg(code));
        // The same click serves both steps: it switches dark mode on first and off second, and the
        // assertion on ThemeDarkMode confirms the direction.
        for (const bool dark : {true, false}) {
            SCOPED_TRACE(dark ? "to dark" : "to light");
            answerTicking("Options|ThemeDarkMode", true);
            window->ExecuteCommand(140);
            ASSERT_EQ(Options().ThemeDarkMode, dark);
            // The restart was declined by the fixture's Cancel, so the colours checked next are
            // those of the same window after its pending events.
            QCoreApplication::processEvents();
            EXPECT_EQ(cardColours(), QString());
            SaveScreenshot(window.get(), QStringLiteral("figures-start-page-%1-%2-switched")
                                             .arg(code, dark ? QStringLiteral("dark") : QStringLiteral("light")));
        }
    }
}

TEST_F(MainOptionsDialogTest, OkGivesTheReportGridsTheLegendAndTheRozodUzarBoxesTheSavedOptions)
{
    window->Show_RozodUzar(); // the pane is filled once it is shown
    RozodUzarPane* rozodUzar = RozodUzarPaneOf(*window);
    ASSERT_TRUE(rozodUzar);
    const QString folder = QStringLiteral("/data/Vorlage");
    // findText gives -1 for a missing entry. Checking this first shows that the folder found later
    // came from the dialog.
    ASSERT_LT(rozodUzar->cboOrdner[0]->findText(folder), 0);

    // The report font is chosen in the font dialog, answered here.
    QString family;
    // Takes the place of the user in the font dialog. The cast relies on the font dialog being the
    // one common dialog this test opens, and family is read back from it for the comparison below.
    SetCommonDialogRunner([&](QDialog& d) {
        auto& fonts = static_cast<QFontDialog&>(d);
        fonts.setCurrentFont(QFont(QStringLiteral("DejaVu Serif"), 13));
        family = fonts.currentFont().family();
        return int(QDialog::Accepted);
    });
    WhenModal<frmMainOptions>([&](frmMainOptions* dialog) {
        qobject_cast<QSpinBox*>(dialog->ControlOf(QStringLiteral("Report|NodesShiftStep")))->setValue(600);
        dialog->cmdSchriftgroesse_Click(2);
        // Action code 6 (delete a file) gets a red background from the swatches.
        QTreeWidget* colours = dialog->tvwReportColor();
        // Each row is set explicitly, which also clears an earlier selection, so the colour goes
        // to action 6 alone.
        for (int i = 0; i < colours->topLevelItemCount(); ++i)
            colours->topLevelItem(i)->setSelected(colours->topLevelItem(i)->data(0, Qt::UserRole).toInt() == 6);
        ASSERT_EQ(colours->selectedItems().size(), 1);
        // The swatch is picked by a press and a release together, and the legend check below
        // expects pure red from it.
        dialog->Col_Palette_MouseDown(0, 2, 0, 5, 5);
        dialog->Col_Palette_MouseUp(0, 2, 0, 5, 5);
        ASSERT_TRUE(dialog->AddTemplate(folder));
        dialog->cmdOK_Click();
    });
    window->ExecuteCommand(140);
    // The runner refers to the local family, so it is removed once the dialog has closed.
    SetCommonDialogRunner({});

    ReportView& view = ReportPaneOf(*window)->View();
    ASSERT_FALSE(family.isEmpty());
    for (int side : {0, 1}) {
        // The step is saved as 600 and reaches the tree divided by 15, which gives an indentation
        // of 40. Both sides of the report must have it.
        EXPECT_EQ(view.tvwR(side)->indentation(), 600 / 15) << side;
        EXPECT_EQ(view.tvwR(side)->font().family(), family) << side;
        EXPECT_DOUBLE_EQ(view.tvwR(side)->font().pointSizeF(), 13) << side;
    }
    QTreeWidget* legend = LegendPaneOf(*window)->Legend()->tvwLegende();
    // Counting the rows keeps the loop from passing when the legend has no row for action 6 at
    // all.
    int deleteRows = 0;
    for (int i = 0; i < legend->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = legend->topLevelItem(i);
        if (row->data(1, kLegendAktionRole).toInt() == 6) {
            ++deleteRows;
            EXPECT_EQ(row->background(1).color(), QColor(255, 0, 0));
        } else {
            // The other rows must not turn red, so the colour is tied to the one action that was
            // selected.
            EXPECT_NE(row->background(1).color(), QColor(255, 0, 0)) << i;
        }
    }
    EXPECT_EQ(deleteRows, 1);
    for (QComboBox* box : rozodUzar->cboOrdner)
        EXPECT_GE(box->findText(folder), 0);

    // Templates switched off leave the boxes without them.
    answerTicking("FolderTemplates|Deactivate", true);
    window->ExecuteCommand(140);
    // The folder was in these boxes a moment ago, so its absence comes from the switch and shows
    // that the boxes are refilled on OK.
    for (QComboBox* box : rozodUzar->cboOrdner)
        EXPECT_LT(box->findText(folder), 0);
}

TEST_F(MainOptionsDialogTest, TheCommandBarsTakeANewFontSizeOnlyWhenItChanged)
{
    // Reads the main bars and the report's bars together, since a new size has to reach both.
    const auto fontSizes = [this] {
        return QList<int>{window->m_cbrMain->Options().FontSize, ReportPaneOf(*window)->Host()->Options().FontSize};
    };
    // A size set by hand stays while the option keeps its value.
    window->m_cbrMain->Options().FontSize = 7;
    // HideLog is an unrelated option: the dialog is saved with a real change while the font size
    // stays as it was. If OK set the size regardless, the 7 would be lost.
    answerTicking("Options|HideLog", true);
    window->ExecuteCommand(140);
    EXPECT_EQ(window->m_cbrMain->Options().FontSize, 7);

    WhenModal<frmMainOptions>([](frmMainOptions* dialog) {
        auto* size = qobject_cast<QComboBox*>(dialog->ControlOf(QStringLiteral("Options|ToolbarFontSize")));
        ASSERT_TRUE(size);
        size->setCurrentText(QStringLiteral("12"));
        dialog->cmdOK_Click();
    });
    window->ExecuteCommand(140);
    // Confirms that the dialog took the text 12 before the bars are compared with it.
    EXPECT_EQ(Options().ToolbarFontSize, 12);
    EXPECT_EQ(fontSizes(), (QList<int>{12, 12}));
}

TEST_F(MainOptionsDialogTest, ADarkModeChangeAnsweredOkRestartsTheProgram)
{
    RecordingCommandRunner runner;
    // Installed before the question is answered, so the restart is recorded instead of starting a
    // process.
    SetSystemCommandRunner(&runner);
    // Replaces the fixture's Cancel for this test but still notes the prompt, so the number of
    // questions can be checked.
    presenter->Answer = [this](const UserBox& r) {
        asked << r.Prompt;
        return MsgBoxResult::Ok;
    };
    answerTicking("Options|ThemeDarkMode", true);
    window->ExecuteCommand(140);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("Dunkelmodus")));
    EXPECT_TRUE(window->m_bDoraderNeuStarten);
    // Closing may finish after the command has returned, and the recorded calls are read once it
    // is done.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->IsClosed(); }, 30000));
    QStringList started;
    for (const RecordingCommandRunner::Call& call : runner.Calls)
        if (call.Detached)
            started << call.CommandLine();
    RecordingCommandRunner::Call restart;
    restart.Program = Paths().AppFullPath;
    restart.Arguments = QStringList{QStringLiteral("-RESTART")};
    EXPECT_EQ(started, QStringList{restart.CommandLine()});
    // The runner is a local object, so it is taken out before it ends; the window itself lasts
    // until TearDown.
    SetSystemCommandRunner(nullptr);
}

} // namespace
