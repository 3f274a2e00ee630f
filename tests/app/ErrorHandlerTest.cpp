// The central error handler: what it writes to the error log, what it counts
// and hands to the presenter, the file errors it keeps quiet, the one dialog
// at a time, the scheduler service's end and the mailed bug report.
#include "GlobalStateScope.h"
#include "ChildProcess.h"
#include "ModalDriver.h"
#include "TestSupport.h"
#include "core/ExitCodes.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "app/frmError.h"
#include "core/RunState.h"
#include "profiles/CurrentProfile.h"
#include "settings/ProgramOptions.h"
#include "system/SystemInfo.h"
#include "LocalServer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>

namespace {

// Filled by recordPresented, which the fixture's state_ installs as presenter; SetUp empties it,
// so index 0 is the first report a test causes.
QStringList g_presented;
void recordPresented(const QString& report, const AppError&) { g_presented << report; }

// The log is UTF-16LE and is read from disk again on each call, so a test sees what has been
// written up to that moment.
QString errorLog() { return testing_support::FromUtf16Le(testing_support::ReadAll(Paths().ErrorLogFile)); }

class ErrorHandler : public ::testing::Test {
protected:
    void SetUp() override
    {
        Mode().Start = StartMode::MainWindow;
        Mode().IsSchedulerService = false;
        Globals().AppTitle = QStringLiteral("Dorader 4.1");
        // The report prints this counter as Errcount, so it must start at 0 for the first error of
        // a test to read Errcount:1.
        ErrorCount() = 0;
        ProfileEditorCounter() = 0;
        RunState() = 0;
        RunCancelReason() = 0;
        RunKind() = 0;
        CurrentProfile() = {};
        // The handler appends to the log. Without the removal, entries of an earlier test would
        // break comparisons of the whole file.
        QFile::remove(Paths().ErrorLogFile);
        g_presented.clear();
    }
    // If a test stops while the flag is still set, later errors would be logged but not presented,
    // and the following tests would fail for no reason of their own.
    void TearDown() override { ErrorReportDialogOpen() = false; }

private:
    // As a member it is built before SetUp and destroyed after TearDown, so the values set there
    // lie within its lifetime.
    testing_support::GlobalStateScope state_{recordPresented};
};

AppError invalidCall() { return AppError(AppErr::InvalidCall, "Test", "Invalid procedure call or argument"); }

TEST_F(ErrorHandler, TheReportIsLoggedCountedAndPresented)
{
    Fehlerbehandlung("LoadThing", "modThing", 30, invalidCall(), {QStringLiteral("a"), 42, true});
    ASSERT_EQ(g_presented.size(), 1);
    const QString report = g_presented[0];
    // The error log holds the three blocks exactly as the report does.
    EXPECT_EQ(errorLog(), report);
    for (const char* line : {"Modul: modThing\r\n", "Func: LoadThing\r\n", "Line: 30\r\n",
                             "Err: 5 - Invalid procedure call or argument\r\n"})
        EXPECT_TRUE(report.contains(QString::fromUtf8(line))) << line;
    // CurrentProfile is empty here, so no Profil line stands between Admin and StartMode. Admin is
    // asked at run time because the result depends on the account running the tests. The values
    // show the conversion: the number 42 is written as is, the bool as True.
    const QString context = QStringLiteral("\r\nApptitle: Dorader 4.1\r\nDatapath: ") + Paths().DataFolder
                            + QStringLiteral("\r\nAdmin: ") + (AdminRightsAvailable() ? "True" : "False")
                            + QStringLiteral("\r\nStartMode:0\r\nCopyMode:0\r\nCopyTyp:0\r\nLanguage:7\r\nErrcount:1"
                                             "\r\nStop:0,0\r\nPE-Counter:0\r\n"
                                             "Debug0: a\r\nDebug1: 42\r\nDebug2: True\r\n");
    EXPECT_TRUE(report.endsWith(context)) << report.toStdString();
    EXPECT_EQ(ErrorCount(), 1);

    Fehlerbehandlung("LoadThing", "modThing", 40, invalidCall());
    ASSERT_EQ(g_presented.size(), 2);
    EXPECT_TRUE(g_presented[1].contains("\r\nErrcount:2\r\n"));
    // Without values there is no values block and no blank line after the context.
    EXPECT_TRUE(g_presented[1].endsWith("\r\nPE-Counter:0\r\n"));
    EXPECT_FALSE(g_presented[1].contains("Debug0"));
    // The second report follows the first without a separator, and the first stays unchanged.
    EXPECT_EQ(errorLog(), report + g_presented[1]);
}

TEST_F(ErrorHandler, FileErrorsOfTheLogWritersStayInTheLog)
{
    struct Case {
        long number;
        QString firstValue;
        bool presented;
    };
    // An error stays quiet when its number is 51, 53 or 76 and the first value is exactly
    // FileError. 50 and 77 check the neighbours just outside, fileerror shows that case matters,
    // and Other shows that the number alone is not enough.
    const Case cases[] = {
        {53, "FileError", false}, {51, "FileError", false}, {76, "FileError", false}, {50, "FileError", true},
        {77, "FileError", true},  {5, "FileError", true},   {53, "fileerror", true},  {53, "Other", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        g_presented.clear();
        // With a fresh log the check below can only match the entry of this round. The entry is
        // expected in the quiet cases too.
        QFile::remove(Paths().ErrorLogFile);
        Fehlerbehandlung("LogProtokoll", "modLog", 20, AppError(c.number, "Log", "File not found"),
                         {c.firstValue, QStringLiteral("/x/y.txt")});
        EXPECT_EQ(g_presented.size(), c.presented ? 1 : 0);
        EXPECT_TRUE(errorLog().contains(QStringLiteral("Debug0: ") + c.firstValue + "\r\nDebug1: /x/y.txt\r\n"));
    }
}

TEST_F(ErrorHandler, TheContextFollowsTheProcess)
{
    // None is printed as -1, whereas MainWindow gives 0.
    Mode().Start = StartMode::None;
    // RunState and RunCancelReason share one line, so 3 and 6 appear as Stop:3,6. RunKind is
    // printed as CopyTyp.
    RunState() = 3;
    RunCancelReason() = 6;
    RunKind() = 1;
    ProfileEditorCounter() = 2;
    CurrentProfile().ProfileFolder = Paths().ProfileFolder + "Work/";
    CurrentProfile().ProfileName = "Daten";
    CurrentProfile().CopyMode = 3;
    CurrentProfile().DisplayPath = "\\ Work \\ ";

    Fehlerbehandlung("Run", "modRun", 10, invalidCall());
    ASSERT_EQ(g_presented.size(), 1);
    const QString& r = g_presented[0];
    EXPECT_TRUE(r.contains("\r\nProfil: \\ Work \\ Daten\r\nStartMode:-1\r\nCopyMode:3\r\nCopyTyp:1\r\n"))
        << r.toStdString();
    EXPECT_TRUE(r.contains("\r\nStop:3,6\r\nPE-Counter:2\r\n"));

    // With an empty profile the whole Profil line is dropped, not printed with an empty value.
    CurrentProfile() = {};
    Fehlerbehandlung("Run", "modRun", 10, invalidCall());
    EXPECT_FALSE(g_presented[1].contains("Profil: "));
}

TEST_F(ErrorHandler, NulCharactersBecomeBlanksInTheReportOnly)
{
    const QString value = QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b");
    Fehlerbehandlung("Read", "modRead", 10, invalidCall(), {value});
    ASSERT_EQ(g_presented.size(), 1);
    EXPECT_TRUE(g_presented[0].endsWith("Debug0: a b\r\n"));
    // Here log and presented report differ: the log keeps the three characters with the NUL in the
    // middle, while the presenter receives a blank in its place.
    EXPECT_TRUE(errorLog().endsWith(QStringLiteral("Debug0: ") + value + "\r\n"));
}

// The presenter the program uses, counted.
int g_dialogs = 0;
// Counts the calls and then opens the real dialog, so the test runs through the modal state that
// ErrorReportDialogOpen reports.
void countingDialog(const QString& report, const AppError& error)
{
    ++g_dialogs;
    ShowErrorReportDialog(report, error);
}

TEST_F(ErrorHandler, ASecondErrorWhileTheDialogIsOpenIsOnlyLogged)
{
    g_dialogs = 0;
    SetErrorPresenter(countingDialog);
    QString shownFirst;
    // Has to be set up before the error is raised, because Fehlerbehandlung does not return while
    // the dialog is open. The click at the end closes the dialog and lets the outer call finish.
    testing_support::WhenModal<frmError>([&](frmError* dialog) {
        shownFirst = dialog->Report();
        // Raised from inside the open dialog, this nested call returns without reaching the
        // presenter. It is still logged and counted, hence one dialog but an ErrorCount of 2.
        Fehlerbehandlung("Timer", "frmMain", 20, invalidCall(), {QStringLiteral("second")});
        dialog->cmdWeiter->click();
    });
    Fehlerbehandlung("Click", "frmMain", 10, invalidCall(), {QStringLiteral("first")});
    EXPECT_EQ(g_dialogs, 1);
    EXPECT_TRUE(shownFirst.endsWith("Debug0: first\r\n"));
    EXPECT_TRUE(errorLog().contains("Debug0: first") && errorLog().contains("Debug0: second"));
    EXPECT_FALSE(ErrorReportDialogOpen());
    EXPECT_EQ(ErrorCount(), 2);

    // Once it is closed the next error opens it again.
    testing_support::WhenModal<frmError>([](frmError* dialog) { dialog->close(); });
    Fehlerbehandlung("Click", "frmMain", 30, invalidCall());
    EXPECT_EQ(g_dialogs, 2);
}

// The scheduler service's process: the handler writes the report to the
// service log and ends the process; nothing is shown and the failing
// procedure never gets control back.
TEST(ErrorHandlerChild, ServiceError)
{
    // In an ordinary run the test skips itself, since the handler would end the whole test
    // process. The parent test sets the variable.
    if (qEnvironmentVariable("DORADER_TEST_CHILD") != u"service-error")
        GTEST_SKIP() << "runs only as the child of ServiceModeLogsTheReportAndEnds";
    Mode().IsSchedulerService = true;
    Mode().Start = StartMode::Scheduler;
    // The markers tell the parent what happened. std::endl flushes them, as buffered output could
    // be lost when the process ends abruptly.
    SetErrorPresenter([](const QString&, const AppError&) { std::cout << "PRESENTED" << std::endl; });
    // Printed before the error, because nothing after the call is expected to run and the parent
    // needs the path to find the child's log.
    std::cout << "LOG:" << Paths().ServiceLogFile.toStdString() << std::endl;
    Fehlerbehandlung("Task_Start", "frmScheduler", 70, AppError(AppErr::InvalidCall, "Test", "Broken"),
                     {QStringLiteral("service")});
    std::cout << "RETURNED" << std::endl;
}

TEST(ErrorHandlerService, ServiceModeLogsTheReportAndEnds)
{
    const auto r = child_process::RunSelf("ErrorHandlerChild.ServiceError",
                                          child_process::Environment({{"DORADER_TEST_CHILD", "service-error"}}));
    ASSERT_TRUE(r.Finished) << r.Err.toStdString();
    EXPECT_EQ(r.ExitCode, ExitCode::EndedAfterError);
    EXPECT_FALSE(r.Out.contains("PRESENTED"));
    EXPECT_FALSE(r.Out.contains("RETURNED"));
    const qsizetype at = r.Out.indexOf("LOG:");
    // indexOf gives -1 when the marker is missing, and the path cut out below would then be
    // meaningless.
    ASSERT_GE(at, 0) << r.Out.toStdString();
    // Skips the four characters of LOG: and takes the rest of that line; trimmed also removes a
    // carriage return before the line break.
    const QString path = r.Out.mid(at + 4).section('\n', 0, 0).trimmed();
    const QString log = testing_support::FromUtf16Le(testing_support::ReadAll(path));
    EXPECT_TRUE(log.contains("Func: Task_Start")) << log.toStdString();
    EXPECT_TRUE(log.contains("Debug0: service"));
    // The child's data folder stays behind because the process ended at once.
    QDir(QDir::cleanPath(QFileInfo(path).absolutePath() + "/..")).removeRecursively();
}

class BugReportMail : public ErrorHandler {
protected:
    void SetUp() override
    {
        // Must come first: the base sets the start mode to MainWindow, which is replaced by
        // Scheduler further down.
        ErrorHandler::SetUp();
        const QString python = local_server::PythonWith("aiosmtpd");
        // A fatal failure in SetUp keeps the test body from running, so a missing server is
        // reported here and not as a missing mail.
        ASSERT_FALSE(python.isEmpty()) << "python3 with aiosmtpd is needed (scripts/deps.sh installs it)";
        QString error;
        ASSERT_TRUE(server.Start(python, local_server::Script("smtp_server.py"), {"--out", out.path()}, &error))
            << error.toStdString();
        // Only the start mode changes; IsSchedulerService stays false, so the handler goes on to
        // the presenter and does not end the test process.
        Mode().Start = StartMode::Scheduler;
        ProgramOptions& o = Options();
        o.SMTPserver = "127.0.0.1";
        o.SMTPserverPort = server.Port();
        o.MailSender = "dorader@example.org";
        o.Scheduler.BugreportPerEmail = true;
        o.Scheduler.BugreportEmails = "bugs@example.org";
    }

    QString mailPath() const { return out.filePath("mail-1.json"); }

    local_server::ScriptServer server;
    QTemporaryDir out;
};

// Whether the mail had arrived when the dialog would have opened.
bool g_mailedBeforePresenting = false;
// Hands the fixture's mail path to noteMail, a free function that cannot reach the fixture.
QString g_mailFile;
void noteMail(const QString& report, const AppError&)
{
    g_presented << report;
    // The bug report is sent synchronously: the server has stored it before
    // the send returns.
    g_mailedBeforePresenting = QFile::exists(g_mailFile);
}

TEST_F(BugReportMail, TheSchedulerMailsTheReportBeforeTheDialog)
{
    g_mailFile = mailPath();
    g_mailedBeforePresenting = false;
    // Takes the place of recordPresented, which is why noteMail adds to g_presented itself.
    SetErrorPresenter(noteMail);
    Fehlerbehandlung("Task_Start", "frmScheduler", 70, invalidCall(), {QStringLiteral("mailed")});
    ASSERT_EQ(g_presented.size(), 1);
    EXPECT_TRUE(g_mailedBeforePresenting);
    const QJsonObject mail = QJsonDocument::fromJson(testing_support::ReadAll(mailPath())).object();
    EXPECT_EQ(mail["rcpt_tos"].toVariant().toStringList(), QStringList{"bugs@example.org"});
    const QString body = mail["body"].toString();
    EXPECT_TRUE(body.contains("Func: Task_Start")) << body.toStdString();
    EXPECT_TRUE(body.contains("Debug0: mailed"));
}

TEST_F(BugReportMail, NoMailWithoutTheServerOrOutsideTheScheduler)
{
    // SetUp has everything ready for mailing, and each call lacks one condition: first the server
    // name, then the scheduler start mode.
    Options().SMTPserver.clear();
    Fehlerbehandlung("Task_Start", "frmScheduler", 70, invalidCall());
    Options().SMTPserver = "127.0.0.1";
    Mode().Start = StartMode::MainWindow;
    Fehlerbehandlung("Click", "frmMain", 10, invalidCall());
    // Both errors still reach the presenter; leaving out the mail does not silence them.
    EXPECT_EQ(g_presented.size(), 2);
    EXPECT_FALSE(QFile::exists(mailPath()));
}

} // namespace
