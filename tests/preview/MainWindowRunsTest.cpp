// Copy runs and command-line runs of the main window through a stand-in
// window: which profiles run on each way of choosing them, what follows the
// run (an action of the computer through its recorded command line, the
// window's close, a copy preview), the errors flag, and that nothing starts
// while a run is in progress.
#include "TestSupport.h"
#include "PresenterScope.h"
#include "StandInMainWindow.h"
#include "copyrun/ReportModel.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "core/RunState.h"
#include "platform/CommandRunner.h"
#include "preview/MainWindowRuns.h"
#include "preview/PreviewState.h"
#include "preview/frmProfilStartOrder.h"
#include "settings/ProgramOptions.h"
#include "settings/StringCollection.h"
#include "ui/MsgBoxW.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// What one call of the copy run received. The profile paths are stored without the profile folder
// in front, so they can be compared with short literals.
struct EngineCall {
    QStringList profiles;
    bool withoutChaining = false;
};

// What one preview call received. The first three fields are filled by position when the call is
// recorded, so their order matters: swapping the two bools would still compile and mix up the
// results.
struct PreviewCall {
    int source = -1;
    bool withoutChaining = false;
    bool withoutActions = true;
    bool commandLine = false;
    QStringList commandLineProfiles;
    bool processAfter = false;
};

class Runs : public ::testing::Test {
protected:
    // Held in an optional so that SetUp and TearDown decide how long it lives, instead of the
    // construction and destruction of the test object.
    std::optional<PresenterScope> presenter;
    void SetUp() override
    {
        // The expected loginctl commands carry no session id, so the id of the session the tests
        // themselves run in must not be visible.
        qunsetenv("XDG_SESSION_ID");
        RunInProgress() = false;
        RunState() = RunStateRunning;
        // Starts as true so that a copy run has to turn it to false itself.
        ReportHoldsPreview() = true;
        Options().StartCopyNoConfirm = false;
        // Commands go to the recorder instead of the system, so a test of shutting down or
        // restarting runs nothing on the machine.
        SetSystemCommandRunner(&commands);
        // The function reads the member "answer" when a box is asked for, so a test can change the
        // reply between two runs.
        presenter.emplace().Answer = [this](const UserBox& r) {
            messages << r.Prompt;
            styles << r.Style;
            return answer;
        };
        MainWindowRunCalls().CopyRun = [this](CStringCollection& list, bool& withoutChaining) {
            EngineCall call;
            // The list counts from 1. The folder prefix is cut off by length, so base +
            // "Büro/Tag.v4p" is recorded as "Büro/Tag.v4p". "base" is assigned further down in
            // SetUp, which is fine because it is read when the call happens.
            for (qint32 i = 1; i <= list.Count(); ++i)
                call.profiles << list.Item(i).mid(base.size());
            call.withoutChaining = withoutChaining;
            // Recorded before duringRun is called, so a run started from within another one would
            // appear as a second entry, and a run that throws is still counted.
            runs_.append(call);
            // The engine locks the window for the run and unlocks it at the
            // end, as the copy engine does.
            w.DisableControls(false);
            // An exception thrown here skips the unlock below and leaves the window locked, as a
            // failed engine run does. The code that started the run then has to unlock it.
            const long errors = duringRun ? duringRun() : 0;
            w.EnableControls();
            return errors;
        };
        MainWindowRunCalls().StartPreview = [this](int source, bool& withoutChaining, bool withoutActions,
                                                   const CommandLineRequest* commandLine) {
            // Names the first three fields only; the rest keep their defaults unless a
            // command-line request was passed. The pointer is null for a preview that does not
            // come from the command line.
            PreviewCall call{source, withoutChaining, withoutActions};
            if (commandLine) {
                call.commandLine = true;
                call.commandLineProfiles = commandLine->Profiles;
                call.processAfter = commandLine->RunPreviewAndProcess;
            }
            previews.append(call);
            // Notes whether the request was still pending when the preview began, since it is
            // cleared by the time the test can look.
            pendingAtPreview = w.commandLine.Pending;
            w.DisableControls(false);
            w.EnableControls();
            return previewErrors;
        };
        MainWindowRunCalls().StartProcessing = [this] { ++processings; };
        // The real dialog object is used, but driven through its widgets instead of being shown.
        // The result returned is the one its own buttons set.
        MainWindowRunCalls().ShowStartOrder = [this](frmProfilStartOrder& d) {
            QStringList entries;
            // Read before the dialog is operated, so the entries and the preset of the box are
            // what the dialog was opened with, not what the test made of it.
            for (int i = 0; i < d.lstProfile->count(); ++i)
                entries << d.lstProfile->item(i)->text();
            dialogEntries << entries.join(u'|');
            dialogNoChainPreset = d.chkNoProfileChain->isChecked();
            if (answerDialog)
                answerDialog(d);
            else
                d.cmdOK->click();
            // Works for both ways out: a click on OK or on the cancel button has already set the
            // result by now.
            return d.result();
        };

        // The profile folder with a folder holding two profiles and a
        // sub-folder, and one profile of its own.
        base = Paths().ProfileFolder;
        // The tree order is Tag, Nacht, Alt1, Daten, with the folders around them. Tests that
        // speak of list order mean this one.
        ProfileList& rows = w.Profiles();
        rows.Reset(base, QStringLiteral("Profile"));
        buero = add(rows.Root(), ProfileRowKind::Folder, QStringLiteral("Büro"), QStringLiteral("Büro/"));
        tag = add(buero, ProfileRowKind::Profile, QStringLiteral("Tag"), QStringLiteral("Büro/Tag.v4p"));
        nacht = add(buero, ProfileRowKind::Profile, QStringLiteral("Nacht"), QStringLiteral("Büro/Nacht.v4p"));
        alt = add(buero, ProfileRowKind::Folder, QStringLiteral("Alt"), QStringLiteral("Büro/Alt/"));
        alt1 = add(alt, ProfileRowKind::Profile, QStringLiteral("Alt1"), QStringLiteral("Büro/Alt/Alt1.v4p"));
        leer = add(rows.Root(), ProfileRowKind::Folder, QStringLiteral("Leer"), QStringLiteral("Leer/"));
        // The shown name and the file name differ in letter case on purpose of the checks:
        // "DATEN.v4p" can come back from the row's path only, not from the name "Daten".
        daten = add(rows.Root(), ProfileRowKind::Profile, QStringLiteral("Daten"), QStringLiteral("DATEN.v4p"));
    }
    void TearDown() override
    {
        // The functions installed in SetUp hold a pointer to this test object, so they are dropped
        // before it is destroyed. The empty value also gives the later engine tests the default
        // calls.
        MainWindowRunCalls() = {};
        presenter.reset();
        // The recorder is a member of this object, so the global pointer to it must not outlive
        // the test.
        SetSystemCommandRunner(nullptr);
        SetOverrideBusyCursor(false);
        Options().StartCopyNoConfirm = false;
        RunInProgress() = false;
        ReportHoldsPreview() = false;
        RunReport().Clear();
    }

