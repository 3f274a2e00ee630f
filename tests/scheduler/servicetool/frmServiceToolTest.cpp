/*
 * Runs the tool's window against a pretended systemd and checks what it shows, logs, saves and
 * orders. A test sets the unit's state in FakeSystemd, calls Form_Load and then Show_Service_State
 * or Timer1_Timer, which query that state and set the buttons, the labels and the tray picture.
 * Changing the fake alone changes nothing on the window until it asks again. The settings files,
 * the command line options and the environment are shared by the whole process, so tests that
 * change them put them back or clear them.
 */
#include "scheduler/servicetool/frmServiceTool.h"

#include "Screenshot.h"
#include "TestSupport.h"
#include "core/CommandLineOptions.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "platform/CommandRunner.h"
#include "scheduler/ServiceLink.h"
#include "scheduler/ServiceLinkKey.h"
#include "scheduler/servicetool/ServiceControl.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QSet>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "WaitForEvents.h"

namespace {

using testing_support::FromUtf16Le;
using testing_support::ReadAll;

// systemd as the tool sees it: the unit's load, file and active states.
class FakeSystemd {
public:
    FakeSystemd()
    {
        // The answers are made at the time of each call from Unit and Active, so a test can change
        // the unit between two queries.
        Runner.Responder = [this](const RecordingCommandRunner::Call& call) {
            const QString line = call.CommandLine();
            if (call.Program == u"loginctl")
                return RecordingCommandRunner::Succeeding("Linger=no\n");
            if (call.Arguments.contains(QStringLiteral("list-units")))
                return RecordingCommandRunner::Succeeding("");
            if (call.Arguments.contains(QStringLiteral("show"))) {
                // An empty Unit plays a service that is not installed; the query itself still
                // succeeds.
                if (Unit.isEmpty())
                    return RecordingCommandRunner::Succeeding("LoadState=not-found\nActiveState=inactive\n");
                return RecordingCommandRunner::Succeeding(
                    QStringLiteral("LoadState=loaded\nUnitFileState=%1\nActiveState=%2\n").arg(Unit, Active).toUtf8());
            }
            // Whatever is not a query is noted and reported as done, but changes no state: after a
            // start command Active is still what the test set.
            Commands << line;
            return RecordingCommandRunner::Succeeding();
        };
        // The runner is one pointer for the whole process and leads into this object, so the
        // destructor has to take it back before the object is gone.
        SetSystemCommandRunner(&Runner);
    }
    ~FakeSystemd() { SetSystemCommandRunner(nullptr); }

    RecordingCommandRunner Runner;
    QString Unit;                       // UnitFileState; empty: no unit
    QString Active = QStringLiteral("inactive");
    QStringList Commands;               // everything but the queries
};

// Each test gets a new fixture and so a new FakeSystemd. As a member it outlives the windows that
// the test makes in its body, so their last calls still find the runner.
class frmServiceToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Globals().AppTitle = QStringLiteral("Dorader Service Tool");
        // The main settings file is not among these, so a test that writes to it has to undo that
        // itself.
        for (const QString& f : {Paths().ServiceToolSettingsFile, Paths().ServiceToolLogFile, Paths().GlobalDataFile})
            QFile::remove(f);
    }
    // Reads the file anew at each call, so it also shows lines written since the last one.
    QString ToolLog() const { return FromUtf16Le(ReadAll(Paths().ServiceToolLogFile)); }
    FakeSystemd Systemd;
};

