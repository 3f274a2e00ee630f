// The real program started as a user or a script would start it, each run
// with a data folder of its own: the mode chosen from the first switch, the
// guards of the modes, a rejected command line, the required components and
// a data folder that cannot be made, with their messages and exit codes.
#include "GlobalStateScope.h"
#include "ChildProcess.h"
#include "TestSupport.h"
#include "core/ExitCodes.h"
#include "system/AppTitle.h"
#include "app/CommandLineRun.h"
#include "core/RunMode.h"
#include "app/RunModes.h"
#include "platform/NamedMutex.h"
#include "settings/Ini.h"

#include <QDir>
#include <QEventLoop>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <csignal>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

const QString kProgram = QStringLiteral(DORADER_PROGRAM);

class ProgramStart : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(data.isValid()); }

    child_process::Result run(const QStringList& args, const QString& program = kProgram,
                              const std::function<void()>& whileRunning = {})
    {
        return child_process::Run(program, args, child_process::Environment({{"DORADER_DATA", data.path()}}), 60000,
                                  whileRunning);
    }

    // Runs the program until its main window is up (its start is logged),
    // then asks it to end as a service manager would.
    child_process::Result runUntilUp(const QStringList& args)
    {
        QFile::remove(data.path() + "/Log/dorader.txt");
        // The first-start help has been seen on this machine: the window opens no viewer.
        ProfileLoadAndSaveItemDIC("Options", "FirstStart", "1", data.path() + "/Global.data");
        return child_process::RunAndSignal(
            kProgram, args, child_process::Environment({{"DORADER_DATA", data.path()}}),
            [this]() { return fileText("Log/dorader.txt").contains("gestartet."); }, SIGTERM);
    }

    // A profile that copies source/hello.txt of the tree to its target folder.
    void writeCopyProfile(const QString& name, const QTemporaryDir& tree)
    {
        ASSERT_TRUE(QDir().mkpath(tree.filePath("source")));
        testing_support::WriteAll(tree.filePath("source/hello.txt"), "hello\n");
        QString profile = "[General]\nCopyMode=0\n[DataProtection]\nMode=0\n[SourceFolder]\nQ0="
                          + tree.filePath("source") + "\nQ0Check=-1\nQ0QUK=0\n[DestFolder]\nZ0="
                          + tree.filePath("target") + "\nZ0Check=-1\n";
        ASSERT_TRUE(QDir().mkpath(data.path() + "/profile"));
        testing_support::WriteAll(data.path() + "/profile/" + name + ".v4p",
                                  testing_support::Utf16Le(profile.replace("\n", "\r\n")));
    }

    // What the program wrote to the terminal.
    static QString said(const child_process::Result& r) { return r.Err.split('\n', Qt::SkipEmptyParts).join('\n'); }

    NamedMutex hold(const QString& name)
    {
        NamedMutex m;
        EXPECT_TRUE(m.Acquire(data.path() + "/temp", "Global\\" + name, NamedMutex::Kind::Exclusive));
        return m;
    }

    QString fileText(const QString& relative) const
    {
        return testing_support::FromUtf16Le(testing_support::ReadAll(data.path() + "/" + relative));
    }

    QTemporaryDir data;
};

TEST_F(ProgramStart, TheServiceToolRunsUntilItIsEndedAndAFailedRemovalIsNamed)
{
    // The tool's window comes up (its start is in its log) and ends on
    // SIGTERM as on a close, with its end line.
    const auto tool = child_process::RunAndSignal(
        kProgram, {"-ST"}, child_process::Environment({{"DORADER_DATA", data.path()}}),
        [this]() { return fileText("Log/servicetool.txt").contains("gestartet."); }, SIGTERM);
    ASSERT_TRUE(tool.Finished);
    EXPECT_EQ(tool.ExitCode, ExitCode::Ok);
    EXPECT_TRUE(fileText("Log/servicetool.txt").contains("wird beendet.")) << fileText("Log/servicetool.txt").toStdString();
    // The first start laid out the data folder.
    EXPECT_TRUE(QFileInfo(data.path() + "/profile").isDir());

    // No unit of this test's own is installed: the removal names its step.
    const auto removal = run({"-ServiceUninstall"});
    ASSERT_TRUE(removal.Finished);
    EXPECT_EQ(removal.ExitCode, ExitCode::StartupFailed);
    EXPECT_TRUE(said(removal).endsWith(QLatin1String("]"))) << said(removal).toStdString();
}