    // A row gets its kind in the cell "fo", its shown name, and a full path made by plain joining.
    // The path therefore needs no leading slash; folder paths end with one.
    ProfileListNode* add(ProfileListNode* parent, int kind, const QString& name, const QString& path)
    {
        ProfileListNode* row = w.Profiles().AddChild(parent);
        row->SetCell(QStringLiteral("fo"), kind);
        row->SetCell(QStringLiteral("name"), name);
        row->SetPath(base + path);
        return row;
    }
    // For a run that did not happen this returns a readable text instead of indexing past the end,
    // so the comparison fails with a message and the test goes on.
    QStringList ran(int i = 0) const { return i < runs_.size() ? runs_[i].profiles : QStringList{"(no run)"}; }
    void checkRows(std::initializer_list<ProfileListNode*> rows)
    {
        // Only sets checks and never clears any, so rows stay checked through all cases of a test.
        // The order of the arguments has no effect on the order of the runs.
        for (ProfileListNode* r : rows)
            r->CheckValue = 1;
    }
    QString errorLog() const { return testing_support::FromUtf16Le(testing_support::ReadAll(Paths().ErrorLogFile)); }

    StandInMainWindow w;
    // Takes a reference to the window, so it has to be declared after it: members are built in
    // this order and destroyed in the reverse one.
    MainWindowRuns runs{w};
    RecordingCommandRunner commands;
    QString base;
    ProfileListNode *buero, *tag, *nacht, *alt, *alt1, *leer, *daten;
    // The recorded engine calls, not to be confused with "runs", the object under test.
    QVector<EngineCall> runs_;
    QVector<PreviewCall> previews;
    int processings = 0;
    long previewErrors = 0;
    bool pendingAtPreview = false;
    // When empty, the run counts as finished without errors. Otherwise its return value is the
    // number of errors the run reports.
    std::function<long()> duringRun;
    QStringList messages;
    QList<int> styles;
    int answer = MsgBoxResult::Yes;
    QStringList dialogEntries;
    bool dialogNoChainPreset = false;
    std::function<void(frmProfilStartOrder&)> answerDialog;
};

// The three checked profiles in tree order, with the paths as the rows hold them.
const QStringList kChecked{"Büro/Tag.v4p", "Büro/Alt/Alt1.v4p", "DATEN.v4p"};