TEST_F(frmServiceToolTest, TheStateDisplayFollowsTheUnitAndTheStartTypeList)
{
    frmServiceTool tool;
    // True means that the window is to be shown; the silent installation below gets false.
    ASSERT_TRUE(tool.Form_Load());
    EXPECT_EQ(tool.CurrentPage(), 0); // nothing installed: Setup
    EXPECT_TRUE(tool.cmdInstall->isEnabled());
    EXPECT_FALSE(tool.cmdUninstall->isEnabled());
    EXPECT_FALSE(tool.cmdStart->isEnabled());
    EXPECT_TRUE(tool.OptAccount[0]->isChecked());
    EXPECT_TRUE(tool.OptAccount[0]->isEnabled());
    EXPECT_EQ(tool.lblDienststatus->text(), QStringLiteral("Status: Der Dienst ist nicht installiert"));
    EXPECT_EQ(tool.lblTaskname->text(), QStringLiteral("Es ist kein Task gestartet"));
    // The task's name comes from the service: shown as written, never as markup.
    EXPECT_EQ(tool.lblTaskname->textFormat(), Qt::PlainText);
    EXPECT_FALSE(tool.cmdShowService->isEnabled());
    EXPECT_FALSE(tool.cmdShowService->toolTip().isEmpty());

    struct Case {
        QString unit, active;
        bool start, stop, uninstall;
        QString state;
        int listIndex;
    };
    // The list index follows the unit file's state: enabled 0, disabled 1, masked 2. Uninstalling
    // needs a stopped service, and while it starts or stops all three buttons are off.
    const QList<Case> cases{
        {"disabled", "inactive", true, false, true, "Der Dienst ist nicht gestartet", 1},
        {"enabled", "active", false, true, false, "Der Dienst ist gestartet", 0},
        {"masked", "inactive", true, false, true, "Der Dienst ist nicht gestartet", 2},
        {"enabled", "activating", false, false, false, "Der Dienst wird gestartet...", 0},
        {"enabled", "deactivating", false, false, false, "Der Dienst wird gestartet...", 0}, // stop pending: unchanged
    };
    // One window goes through the rows in order, and the last row relies on it: the text for
    // "deactivating" is the one left by "activating" before it.
    for (const Case& c : cases) {
        SCOPED_TRACE((c.unit + " " + c.active).toStdString());
        Systemd.Unit = c.unit;
        Systemd.Active = c.active;
        tool.Show_Service_State();
        EXPECT_EQ(tool.cmdStart->isEnabled(), c.start);
        EXPECT_EQ(tool.cmdBeenden->isEnabled(), c.stop);
        EXPECT_EQ(tool.cmdUninstall->isEnabled(), c.uninstall);
        // A unit that exists in any state rules out installing it again and changing its account.
        EXPECT_FALSE(tool.cmdInstall->isEnabled());
        EXPECT_FALSE(tool.OptAccount[0]->isEnabled());
        EXPECT_EQ(tool.lblDienststatus->text(), QStringLiteral("Status: ") + c.state);
        EXPECT_EQ(tool.cboStarttyp->currentIndex(), c.listIndex);
        EXPECT_EQ(tool.StartTypeIndex, c.listIndex);
    }
}

// Without a user bus (a server, cron, a container) the real systemctl
// cannot reach the service manager: the state says so, nothing can be
// done, and the fault is logged once, not at every second's query.
TEST_F(frmServiceToolTest, WithoutAUserBusTheStateIsNotAvailableAndTheFaultIsLoggedOnce)
{
    // Without a runner set the tool goes back to the real one, as the faked answers would hide the
    // fault wanted here.
    SetSystemCommandRunner(nullptr);
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("XDG_RUNTIME_DIR");
    // A failed ASSERT leaves the function at once, so the variables are put back by a guard and
    // not by lines at the end.
    const auto restore = qScopeGuard([&] {
        // qgetenv gives a null array for a variable that was not set; such a one has to stay unset
        // and not come back empty.
        if (!bus.isNull())
            qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
        if (!runtime.isNull())
            qputenv("XDG_RUNTIME_DIR", runtime);
    });

    frmServiceTool tool;
    ASSERT_TRUE(tool.Form_Load());
    // Each tick asks for the state and fails again, so a fault logged per query would show up
    // several times.
    for (int tick = 0; tick < 3; ++tick)
        tool.Timer1_Timer();
    EXPECT_EQ(ToolLog().count(QStringLiteral("GetTimerServiceStatus")), 1) << ToolLog().toStdString();
    // Once in each page's list.
    for (QTreeWidget* pane : tool.lvwLog) {
        int paneRows = 0;
        // Adds 1 for each row that names the fault, so paneRows is the number of such rows in this
        // list.
        for (int i = 0; i < pane->topLevelItemCount(); ++i)
            paneRows += pane->topLevelItem(i)->text(1).contains(QStringLiteral("GetTimerServiceStatus"));
        EXPECT_EQ(paneRows, 1);
    }
    EXPECT_EQ(tool.lblDienststatus->text(),
              QStringLiteral("Status: nicht verfügbar: die Dienstverwaltung der Sitzung (systemd --user) ist nicht "
                             "erreichbar"));
    for (QPushButton* b : {tool.cmdInstall, tool.cmdUninstall, tool.cmdStart, tool.cmdBeenden})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
}