TEST_F(ProgramStart, AMissingProfileOfACommandLineRunIsNamedAndNothingRuns)
{
    const auto r = run({"Daten", "-h"});
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, ExitCode::NoProfileFound);
    EXPECT_TRUE(said(r).contains(NoProfileFoundText())) << said(r).toStdString();
    EXPECT_TRUE(fileText("Log/dorader.txt")
                    .contains("FEHLER: Das Profil '" + data.path() + "/profile/Daten.v4p' konnte nicht gefunden werden."))
        << fileText("Log/dorader.txt").toStdString();
}

// A profile that holds a value it cannot hold does not run, and the run says
// why on the terminal and in its log, wholly in the interface's language,
// without a line number that is none of the file's.
TEST_F(ProgramStart, ADamagedProfileIsNamedOnTheTerminalInTheInterfacesLanguage)
{
    struct Case {
        const char* lang;
        const char* said; // of the load failure, after "'13 - "
        const char* foreign;
    };
    const Case cases[] = {
        {"7",
         "[General] \"CopyMode\" enthält '' statt einer ganzen Zahl von -2147483648 bis 2147483647' beim Laden des "
         "Profils 'Bad'",
         "holds"},
        {"9",
         "[General] \"CopyMode\" holds '', which is not a whole number from -2147483648 to 2147483647' "
         "occurred while loading the profile 'Bad'",
         "enthält"},
    };
    ASSERT_TRUE(QDir().mkpath(data.path() + "/profile"));
    testing_support::WriteAll(data.path() + "/profile/Bad.v4p",
                              testing_support::Utf16Le(QStringLiteral("[General]\r\nCopyMode=\r\n")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        ProfileLoadAndSaveItemDIC("General", "Lang", QString::fromLatin1(c.lang), data.path() + "/Dorader.data");
        QFile::remove(data.path() + "/Log/dorader.txt");
        const auto r = run({"Bad", "-h"});
        ASSERT_TRUE(r.Finished);
        EXPECT_EQ(r.ExitCode, ExitCode::RunReportedErrors);
        const QString expected = "'13 - " + QString::fromUtf8(c.said);
        EXPECT_TRUE(said(r).contains(expected)) << said(r).toStdString();
        EXPECT_FALSE(said(r).contains(QLatin1String(c.foreign))) << said(r).toStdString();
        // The file has two lines: the message names no line of its own.
        EXPECT_FALSE(said(r).contains(QLatin1String("Zeile")) || said(r).contains(QLatin1String(" line ")))
            << said(r).toStdString();
        EXPECT_TRUE(fileText("Log/dorader.txt").contains(expected)) << fileText("Log/dorader.txt").toStdString();
    }
}

TEST_F(ProgramStart, AFoundProfileReachesTheCopyRun)
{
    ASSERT_TRUE(QDir().mkpath(data.path() + "/profile/Work"));
    testing_support::WriteAll(data.path() + "/profile/Work/Daten.v4p", "");
    const auto r = run({"work\\daten", "-h"});
    ASSERT_TRUE(r.Finished);
    EXPECT_NE(r.ExitCode, ExitCode::NoProfileFound);
    EXPECT_NE(r.ExitCode, ExitCode::StartupFailed);
    EXPECT_FALSE(fileText("Log/dorader.txt").contains("konnte nicht gefunden werden"));
}

TEST_F(ProgramStart, AHeadlessRunPrintsNothingOfTheToolkits)
{
    // As on a machine without a desktop session: no runtime folder, no
    // session bus, nothing but the offscreen platform to show the run on.
    QTemporaryDir tree;
    writeCopyProfile("Quiet", tree);
    QTemporaryDir temp;
    QProcessEnvironment env = child_process::Environment({{"DORADER_DATA", data.path()}, {"TMPDIR", temp.path()}});
    env.remove("XDG_RUNTIME_DIR");
    env.remove("DBUS_SESSION_BUS_ADDRESS");

    const auto r = child_process::Run(kProgram, {"Quiet", "-h"}, env);
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, ExitCode::Ok);
    EXPECT_TRUE(QFileInfo::exists(tree.filePath("target/hello.txt")));
    EXPECT_EQ(r.Out, QString());
    EXPECT_EQ(r.Err, QString());
}

