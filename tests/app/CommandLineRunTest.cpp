/*
 * Drives the window of a command line run from its opening to its exit code. The fixture puts
 * recorders in place of the copy engine, the system command runner and the tray, so a test can see
 * which profiles ran and which commands were issued. A test sets its options, the error count and
 * the "during" hook, opens the window, and waits until it closes or shows its end frame. The hook
 * is called inside the engine call, which is where a test reads or clicks the running window. Two
 * tests install the real engine instead and copy files below the data folder. The replaced parts
 * and the run state are process-wide, so teardown resets them.
 */
#include "GlobalStateScope.h"
#include "app/CommandLineRun.h"
#include "system/AppTitle.h"
#include "core/ErrorHandler.h"
#include "core/HostWindowState.h"
#include "core/ProgramPaths.h"
#include "app/frmKZ.h"
#include "core/RunMode.h"
#include "ui/CommandBars.h"
#include "ui/Themes.h"
#include "ui/WindowTranslate.h"
#include "app/frmKZProfilInfos.h"
#include "controls/ProgressBar.h"
#include "engine/CopyRun.h"
#include "settings/NumberFormat.h"
#include "copyrun/CopyState.h"
#include "copyrun/FolderPairs.h"
#include "copyrun/ProgressTimes.h"
#include "copyrun/RunProgress.h"
#include "core/RunState.h"
#include "platform/CommandRunner.h"
#include "engine/RunControl.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "ui/Systray.h"

#include "ModalDriver.h"
#include "Screenshot.h"
#include "ShippedLanguage.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using testing_support::SaveScreenshot;
using testing_support::WhenModal;
using testing_support::DataFolder;
using testing_support::Utf16Le;
using testing_support::WriteAll;

namespace {

// Turns each tray notification into one string, such as "add:" followed by the tooltip. The list
// belongs to the caller and must outlive this object; the fixture ensures that by removing the
// tray in TearDown, before its members are destroyed.
class RecordingTray : public TrayShell {
public:
    explicit RecordingTray(QStringList* log) : log_(log) {}
    void Notify(Message message, const TaskbarIconData& data) override
    {
        *log_ << (message == Message::Add ? QStringLiteral("add:") : message == Message::Delete ? QStringLiteral("delete:") : QStringLiteral("modify:")) + data.Tip;
    }

private:
    QStringList* log_;
};

// Lets window events run until the window has got where the test waits for;
// the deadline only guards against a hang.
bool WaitUntil(const std::function<bool()>& done)
{
    // Events are processed between the checks of the condition. After 60 seconds the result is
    // false, which is why callers wrap the call in an assertion instead of going on with a
    // half-finished run.
    return QTest::qWaitFor(done, 60000);
}

// Writes a profile file with just a notes entry and returns its full path. Missing notes are
// stored as a single blank, and the information text shows such a profile with a dash.
QString MakeProfile(const QString& relative, const QString& notes = {})
{
    const QString path = Paths().ProfileFolder + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    ProfileLoadAndSaveItemDIC(QStringLiteral("General"), QStringLiteral("Notes"),
                              notes.isEmpty() ? QStringLiteral(" ") : notes, path);
    return path;
}

void NoDialog(const QString&, const AppError&) {}

// Each test starts with two profiles, "Daten" and "Sub/Bilder", and an engine that copies nothing
// but records its call. Results of the engine are chosen through "errors", and code to be run in
// the middle of the run goes into "during".
class CommandLineRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The runner is passed as a plain pointer to a member of the fixture, so TearDown has to
        // take it out again before the fixture is destroyed.
        SetSystemCommandRunner(&commands);
        SetTrayShell(std::make_unique<RecordingTray>(&tray));
        // The state is global and some tests leave it cancelled; a run must not start with what
        // the test before it left behind.
        RunState() = RunStateRunning;
        // The call is recorded before the hook runs, so the hook can already read it. The error
        // count is read after the hook, so a hook could still change the result of the run.
        SetCopyRunEngine([this](const QStringList& profiles, bool withoutChaining) -> long {
            ran = profiles;
            chainingOff = withoutChaining;
            ++runs;
            if (during)
                during();
            return errors;
        });
        daten = MakeProfile(QStringLiteral("Daten.v4p"));
        sub = MakeProfile(QStringLiteral("Sub/Bilder.V4P"));
    }
    void TearDown() override
    {
        SetCopyRunEngine({});
        SetSystemCommandRunner(nullptr);
        SetTrayShell(nullptr);
        RunState() = RunStateRunning;
    }

    // Opens the window as the "-h" mode does and lets its first activation run.
    std::unique_ptr<frmKZ> Open(const CommandLineRunOptions& options, QStringList profiles = {})
    {
        // An empty list means the two default profiles. A run with nothing to do therefore cannot
        // be opened this way; its test calls RunCommandLineMode directly.
        if (profiles.isEmpty())
            profiles = {daten, sub};
        // The caller owns the window, so its labels, lists and exit code can still be read after
        // it has closed.
        auto w = std::make_unique<frmKZ>(profiles, options);
        if (w->Form_Load())
            w->ShowForm();
        // This may start the run, and even finish it, so errors, hooks and options must be set
        // before Open is called. It is no guarantee that the run has ended; tests wait for that
        // themselves.
        QCoreApplication::processEvents();
        return w;
    }

    // Declared first, so it is built before the other members and before SetUp writes the
    // profiles, and is destroyed after all the others.
    testing_support::GlobalStateScope state_{&NoDialog};
    RecordingCommandRunner commands;
    QStringList tray;
    QStringList ran;
    bool chainingOff = false;
    int runs = 0;
    long errors = 0;
    // Hooks capture locals of the test body by reference, so they are valid only for runs that
    // happen inside that test, or inside the loop round that set them.
    std::function<void()> during;
    QString daten, sub;
};

} // namespace