TEST_F(frmServiceToolTest, AStartTypeChosenIsAppliedOnlyWhileTheUnitIsInstalledAndStopped)
{
    frmServiceTool tool;
    ASSERT_TRUE(tool.Form_Load());
    Systemd.Unit = QStringLiteral("enabled");
    Systemd.Active = QStringLiteral("active");
    tool.Show_Service_State();
    tool.cboStarttyp->setCurrentIndex(2);
    // The handler is called by hand after the index is set, in the place of a user's choice.
    tool.cboStarttyp_Click();
    EXPECT_TRUE(Systemd.Commands.isEmpty());
    // StartTypeIndex holds the type in force, which is still that of the enabled unit, while the
    // list already shows the new choice.
    EXPECT_EQ(tool.StartTypeIndex, 0);
    tool.Show_Service_State(); // the list goes back to the unit's own type
    EXPECT_EQ(tool.cboStarttyp->currentIndex(), 2); // a change while running stays visible
    Systemd.Active = QStringLiteral("inactive");
    tool.Show_Service_State();
    tool.cboStarttyp->setCurrentIndex(2);
    tool.cboStarttyp_Click();
    // The order counts: the unit is first taken out of the automatic start and then masked.
    EXPECT_EQ(Systemd.Commands, (QStringList{"systemctl --user disable DoraderService4.service",
                                             "systemctl --user mask DoraderService4.service"}));
    EXPECT_EQ(tool.StartTypeIndex, 2);
}

TEST_F(frmServiceToolTest, LogListsKeepTheirLimitAndServiceLinesKeepTheirOwnTime)
{
    frmServiceTool tool;
    ASSERT_TRUE(tool.Form_Load());
    tool.chkProtokollfensterMaxZeilen->setChecked(true);
    tool.txtProtokollfensterMaxZeilen->setValue(50);
    for (int i = 0; i < 60; ++i)
        tool.LogServiceMessage(QStringLiteral("10:00:%1 - line %1").arg(i, 2, 10, QChar(u'0')));
    // Of the 60 lines the oldest 10 are dropped, so the rows left run from number 10 to number 59.
    ASSERT_EQ(tool.lvwLog[1]->topLevelItemCount(), 50);
    EXPECT_EQ(tool.lvwLog[1]->topLevelItem(0)->text(0), QStringLiteral("10:00:10"));
    EXPECT_EQ(tool.lvwLog[1]->topLevelItem(49)->text(1), QStringLiteral("line 59"));
    tool.chkProtokollfensterMaxZeilen->setChecked(false);
    // A line that can't be split still gets its row, and with the limit off nothing is removed for
    // it: 50 + 1 = 51.
    tool.LogServiceMessage(QStringLiteral("no separator"));
    EXPECT_EQ(tool.lvwLog[1]->topLevelItemCount(), 51);

    // Copying the selected rows: a blank from the menu, " - " with Ctrl+C.
    tool.lvwLog[1]->clearSelection();
    tool.lvwLog[1]->topLevelItem(0)->setSelected(true);
    tool.lvwLog[1]->topLevelItem(1)->setSelected(true);
    tool.LogCopyToClipboard(1);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("10:00:10 line 10\r\n10:00:11 line 11"));
    tool.lvwLog[1]->setFocus();
    QTest::keyClick(tool.lvwLog[1], Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("10:00:10 - line 10\r\n10:00:11 - line 11"));
    // Emptied first, so that a copy made by the wrong key combination would be seen.
    QApplication::clipboard()->clear();
    QTest::keyClick(tool.lvwLog[1], Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier); // Ctrl alone only
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());

    // The tool's own lines go to its list and its file.
    tool.LogServiceTool(QStringLiteral("hello"));
    EXPECT_EQ(tool.lvwLog[0]->topLevelItem(tool.lvwLog[0]->topLevelItemCount() - 1)->text(1), QStringLiteral("hello"));
    EXPECT_TRUE(ToolLog().contains(QStringLiteral(" - hello\r\n")));
}