// A main settings file that is not the store's text: the program works
// with the defaults, says so once, and neither the language step, the run
// nor the window's end writes to it.
TEST_F(ProgramStart, AnUnreadableSettingsFileIsNamedOnceAndNeverWritten)
{
    QTemporaryDir tree;
    writeCopyProfile("Fine", tree);
    const QString settings = data.path() + "/Dorader.data";
    const QByteArray utf8("[General]\r\nLang=7\r\n[Options]\r\nShowTooltips=0\r\n");
    ASSERT_EQ(utf8.size() % 2, 0);
    testing_support::WriteAll(settings, utf8);

    const QString notice = "Die Einstellungsdatei '" + settings + "' kann nicht gelesen werden";
    const auto run1 = run({"Fine", "-h"});
    ASSERT_TRUE(run1.Finished);
    EXPECT_EQ(run1.ExitCode, ExitCode::Ok) << said(run1).toStdString();
    EXPECT_TRUE(QFileInfo::exists(tree.filePath("target/hello.txt")));
    EXPECT_EQ(testing_support::ReadAll(settings), utf8);
    EXPECT_EQ(fileText("Log/error.txt").count(settings), 1) << fileText("Log/error.txt").toStdString();
    EXPECT_TRUE(fileText("Log/error.txt").contains(notice)) << fileText("Log/error.txt").toStdString();

    QFile::remove(data.path() + "/Log/error.txt");
    const auto window = runUntilUp({});
    ASSERT_TRUE(window.Finished);
    EXPECT_EQ(window.ExitCode, ExitCode::Ok);
    EXPECT_EQ(testing_support::ReadAll(settings), utf8);
    EXPECT_EQ(fileText("Log/error.txt").count(settings), 1) << fileText("Log/error.txt").toStdString();
    EXPECT_TRUE(fileText("Log/error.txt").contains(notice)) << fileText("Log/error.txt").toStdString();
}