TEST(CommandLineRunNames, StartFrameAndInformationNamesOfProfiles)
{
    const QString folder = QStringLiteral("/data/profile/");
    const struct {
        const char* path;
        const char* display;
        const char* info;
    } cases[] = {
        {"/data/profile/Daten.v4p", "Daten", "Daten"},
        {"/data/profile/Sub/Bilder.V4P", "Sub/Bilder", "Bilder"},
        {"/data/profile/a.v4p.v4p", "a.v4p", "a.v4p"},     // only the final extension goes
        {"/data/profile/backup.v4p.old", "backup.v4p.old", "backup.v4p.old"},
        {"/data/Profile/Daten.v4p", "/data/Profile/Daten", "Daten"}, // another folder, by letter case
        {"/elsewhere/x.v4p", "/elsewhere/x", "x"},
    };
    // The display name loses the profile folder, compared by exact letter case, and one final
    // extension in either case. The information name is the file name alone without that
    // extension. "/data/profile/Sub/Bilder.V4P" thus gives "Sub/Bilder" and "Bilder", while
    // "backup.v4p.old" keeps everything, as its .v4p is not at the end.
    for (const auto& c : cases) {
        EXPECT_EQ(KZProfileDisplayName(QString::fromUtf8(c.path), folder), QString::fromUtf8(c.display)) << c.path;
        EXPECT_EQ(KZProfileInfoName(QString::fromUtf8(c.path)), QString::fromUtf8(c.info)) << c.path;
    }
}

TEST(CommandLineRunNames, InformationTextListsNotesOrADash)
{
    // In the stored notes "°^" separates the lines, and the blanks around the whole text are
    // dropped. A profile without notes and one whose file does not exist both get a dash, so the
    // text has a block for every path passed in.
    const QString withNotes = MakeProfile(QStringLiteral("Info/Mit.v4p"), QStringLiteral("  Zeile 1°^Zeile 2°^Zeile 3 "));
    const QString without = MakeProfile(QStringLiteral("Info/Ohne.v4p"));
    const QString missing = Paths().ProfileFolder + QStringLiteral("Info/Fehlt.v4p");
    EXPECT_EQ(KZProfileInfoText({withNotes, without, missing}),
              QStringLiteral("PROFIL: Mit\nInfos: \nZeile 1\nZeile 2\nZeile 3\n\n"
                             "PROFIL: Ohne\nInfos: -\n\n"
                             "PROFIL: Fehlt\nInfos: -\n\n"));
}

TEST_F(CommandLineRun, RunsAtOnceAndClosesWithTheExitCodeOfTheErrors)
{
    for (long errorCount : {0L, 3L}) {
        // The count has to be in place before Open, which may already run the engine. Counts of 0
        // and 3 give the two different codes; the code tells that there were errors, not how many.
        errors = errorCount;
        runs = 0;
        CommandLineRunOptions options;
        options.NoProfileChaining = true;
        auto w = Open(options);
        ASSERT_TRUE(WaitUntil([&] { return w->IsClosed(); }));
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(ran, (QStringList{daten, sub}));
        EXPECT_TRUE(chainingOff);
        EXPECT_EQ(w->ExitCode(), errorCount ? kExitRunWithErrors : kExitRunWithoutErrors);
        // The options name no after-run action, so no system command may be issued.
        EXPECT_TRUE(commands.Calls.isEmpty());
    }
}

TEST_F(CommandLineRun, TheEntryPointReturnsTheExitCode)
{
    errors = 2;
    EXPECT_EQ(RunCommandLineMode({daten}, CommandLineRunOptions()), kExitRunWithErrors);
    errors = 0;
    EXPECT_EQ(RunCommandLineMode({daten}, CommandLineRunOptions()), kExitRunWithoutErrors);
    // Once the entry point has returned, the host pointer must be null again; otherwise later
    // calls would reach a window that is gone.
    EXPECT_EQ(RunHostForm(), nullptr);
}

// The tests run where nothing reaches a screen: the window of the run is
// shown, as it answers the engine and the tray, but nothing of it is drawn.
TEST_F(CommandLineRun, WithoutAScreenTheRunWindowIsShownButNeverDrawn)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    // Counts paint events of widgets whose top-level window is a frmKZ, so child widgets such as
    // the panel count too. The first cast makes sure that the object is a widget before it is
    // treated as one, and returning false lets the event go on to its receiver.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject* object, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && qobject_cast<QWidget*>(object)
                && qobject_cast<frmKZ*>(static_cast<QWidget*>(object)->window()))
                ++paints;
            return false;
        }
    } counter;
    // Installed on the application because the window does not exist yet: RunCommandLineMode
    // creates it later and keeps it to itself.
    qApp->installEventFilter(&counter);
    bool shown = false;
    during = [&] {
        auto* w = dynamic_cast<frmKZ*>(RunHostForm());
        // A failed assertion leaves only the lambda. "shown" then stays false, so the check after
        // the run fails as well.
        ASSERT_NE(w, nullptr);
        w->SetVorgangInfo(2, QStringLiteral("kopiere"));
        QCoreApplication::processEvents();
        shown = w->isVisible() && w->picProgressInfo->isVisible();
    };
    EXPECT_EQ(RunCommandLineMode({daten}, CommandLineRunOptions()), kExitRunWithoutErrors);
    qApp->removeEventFilter(&counter);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(shown);
    EXPECT_EQ(counter.paints, 0);
}

