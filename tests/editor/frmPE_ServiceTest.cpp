// The services dialog: the list of a computer's units sorted by display name
// (letter case ignored) with the preselected service, the choice handed back
// by OK and cleared by every way of cancelling, another computer reached
// through its own command line, the network picker, the password button,
// and the messages of a failed or empty listing.
#include "GlobalStateScope.h"
#include "PresenterScope.h"
#include "Screenshot.h"
#include "TestSupport.h"
#include "core/ErrorHandler.h"
#include "editor/frmPE_Service.h"
#include "filesystem/WinLibraries.h"
#include "platform/CommandRunner.h"
#include "settings/ProgramOptions.h"
#include "ui/MsgBoxW.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Runs the services dialog without touching systemd: a recording runner takes the place of the
// system's command runner, keeps each command line and replies with a prepared listing, while
// message boxes are collected and answered with Ok. Showing the dialog starts the first listing,
// so a test sets the entry, the computer or the reply beforehand and reads the recorded calls
// afterwards. Runner and folder picker are global and are taken out again after each test. The
// command here is the one expected for this computer; another computer's has a -H part after
// systemctl.
const QString kLocalListing =
    QStringLiteral("systemctl list-units --type=service --all --plain --no-legend --no-pager");

// Key names and display names sort differently, and a case-sensitive sort
// would put "apache" last.
const QByteArray kUnits = "zeta.service loaded active running apache Web Server\n"
                          "alpha.service loaded inactive dead Zebra Daemon\n"
                          "cups.service loaded active running CUPS Scheduler\n"
                          "tmp.mount loaded active mounted /tmp\n";