// Every line of the tool's log file is in the log list the page shows:
// what the load writes before the lists are shown (a port that is none), and
// on the Status page the result of its own "Dienst starten".
TEST_F(frmServiceToolTest, EveryLineOfTheToolsLogIsInTheListThePageShows)
{
    for (const bool installed : {false, true})
        for (const char* port : {"", "abc"}) {
            SCOPED_TRACE(std::string(installed ? "installed" : "not installed") + ", port '" + port + "'");
            // SetUp runs once per test and not once per round, so the log and the stored port are
            // removed here for each of the four rounds.
            QFile::remove(Paths().ServiceToolLogFile);
            QFile::remove(Paths().GlobalDataFile);
            // With the empty text no port is stored at all, the default applies and the log has
            // nothing to complain about; "abc" is stored and has to be named.
            if (*port)
                ProfileLoadAndSaveItemDIC("Options", "ServicePort", QString::fromLatin1(port), Paths().GlobalDataFile);
            Systemd.Unit = installed ? QStringLiteral("enabled") : QString();
            Systemd.Active = QStringLiteral("inactive");
            frmServiceTool tool;
            ASSERT_TRUE(tool.Form_Load());
            tool.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&tool));
            // The page opened first depends on the unit: Setup without one, the Status page with
            // one.
            ASSERT_EQ(tool.CurrentPage(), installed ? 1 : 0);
            if (installed)
                QTest::mouseClick(tool.cmdStart, Qt::LeftButton);
            QTreeWidget* shown = tool.lvwLog[installed ? 1 : 0];
            ASSERT_TRUE(shown->isVisible());
            QStringList rows;
            for (int i = 0; i < shown->topLevelItemCount(); ++i)
                rows << shown->topLevelItem(i)->text(0) + QStringLiteral(" - ") + shown->topLevelItem(i)->text(1);
            const QStringList lines = ToolLog().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            // The rows are joined the way the file writes its lines, so this compares number,
            // order, text and time stamps in one go.
            EXPECT_EQ(rows, lines);
            EXPECT_EQ(ToolLog().contains(QStringLiteral("ist keine Portnummer von 1 bis 65535")), *port != 0);
            EXPECT_EQ(ToolLog().contains(QStringLiteral("Der Dienst wurde vom Anwender gestartet.")), installed);
            tool.close();
        }
}

TEST_F(frmServiceToolTest, ClosingSavesTheOptionsAndThePortAndLogsTheEnd)
{
    {
        frmServiceTool tool;
        ASSERT_TRUE(tool.Form_Load());
        EXPECT_TRUE(ToolLog().contains(QStringLiteral("Dorader Service Tool gestartet.")));
        // The boxes for the single notices depend on the tray icon and are locked without it.
        tool.chkTaskleiste->setChecked(false);
        EXPECT_FALSE(tool.chkShowPopUpMessageTaskStart->isEnabled());
        tool.txtPort->setText(QStringLiteral(" 4711 "));
        // Closing is what saves the options and the port; the block then destroys the window
        // before the files are read.
        tool.close();
    }
    EXPECT_TRUE(ToolLog().contains(QStringLiteral("Dorader Service Tool wird beendet.")));
    EXPECT_EQ(ProfileGetItemWide("OptionsServiceTool", "ShowAtSystray", "", Paths().ServiceToolSettingsFile), "0");
    // An option that nobody touched is written too, with its default.
    EXPECT_EQ(ProfileGetItemWide("OptionsServiceTool", "LogMaxLineCount", "", Paths().ServiceToolSettingsFile), "1000");
    EXPECT_EQ(ProfileGetItemWide("Options", "ServicePort", "", Paths().GlobalDataFile), "4711");
    EXPECT_EQ(ProfileGetItemWide("WindowPos", "frmServiceTool_Init", "", Paths().ServiceToolSettingsFile), "1-2");

    // A second window starts from what the first one saved, which shows that loading and saving
    // agree.
    frmServiceTool again;
    ASSERT_TRUE(again.Form_Load());
    EXPECT_FALSE(again.chkTaskleiste->isChecked());
    EXPECT_EQ(again.Link().RemotePort(), 4711);
}