TEST_F(CommandLineRun, NothingToRunEndsWithItsOwnCodeAndNoAfterRunAction)
{
    CommandLineRunOptions options;
    // An action is set on purpose: the empty command list at the end then proves that it was
    // skipped, not that none was asked for.
    options.CommandLineEndAction = 0;
    // The message for an empty run goes to standard error, so the capture has to begin before the
    // call.
    testing::internal::CaptureStderr();
    const int code = RunCommandLineMode({}, options);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, kExitNoProfileFound);
    EXPECT_NE(QString::fromStdString(err).indexOf(NoProfileFoundText()), -1);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(commands.Calls.isEmpty());
}

TEST_F(CommandLineRun, AnUnexpectedFailureDuringTheRunCountsAsAnError)
{
    // An exception from the engine must not leave the entry point; it ends up as the exit code for
    // errors.
    SetCopyRunEngine([](const QStringList&, bool) -> long {
        throw AppError(AppErr::InvalidCall, QStringLiteral("engine"), QStringLiteral("kaputt"));
    });
    EXPECT_EQ(RunCommandLineMode({daten}, CommandLineRunOptions()), kExitRunWithErrors);

    // A failure the engine handed to the error handler itself, while it still
    // reported no error.
    SetCopyRunEngine([](const QStringList&, bool) -> long {
        // Here the engine returns 0, so the exit code cannot come from its count alone: a failure
        // reported to the error handler during the run must turn it into the code for errors.
        Fehlerbehandlung(QStringLiteral("Walk"), QStringLiteral("modVorgang"), 10,
                         AppError(AppErr::Overflow, QStringLiteral("walk"), QStringLiteral("Überlauf")));
        return 0;
    });
    EXPECT_EQ(RunCommandLineMode({daten}, CommandLineRunOptions()), kExitRunWithErrors);
}

// An engine that is not set must not look like a finished copy: the run ends with the code for
// errors and a message on standard error.
TEST_F(CommandLineRun, WithoutEngineNothingRunsAndTheRunIsNoSuccess)
{
    SetCopyRunEngine({});
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunCommandLineMode({daten, sub}, CommandLineRunOptions()), kExitRunWithErrors);
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
}

TEST_F(CommandLineRun, StartFrameRunsOnlyTheTickedProfiles)
{
    CommandLineRunOptions options;
    options.ShowStartFrame = true;
    auto w = Open(options);
    ASSERT_TRUE(w->fraStart->isVisible());
    ASSERT_EQ(w->lstProfile->count(), 2);
    EXPECT_EQ(w->lstProfile->item(0)->text(), QStringLiteral("Daten"));
    EXPECT_EQ(w->lstProfile->item(1)->text(), QStringLiteral("Sub/Bilder"));
    SaveScreenshot(w.get(), QStringLiteral("frmKZ_start_frame"));

    // Nothing ticked: the start button does nothing.
    for (int i = 0; i < 2; ++i)
        w->lstProfile->item(i)->setCheckState(Qt::Unchecked);
    // With no profile ticked the click must neither call the engine nor close the window, so the
    // user can still make a choice.
    w->cmdStart->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(w->IsClosed());

    // Only the second entry is ticked, so the engine must receive the path of that profile alone,
    // not its position or its shown name.
    w->lstProfile->item(1)->setCheckState(Qt::Checked);
    w->cmdStart->click();
    ASSERT_TRUE(WaitUntil([&] { return w->IsClosed(); }));
    EXPECT_EQ(ran, QStringList{sub});
}

TEST_F(CommandLineRun, ClosingTheStartFrameRunsNothingAndSkipsTheAfterRunAction)
{
    CommandLineRunOptions options;
    options.ShowStartFrame = true;
    options.CommandLineEndAction = 0;
    // With the start frame on, the window waits for the user, so it can be closed before the
    // engine is called.
    auto w = Open(options);
    w->close();
    EXPECT_TRUE(w->IsClosed());
    EXPECT_TRUE(w->Cancelled());
    EXPECT_EQ(runs, 0);
    // A cancel before the run is no error: the exit code stays the one for a run without errors.
    // The after-run action is dropped all the same.
    EXPECT_EQ(w->ExitCode(), kExitRunWithoutErrors);
    EXPECT_TRUE(commands.Calls.isEmpty());
}

TEST_F(CommandLineRun, ProfileInformationShowsEveryProfile)
{
    CommandLineRunOptions options;
    options.ShowStartFrame = true;
    auto w = Open(options);
    QString shown;
    // Two rounds show that the dialog can be opened again after it was closed, with the same text.
    for (int round = 0; round < 2; ++round) {
        // Must be set up before the click, which returns only when the modal dialog has closed.
        // The text names the second profile "Bilder", while the list in the start frame shows it
        // as "Sub/Bilder".
        WhenModal<frmKZProfilInfos>([&](frmKZProfilInfos* info) {
            shown = info->txtInfo->toPlainText();
            SaveScreenshot(info, QStringLiteral("frmKZProfilInfos"));
            QTest::keyClick(info, Qt::Key_Escape);
        });
        w->cmdProfilInfo->click();
        EXPECT_EQ(shown, QStringLiteral("PROFIL: Daten\nInfos: -\n\nPROFIL: Bilder\nInfos: -\n\n"));
    }
    w->close();
}