TEST_F(ProgramStart, ARejectedLineIsShownLoggedAndEndsTheStart)
{
    struct Case {
        QStringList args;
        const char* message;
    };
    const Case cases[] = {
        {{"-k"}, "Syntaxfehler – bitte überprüfen Sie die Parameter der Kommandozeile! Der Schalter -k braucht einen "
                 "Profilnamen: dorader PROFIL -k"},
        {{"-h"}, "Syntaxfehler – bitte überprüfen Sie die Parameter der Kommandozeile! Der Schalter -h braucht einen "
                 "Profilnamen: dorader PROFIL -h"},
        {{"Daten"}, "Syntaxfehler – bitte überprüfen Sie die Parameter der Kommandozeile! Falscher Parameter: "
                    "\"Daten\""},
        {{"Daten", "-k", "-r"}, "Syntaxfehler – bitte überprüfen Sie die Parameter der Kommandozeile! Falscher "
                                "Parameter: -r"},
        {{"-NTD", "-m"}, "Syntaxfehler – bitte überprüfen Sie die Parameter der Kommandozeile! Falscher Parameter: -m"},
        {{"-ServiceUninstall", "-k"}, "Syntaxfehler – bitte überprüfen Sie die Parameter der Kommandozeile! Falscher "
                                      "Parameter: -ServiceUninstall"},
        {{"--bogus"}, "Syntaxfehler – bitte überprüfen Sie die Parameter der Kommandozeile! Falscher Parameter: "
                      "--bogus"},
        {{"\"Daten", "-k"}, "Profil-Namen müssen in Anführungszeichen angegeben werden!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QFile::remove(data.path() + "/Log/error.txt");
        const auto r = run(c.args);
        ASSERT_TRUE(r.Finished);
        EXPECT_EQ(r.ExitCode, ExitCode::StartupFailed);
        EXPECT_EQ(said(r), QString::fromUtf8(c.message));
        const QString log = fileText("Log/error.txt");
        EXPECT_TRUE(log.endsWith(QStringLiteral(" - ") + QString::fromUtf8(c.message) + "\r\n")) << log.toStdString();
    }
}

// "--help" and "-?" list the switches, "--version" names the version; both
// end at once, whatever the data folder holds.
TEST_F(ProgramStart, HelpAndVersionAreAnsweredBeforeTheScan)
{
    const auto help = run({"--help"});
    ASSERT_TRUE(help.Finished);
    EXPECT_EQ(help.ExitCode, ExitCode::Ok);
    EXPECT_EQ(said(help), QString());
    for (const char* sw : {"-k", "-r", "-ra", "-h", "-s", "-e", "-m", "-np", "-rh", "-X", "-XE", "-Xf", "-Q", "-S",
                           "-a", "-ws", "-NTD", "-ST", "-InstallService", "-ServiceStart", "-ServiceLogon",
                           "-ServiceUser=", "-ServiceUninstall", "-TL", "--version", "Exit-Codes"})
        EXPECT_TRUE(help.Out.contains(QLatin1String(sw))) << sw;
    const auto question = run({"-?"});
    EXPECT_EQ(question.ExitCode, ExitCode::Ok);
    EXPECT_EQ(question.Out, help.Out);

    const auto version = run({"--version"});
    ASSERT_TRUE(version.Finished);
    EXPECT_EQ(version.ExitCode, ExitCode::Ok);
    EXPECT_TRUE(QRegularExpression("^Dorader \\d+\\.\\d+(\\.\\d+)?\n$").match(version.Out).hasMatch())
        << version.Out.toStdString();
}

// As from cron: no display and no platform chosen. The run without a window
// copies, a window mode says that it needs a display and ends with 1.
// A silent installation without a display that fails has nobody to close
// its box: it says why on the terminal and ends as a failed start. A unit of
// the service's name already stands in the test's own data home, so the
// installation fails before it asks the service manager anything.
TEST_F(ProgramStart, AFailedSilentServiceInstallWithoutADisplaySaysWhyAndEnds)
{
    QTemporaryDir home;
    ASSERT_TRUE(QDir().mkpath(home.filePath("systemd/user")));
    testing_support::WriteAll(home.filePath("systemd/user/DoraderService4.service"), "[Unit]\n");
    const QProcessEnvironment env = child_process::WithoutDisplay(
        child_process::Environment({{"DORADER_DATA", data.path()}, {"XDG_DATA_HOME", home.path()}}));

    const auto r = child_process::Run(kProgram, {"-InstallService"}, env, 60000);
    ASSERT_TRUE(r.Finished) << "the installation waits for a box nobody can see";
    EXPECT_EQ(r.ExitCode, ExitCode::StartupFailed);
    EXPECT_TRUE(said(r).contains("Beim Installieren des Dienstes ist ein Fehler aufgetreten:")) << said(r).toStdString();
    EXPECT_EQ(testing_support::ReadAll(home.filePath("systemd/user/DoraderService4.service")), "[Unit]\n");
}

TEST_F(ProgramStart, WithoutADisplayOnlyTheModesWithoutAWindowRun)
{
    QTemporaryDir tree;
    writeCopyProfile("Night", tree);
    QProcessEnvironment env = child_process::Environment({{"DORADER_DATA", data.path()}});
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QLatin1String(name));

    const auto r = child_process::Run(kProgram, {"Night", "-h"}, env);
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, ExitCode::Ok) << said(r).toStdString();
    EXPECT_TRUE(QFileInfo::exists(tree.filePath("target/hello.txt")));

    const QString message = "Es gibt keine Anzeige (weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt): das Fenster "
                            "kann nicht gezeigt werden. Ohne Anzeige laufen \"<Profil> -h\" und \"-NTD\".";
    for (const QStringList& args : {QStringList{}, QStringList{"Night", "-k"}, QStringList{"-S"}, QStringList{"-ST"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        QFile::remove(data.path() + "/Log/error.txt");
        const auto w = child_process::Run(kProgram, args, env);
        ASSERT_TRUE(w.Finished);
        EXPECT_EQ(w.ExitCode, ExitCode::NoDisplay);
        EXPECT_EQ(said(w), message);
        EXPECT_TRUE(fileText("Log/error.txt").contains(message)) << fileText("Log/error.txt").toStdString();
    }
}

// No frame of a run without a display waits for an answer: "-s" runs
// nothing and says why, "-e" is left out with a line in the log. As from
// cron, and on the offscreen platform asked for.
TEST_F(ProgramStart, WithoutADisplayTheRunsFramesWaitForNobody)
{
    QTemporaryDir tree;
    writeCopyProfile("Night", tree);
    const QString startFrame = "Ohne Anzeige kann niemand den Startrahmen (\"-s\") bestätigen: es wurde nichts "
                               "ausgeführt. Ohne \"-s\" starten oder mit einer Anzeige.";
    const QString endFrame = "Ohne Anzeige wird der Endrahmen (\"-e\") übersprungen: niemand könnte ihn schließen.";
    for (const bool chosen : {false, true}) {
        SCOPED_TRACE(chosen ? "QT_QPA_PLATFORM=offscreen" : "no display");
        QProcessEnvironment env = child_process::Environment({{"DORADER_DATA", data.path()}});
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QLatin1String(name));
        if (chosen)
            env.insert("QT_QPA_PLATFORM", "offscreen");
        QDir(tree.filePath("target")).removeRecursively();
        QFile::remove(data.path() + "/Log/dorader.txt");
        // The deadline only bounds a run that would wait for ever.
        const auto s = child_process::Run(kProgram, {"Night", "-h", "-s"}, env, 30000);
        ASSERT_TRUE(s.Finished) << "-s waited for an answer";
        EXPECT_EQ(s.ExitCode, ExitCode::RunReportedErrors);
        EXPECT_EQ(said(s), startFrame);
        EXPECT_FALSE(QFileInfo::exists(tree.filePath("target/hello.txt")));
        EXPECT_TRUE(fileText("Log/dorader.txt").contains(startFrame)) << fileText("Log/dorader.txt").toStdString();

        const auto e = child_process::Run(kProgram, {"Night", "-h", "-e"}, env, 30000);
        ASSERT_TRUE(e.Finished) << "-e waited for an answer";
        EXPECT_EQ(e.ExitCode, ExitCode::Ok) << said(e).toStdString();
        EXPECT_TRUE(QFileInfo::exists(tree.filePath("target/hello.txt")));
        EXPECT_TRUE(fileText("Log/dorader.txt").contains(endFrame)) << fileText("Log/dorader.txt").toStdString();
    }
}

