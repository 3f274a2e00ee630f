// The error report's lines and their order, the component-missing notice,
// the loaded windows, and passwords on the command line kept out of it. The
// command-line test starts this program again with a password among its
// arguments (ReportProcess.Print prints the report when DORADER_PRINT_REPORT
// is set).
#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "system/ErrorReport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QWidget>
#include <gmock/gmock.h>
#include <iostream>

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

TEST(ReportProcess, Print)
{
    if (qEnvironmentVariableIsEmpty("DORADER_PRINT_REPORT"))
        GTEST_SKIP() << "runs only as a second process";
    std::cout << "REPORT-BEGIN\n"
              << GetErrorReport("Proc", "modX", 3, AppError(5, "src", "Invalid procedure call")).toStdString()
              << "\nREPORT-END" << std::endl;
}

QStringList labels(const QString& report)
{
    QStringList out;
    for (const QString& line : report.split("\r\n"))
        out << line.section(": ", 0, 0);
    return out;
}

QString lineWith(const QString& report, const QString& label)
{
    for (const QString& line : report.split("\r\n"))
        if (line.startsWith(label + ": "))
            return line.mid(label.size() + 2);
    return "<missing>";
}

const QStringList kLabels = {"Now",      "App",    "ExeInst",  "IniCreate", "Modul",     "Func",  "Line",
                             "Err",      "Path",   "AppUp",    "SysUp",     "OS",        "64bit", "IE",
                             "PhysRAM",  "MemLoad", "RAM used", "Pagefile", "VirtMem",   "CPU",   "Screen",
                             "Portable", "User",   "Comp",     "FormCount", "FormNames"};

TEST(ErrorReport, LinesInOrder)
{
    const QString report = GetErrorReport("DoSomething", "modTest", 42, AppError(53, "x", "File not found"));
    EXPECT_FALSE(report.endsWith("\r\n"));
    EXPECT_THAT(labels(report), ElementsAreArray(kLabels));
    EXPECT_EQ(lineWith(report, "App"), QString("Dorader %1.%2.%3")
                                           .arg(DORADER_VERSION_MAJOR)
                                           .arg(DORADER_VERSION_MINOR)
                                           .arg(DORADER_VERSION_REVISION));
    EXPECT_EQ(lineWith(report, "Modul"), "modTest");
    EXPECT_EQ(lineWith(report, "Func"), "DoSomething");
    EXPECT_EQ(lineWith(report, "Line"), "42");
    EXPECT_EQ(lineWith(report, "Err"), "53 - File not found");
    EXPECT_EQ(lineWith(report, "Path"), QCoreApplication::applicationFilePath());
    EXPECT_EQ(lineWith(report, "Portable"), "False");
    EXPECT_EQ(lineWith(report, "64bit"), "True");
    EXPECT_EQ(lineWith(report, "IE"), "0.0.0");
    EXPECT_THAT(lineWith(report, "PhysRAM").toStdString(), testing::MatchesRegex(".* MB Free / .* MB Total"));
    EXPECT_THAT(lineWith(report, "MemLoad").toStdString(), testing::MatchesRegex("[0-9]+%"));
    EXPECT_THAT(lineWith(report, "Screen").toStdString(), testing::MatchesRegex("[0-9]+x[0-9]+x.+"));
}

TEST(ErrorReport, ComponentMissingNoticeComesFirst)
{
    const QStringList lines = GetErrorReport("P", "M", 1, AppError(429, "x", "ActiveX")).split("\r\n");
    ASSERT_GE(lines.size(), 3);
    EXPECT_THAT(lines[0].toStdString(), HasSubstr("Systemkomponente (OCX/DLL) fehlt"));
    EXPECT_EQ(lines[1], "");
    EXPECT_TRUE(lines[2].startsWith("Now: "));
}

TEST(ErrorReport, NoSettingsLineBeforeTheDataFolderIsLaidOut)
{
    const QString saved = Paths().SettingsFile;
    Paths().SettingsFile.clear();
    const QString report = GetErrorReport("InitMain", "modMainInit", 4, AppError(5, "x", "y"));
    Paths().SettingsFile = saved;
    EXPECT_EQ(lineWith(report, "IniCreate"), "<missing>");
    EXPECT_NE(lineWith(report, "ExeInst"), "<missing>");
    EXPECT_NE(lineWith(report, "Path"), "<missing>");
}