QStringList itemsOf(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// A radio button takes clicks on its circle and its text only.
void clickOption(QRadioButton* option)
{
    // Eight pixels from the left edge at half height lands on the circle. The default click
    // position is the widget's centre, which can lie beyond the end of a short text and would then
    // do nothing.
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
}

class ServiceDialogTest : public ::testing::Test {
protected:
    // Declared first, so it is set up before the other members and destroyed after them. The
    // handler passed in ignores the errors it is given.
    testing_support::GlobalStateScope state_{[](const QString&, const AppError&) {}};

    std::optional<PresenterScope> presenter;
    void SetUp() override
    {
        // Starts each test with showing the password allowed; the test on that option changes it
        // itself.
        Options().SPWD = false;
        // Reads the answer at the time of the call, so a test can change the reply between two
        // listings of the same dialog.
        runner.Responder = [this](const RecordingCommandRunner::Call&) { return answer; };
        SetSystemCommandRunner(&runner);
        presenter.emplace().Answer = [this](const UserBox& r) {
            boxes.append(r);
            return MsgBoxResult::Ok;
        };
    }
    void TearDown() override
    {
        // The global pointer refers to a member of this fixture and must be cleared before that
        // member is destroyed. The folder picker is reset for the same reason, as a test installs
        // one that refers to its local variables.
        SetSystemCommandRunner(nullptr);
        presenter.reset();
        SetFolderPicker({});
    }

    // An entry with a value in each field, mostly different from what a new one starts with, so
    // that a field the dialog fails to take over or to clear stands out. Each character of UseWith
    // is one check box, in order.
    ExtServiceEntry remoteEntry() const
    {
        ExtServiceEntry e;
        e.Name = QStringLiteral("cups");
        e.DisplayName = QStringLiteral("CUPS Scheduler");
        e.Active = true;
        e.StartType = 1;
        e.Action = 1;
        e.UseWith = QStringLiteral("01010");
        e.Computer = QStringLiteral("filesrv");
        e.User = QStringLiteral("anna");
        e.Password = QStringLiteral("s3cret pw");
        return e;
    }

    RecordingCommandRunner runner;
    // The default reply is a listing with three services. Tests that need a failure or an empty
    // list assign another one before the dialog asks.
    CommandResult answer = RecordingCommandRunner::Succeeding(kUnits);
    QVector<UserBox> boxes;
};

TEST_F(ServiceDialogTest, ListsThisComputersServicesByDisplayNameAndPreselectsByExactKeyName)
{
    const struct {
        const char* preset;
        // The row expected after sorting by display name: "cups" is the second row and "alpha",
        // shown as "Zebra Daemon", the third. A key name in other letter case, an unknown one and
        // none at all fall back to the first row.
        int row;
    } cases[] = {{"cups", 1}, {"alpha", 2}, {"CUPS", 0}, {"gone", 0}, {"", 0}};
    for (const auto& c : cases) {
        // The runner lives as long as the test, so without this the single call expected below
        // would be counted together with those of earlier rounds.
        runner.Calls.clear();
        frmPE_Service d;
        d.NewEntry();
        // Has to be set before show(), because the list is filled and the preselection made at
        // that moment.
        d.sService = QString::fromLatin1(c.preset);
        d.show();
        EXPECT_EQ(runner.CommandLines(), QStringList{kLocalListing});
        // The mount unit of the listing is missing here, since only services are taken. The order
        // follows the display names, not the key names, which would put alpha first.
        EXPECT_EQ(itemsOf(d.cboServiceList),
                  (QStringList{QStringLiteral("apache Web Server"), QStringLiteral("CUPS Scheduler"),
                               QStringLiteral("Zebra Daemon")}));
        EXPECT_EQ(d.cboServiceList->currentIndex(), c.row) << c.preset;
        EXPECT_TRUE(d.optComputer[0]->isChecked());
        EXPECT_TRUE(d.cmdOK->isEnabled());
        EXPECT_FALSE(d.txtComputer->isEnabled());
        EXPECT_FALSE(d.txtPW->isEnabled());
        EXPECT_TRUE(boxes.isEmpty());
    }
}

TEST_F(ServiceDialogTest, OkHandsBackTheServiceActionPhaseAndConditions)
{
    frmPE_Service d;
    d.NewEntry();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Dienst hinzufügen"));
    d.show();
    for (const QCheckBox* c : d.chkVorgang)
        EXPECT_TRUE(c->isChecked());
    EXPECT_EQ(itemsOf(d.cboAction),
              (QStringList{QStringLiteral("Starten"), QStringLiteral("Anhalten"), QStringLiteral("Beenden")}));
    // Row 2 is "Zebra Daemon", whose key name is alpha. The checks below make sure that the
    // visible text and the key name of the same unit come back together.
    d.cboServiceList->setCurrentIndex(2);
    d.cboAction->setCurrentIndex(2);
    d.cboStartType->setCurrentIndex(1);
    // A new entry starts with all five boxes ticked, so clicking the second one turns "11111" into
    // "10111".
    QTest::mouseClick(d.chkVorgang[1], Qt::LeftButton);
    QTest::mouseClick(d.cmdOK, Qt::LeftButton);

    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(d.SPEICHERN);
    EXPECT_EQ(d.sService, QStringLiteral("alpha"));
    EXPECT_EQ(d.sServiceText, QStringLiteral("Zebra Daemon"));
    EXPECT_EQ(d.Aktion, 2);
    ExtServiceEntry base;
    base.Active = true;
    // The dialog's choices are laid over the given entry. Active has no field in the dialog and is
    // carried over from the base, which is why the base sets it.
    const ExtServiceEntry e = d.ChosenEntry(base);
    EXPECT_TRUE(e.Active);
    EXPECT_EQ(e.Name, QStringLiteral("alpha"));
    EXPECT_EQ(e.StartType, 1);
    EXPECT_EQ(e.Action, 2);
    EXPECT_EQ(e.UseWith, QStringLiteral("10111"));
    EXPECT_TRUE(e.Computer.isEmpty());
}

TEST_F(ServiceDialogTest, CancelEscapeAndTheCloseBoxHandBackNothing)
{
    for (int way = 0; way < 3; ++way) {
        frmPE_Service d;
        // Starts from a filled entry, so the empty values checked below can only come from the
        // cancelling. The action goes to -1 because 0 is a valid choice.
        d.EditEntry(remoteEntry());
        d.show();
        if (way == 0)
            QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
        else if (way == 1)
            QTest::keyClick(&d, Qt::Key_Escape);
        else
            d.close();
        EXPECT_FALSE(d.isVisible()) << way;
        EXPECT_FALSE(d.SPEICHERN) << way;
        EXPECT_TRUE(d.sService.isEmpty()) << way;
        EXPECT_TRUE(d.sServiceText.isEmpty()) << way;
        EXPECT_EQ(d.Aktion, -1) << way;
    }
}

// Another computer is reached with the user's key-based login; the stored
// password goes nowhere.
TEST_F(ServiceDialogTest, AnEntryWithAComputerListsThatComputersServices)
{
    frmPE_Service d;
    d.EditEntry(remoteEntry());
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Dienst bearbeiten"));
    EXPECT_TRUE(d.optComputer[1]->isChecked());
    // Exactly one call: opening an entry with a computer goes straight to that computer and does
    // not list the local services first.
    ASSERT_EQ(runner.Calls.size(), 1);
    EXPECT_EQ(runner.Calls[0].CommandLine(),
              QStringLiteral("systemctl -H anna@filesrv list-units --type=service --all --plain --no-legend --no-pager"));
    EXPECT_FALSE(runner.Calls[0].Arguments.join(u' ').contains(QStringLiteral("s3cret")));
    // Neither the arguments nor the standard input carry the password. It is only kept in the
    // entry and handed back with it.
    EXPECT_TRUE(runner.Calls[0].StandardInput.isEmpty());
    EXPECT_EQ(d.cboServiceList->currentText(), QStringLiteral("CUPS Scheduler"));
    for (QWidget* w : {static_cast<QWidget*>(d.txtComputer), static_cast<QWidget*>(d.txtBenutzer),
                       static_cast<QWidget*>(d.txtPW), static_cast<QWidget*>(d.cmdComputer),
                       static_cast<QWidget*>(d.cmdIP), static_cast<QWidget*>(d.cmdShowPassword)})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(d.cboAction->currentIndex(), 1);
    EXPECT_EQ(d.cboStartType->currentIndex(), 1);
    // The stored "01010" read from left to right: a 1 ticks the box at its position, so the second
    // and fourth are on.
    const bool expected[5] = {false, true, false, true, false};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(d.chkVorgang[i]->isChecked(), expected[i]) << i;

    QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    const ExtServiceEntry e = d.ChosenEntry(remoteEntry());
    EXPECT_EQ(e.UseWith, QStringLiteral("01010"));
    EXPECT_EQ(e.Computer, QStringLiteral("filesrv"));
    EXPECT_EQ(e.Password, QStringLiteral("s3cret pw"));
    EXPECT_EQ(e.Action, 1);

    // Back to this computer: the logon fields go grey and the local list comes.
    runner.Calls.clear();
    frmPE_Service again;
    again.EditEntry(remoteEntry());
    again.show();
    clickOption(again.optComputer[0]);
    // Call 0 is the remote listing made by show(), call 1 the one started by the click. If no
    // second call was made, value(1) is an empty string and the check fails without reading past
    // the end.
    EXPECT_EQ(runner.CommandLines().value(1), kLocalListing);
    EXPECT_FALSE(again.txtComputer->isEnabled());
    EXPECT_FALSE(again.cmdShowPassword->isEnabled());
}

TEST_F(ServiceDialogTest, NetworkWithoutAComputerLeavesTheListEmptyAndSaysNothing)
{
    frmPE_Service d;
    d.NewEntry();
    d.show();
    ASSERT_EQ(runner.Calls.size(), 1);
    // Blanks count as no computer, so switching to the network runs no command and the call count
    // stays at the one from show().
    d.txtComputer->setText(QStringLiteral("   "));
    clickOption(d.optComputer[1]);
    EXPECT_EQ(runner.Calls.size(), 1);
    EXPECT_EQ(d.cboServiceList->count(), 0);
    EXPECT_FALSE(d.cmdOK->isEnabled());
    EXPECT_TRUE(boxes.isEmpty());

    // OK is refused with a warning and the dialog stays.
    d.cmdOK_Click();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].Prompt, QStringLiteral("Es ist kein Dienst ausgewählt!"));
    EXPECT_EQ(boxes[0].Title, QStringLiteral("Dienst hinzufügen"));
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.SPEICHERN);

    // Nor is a row that names no listed service taken, such as the line
    // shown while the list is being filled.
    d.cboServiceList->addItem(QStringLiteral("Die Dienstliste wird aktualisiert..."));
    // Selects a row with text but no service behind it. The text alone must not be enough for OK,
    // so a second warning is expected and nothing is stored.
    d.cboServiceList->setCurrentIndex(0);
    d.cmdOK_Click();
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_FALSE(d.SPEICHERN);
    EXPECT_TRUE(d.sService.isEmpty());
}