TEST_F(frmServiceToolTest, ASilentInstallationInstallsAndWritesNoOptionsAndNoStartLine)
{
    QTemporaryDir xdg;
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    // The unit file goes below this folder, so the test installs nothing into the user's own
    // session. ServiceUnitFile() is read further down, so the variable has to stay set until the
    // end.
    qputenv("XDG_DATA_HOME", QFile::encodeName(xdg.path()));
    // The same numbering as in the start type list: 2 is masked, which is why a mask command is
    // expected below.
    CommandLine().ServiceStartType = 2;
    // A recognisable text, looked for afterwards in the log and in the unit file, where it must
    // not turn up.
    CommandLine().ServicePassword = QStringLiteral("never used");
    {
        frmServiceTool tool(true);
        // The work is done inside Form_Load; false tells the caller that there is no window to
        // show.
        EXPECT_FALSE(tool.Form_Load());
    }
    // These options belong to the whole process; left as they are, they would reach the windows of
    // later tests.
    CommandLine() = CommandLineOptions();
    // The reload comes after the unit file is written and before the mask command, so systemd
    // knows the new unit by then.
    EXPECT_EQ(Systemd.Commands, (QStringList{"systemctl --user daemon-reload", "systemctl --user mask DoraderService4.service"}));
    EXPECT_TRUE(QFile::exists(ServiceUnitFile()));
    EXPECT_FALSE(QFile::exists(Paths().ServiceToolSettingsFile));
    EXPECT_TRUE(ToolLog().contains(QStringLiteral("Der Scheduler wurde erfolgreich als Dienst installiert.")));
    EXPECT_FALSE(ToolLog().contains(QStringLiteral("gestartet.")));
    EXPECT_FALSE(ToolLog().contains(QStringLiteral("never used")));
    EXPECT_FALSE(ReadAll(ServiceUnitFile()).contains("never used"));
    qputenv("XDG_DATA_HOME", saved);
}

TEST_F(frmServiceToolTest, PicturesOfEveryPageInLightAndDarkMode)
{
    for (bool dark : {false, true}) {
        // Stored before the window is made, so that the window already loads with the wanted
        // theme.
        ProfileLoadAndSaveItemDIC("Options", "ThemeDarkMode", dark ? "1" : "0", Paths().SettingsFile);
        frmServiceTool tool;
        ASSERT_TRUE(tool.Form_Load());
        tool.resize(760, 640);
        tool.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tool));
        tool.LogServiceTool(QStringLiteral("Task 'Daily' gestartet"));
        tool.LogServiceMessage(QStringLiteral("27/12/2026 10:00:01 - copied 3 files"));
        for (int page = 0; page < 3; ++page) {
            tool.Show_Window(page);
            // Switching the page leaves layout work waiting in the event queue; it has to be done
            // before the picture is taken.
            QCoreApplication::sendPostedEvents();
            // An empty result means that no picture was saved.
            EXPECT_FALSE(testing_support::SaveScreenshot(
                             &tool, QStringLiteral("servicetool_%1_%2").arg(page + 1).arg(dark ? "dark" : "light"))
                             .isEmpty());
        }
        tool.close();
    }
    // The file entry and the loaded value both go back to light, since SetUp leaves the main
    // settings file alone.
    ProfileLoadAndSaveItemDIC("Options", "ThemeDarkMode", "0", Paths().SettingsFile);
    Options().ThemeDarkMode = false;
}

} // namespace

TEST_F(frmServiceToolTest, AServiceThatIsRefusedIsNamedWithTheReasonInTheToolsLog)
{
    // Whoever holds the port answers the tool's proof with one of another key.
    QTcpServer impostor;
    ASSERT_TRUE(impostor.listen(QHostAddress::LocalHost, 0));
    ServiceLinkFrames frames;
    QObject::connect(&impostor, &QTcpServer::newConnection, [&] {
        QTcpSocket* socket = impostor.nextPendingConnection();
        socket->write(ServiceLinkFrames::Frame(QStringLiteral("|00|") + ServiceLinkRandomBytes(16).toHex()));
        QObject::connect(socket, &QTcpSocket::readyRead, [&frames, socket] {
            // The list is local, so it holds only what this read completed; a half message waits
            // in frames and gets no answer yet.
            QStringList got;
            frames.Feed(socket->readAll(), got);
            // 32 bytes in hex, so the tool gets something in the form of a proof and turns it down
            // for its value.
            if (!got.isEmpty())
                socket->write(ServiceLinkFrames::Frame(QStringLiteral("|01|") + QByteArray(32, 'x').toHex()));
        });
    });
    // The port has to be stored before Form_Load, which takes it from there for the link.
    ProfileLoadAndSaveItemDIC("Options", "ServicePort", QString::number(impostor.serverPort()), Paths().GlobalDataFile);
    Systemd.Unit = QStringLiteral("enabled");
    Systemd.Active = QStringLiteral("active");
    frmServiceTool tool;
    ASSERT_TRUE(tool.Form_Load());
    // A tick called by hand, so the test doesn't depend on when the timer next fires; the rest of
    // the exchange runs inside WaitUntil.
    tool.Timer1_Timer();
    EXPECT_TRUE(WaitUntil([&] {
        return ToolLog().contains(QStringLiteral("Die Verbindung zum Dienst wurde abgewiesen: der Nachweis des Dienstes ist falsch"));
    })) << ToolLog().toStdString();
    EXPECT_FALSE(tool.Link().IsConnected());
}