TEST_F(Runs, CheckedRowsRunInListOrderAtOnceWhenTheOptionSkipsTheDialog)
{
    Options().StartCopyNoConfirm = true;
    // Checked in a different order from the tree's. The runs still have to come out as Tag, Alt1,
    // DATEN.
    checkRows({daten, tag, alt1});
    runs.Init_Kopiervorgang(false, false); // 184
    runs.Init_Kopiervorgang(true, false);  // 125: without chains
    // A fatal check, because the entries are indexed directly below.
    ASSERT_EQ(runs_.size(), 2);
    EXPECT_EQ(ran(0), kChecked);
    EXPECT_FALSE(runs_[0].withoutChaining);
    EXPECT_TRUE(runs_[1].withoutChaining);
    EXPECT_EQ(dialogEntries, QStringList());
    EXPECT_EQ(messages, QStringList());
    // The report shows the run's results now.
    EXPECT_FALSE(ReportHoldsPreview());
    // After a copy run the command is shown as checked in both places where it stands, the tool
    // bar and the menu.
    EXPECT_TRUE(w.ReportControl(ReportBar::Tools, ReportCommand::ExpandAll)->Checked());
    EXPECT_TRUE(w.ReportControl(ReportBar::Menu, ReportCommand::ExpandAll)->Checked());
    EXPECT_EQ(RunHostForm(), static_cast<RunHost*>(&w));
}

TEST_F(Runs, TheStartOrderDialogDecidesOrderChainsAndWhetherAnythingRuns)
{
    const struct {
        const char* what;
        bool withoutChains;
        std::function<void(frmProfilStartOrder&)> act;
        QStringList expected; // empty: nothing runs
        bool chainsOff;
    } cases[] = {
        {"confirmed", false, nullptr, kChecked, false},
        {"last one moved up", false,
         [](frmProfilStartOrder& d) {
             // Row 2 is the third entry, Daten. One click on the first of the two buttons moves it
             // above Alt1, which gives Tag, DATEN, Alt1.
             d.lstProfile->setCurrentRow(2);
             d.cmdUpDown[0]->click();
             d.cmdOK->click();
         },
         {"Büro/Tag.v4p", "DATEN.v4p", "Büro/Alt/Alt1.v4p"}, false},
        {"one unchecked", false,
         [](frmProfilStartOrder& d) {
             // Item 1 is Alt1. An unchecked entry is left out of the run, and the others keep
             // their order.
             d.lstProfile->item(1)->setCheckState(Qt::Unchecked);
             d.cmdOK->click();
         },
         {"Büro/Tag.v4p", "DATEN.v4p"}, false},
        {"chains switched off", false,
         [](frmProfilStartOrder& d) {
             d.chkNoProfileChain->setChecked(true);
             d.cmdOK->click();
         },
         kChecked, true},
        {"chains off already", true, nullptr, kChecked, true},
        {"cancelled", false, [](frmProfilStartOrder& d) { d.cmdAbbrechen->click(); }, {}, false},
    };
    checkRows({tag, alt1, daten});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        runs_.clear();
        dialogEntries.clear();
        // An empty function makes the replacement of the dialog click OK without touching
        // anything.
        answerDialog = c.act;
        runs.Init_Kopiervorgang(c.withoutChains, false);
        // The rows' paths of shown names, in list order.
        EXPECT_EQ(dialogEntries, QStringList{"Büro/Tag|Büro/Alt/Alt1|Daten"});
        EXPECT_EQ(dialogNoChainPreset, c.withoutChains);
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(runs_.isEmpty());
            // After a cancel there is no recorded run, so the checks that index the first one are
            // skipped.
            continue;
        }
        ASSERT_EQ(runs_.size(), 1);
        // The paths come back as the rows hold them, letter case included.
        EXPECT_EQ(ran(), c.expected);
        // The state of the box when OK is clicked decides, not the argument of the call: in
        // "chains switched off" the call passes false and the run still gets true.
        EXPECT_EQ(runs_[0].withoutChaining, c.chainsOff);
    }
}

TEST_F(Runs, WithNothingCheckedTheSelectedRowDecides)
{
    const QString question =
        QStringLiteral("KOPIERVORGANG\r\n\r\nSoll der Kopiervorgang für das Profil 'Nacht' gestartet werden?");
    // A selected folder and an empty selection lead to the same message, so one text serves both
    // cases.
    const QString none = QStringLiteral("Es ist kein Profil in der Profil-Liste aktiviert.");
    // A profile row, answered No and Yes.
    w.Profiles().Select(nacht);
    answer = MsgBoxResult::No;
    runs.Init_Kopiervorgang(false, false);
    EXPECT_TRUE(runs_.isEmpty());
    // Answering No leaves the row unchecked; the check is set by the accepted question.
    EXPECT_FALSE(nacht->IsChecked());
    answer = MsgBoxResult::Yes;
    runs.Init_Kopiervorgang(false, false);
    EXPECT_EQ(ran(), QStringList{"Büro/Nacht.v4p"});
    // The accepted row stays checked, and checked rows come before the selection. Its check
    // therefore has to be cleared before a folder row or an empty selection can be tried.
    EXPECT_TRUE(nacht->IsChecked());
    EXPECT_EQ(messages, (QStringList{question, question}));
    EXPECT_EQ(styles.value(0), MsgBoxStyle::YesNo | MsgBoxStyle::Question);
    EXPECT_EQ(dialogEntries, QStringList()); // a single profile asked for is not confirmed again

    // A folder row, and no row at all: the message, and nothing runs.
    nacht->CheckValue = 0;
    runs_.clear();
    messages.clear();
    w.Profiles().Select(buero);
    runs.Init_Kopiervorgang(false, false);
    w.Profiles().ClearSelection();
    runs.Init_Kopiervorgang(false, false);
    EXPECT_TRUE(runs_.isEmpty());
    EXPECT_EQ(messages, (QStringList{none, none}));
}