TEST_F(CommandLineRun, EndFrameKeepsTheCommandLineActionUntilTheUserChooses)
{
    struct Case {
        int endAction;     // 255: none on the command line
        bool pressOk;      // cmdBeenden, else cmdAbbrechen
        int chooseInEnd;   // -1: leave the list as it is
        const char* expectedCommand;
    } cases[] = {
        {4, true, -1, "systemctl suspend"},
        {4, false, -1, ""},
        {255, true, 2, ""}, // the action box is not ticked: choosing an entry does nothing
    };
    for (const Case& c : cases) {
        // All cases share one fixture, so commands of the case before would otherwise be counted
        // again.
        commands.Calls.clear();
        CommandLineRunOptions options;
        options.ShowEndFrame = true;
        options.CommandLineEndAction = c.endAction;
        auto w = Open(options);
        ASSERT_TRUE(WaitUntil([&] { return w->fraEnd->isVisible(); }));
        // Without an action on the command line the list stands at entry 6, and the abort button
        // is disabled because there is nothing to abort. With action 4 the list stands at entry 4
        // and the button is enabled.
        const int shown = c.endAction == 255 ? 6 : c.endAction;
        EXPECT_EQ(w->cboComputerBeenden(1)->currentIndex(), shown);
        EXPECT_EQ(w->cmdAbbrechen->isEnabled(), shown != 6);
        if (c.endAction == 4 && c.pressOk)
            SaveScreenshot(w.get(), QStringLiteral("frmKZ_end_frame"));
        // The lists of the start and the end frame follow each other: a choice made in list 1 must
        // show up in list 0.
        if (c.chooseInEnd >= 0) {
            w->cboComputerBeenden(1)->setCurrentIndex(c.chooseInEnd);
            EXPECT_EQ(w->cboComputerBeenden(0)->currentIndex(), c.chooseInEnd);
        }
        (c.pressOk ? w->cmdBeenden : w->cmdAbbrechen)->click();
        EXPECT_TRUE(w->IsClosed());
        // The calls are joined into one text, so an empty expectation means that no command was
        // issued. Action 4 confirmed gives "systemctl suspend"; the same action aborted gives
        // nothing.
        EXPECT_EQ(commands.CommandLines().join(u'|'), QString::fromUtf8(c.expectedCommand)) << c.endAction;
    }
}

TEST_F(CommandLineRun, ErrorsReplaceAnActionMeantOnlyForASuccessfulRun)
{
    errors = 1;
    CommandLineRunOptions options;
    options.CommandLineEndAction = 0;
    // With one error reported, this option replaces action 0 by entry 6, the one shown when no
    // action is set. Confirming the end frame then issues no command, though an action was named
    // on the command line.
    options.EndActionOnlyWithoutErrors = true;
    options.ShowEndFrame = true;
    auto w = Open(options);
    ASSERT_TRUE(WaitUntil([&] { return w->fraEnd->isVisible(); }));
    EXPECT_EQ(w->cboComputerBeenden(0)->currentIndex(), 6);
    EXPECT_EQ(w->Label2->text(), QStringLiteral("Es sind während des Kopiervorgangs Fehler aufgetreten."));
    SaveScreenshot(w.get(), QStringLiteral("frmKZ_end_frame_errors"));
    w->cmdBeenden->click();
    EXPECT_TRUE(commands.Calls.isEmpty());
    EXPECT_EQ(w->ExitCode(), kExitRunWithErrors);
}

TEST_F(CommandLineRun, ClosingDuringTheRunCancelsItAndSkipsTheAction)
{
    CommandLineRunOptions options;
    options.ShowEndFrame = true;
    options.CommandLineEndAction = 0;
    frmKZ* window = nullptr;
    bool stayedOpen = false;
    during = [&] {
        window = dynamic_cast<frmKZ*>(RunHostForm());
        ASSERT_NE(window, nullptr);
        // While the engine is working the window must not go away, as the engine still writes to
        // it. Closing only marks the run as cancelled: the window stays open, visible and not
        // minimised until the engine has returned and the end frame appears.
        window->close();
        stayedOpen = !window->IsClosed() && window->isVisible() && !window->isMinimized();
    };
    auto w = Open(options);
    ASSERT_TRUE(WaitUntil([&] { return w->fraEnd->isVisible(); }));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(RunState(), RunStateCancelledByUser);
    EXPECT_TRUE(w->Cancelled());
    w->cmdBeenden->click();
    EXPECT_TRUE(w->IsClosed());
    EXPECT_TRUE(commands.Calls.isEmpty());
    // The recording engine ignores the cancel and returns 0, so the exit code is still the one for
    // no errors. The user's cancel shows in Cancelled() and in the skipped action.
    EXPECT_EQ(w->ExitCode(), kExitRunWithoutErrors);
}

TEST_F(CommandLineRun, ProgressButtonsDriveTheRunState)
{
    std::vector<int> states;
    during = [&] {
        auto* w = dynamic_cast<frmKZ*>(RunHostForm());
        // Traced through the states: button 0 gives 1, again gives 0, button 2 gives 3, and button
        // 0 leads from there to 1. Button 1 then gives 2. So button 0 switches to and fro between
        // 1 and 0, and from 3 it goes to 1.
        for (int button : {0, 0, 2, 0}) {
            w->picProgressInfo->cmdVorgang[button]->click();
            states.push_back(RunState());
        }
        // Kept for last because it cancels the run. The frame's title set by it is still readable
        // after the window has closed.
        w->picProgressInfo->cmdVorgang[1]->click();
        states.push_back(RunState());
    };
    auto w = Open(CommandLineRunOptions());
    ASSERT_TRUE(WaitUntil([&] { return w->IsClosed(); }));
    EXPECT_EQ(states, (std::vector<int>{1, 0, 3, 1, 2}));
    EXPECT_EQ(w->picProgressInfo->fraFortschritt[0]->title(), QStringLiteral("Kopiervorgang wird abgebrochen..."));
}