TEST_F(ServiceDialogTest, AFailedOrEmptyListingIsToldAndLeavesOkOff)
{
    const struct {
        const char* what;
        CommandResult result;
        const char* computer;
        // Tells whether the command runner may be reached at all. A computer name beginning with a
        // dash is refused beforehand, so there the runner must stay unused even though it would
        // have answered with services.
        bool anyCall;
        const char* prompt;
    } cases[] = {
        {"unreachable", RecordingCommandRunner::Failing(1, "Failed to connect to bus: Host is down"), "filesrv", true,
         "Beim Aktualisieren der Dienstliste trat ein Fehler auf:\r\n\r\n#1065 - Failed to connect to bus: Host is "
         "down (OpenSCManager)"},
        {"no services", RecordingCommandRunner::Succeeding({}), "", true,
         "Es konnten keine Dienste ermittelt werden.\r\n\r\nStarten Sie Dorader bitte mit Administratorrechten."},
        // The name would reach the remote login as an option.
        {"option as computer", RecordingCommandRunner::Succeeding(kUnits), "-oProxyCommand=touch", false,
         "Beim Aktualisieren der Dienstliste trat ein Fehler auf:\r\n\r\nBeim Login trat ein Fehler auf: "},
    };
    for (const auto& c : cases) {
        runner.Calls.clear();
        boxes.clear();
        answer = c.result;
        frmPE_Service d;
        // Filled in before show(), so the first listing already uses it: a name leads to that
        // computer, an empty text to the local services.
        d.txtComputer->setText(QString::fromUtf8(c.computer));
        d.show();
        EXPECT_EQ(!runner.Calls.isEmpty(), c.anyCall) << c.what;
        ASSERT_EQ(boxes.size(), 1) << c.what;
        // Only the beginning is compared, which leaves the end of the message open. For the
        // refused name that end is the detail of the logon error.
        EXPECT_TRUE(boxes[0].Prompt.startsWith(QString::fromUtf8(c.prompt))) << boxes[0].Prompt.toStdString();
        // The style holds more than the icon, so the other bits are masked out before the
        // comparison.
        EXPECT_EQ(boxes[0].Style & MsgBoxStyle::IconMask, MsgBoxStyle::Information) << c.what;
        EXPECT_EQ(d.cboServiceList->count(), 0) << c.what;
        EXPECT_FALSE(d.cmdOK->isEnabled()) << c.what;

        // A refresh that finds services turns OK on again.
        answer = RecordingCommandRunner::Succeeding(kUnits);
        // Refreshing is tried only where the command was run the first time. The refused computer
        // name is still in its field and would be turned away again.
        if (c.anyCall) {
            QTest::mouseClick(d.cmdServiceRefresh, Qt::LeftButton);
            EXPECT_EQ(d.cboServiceList->count(), 3) << c.what;
            EXPECT_TRUE(d.cmdOK->isEnabled()) << c.what;
        }
    }
}