TEST(ErrorReport, LoadedWindows)
{
    QWidget main;
    main.setObjectName("frmMain");
    QWidget engine;
    engine.setObjectName("frmKZ");
    QWidget child(&main); // not a window of its own
    const QString report = GetErrorReport("P", "M", 1, AppError(5, "x", "y"));
    EXPECT_EQ(lineWith(report, "FormCount"), "2");
    const QString names = lineWith(report, "FormNames");
    EXPECT_TRUE(names == "frmMain,frmKZ," || names == "frmKZ,frmMain,") << names.toStdString();
}

TEST(ErrorReport, ScreenColourDepths)
{
    const std::pair<int, const char*> cases[] = {{1, "Monchrom"},
                                                 {4, "16"},
                                                 {8, "256"},
                                                 {16, "HighColor (65536)"},
                                                 {24, "TrueColor (4294967296)"},
                                                 {32, "TrueColor (4294967296)"},
                                                 {15, "UNKNOWN"}};
    for (const auto& [depth, text] : cases)
        EXPECT_EQ(ScreenColorDepthText(depth), text) << depth;
}

TEST(ErrorReport, PasswordsOnTheCommandLineAreMasked)
{
    struct Case {
        QStringList args;
        QStringList masked;
    };
    const Case cases[] = {
        {{"-ServicePW=secret"}, {"-ServicePW=*****"}},
        {{"-InstallService", "-ServicePW=\"se cret\"", "-ServiceStart1"},
         {"-InstallService", "-ServicePW=\"*****\"", "-ServiceStart1"}},
        // Switches need no separator: what follows the closing quote stays.
        {{"-InstallService-ServicePW=\"abc\"-ServiceLogon1"}, {"-InstallService-ServicePW=\"*****\"-ServiceLogon1"}},
        // A quoted password the shell split into words.
        {{"-ServicePW=\"my", "long", "secret\"", "-ST"}, {"-ServicePW=\"*****\"", "-ST"}},
        {{"-ServicePW=\"my", "long", "secret\"-ServiceStart0"}, {"-ServicePW=\"*****\"-ServiceStart0"}},
        {{"-ServicePW=\"unclosed", "x", "y"}, {"-ServicePW=\"*****"}},
        {{"-servicepw=abc"}, {"-servicepw=*****"}},
        {{"-ServicePW=\"a\"-ServicePW=\"b\""}, {"-ServicePW=\"*****\"-ServicePW=\"*****\""}},
        {{"-ServicePW="}, {"-ServicePW=*****"}},
        {{"-ServiceUser=\"anna\"", "\"Profile A\""}, {"-ServiceUser=\"anna\"", "\"Profile A\""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MaskCommandLinePasswords(c.args), c.masked) << c.args.join(' ').toStdString();
}

TEST(ErrorReport, ReportOfAProgramStartedWithAPassword)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DORADER_PRINT_REPORT", "1");
    process.setProcessEnvironment(env);
    process.start(QCoreApplication::applicationFilePath(),
                  {"--gtest_filter=ReportProcess.Print", "-InstallService", "-ServiceUser=\"anna\"",
                   "-ServicePW=\"Geheim 1\"", "-ServiceStart0"});
    ASSERT_TRUE(process.waitForFinished(60000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString report = out.section("REPORT-BEGIN\n", 1).section("\nREPORT-END", 0, 0);
    const QString command = lineWith(report, "Command");
    EXPECT_THAT(command.toStdString(), HasSubstr("-InstallService"));
    EXPECT_THAT(command.toStdString(), HasSubstr("anna"));
    EXPECT_THAT(command.toStdString(), HasSubstr("-ServicePW="));
    EXPECT_THAT(command.toStdString(), HasSubstr("*****"));
    EXPECT_THAT(command.toStdString(), HasSubstr("-ServiceStart0"));
    EXPECT_THAT(report.toStdString(), Not(HasSubstr("Geheim")));
    EXPECT_EQ(lineWith(report, "Err"), "5 - Invalid procedure call");
}

TEST(ErrorReport, NoCommandLineWithoutArguments)
{
    // This test program runs without arguments of its own.
    EXPECT_EQ(lineWith(GetErrorReport("P", "M", 1, AppError(5, "x", "y")), "Command"), "<missing>");
}

} // namespace