TEST_F(frmServiceToolTest, TheTrayPictureFollowsTheUnitsState)
{
    frmServiceTool tool;
    ASSERT_TRUE(tool.Form_Load());
    // A set keeps equal pictures only once, so six entries prove that no two of them look the
    // same.
    QSet<QByteArray> images;
    for (const QIcon& icon : tool.picTaskbar) {
        const QImage image = icon.pixmap(16, 16).toImage();
        // The array copies the pixels, which is needed because the image is gone at the end of the
        // round.
        images << QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    }
    EXPECT_EQ(images.size(), 6) << "six pictures, each its own";

    struct Case {
        QString unit, active;
        int picture;
    };
    // Without a unit the picture is 0, stopped 3, running 1, starting 4. For "deactivating" it
    // falls back to 0 and, unlike the state text, does not stay as it was.
    const QList<Case> cases{
        {"", "inactive", 0},        {"disabled", "inactive", 3}, {"enabled", "active", 1},
        {"enabled", "activating", 4}, {"enabled", "deactivating", 0}, // stopping: no picture of its own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.unit + " " + c.active).toStdString());
        Systemd.Unit = c.unit;
        Systemd.Active = c.active;
        tool.Show_Service_State();
        EXPECT_EQ(tool.TrayPicture(), c.picture);
    }
}

TEST_F(frmServiceToolTest, FirstActivationMinimisesAtLogonElseRestoresTheMaximisedState)
{
    // The whole set of options is kept and put back at the end, since StartedAtLogon is changed in
    // every round.
    const CommandLineOptions saved = CommandLine();
    struct Case {
        const char* what;
        bool atLogon;
        const char* ownState;  // [WindowPos] frmServiceTool_WindowState of ServiceTool.data
        const char* mainState; // the same in the main settings file
        bool minimised, maximised;
    } cases[] = {
        {"at logon", true, "2", "", true, false},
        {"own file maximised", false, "2", "0", false, true},
        {"own file normal wins over the main file", false, "0", "2", false, false},
        {"no own placement: the main file's", false, "", "2", false, true},
        {"nothing saved", false, "", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both files are cleared for each round, or the state stored for one case would decide the
        // next.
        QFile::remove(Paths().ServiceToolSettingsFile);
        QFile::remove(Paths().SettingsFile);
        // An empty text means that the entry is not written at all, which is not the same as a
        // stored "0".
        if (*c.ownState)
            ProfileLoadAndSaveItemDIC(QStringLiteral("WindowPos"), QStringLiteral("frmServiceTool_WindowState"),
                                      QString::fromLatin1(c.ownState), Paths().ServiceToolSettingsFile);
        if (*c.mainState)
            ProfileLoadAndSaveItemDIC(QStringLiteral("WindowPos"), QStringLiteral("frmServiceTool_WindowState"),
                                      QString::fromLatin1(c.mainState), Paths().SettingsFile);
        CommandLine().StartedAtLogon = c.atLogon;
        frmServiceTool tool;
        ASSERT_TRUE(tool.Form_Load());
        tool.Form_Activate();
        EXPECT_EQ(tool.isMinimized(), c.minimised);
        EXPECT_EQ(tool.isMaximized(), c.maximised);
        // Back to normal first: if the second activation still counted, the case at logon would
        // minimise the window again.
        tool.showNormal();
        tool.Form_Activate(); // only the first activation counts
        EXPECT_FALSE(tool.isMinimized());
    }
    CommandLine() = saved;
    QFile::remove(Paths().SettingsFile);
}

TEST_F(frmServiceToolTest, TheWindowKeepsItsMinimumHeightAndIsTranslatedByItsTags)
{
    frmServiceTool tool;
    ASSERT_TRUE(tool.Form_Load());
    tool.show();
    // Wider than it is now, so a taken width can be told from one left unchanged while the height
    // is held at its minimum.
    const int width = tool.width() + 50;
    tool.resize(width, 300);
    EXPECT_EQ(tool.height(), frmServiceTool::kMinimumHeight);
    EXPECT_EQ(tool.width(), width);
    // The tag stays on the button after the load, while the caption already has its final text.
    EXPECT_EQ(tool.cmdStart->property("Tag").toString(), QStringLiteral("1165T-"));
    EXPECT_EQ(tool.cmdStart->text(), QStringLiteral("Dienst starten"));
}