TEST_F(Runs, AnAltClickRunsTheRowOrTheFoldersOwnProfilesWithoutAsking)
{
    const struct {
        const char* what;
        ProfileListNode* row;
        QStringList expected;
    } cases[] = {
        {"folder with a sub-folder", buero, {"Büro/Tag.v4p", "Büro/Nacht.v4p"}},
        {"profile", daten, {"DATEN.v4p"}},
        {"folder without profiles", leer, {}},
        {"nothing selected", nullptr, {}},
    };
    checkRows({alt1}); // the checked rows play no part
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        runs_.clear();
        if (c.row)
            w.Profiles().Select(c.row);
        else
            w.Profiles().ClearSelection();
        // The second argument takes the run from the selected row alone, with no question, no
        // dialog and no message, even when there is nothing to run.
        runs.Init_Kopiervorgang(false, true);
        if (c.expected.isEmpty())
            EXPECT_TRUE(runs_.isEmpty());
        else
            EXPECT_EQ(ran(), c.expected);
    }
    EXPECT_EQ(messages, QStringList());
    EXPECT_EQ(dialogEntries, QStringList());
}

TEST_F(Runs, TheActionChosenForAfterTheRunGoesToTheSystem)
{
    // s "yes": the system can hibernate.
    commands.Responder = [](const RecordingCommandRunner::Call& call) {
        // The query for hibernation is the one call that needs an answer text. The other commands
        // just succeed with empty output.
        return call.Program == u"busctl" ? RecordingCommandRunner::Succeeding("s \"yes\"\n")
                                         : RecordingCommandRunner::Succeeding();
    };
    const struct {
        int code;
        bool force;
        // Expected command lines in order. Force adds "-i" to the power-off and restart commands.
        // Hibernating asks the system first and goes ahead on "yes", so it takes two commands.
        QStringList commandLines;
    } cases[] = {
        {0, false, {"systemctl poweroff"}},
        {0, true, {"systemctl poweroff -i"}},
        {1, false, {"systemctl poweroff"}},
        {2, true, {"systemctl reboot -i"}},
        {3, false, {"loginctl terminate-session"}},
        {4, false, {"systemctl suspend"}},
        {5, false,
         {"busctl call org.freedesktop.login1 /org/freedesktop/login1 org.freedesktop.login1.Manager CanHibernate",
          "systemctl hibernate"}},
        {6, false, {}},
        {7, false, {"loginctl lock-session"}},
    };
    Options().StartCopyNoConfirm = true;
    checkRows({tag});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        commands.Calls.clear();
        w.closeRequests = 0;
        // The box is unchecked when the run starts; the user checks it
        // during the run.
        w.afterRun.Checked = true;
        w.afterRun.Preview = true;
        // The function captures the current case by reference, so it is assigned anew in each pass
        // and used within that pass only.
        duringRun = [&] {
            EXPECT_FALSE(w.afterRun.Checked);
            // During the run the box for the preview is offered to the user, while the action box
            // has been reset to unchecked.
            EXPECT_TRUE(w.afterRun.PreviewShown);
            w.afterRun.Checked = true;
            w.afterRun.Code = c.code;
            w.afterRun.Force = c.force;
            return 0L;
        };
        runs.Init_Kopiervorgang(false, false);
        EXPECT_EQ(commands.CommandLines(), c.commandLines);
        // Code 6 asks the window to close; the action wins over the preview.
        EXPECT_EQ(w.closeRequests, c.code == 6 ? 1 : 0);
        // Preview was set before the run in each case, so an empty list shows that the action
        // replaced it. The list is never cleared in the loop, so one stray preview would fail all
        // later passes too.
        EXPECT_TRUE(previews.isEmpty());
    }
}

// Counts the close events a window gets.
class CloseCounter : public QObject {
public:
    int closes = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            ++closes;
        // False lets the event travel on to the window, so counting does not change how the close
        // is handled.
        return false;
    }
};

TEST_F(Runs, ClosingTheProgramAfterTheRunTakesTheWindowsCloseOnceTheRunHasReturned)
{
    Options().StartCopyNoConfirm = true;
    checkRows({tag});
    CloseCounter counter;
    w.mainHost->installEventFilter(&counter);
    duringRun = [&] {
        w.afterRun.Checked = true;
        w.afterRun.Code = 6;
        return 0L;
    };
    runs.Init_Kopiervorgang(false, false);
    // The close is queued, not carried out inside the run: the count is still 0 when the call
    // returns and becomes 1 once events are processed.
    EXPECT_EQ(counter.closes, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.closes, 1);
    EXPECT_TRUE(commands.Calls.isEmpty());
}