TEST_F(CommandLineRun, TheEngineWritesIntoTheProgressPanel)
{
    during = [&] {
        // The figures are written through the host interface, the way an engine reaches the
        // window. The concrete window is needed only to read back what the panel shows.
        RunHost* host = RunHostForm();
        auto* w = dynamic_cast<frmKZ*>(host);
        host->SetVorgangInfo(0, QStringLiteral("Daten"));
        host->SetVorgangInfo(5, QStringLiteral("Synchronisieren"));
        host->SetVorgangInfo(3, QStringLiteral("/home/anna/Dokumente"));
        host->SetVorgangInfo(4, QStringLiteral("/media/usb/Dokumente"));
        // Bar 2 gets a maximum of 2, so the value 1 below is 50 percent. Bar 0 is given no range
        // here, and its value 64 reads back as 64 percent.
        host->SetFortschrittRange(2, 2, false);
        host->SetFortschritt(2, 1, QStringLiteral("1 / 2"));
        host->SetFortschritt(0, 64, QString());
        host->SetFortschritt(1, 30, QString());
        host->SetVorgangButton(0, true, QStringLiteral("4"));
        // The panel shows what it was told when the run's display is painted.
        PaintRunDisplay();
        EXPECT_EQ(w->picProgressInfo->lblVorgangInfo[0]->text(), QStringLiteral("Daten"));
        EXPECT_EQ(w->picProgressInfo->pbrFortschritt[2]->Text(), QStringLiteral("1 / 2"));
        EXPECT_EQ(w->picProgressInfo->pbrFortschritt[2]->Percent(), 50);
        EXPECT_EQ(w->picProgressInfo->pbrFortschritt[0]->Percent(), 64);
        EXPECT_EQ(w->picProgressInfo->cmdVorgang[0]->property("Glyph").toString(), QStringLiteral("4"));
        EXPECT_TRUE(w->picProgressInfo->isVisible());
        SaveScreenshot(w, QStringLiteral("frmKZ_progress"));
    };
    auto w = Open(CommandLineRunOptions());
    ASSERT_TRUE(WaitUntil([&] { return w->IsClosed(); }));
    EXPECT_EQ(runs, 1);
}

// The last line of the run frame keeps the pair's whole figures readable,
// however long they get, in German and English and in a larger font.
TEST_F(CommandLineRun, TheRunFrameShowsThePairsWholeFigures)
{
    struct FigureCase {
        long language; // 0: the built-in German texts
        double fontScale;
        const char* data;
        bool widens; // beyond what a pair shows: the window makes room
    };
    const FigureCase cases[] = {{0, 1.0, "12.345,67 / 23.456,78 MB", false},
                                {9, 1.0, "12,345.67 / 23,456.78 MB", false},
                                {0, 1.6, "12.345,67 / 23.456,78 MB", false},
                                {9, 1.6, "12345.67 / 23456.78 MB", false},
                                {9, 1.0, "1,234,567,890.12 / 2,345,678,901.23 MB", true}};
    for (const FigureCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "language " << c.language << ", font x" << c.fontScale);
        // Stays empty for the built-in German texts. Otherwise it holds the language for one round
        // and gives it back at the end of that round, before the next case begins.
        std::optional<testing_support::ShippedLanguageScope> language;
        if (c.language != 0)
            language.emplace(c.language);
        // The font belongs to the whole application. It is changed before the window is opened, so
        // that the first layout already reckons with it, and put back after each case.
        const QFont savedFont = QApplication::font();
        QFont font = savedFont;
        font.setPointSizeF(font.pointSizeF() * c.fontScale);
        QApplication::setFont(font);
        int shownWidth = 0;
        during = [&] {
            auto* w = dynamic_cast<frmKZ*>(RunHostForm());
            ASSERT_NE(w, nullptr);
            // Taken before any figures are written, as the measure for the later check that the
            // window did not widen.
            shownWidth = w->width();
            w->SetVorgangInfo(6, QStringLiteral("12:34:56"));
            w->SetVorgangInfo(16, QStringLiteral("1000000 / 1000000"));
            w->SetVorgangInfo(7, QString::fromLatin1(c.data));
            PaintRunDisplay();
            // Each nested layout passes the new room up on its own request.
            for (int level = 0; level < 5; ++level)
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            // Two ways of losing digits are ruled out: a label narrower than its text, and a label
            // reaching past the right edge of its parent.
            for (int index : {6, 16, 7}) {
                const QLabel* label = w->picProgressInfo->lblVorgangInfo[index];
                EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(label->text()))
                    << index << ": " << label->text().toStdString();
                EXPECT_LE(label->geometry().right(), label->parentWidget()->contentsRect().right()) << index;
            }
            // The window had the room from the start: it does not widen as the figures grow.
            if (!c.widens)
                EXPECT_EQ(w->width(), shownWidth);
            SaveScreenshot(w, QStringLiteral("frmKZ_run_frame_figures_%1_%2%3")
                                  .arg(c.language)
                                  .arg(c.fontScale > 1.0 ? QStringLiteral("large") : QStringLiteral("normal"))
                                  .arg(c.widens ? QStringLiteral("_wider") : QString()));
        };
        auto w = Open(CommandLineRunOptions(), {daten});
        // An expectation rather than an assertion, so that a timeout still reaches the line that
        // restores the font.
        EXPECT_TRUE(WaitUntil([&] { return w->IsClosed(); }));
        QApplication::setFont(savedFont);
    }
}