// The web engine refuses to start as root with its sandbox; the scheduler
// window says so and how to allow it instead of ending without a word.
TEST_F(ProgramStart, TheSchedulerAsRootSaysWhyItsWebEngineWouldNotStart)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only as root";
    QProcessEnvironment env = child_process::Environment({{"DORADER_DATA", data.path()}});
    env.remove("QTWEBENGINE_DISABLE_SANDBOX");
    env.remove("QTWEBENGINE_CHROMIUM_FLAGS");
    const auto r = child_process::Run(kProgram, {"-S"}, env);
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, ExitCode::WebEngineRefused);
    EXPECT_TRUE(said(r).startsWith("Der Scheduler startet nicht") && said(r).endsWith("QTWEBENGINE_DISABLE_SANDBOX=1."))
        << said(r).toStdString();
    EXPECT_TRUE(fileText("Log/error.txt").contains("QTWEBENGINE_DISABLE_SANDBOX=1")) << fileText("Log/error.txt").toStdString();
}

TEST_F(ProgramStart, ARunningModeRefusesASecondStart)
{
    struct Case {
        QStringList args;
        const char* mutex;
    };
    const Case cases[] = {
        {{}, "DoraderMain4"},
        {{"Daten", "-k"}, "DoraderMain4"},
        {{"-S"}, "DoraderScheduler4"},
        {{"-ST"}, "DoraderServiceTool4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        NamedMutex first = hold(c.mutex);
        const auto r = run(c.args);
        ASSERT_TRUE(r.Finished);
        EXPECT_EQ(r.ExitCode, ExitCode::Ok);
        EXPECT_EQ(said(r), QString());
    }
    // "-noinch" opens a second main window beside the first; it runs its
    // request (a profile that is not there, so none of them was found) and
    // stays until it is ended.
    NamedMutex main = hold("DoraderMain4");
    const auto r = runUntilUp({"Daten", "-k", "-noinch"});
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, ExitCode::NoProfileFound);
    EXPECT_TRUE(fileText("Log/dorader.txt").contains("gestartet."));
}