TEST(ComputerFromPickedPath, TakesTheComputerOfAShare)
{
    // Both kinds of slashes, a share with or without a folder, and an address with a scheme and a
    // user name all come down to the computer alone. A plain name passes through unchanged and an
    // empty path stays empty.
    const struct {
        const char* picked;
        const char* computer;
    } cases[] = {
        {"\\\\FILESRV\\data", "FILESRV"},
        {"\\\\FILESRV", "FILESRV"},
        {"//FILESRV/data/sub", "FILESRV"},
        {"smb://anna@FILESRV/data", "FILESRV"},
        {"FILESRV", "FILESRV"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComputerFromPickedPath(QString::fromUtf8(c.picked)), QString::fromUtf8(c.computer)) << c.picked;
}

TEST_F(ServiceDialogTest, PickingAComputerFillsTheFieldAndListsItWhenTheLogonIsGiven)
{
    FolderPickerRequest seen;
    QString pick = QStringLiteral("\\\\FILESRV\\data");
    // The path is captured by reference, so changing the variable later changes what the next pick
    // returns. The request is kept to check what the dialog asked for.
    SetFolderPicker([&](const FolderPickerRequest& r, CStringCollection*) {
        seen = r;
        return pick;
    });
    frmPE_Service d;
    d.show();
    clickOption(d.optComputer[1]);
    d.txtBenutzer->setText(QStringLiteral("anna"));
    // Drops the local listing made by show(), so that what follows counts only what the picker
    // button starts.
    runner.Calls.clear();
    QTest::mouseClick(d.cmdComputer, Qt::LeftButton);
    EXPECT_EQ(seen.m_SpecialFolder, 18);
    EXPECT_FALSE(seen.m_ShowFiles);
    EXPECT_EQ(d.txtComputer->text(), QStringLiteral("FILESRV"));
    EXPECT_TRUE(runner.Calls.isEmpty()); // no password given yet

    d.txtPW->setText(QStringLiteral("pw"));
    // With computer, user and password all filled in, the same button now also lists the services.
    // The password decides whether the listing runs but does not appear in the command.
    QTest::mouseClick(d.cmdComputer, Qt::LeftButton);
    EXPECT_EQ(runner.CommandLines(),
              QStringList{QStringLiteral("systemctl -H anna@FILESRV list-units --type=service --all --plain "
                                         "--no-legend --no-pager")});

    pick.clear(); // the picker was cancelled
    QTest::mouseClick(d.cmdComputer, Qt::LeftButton);
    // An empty path from the picker clears the computer chosen before, and with no computer there
    // is no service to confirm.
    EXPECT_TRUE(d.txtComputer->text().isEmpty());
    EXPECT_FALSE(d.cmdOK->isEnabled());
}

TEST_F(ServiceDialogTest, NameAndAddressSwap)
{
    frmPE_Service d;
    d.txtComputer->setText(QStringLiteral("localhost"));
    d.show();
    QTest::mouseClick(d.cmdIP, Qt::LeftButton);
    EXPECT_EQ(d.txtComputer->text(), QStringLiteral("127.0.0.1"));
    QTest::mouseClick(d.cmdIP, Qt::LeftButton);
    // Which name comes back depends on the machine the test runs on, so it is only checked that
    // there is one and that it is no longer the address.
    EXPECT_FALSE(d.txtComputer->text().isEmpty());
    EXPECT_NE(d.txtComputer->text(), QStringLiteral("127.0.0.1"));
}

TEST_F(ServiceDialogTest, ThePasswordShowsInClearOnlyWhenTheOptionAllowsIt)
{
    for (const bool forbidden : {false, true}) {
        Options().SPWD = forbidden;
        frmPE_Service d;
        d.EditEntry(remoteEntry());
        d.show();
        EXPECT_EQ(d.cmdShowPassword->isVisible(), !forbidden);
        EXPECT_EQ(d.cmdShowPassword->isEnabled(), !forbidden);
        // Called directly, since the button is hidden when the option forbids it. The handler has
        // to check the option itself and leave the field masked.
        d.cmdShowPassword_Click();
        EXPECT_EQ(d.txtPW->echoMode(), forbidden ? QLineEdit::Password : QLineEdit::Normal);
        // Going to this computer and back switches the logon fields off and on. The password
        // button must not be enabled along with them while the option forbids it.
        clickOption(d.optComputer[0]);
        clickOption(d.optComputer[1]);
        EXPECT_EQ(d.cmdShowPassword->isEnabled(), !forbidden);
    }
}

TEST_F(ServiceDialogTest, Screenshot)
{
    frmPE_Service d;
    d.EditEntry(remoteEntry());
    d.show();
    const QString path = SaveScreenshot(&d, QStringLiteral("frmPE_Service"));
    // Reads the saved picture back, so a path that was returned without a file behind it fails
    // too.
    EXPECT_FALSE(ReadAll(path).isEmpty());
}

} // namespace