// A real run of many files in the window: the panel is painted only now and
// then while the files go by, and when the run has ended it shows the last
// file and the pair's figures exactly.
TEST_F(CommandLineRun, AfterARunOfManyFilesThePanelShowsTheExactLastFigures)
{
    const QString base = DataFolder() + QStringLiteral("/many");
    // Files left by an earlier, broken-off run would change the counts checked below.
    QDir(base).removeRecursively();
    QHash<QString, qint64> sizes;
    for (int d = 0; d < 6; ++d)
        QDir().mkpath(QStringLiteral("%1/src/d%2").arg(base).arg(d));
    for (int i = 0; i < 600; ++i) {
        const QString name = QStringLiteral("f%1.bin").arg(i, 3, 10, QLatin1Char('0'));
        // Sizes go from 100 bytes for f000.bin to 4293 for f599.bin and are all different, so the
        // size shown at the end belongs to exactly one file. The files are dealt out over six
        // folders, which makes 100 in each.
        const qint64 size = 100 + i * 7;
        WriteAll(QStringLiteral("%1/src/d%2/%3").arg(base).arg(i % 6).arg(name), QByteArray(size, 'x'));
        sizes.insert(name, size);
    }
    const QString profile = base + QStringLiteral("/Many.v4p");
    WriteAll(profile, Utf16Le(QStringLiteral("[General]\r\nCopyMode=0\r\n[DataProtection]\r\nMode=0\r\n"
                                             "[SourceFolder]\r\nQ0=%1/src\r\nQ0Check=-1\r\nQ0QUK=0\r\n"
                                             "[DestFolder]\r\nZ0=%1/dst\r\nZ0Check=-1\r\n")
                                  .arg(base)));
    // Replaces the recording engine, so "runs" and "ran" stay untouched in this test; the result
    // is read from the files and the panel.
    SetCopyRunEngine(RunCopyEngine);
    auto w = Open(CommandLineRunOptions(), {profile});
    ASSERT_TRUE(WaitUntil([&] { return w->IsClosed(); }));
    EXPECT_EQ(w->ExitCode(), kExitRunWithoutErrors);
    EXPECT_EQ(QDir(base + QStringLiteral("/dst/d5")).entryList(QDir::Files).size(), 100);

    // The order of copying is not assumed: whichever file the panel names last is looked up, and
    // the size shown next to it must be the size of that very file.
    const QString last = w->picProgressInfo->lblVorgangInfo[12]->text();
    ASSERT_TRUE(sizes.contains(last)) << last.toStdString();
    EXPECT_EQ(w->picProgressInfo->lblVorgangInfo[13]->text(), FormatSizeByUnit(0, sizes.value(last), false, false, false));
    EXPECT_EQ(w->picProgressInfo->pbrFortschritt[1]->Percent(), 100);
    const QStringList items = w->picProgressInfo->lblVorgangInfo[16]->text().split(QStringLiteral(" / "));
    ASSERT_EQ(items.size(), 2);
    // Done and total must agree at the end. The total may be larger than the 600 files, so only
    // the lower limit is checked.
    EXPECT_EQ(items[0], items[1]);
    EXPECT_GE(items[0].toInt(), 600);
    EXPECT_EQ(w->picProgressInfo->pbrFortschritt[0]->Percent(), 100);
    SaveScreenshot(w.get(), QStringLiteral("frmKZ_after_many_files_light"));
    // The run has already ended; switching to the dark look here serves the second picture and
    // copies nothing again.
    TranslateAllObjects(w.get(), true);
    w->picProgressInfo->Init_Controls(true);
    SaveScreenshot(w.get(), QStringLiteral("frmKZ_after_many_files_dark"));
    QDir(base).removeRecursively();
}