TEST_F(ProgramStart, TheServiceDoesNotStartWhileASchedulerIsActivated)
{
    NamedMutex activated = hold("DoraderSchedulerStart4");
    const auto r = run({"-NTD"});
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, ExitCode::Ok);
    EXPECT_EQ(said(r), QString());
    EXPECT_TRUE(fileText("Log/service.txt")
                    .contains(" - Der Dienst kann nicht gestartet werden, solange der Scheduler noch aktiviert ist!"));
}

TEST_F(ProgramStart, RestartWaitsForTheEndingMainWindow)
{
    {
        NamedMutex main = hold("DoraderMain4");
        const auto r = run({"-RESTART"});
        ASSERT_TRUE(r.Finished);
        EXPECT_EQ(r.ExitCode, ExitCode::Ok); // still there after the wait: ends silently
        EXPECT_EQ(said(r), QString());
    }
    // Once the first has ended, the restarted program opens its window.
    const auto r = runUntilUp({"-RESTART"});
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, ExitCode::Ok);
    EXPECT_EQ(said(r), QString());
}

TEST_F(ProgramStart, ASecondStartRaisesTheWindowOfTheFirst)
{
    // This test process plays the running scheduler, in the program's data
    // folder, with the scheduler's window minimised.
    const QByteArray saved = qgetenv("DORADER_DATA");
    qputenv("DORADER_DATA", data.path().toUtf8());
    const testing_support::GlobalStateScope state;
    Mode().CommandLine.clear();
    ASSERT_TRUE(Check_Start_Scheduler());
    QWidget window;
    window.setWindowTitle(GetAppTitle("Dorader Scheduler"));
    window.showMinimized();

    const auto r = run({"-S"});
    ModeMutex().Release();
    qputenv("DORADER_DATA", saved);
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, ExitCode::Ok);
    EXPECT_EQ(said(r), QString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isMinimized(); }, 30000));
}