TEST_F(Runs, AFailedActionIsLoggedAndNothingElseHappens)
{
    // Both logs are removed first, so a text found in them afterwards comes from this run and not
    // from an earlier test.
    QFile::remove(Paths().ErrorLogFile);
    QFile::remove(Paths().ProgramLogFile);
    commands.DefaultResult = RecordingCommandRunner::Failing(1, "Access denied");
    Options().StartCopyNoConfirm = true;
    checkRows({tag});
    // Asks for a preview as well, to show that a failed action does not fall back to it.
    w.afterRun.Preview = true;
    duringRun = [&] {
        w.afterRun.Checked = true;
        w.afterRun.Code = 2;
        return 0L;
    };
    runs.Init_Kopiervorgang(false, false);
    EXPECT_EQ(commands.CommandLines(), QStringList{"systemctl reboot"});
    // The text ends where the cause of the failure begins; the cause itself is not checked.
    const QString text = QStringLiteral("Beim Herunterfahren oder Abmelden ist ein Fehler aufgetreten: ");
    EXPECT_TRUE(errorLog().contains(text)) << errorLog().toStdString();
    const QString programLog = testing_support::FromUtf16Le(testing_support::ReadAll(Paths().ProgramLogFile));
    EXPECT_TRUE(programLog.contains(text)) << programLog.toStdString();
    EXPECT_EQ(w.closeRequests, 0);
    EXPECT_TRUE(previews.isEmpty());
    // The flag speaks of the copy run. A failure of the action that follows does not set it.
    EXPECT_FALSE(runs.LastRunHadErrors);
}

TEST_F(Runs, NoActionAfterARunTheUserStoppedOrThatFailedWhenTheBoxSaysSo)
{
    const struct {
        const char* what;
        int endState;
        long errors;
        // The action takes place when the run ended in the running state and either had no errors
        // or the box does not ask to skip on errors: 2 errors with false still act, 2 errors with
        // true do not.
        bool skipOnErrors;
        bool acts;
    } cases[] = {
        {"clean", RunStateRunning, 0, true, true},
        {"errors", RunStateRunning, 2, false, true},
        {"errors, skip on errors", RunStateRunning, 2, true, false},
        {"last profile stopped", RunStateStopProfile, 0, false, false},
        {"cancelled", RunStateCancelledByUser, 0, false, false},
    };
    Options().StartCopyNoConfirm = true;
    checkRows({tag});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        commands.Calls.clear();
        previews.clear();
        w.afterRun.Preview = true;
        duringRun = [&] {
            w.afterRun.Checked = true;
            w.afterRun.Code = 0;
            w.afterRun.SkipOnErrors = c.skipOnErrors;
            // The unlock after this function puts RunState() back to running. A stopped run can
            // afterwards be recognised only from the state the lock kept at unlock.
            RunState() = c.endState;
            return c.errors;
        };
        runs.Init_Kopiervorgang(false, false);
        EXPECT_EQ(commands.Calls.size(), c.acts ? 1 : 0);
        // An action that is not taken also loses its check mark, which is what opens the way for
        // the preview.
        EXPECT_EQ(w.afterRun.Checked, c.acts);
        // A cleared action box lets the preview after the run go ahead.
        EXPECT_EQ(previews.size(), c.acts ? 0 : 1);
        EXPECT_EQ(runs.LastRunHadErrors, c.errors != 0);
    }
}

TEST_F(Runs, APreviewOfTheProfilesJustRunFollowsWhenItsBoxIsChecked)
{
    Options().StartCopyNoConfirm = true;
    checkRows({tag});
    duringRun = [&] {
        w.afterRun.Preview = true;
        return 0L;
    };
    // The run is started without chains, yet the preview below is expected with them: this choice
    // belongs to the run and is not handed on.
    runs.Init_Kopiervorgang(true, false);
    ASSERT_EQ(previews.size(), 1);
    // A preview after a run is started with source 2, whereas a command-line preview is started
    // with source 0 and a request.
    EXPECT_EQ(previews[0].source, 2);
    EXPECT_FALSE(previews[0].withoutChaining);
    EXPECT_FALSE(previews[0].withoutActions);
    EXPECT_FALSE(previews[0].commandLine);
    // The box is hidden once the preview has followed. Without a preview it stays shown, as the
    // second half of the test checks.
    EXPECT_FALSE(w.afterRun.PreviewShown);
    EXPECT_FALSE(w.lock.Locked());

    // Unchecked: nothing follows.
    previews.clear();
    duringRun = [&] {
        w.afterRun.Preview = false;
        return 0L;
    };
    runs.Init_Kopiervorgang(false, false);
    EXPECT_TRUE(previews.isEmpty());
    EXPECT_TRUE(w.afterRun.PreviewShown);
}