// The pair's figures while one large file is still being copied: the gate
// is the window's event processing inside the copy, on a progress clock that
// makes every block a refresh, so the panel is read with the file half done.
TEST_F(CommandLineRun, DuringALargeFileThePairsFiguresStayWithinTheFile)
{
    // The destructor also runs when an assertion leaves the test early. The section is deleted
    // before the options are loaded again, so that the dark mode set below does not stay in memory
    // for later tests.
    struct Restore {
        ~Restore()
        {
            SetProgressClock({});
            ProfileDeleteSection(QStringLiteral("Options"), Paths().SettingsFile);
            OptionenLaden(false);
        }
    } restore;
    const QString base = DataFolder() + QStringLiteral("/large");
    // 40 shifted left by 20 bits is 41,943,040 bytes. The copy has to take many blocks, or the
    // panel could not be read with the file half done.
    constexpr qint64 size = qint64(40) << 20;
    const QString profile = base + QStringLiteral("/Large.v4p");
    // One reading of the panel in the middle of the copy. The texts are checked only after the
    // run, so the timer callback stays short and a failed check does not disturb the copy.
    struct Seen {
        QString File, Items, Data, Folder;
        int Bar = -1;
    };
    // German and English, each light and dark.
    const std::pair<long, bool> looks[] = {{0, false}, {0, true}, {9, false}, {9, true}};
    for (const auto& [language, dark] : looks) {
        SCOPED_TRACE(testing::Message() << language << (dark ? " dark" : " light"));
        std::optional<testing_support::ShippedLanguageScope> shipped;
        if (language != 0)
            shipped.emplace(language);
        // Written to the settings file before the window is opened, as the look is taken from the
        // options when the window is set up.
        ProfileLoadAndSaveItemDIC(QStringLiteral("Options"), QStringLiteral("ThemeDarkMode"),
                                  dark ? QStringLiteral("1") : QStringLiteral("0"), Paths().SettingsFile);
        QDir(base).removeRecursively();
        QDir().mkpath(base + QStringLiteral("/src"));
        WriteAll(base + QStringLiteral("/src/big.bin"), QByteArray(size, 'x'));
        WriteAll(profile, Utf16Le(QStringLiteral("[General]\r\nCopyMode=0\r\n[DataProtection]\r\nMode=0\r\n"
                                                 "[SourceFolder]\r\nQ0=%1/src\r\nQ0Check=-1\r\nQ0QUK=0\r\n"
                                                 "[DestFolder]\r\nZ0=%1/dst\r\nZ0Check=-1\r\n")
                                      .arg(base)));
        qint64 clockMs = 0;
        // Each reading of the clock is 1.5 seconds later than the one before, however fast the
        // copy is, so a refresh that depends on elapsed time becomes due each time.
        SetProgressClock([&clockMs] { return clockMs += 1500; });
        std::vector<Seen> seen;
        QTimer gate;
        // With an interval of zero the timer fires whenever events are processed, which during the
        // run happens inside the copy. It therefore needs no second thread.
        gate.setInterval(0);
        QObject::connect(&gate, &QTimer::timeout, [&] {
            auto* w = dynamic_cast<frmKZ*>(RunHostForm());
            // Without a window, or while the copy state does not yet carry the size of the test
            // file, there is nothing to read.
            if (!w || CopyState().CopyProgressState.Size != size)
                return;
            const QStringList file = w->picProgressInfo->lblVorgangInfo[13]->text().split(QStringLiteral(" / "));
            // The label reads "done / total". A text without two parts, or with both parts equal,
            // does not show a file in the middle of its copy and is left out.
            if (file.size() != 2 || file[0] == file[1])
                return;
            seen.push_back({w->picProgressInfo->lblVorgangInfo[13]->text(), w->picProgressInfo->lblVorgangInfo[16]->text(),
                            w->picProgressInfo->lblVorgangInfo[7]->text(), w->picProgressInfo->lblVorgangInfo[10]->text(),
                            w->picProgressInfo->pbrFortschritt[0]->Percent()});
            // One picture per look is enough; the third reading is used for it.
            if (seen.size() == 3)
                SaveScreenshot(w, QStringLiteral("figures-run-large-file-%1-%2")
                                      .arg(language == 0 ? QStringLiteral("de") : QStringLiteral("en"),
                                           dark ? QStringLiteral("dark") : QStringLiteral("light")));
        });
        gate.start();
        SetCopyRunEngine(RunCopyEngine);
        auto w = Open(CommandLineRunOptions(), {profile});
        ASSERT_TRUE(WaitUntil([&] { return w->IsClosed(); }));
        gate.stop();
        // The clock function refers to a variable of this loop round, so it has to be removed
        // before the round ends.
        SetProgressClock({});
        EXPECT_EQ(w->ExitCode(), kExitRunWithoutErrors);
        EXPECT_EQ(QFileInfo(base + QStringLiteral("/dst/big.bin")).size(), size);
        // Without this check the loop below would pass without testing anything if the timer had
        // found no moment to read.
        ASSERT_FALSE(seen.empty()) << "the copy never showed the file half done";
        // Created inside the round, so it takes the default locale in force there. The figures are
        // shown with that language's separators, and a text in another format would make the
        // conversion fail.
        const QLocale locale;
        for (const Seen& s : seen) {
            SCOPED_TRACE(s.File.toStdString());
            const QStringList data = s.Data.split(QStringLiteral(" / "));
            ASSERT_EQ(data.size(), 2) << s.Data.toStdString();
            bool ok = false;
            const double done = locale.toDouble(data[0], &ok);
            ASSERT_TRUE(ok) << s.Data.toStdString();
            // The second part carries the unit after a blank, so only the text up to the first
            // blank is converted.
            const double total = locale.toDouble(data[1].section(u' ', 0, 0));
            EXPECT_GE(done, 0.0) << s.Data.toStdString();
            EXPECT_LT(done, total) << s.Data.toStdString();
            EXPECT_GE(s.Bar, 0);
            EXPECT_LT(s.Bar, 100);
            // The only item of the pair is the file still being copied.
            EXPECT_EQ(s.Items, QStringLiteral("0 / 1"));
            // The folder being worked in, as a path of this system.
            EXPECT_EQ(s.Folder, base + QStringLiteral("/src/"));
        }
        // The figures grow with the file.
        EXPECT_GT(seen.back().Bar, 0);
    }
    QDir(base).removeRecursively();
}

TEST_F(CommandLineRun, MinimisedTheWindowLivesInTheNotificationArea)
{
    bool hiddenWhileMinimised = false;
    quint8 minimisedFlag = 0;
    QString captionAfterRestore;
    during = [&] {
        auto* w = dynamic_cast<frmKZ*>(RunHostForm());
        // Drops what was notified before, so that the checks at the end can count from the moment
        // of minimising.
        tray.clear();
        w->setWindowTitle(QStringLiteral("12% Kopiervorgang läuft..."));
        w->showMinimized();
        QCoreApplication::processEvents();
        hiddenWhileMinimised = !w->isVisible();
        // Read before the window is restored, as the restore sets the flag back to 0.
        minimisedFlag = HostWindowMinimized();
        // A double click on the tray icon brings the window back. The caption with the progress
        // text is then replaced by the plain program title.
        w->TrayMouseMessage(kTrayLeftDoubleClick);
        QCoreApplication::processEvents();
        captionAfterRestore = w->windowTitle();
    };
    auto w = Open(CommandLineRunOptions());
    ASSERT_TRUE(WaitUntil([&] { return w->IsClosed(); }));
    EXPECT_TRUE(hiddenWhileMinimised);
    EXPECT_EQ(minimisedFlag, 1);
    EXPECT_EQ(captionAfterRestore, GetAppTitle());
    EXPECT_EQ(HostWindowMinimized(), 0);
    // The icon is added on minimising and deleted on restoring, in this order. More entries may
    // follow, so only the first two are checked.
    ASSERT_GE(tray.size(), 2);
    EXPECT_EQ(tray.at(0), QStringLiteral("add:") + GetAppTitle());
    EXPECT_TRUE(tray.at(1).startsWith(QStringLiteral("delete:")));
}