TEST_F(ProgramStart, MissingComponentsEndTheStart)
{
    // The two programs copied into a folder of their own without "dep":
    // the window program and the one without a display both check.
    QTemporaryDir install;
    const QString program = child_process::CopyProgramsInto(kProgram, install.path());
    ASSERT_FALSE(program.isEmpty());
    const QProcessEnvironment env = child_process::Environment({{"DORADER_DATA", data.path()}});
    for (const QProcessEnvironment& e : {env, child_process::WithoutDisplay(env)}) {
        SCOPED_TRACE(e.contains("QT_QPA_PLATFORM") ? "the window program" : "without a display");
        const auto r = child_process::Run(program, {"One", "-h"}, e);
        ASSERT_TRUE(r.Finished);
        EXPECT_EQ(r.ExitCode, ExitCode::StartupFailed);
        EXPECT_EQ(said(r), "Folder 'dep' is missing!");
    }

    // The build's own layout passes.
    EXPECT_TRUE(QFileInfo(QFileInfo(kProgram).absolutePath() + "/dep").isDir());
}

TEST_F(ProgramStart, ADataFolderThatCannotBeMadeEndsTheStart)
{
    const auto r = child_process::Run(kProgram, {}, child_process::Environment({{"DORADER_DATA", "/proc/dorader/x"}}));
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, ExitCode::StartupFailed);
    EXPECT_EQ(said(r), "Can't create folder '/proc/dorader/x'!");
}

} // namespace

TEST_F(ProgramStart, TheHeadlessSchedulerRunsItsActivationTaskAndEndsOnSigterm)
{
    const QString root = data.path();
    ASSERT_TRUE(QDir().mkpath(root + "/tree/source"));
    ASSERT_TRUE(QDir().mkpath(root + "/profile"));
    ASSERT_TRUE(QDir().mkpath(root + "/Task"));
    testing_support::WriteAll(root + "/tree/source/hello.txt", "hello");
    const auto settings = [](const QString& text) {
        QString crlf = text;
        crlf.replace("\n", "\r\n");
        return testing_support::Utf16Le(crlf);
    };
    testing_support::WriteAll(root + "/profile/First.v4p",
                              settings("[General]\nCopyMode=0\n[SourceFolder]\nQ0=" + root
                                       + "/tree/source\nQ0Check=-1\nQ0QUK=0\n[DestFolder]\nZ0=" + root
                                       + "/tree/target\nZ0Check=-1\n"));
    testing_support::WriteAll(root + "/Task/1.v4t",
                              settings("[Task]\nName=First\nActivated=1\nMode=9\n[Profiles]\nP0=First\nA0=1\n"));

    QProcess scheduler;
    QProcessEnvironment env = child_process::Environment({{"DORADER_DATA", root}});
    scheduler.setProcessEnvironment(env);
    // The run record is the task run's last write: once it is there, the
    // scheduler is idle again and waits for its next tick.
    QFileSystemWatcher watcher({root + "/Task"});
    QEventLoop loop;
    QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, [&] {
        if (QFileInfo::exists(root + "/Task/1.v4ts"))
            loop.quit();
    });
    QObject::connect(&scheduler, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(60000);
    scheduler.start(kProgram, {"-S", "-a"});
    ASSERT_TRUE(scheduler.waitForStarted());
    if (!QFileInfo::exists(root + "/Task/1.v4ts"))
        loop.exec();
    ASSERT_TRUE(QFileInfo::exists(root + "/Task/1.v4ts")) << scheduler.readAllStandardError().toStdString();
    EXPECT_EQ(scheduler.state(), QProcess::Running);
    ::kill(pid_t(scheduler.processId()), SIGTERM);
    ASSERT_TRUE(scheduler.waitForFinished(60000));
    EXPECT_EQ(scheduler.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(scheduler.exitCode(), ExitCode::Ok);
    EXPECT_TRUE(QFileInfo::exists(root + "/tree/target/hello.txt"));
    const QString log = fileText("Log/scheduler.txt");
    EXPECT_TRUE(log.contains("Scheduler ist aktiviert")) << log.toStdString();
    EXPECT_TRUE(log.contains("Task 'First' gestartet"));
    EXPECT_TRUE(fileText("Scheduler.data").contains("SchedulerActivateLast=1\r\n"));
    EXPECT_TRUE(fileText("ServiceTaskStatus.data").contains("[1.v4t]\r\nStatus=2\r\n"));
}