TEST_F(Runs, ARunThatFailsUnexpectedlyHadErrorsAndLeavesTheWindowUnlocked)
{
    const struct {
        const char* what;
        std::function<long()> during;
        bool errors;
    } cases[] = {
        {"clean", [] { return 0L; }, false},
        {"errors counted", [] { return 3L; }, true},
        {"a failure the run did not count",
         [] {
             // The run returns 0, but the error handler was called meanwhile. The flag has to take
             // such failures into account besides the returned count.
             Fehlerbehandlung(QStringLiteral("Datei_Kopieren"), QStringLiteral("modCopy"), 1,
                              AppError(5, QStringLiteral("test"), QStringLiteral("unexpected")));
             return 0L;
         },
         true},
        {"the run failed", [] () -> long { throw std::runtime_error("unexpected"); }, true},
    };
    Options().StartCopyNoConfirm = true;
    checkRows({tag});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        duringRun = c.during;
        runs.Init_Kopiervorgang(false, false);
        // The unlocked window is checked in the clean cases as well, so unlocking after a failure
        // cannot come at the cost of the normal end.
        EXPECT_EQ(runs.LastRunHadErrors, c.errors);
        EXPECT_FALSE(w.lock.Locked());
        EXPECT_FALSE(RunInProgress());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(w.MainControl(MainCommand::Quit)->Enabled());
    }
}

TEST_F(Runs, NothingStartsWhileARunIsInProgress)
{
    Options().StartCopyNoConfirm = true;
    checkRows({tag});
    w.commandLine = {};
    w.commandLine.Pending = true;
    w.commandLine.RunCopy = true;
    duringRun = [&] {
        // A command straight from the run's event processing, one queued
        // for it, and a new activation of the window.
        runs.Init_Kopiervorgang(false, false);
        // Queued, so it arrives when events are processed, not at once. The processing below takes
        // place while the run still holds the window.
        QMetaObject::invokeMethod(qApp, [&] { runs.Init_Kopiervorgang(false, true); }, Qt::QueuedConnection);
        w.ProcessEvents();
        // The request has to be refused without being used up: Pending is still true after the
        // run, so the command line can be carried out later.
        runs.Init_KZ_Abarbeiten();
        return 0L;
    };
    runs.Init_Kopiervorgang(false, false);
    EXPECT_EQ(runs_.size(), 1);
    EXPECT_TRUE(w.commandLine.Pending);

    // Once the run is over, the next one starts.
    duringRun = nullptr;
    runs.Init_Kopiervorgang(false, false);
    EXPECT_EQ(runs_.size(), 2);
}