TEST_F(CommandLineRun, EndingFromTheTrayMenuBeforeTheRunIsACancel)
{
    CommandLineRunOptions options;
    options.ShowStartFrame = true;
    options.CommandLineEndAction = 0;
    Mode().Start = StartMode::CommandLineRun;
    auto w = Open(options);
    // The tray menu is a context menu of the window's command bars, themed at
    // load; its "Beenden" reaches the window through the bars' Execute.
    auto* bars = w->findChild<CommandBars*>(QStringLiteral("cbrMain"));
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->VisualTheme(), ThemeColors().CommandBarsTheme);
    CommandBar* menu = bars->FindContextMenu(frmKZ::kTrayMenuId);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->Count(), 2);
    EXPECT_TRUE(menu->Controls()[1]->BeginGroup());
    w->TrayMouseMessage(kTrayRightButtonUp);
    // The message call has already returned while the menu is still open, so showing the menu does
    // not block the test.
    EXPECT_TRUE(menu->Visible());
    // Triggered without a mouse click. The window is closed as soon as the call returns, and
    // action 0 is skipped just as when the start frame is closed by hand.
    bars->FindControl(3)->trigger();
    EXPECT_TRUE(w->IsClosed());
    EXPECT_TRUE(commands.Calls.isEmpty());
}

TEST_F(CommandLineRun, TrayAnimationRunsOnlyWhenTheOptionsAskForIt)
{
    // The options are global to the process; both values are kept here and written back at the end
    // of the test.
    const bool savedShow = Options().ShowAtSystray, savedAnimate = Options().AnimateSystrayIcon;
    // The window is neither loaded nor shown, because only its timer and the animation flag are
    // examined.
    frmKZ w({daten}, CommandLineRunOptions());
    const struct {
        bool show, animate;
        quint8 active;
    } cases[] = {{true, true, 1}, {true, false, 0}, {false, true, 0}};
    // Both options are needed: showing the icon without animating it, or animating without showing
    // it, leaves the timer idle.
    for (const auto& c : cases) {
        Options().ShowAtSystray = c.show;
        Options().AnimateSystrayIcon = c.animate;
        w.Systray_Start_Icon_Animation();
        EXPECT_EQ(TrayAnimationActive(), c.active) << c.show << c.animate;
        EXPECT_EQ(w.TimerVorgang.isActive(), c.active == 1);
        if (c.active) {
            EXPECT_EQ(w.TimerVorgang.interval(), 250);
        }
        // Also called in the cases where no animation was started; stopping must then leave flag
        // and timer switched off.
        w.Systray_Stop_Icon_Animation();
        EXPECT_EQ(TrayAnimationActive(), 0);
        EXPECT_FALSE(w.TimerVorgang.isActive());
    }
    Options().ShowAtSystray = savedShow;
    Options().AnimateSystrayIcon = savedAnimate;
}

// The window shows the shared progress panel: the pause button blinks while
// the run waits, the run's start applies the priority even when the box
// already shows it, and the panel follows the dark mode.
TEST_F(CommandLineRun, TheSharedPanelBlinksWhilePausedAndAppliesThePriorityInLightAndDarkMode)
{
    // The priority and wait functions set in this test refer to its locals, so they have to be
    // taken out on every way out of it, including a failed assertion.
    struct Restore {
        ~Restore()
        {
            SetRunPriorityCall({});
            SetWaitClock({});
            ProfileDeleteSection(QStringLiteral("Options"), Paths().SettingsFile);
            OptionenLaden(false);
        }
    } restore;
    std::vector<int> priorities;
    // Takes the place of the real priority change: the mode is only noted, so the test process
    // keeps its own priority.
    SetRunPriorityCall([&](int mode) {
        priorities.push_back(mode);
        return QString();
    });
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark);
        ProfileLoadAndSaveItemDIC(QStringLiteral("Options"), QStringLiteral("ThemeDarkMode"),
                                  dark ? QStringLiteral("1") : QStringLiteral("0"), Paths().SettingsFile);
        priorities.clear();
        QStringList blink;
        during = [&] {
            auto* w = dynamic_cast<frmKZ*>(RunHostForm());
            ASSERT_NE(w, nullptr);
            w->picProgressInfo->chkAnwendungsprioritaet->setChecked(true);
            // Ticking the box may already have applied a priority. The list is emptied after it,
            // so that the single -2 expected at the end can come only from SetRunOptions, although
            // the box has not changed.
            priorities.clear();
            w->SetRunOptions(true, true, 5);
            EXPECT_EQ(w->AccessDelayMs(), 5);
            // The second function is called at each step of the wait. It notes the glyph of the
            // pause button, with a "b" added when it is bold, and so records the blinking as "4b",
            // "4", "4b", "4". At the fourth step it clicks the button, which ends the pause;
            // without that click Pause() would go on waiting.
            SetWaitClock({{}, [&](int) {
                              QPushButton* b = w->picProgressInfo->cmdVorgang[0];
                              blink << b->property("Glyph").toString() + (b->font().bold() ? QStringLiteral("b") : QString());
                              if (blink.size() == 3)
                                  SaveScreenshot(w, dark ? QStringLiteral("frmKZ_panel_paused_dark")
                                                         : QStringLiteral("frmKZ_panel_paused_light"));
                              if (blink.size() == 4)
                                  b->click();
                          }});
            // The run is paused first, so that Pause() has something to wait for. It returns after
            // the click made by the wait function, and the button must then show its normal glyph
            // without bold type.
            w->picProgressInfo->cmdVorgang[0]->click();
            Pause();
            EXPECT_EQ(w->picProgressInfo->cmdVorgang[0]->property("Glyph").toString(), QStringLiteral(";"));
            EXPECT_FALSE(w->picProgressInfo->cmdVorgang[0]->font().bold());
            EXPECT_FALSE(w->picProgressInfo->chkKopiervorschauErstellen->isVisible());
        };
        auto w = Open(CommandLineRunOptions());
        ASSERT_TRUE(WaitUntil([&] { return w->IsClosed(); }));
        EXPECT_EQ(priorities, std::vector<int>{-2});
        EXPECT_EQ(blink, (QStringList{"4b", "4", "4b", "4"}));
        EXPECT_EQ(RunState(), RunStateRunning);
        // The wait function refers to the list and the window pointer of this round, so it is
        // removed before they go out of scope.
        SetWaitClock({});
    }
}