TEST_F(Runs, TheCommandLineRunStartsOnceWithItsPresets)
{
    const struct {
        const char* what;
        bool copy, preview, previewAndProcess, noChain;
        // 255 stands for no action after the run: the box then stays unchecked and the presets are
        // not compared.
        int endAction;
        bool force, skipOnErrors;
        // Used for the copy run and for the preview alike; each row starts one of the two, so
        // there is no overlap.
        long errors; // of the copy run or of the preview
        // What follows: engine runs, previews, processings, the action box
        // during the run, the commands after it.
        int engineRuns, previewRuns, processed;
        bool actionChecked;
        // Empty for the rows with processing, even where the action is checked: the processing is
        // replaced here by a function that only records, so no action follows it.
        QStringList commandsAfter;
    } cases[] = {
        {"-k", true, false, false, false, 255, false, false, 0, 1, 0, 0, false, {}},
        {"-k -np -X3 -Xf", true, false, false, true, 3, true, false, 0, 1, 0, 0, true, {"loginctl terminate-session"}},
        {"-k -XE2, the run had errors", true, false, false, false, 2, false, true, 1, 1, 0, 0, true, {}},
        {"-r", false, true, false, false, 255, false, false, 0, 0, 1, 0, false, {}},
        {"-r -np", false, true, false, true, 255, false, false, 0, 0, 1, 0, false, {}},
        {"-ra -X0", false, false, true, false, 0, false, false, 1, 0, 1, 1, true, {}},
        {"-ra -XE0, a preview failed", false, false, true, false, 0, false, true, 1, 0, 1, 1, false, {}},
        {"-ra -XE0 -np", false, false, true, true, 0, false, true, 0, 0, 1, 1, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        runs_.clear();
        previews.clear();
        processings = 0;
        // Starts from fresh boxes, since a check left by the previous row could pass for a preset
        // of this one.
        w.afterRun = StandInAfterRun{};
        commands.Calls.clear();
        previewErrors = c.errors;
        CommandLineRequest& r = w.commandLine;
        r = {};
        r.Pending = true;
        r.RunCopy = c.copy;
        r.RunPreview = c.preview;
        r.RunPreviewAndProcess = c.previewAndProcess;
        r.NoProfileChaining = c.noChain;
        r.EndAction = c.endAction;
        r.ForceEndAction = c.force;
        r.SkipEndActionOnErrors = c.skipOnErrors;
        r.Profiles = QStringList{base + "Büro/Tag.v4p", base + "DATEN.v4p"};
        // Starts as true, the failing value, so a run that never took the reading cannot pass as
        // one that cleared the request in time.
        bool pendingDuringRun = true;
        StandInAfterRun presets;
        duringRun = [&] {
            pendingDuringRun = w.commandLine.Pending;
            presets = w.afterRun;
            return c.errors;
        };
        // Replaces the function from SetUp, so it has to count the processing itself besides
        // noting the presets.
        MainWindowRunCalls().StartProcessing = [&] {
            ++processings;
            pendingDuringRun = w.commandLine.Pending;
            presets = w.afterRun;
        };

        // Set to true for the same reason: the preview call has to overwrite it with false.
        pendingAtPreview = true;
        runs.Init_KZ_Abarbeiten();
        // Cleared before anything started.
        if (c.engineRuns || c.processed)
            EXPECT_FALSE(pendingDuringRun);
        if (c.previewRuns)
            EXPECT_FALSE(pendingAtPreview);
        EXPECT_FALSE(w.commandLine.Pending);
        // Fatal, like the check on the previews below, because the first entry is read next.
        ASSERT_EQ(runs_.size(), c.engineRuns);
        if (c.engineRuns) {
            // The command line's profiles, without the start-order dialog.
            EXPECT_EQ(ran(), (QStringList{"Büro/Tag.v4p", "DATEN.v4p"}));
            EXPECT_EQ(runs_[0].withoutChaining, c.noChain);
            EXPECT_EQ(dialogEntries, QStringList());
        }
        ASSERT_EQ(previews.size(), c.previewRuns);
        if (c.previewRuns) {
            EXPECT_EQ(previews[0].source, 0);
            EXPECT_EQ(previews[0].withoutChaining, c.noChain);
            // The command line's profiles are the preview's.
            EXPECT_TRUE(previews[0].commandLine);
            EXPECT_EQ(previews[0].commandLineProfiles, r.Profiles);
            // Tells the preview that processing is to follow, which separates "-ra" from "-r".
            EXPECT_EQ(previews[0].processAfter, c.previewAndProcess);
        }
        EXPECT_EQ(processings, c.processed);
        EXPECT_EQ(commands.CommandLines(), c.commandsAfter);
        // Errors of a preview set the flag as well, not just those of a copy run.
        EXPECT_EQ(runs.LastRunHadErrors, c.errors != 0);
        if (c.engineRuns || c.processed) {
            EXPECT_EQ(presets.Checked, c.actionChecked);
            if (c.endAction != 255) {
                EXPECT_EQ(presets.Code, c.endAction);
                EXPECT_EQ(presets.Force, c.force);
                EXPECT_EQ(presets.SkipOnErrors, c.skipOnErrors);
            }
        }

        // A second activation starts nothing.
        runs.Init_KZ_Abarbeiten();
        // The request was used up by the first activation, so the counts must stay exactly as they
        // were.
        EXPECT_EQ(runs_.size(), c.engineRuns);
        EXPECT_EQ(previews.size(), c.previewRuns);
        EXPECT_EQ(processings, c.processed);
    }
}

TEST_F(Runs, TheProfileCountIsTheNumberOfProfileNodesInTheReport)
{
    // The report is shared by all tests of the program, so it is emptied before nodes are counted.
    RunReport().Clear();
    EXPECT_EQ(runs.GetProfileCount(), 0);
    const int first = RunReport().AddPair(0);
    // A child of the first node. Four pairs are added but three are expected: nodes under parent 0
    // count as profiles, deeper ones do not.
    RunReport().AddPair(first);
    RunReport().AddPair(0);
    RunReport().AddPair(0);
    EXPECT_EQ(runs.GetProfileCount(), 3);
}

// The copy engine itself locks the window through its run host and unlocks
// it at the run's end; a run it ends early on a failure leaves the window
// locked, and the start of the run unlocks it.
class EngineRuns : public ::testing::Test {
protected:
    void SetUp() override
    {
        Mode().Start = StartMode::MainWindow;
        Options().StartCopyNoConfirm = true;
        base = testing_support::DataFolder() + QStringLiteral("/mainruns");
        // The tests of this class share the folder. A copied file left by one of them would spoil
        // the checks on whether "dst/a.txt" exists.
        QDir(base).removeRecursively();
        QDir().mkpath(base + "/src");
        testing_support::WriteAll(base + "/src/a.txt", "a");
        const QString path = base + "/Real.v4p";
        // Writes a profile in UTF-16 with one checked source and one checked destination. arg()
        // replaces both places of %1 with the same folder. The destination folder is not created
        // here, so its file can only come from a copy run.
        testing_support::WriteAll(
            path, testing_support::Utf16Le(QStringLiteral("[General]\r\nCopyMode=0\r\n[SourceFolder]\r\nQ0=%1/src\r\n"
                                                          "Q0Check=-1\r\nQ0QUK=0\r\n[DestFolder]\r\nZ0=%1/dst\r\n"
                                                          "Z0Check=-1\r\n")
                                               .arg(base)));
        // The list gets the folder with a closing slash, while "base" is kept without one and
        // joined with "/src" or "/dst".
        w.Profiles().Reset(base + u'/', QStringLiteral("Profile"));
        ProfileListNode* row = w.Profiles().AddChild(w.Profiles().Root());
        row->SetCell(QStringLiteral("fo"), ProfileRowKind::Profile);
        row->SetCell(QStringLiteral("name"), QStringLiteral("Real"));
        row->SetPath(path);
        row->CheckValue = 1;
        profile = path;
    }
    void TearDown() override
    {
        // A run registers the window as its host. The window is destroyed with this object, so the
        // global pointer is taken back first.
        SetRunHostForm(nullptr);
        SetOverrideBusyCursor(false);
        Options().StartCopyNoConfirm = false;
        Mode().Start = StartMode::None;
        RunInProgress() = false;
    }
    StandInMainWindow w;
    // No calls are replaced in this class, so the real engine and the real preview run against the
    // window.
    MainWindowRuns runs{w};
    QString base;
    QString profile;
};

TEST_F(EngineRuns, TheEngineLocksAndUnlocksTheWindow)
{
    runs.Init_Kopiervorgang(false, false);
    EXPECT_TRUE(QFile::exists(base + "/dst/a.txt"));
    EXPECT_FALSE(runs.LastRunHadErrors);
    EXPECT_EQ(w.Calls.count(QStringLiteral("DisableControls(0)")), 1);
    // Exactly one unlock: the engine has already unlocked the window, so the start of the run does
    // not do it again.
    EXPECT_EQ(w.Calls.count(QStringLiteral("EnableControls")), 1);
    EXPECT_LT(w.Calls.indexOf(QStringLiteral("DisableControls(0)")), w.Calls.indexOf(QStringLiteral("EnableControls")));
    EXPECT_FALSE(w.lock.Locked());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(EngineRuns, ARunTheEngineEndsOnAFailureHadErrorsAndTheWindowIsUnlocked)
{
    // Lets the lock of the report fail, so the run ends before it copies a file and without
    // unlocking the window itself.
    w.FailReportLock = true;
    runs.Init_Kopiervorgang(false, false);
    EXPECT_TRUE(runs.LastRunHadErrors);
    EXPECT_FALSE(QFile::exists(base + "/dst/a.txt"));
    EXPECT_FALSE(w.lock.Locked());
    EXPECT_FALSE(RunInProgress());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(w.MainControl(MainCommand::Quit)->Enabled());
}

TEST_F(EngineRuns, TheCommandLinePreviewFillsTheReportAndCopiesNothing)
{
    RunReport().Clear();
    w.commandLine = {};
    w.commandLine.Pending = true;
    w.commandLine.RunPreview = true;
    w.commandLine.Profiles = QStringList{profile};
    runs.Init_KZ_Abarbeiten();
    EXPECT_EQ(runs.GetProfileCount(), 1);
    EXPECT_TRUE(ReportHoldsPreview());
    // The report is filled with one profile while the destination stays empty, which is what tells
    // a preview from a copy run.
    EXPECT_FALSE(QFile::exists(base + "/dst/a.txt"));
    EXPECT_FALSE(runs.LastRunHadErrors);
    EXPECT_EQ(w.Calls.count(QStringLiteral("DisableControls(0)")), 1);
    EXPECT_EQ(w.Calls.count(QStringLiteral("EnableControls")), 1);
    EXPECT_FALSE(w.lock.Locked());
    EXPECT_FALSE(w.commandLine.Pending);
    // TearDown touches neither the report nor the preview flag, so the test resets both before the
    // next one starts.
    RunReport().Clear();
    ReportHoldsPreview() = false;
}

TEST_F(EngineRuns, ACopyRunFollowedByAPreviewOfItsProfiles)
{
    // Checked before the run this time. Unlike the action box, this choice is kept when the run
    // starts.
    w.afterRun.Preview = true;
    runs.Init_Kopiervorgang(false, false);
    EXPECT_TRUE(QFile::exists(base + "/dst/a.txt"));
    // The preview of the profile just run, from the report.
    EXPECT_EQ(runs.GetProfileCount(), 1);
    // One pair for the copy run and one for the preview. The window is unlocked in between and
    // locked again.
    EXPECT_EQ(w.Calls.count(QStringLiteral("DisableControls(0)")), 2);
    EXPECT_EQ(w.Calls.count(QStringLiteral("EnableControls")), 2);
    EXPECT_FALSE(w.lock.Locked());
    EXPECT_FALSE(runs.LastRunHadErrors);
    EXPECT_FALSE(w.afterRun.PreviewShown);
    RunReport().Clear();
    ReportHoldsPreview() = false;
}

} // namespace
