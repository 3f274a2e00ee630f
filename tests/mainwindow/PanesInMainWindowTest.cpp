// The log manager and the RozodUzar pane in the real main window: reached
// through the window's views, filled as the views ask, and their state kept
// through the window's exit save to the next opening.
#include "GlobalStateScope.h"
#include "mainwindow/LogManagerPane.h"
#include "mainwindow/RozodUzarPane.h"
#include "mainwindow/frmMain.h"
#include "EditorOpenings.h"
#include "TestSupport.h"

#include "core/ProgramPaths.h"
#include "core/RunState.h"
#include "mainwindow/MainWindowCalls.h"
#include "profiles/CurrentProfile.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "ui/CommandBars.h"
#include "ui/DarkMode.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

class PanesInMainWindowTest : public ::testing::Test {
protected:
    testing_support::GlobalStateScope state_;

    void SetUp() override
    {
        // Both files go, so the panes start from their defaults and the RozodUzar profile has to
        // be made by the window.
        QFile::remove(Paths().SettingsFile);
        QFile::remove(Paths().RozodUzarProfile);
        // The current profile is shared by the process, so the one of an earlier test is replaced
        // by an empty record.
        CurrentProfile() = ProfileRecord();
    }
};

TEST_F(PanesInMainWindowTest, ViewsReachThePanesAndTheirStateComesBack)
{
    // Utf16Le adds no byte order mark of its own, so its two bytes are put in front.
    testing_support::WriteAll(Paths().ErrorLogFile,
                              QByteArray("\xFF\xFE", 2) + testing_support::Utf16Le(QStringLiteral("Fehler eins\r\n")));
    {
        // The inner block ends this window's life before the second one opens; what the second one
        // shows must then come from the settings file.
        frmMain window;
        // The panes are installed before Form_Load, and the pane lookups come after it.
        InstallLogManagerPane(window);
        InstallRozodUzarPane(window);
        ASSERT_TRUE(window.Form_Load());
        RozodUzarPane* rozodUzar = RozodUzarPaneOf(window);
        LogManagerPane* logs = LogManagerOf(window);
        ASSERT_TRUE(rozodUzar && logs);
        EXPECT_EQ(rozodUzar->cbrRozodUzar()->Count(), 2);
        EXPECT_EQ(logs->cbrLogs()->Count(), 4);

        window.Show_RozodUzar();
        EXPECT_EQ(window.CurrentMainPane(), rozodUzar);
        // SetUp removed this file, so showing the pane must have written it.
        EXPECT_TRUE(QFile::exists(Paths().RozodUzarProfile));
        EXPECT_EQ(rozodUzar->cboKopiermodus->count(), 6);

        // The profile editor opens on the RozodUzar profile, under the pane's caption.
        testing_support::EditorOpenings editors;
        // The editor opening is recorded instead of shown, so the call returns and the window can
        // be checked right after it.
        rozodUzar->cbrRozodUzar_Execute(RozodUzarCommand::Edit);
        EXPECT_EQ(window.m_PE_Profilname, QStringLiteral("RozodUzar"));
        EXPECT_EQ(window.m_PE_Profilpfad, Paths().RozodUzarProfile);
        EXPECT_TRUE(window.m_PE_AssiNichtVerwenden);
        ASSERT_EQ(editors.Openings.size(), 1);
        EXPECT_EQ(editors.Openings.first().Path, Paths().RozodUzarProfile);
        EXPECT_TRUE(editors.Openings.first().Caption.contains(QStringLiteral("RozodUzar - Profil-Eigenschaften")))
            << editors.Openings.first().Caption.toStdString();
        // The main window must accept input again once the editor command is through.
        EXPECT_TRUE(window.isEnabled());

        window.Show_Logs(true, true);
        EXPECT_EQ(window.CurrentMainPane(), logs);
        EXPECT_EQ(logs->ShownFile(), Paths().ErrorLogFile);
        // characterCount includes the closing paragraph mark, so count minus one is the last
        // position a cursor can take: the log opens at its end.
        EXPECT_EQ(logs->rtfLog()->textCursor().position(), logs->rtfLog()->document()->characterCount() - 1);

        // The factor is stored as a whole percentage: 1.5 becomes "150" and is read back as 1.5.
        logs->SetZoomFactor(1.5);
        logs->cbrLogs()->FindControl(LogsCommand::ContinueAtStart)->SetChecked(true);
        // Executing the command switches the captions, which start out shown, so "0" is stored for
        // both panes.
        logs->cbrLogs_Execute(LogsCommand::ShowCaptions);
        rozodUzar->cbrRozodUzar_Execute(RozodUzarCommand::ShowCaptions);
        // The exit save writes the state that is read back below, so it has to run while the panes
        // still exist.
        window.Init_Exit_Dorader();
    }
    // Reads the file directly, so a wrong value shows whether the saving or the later loading went
    // wrong.
    const auto stored = [](const char* section, const char* key) {
        return ProfileGetItemWide(QString::fromLatin1(section), QString::fromLatin1(key), QString(),
                                  Paths().SettingsFile);
    };
    EXPECT_EQ(stored("LogManager", "ZoomFactor"), QStringLiteral("150"));
    EXPECT_EQ(stored("Search", "LogContinueSearch"), QStringLiteral("1"));
    EXPECT_EQ(stored("Toolbar", "LogsShowCaption"), QStringLiteral("0"));
    EXPECT_EQ(stored("Toolbar", "RozodUzarShowCaption"), QStringLiteral("0"));

    // A fresh window on the same settings file. It is installed and loaded in the same order as
    // the first.
    frmMain again;
    InstallLogManagerPane(again);
    InstallRozodUzarPane(again);
    ASSERT_TRUE(again.Form_Load());
    LogManagerPane* logs = LogManagerOf(again);
    EXPECT_DOUBLE_EQ(logs->ZoomFactor(), 1.5);
    EXPECT_TRUE(logs->cbrLogs()->FindControl(LogsCommand::ContinueAtStart)->Checked());
    EXPECT_FALSE(logs->cbrLogs()->Bar(2)->ShowTextBelowIcons());
    EXPECT_FALSE(RozodUzarPaneOf(again)->cbrRozodUzar()->Bar(2)->ShowTextBelowIcons());
    // Each start shows an empty log manager.
    EXPECT_TRUE(logs->ShownFile().isEmpty());
}

// The command line's RozodUzar start through the window's call: both folders
// and the copy mode in the pane and the profile, and a real preview built.
TEST_F(PanesInMainWindowTest, CommandLineStartBuildsThePreviewOfTheRozodUzarProfile)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("quelle"));
    const QString target = dir.filePath(QStringLiteral("ziel"));
    QDir().mkpath(source);
    QDir().mkpath(target);
    testing_support::WriteAll(source + QStringLiteral("/a.txt"), "a");
    // Removed so that the closing line of the preview found below comes from this start.
    QFile::remove(Paths().ProgramLogFile);

    frmMain window;
    InstallLogManagerPane(window);
    InstallRozodUzarPane(window);
    ASSERT_TRUE(window.Form_Load());
    // The last argument is the copy mode; 0 has to arrive as the first entry of the combo box.
    MainWindowCalls().StartRozodUzar(window, source, target, 0);
    RozodUzarPane* pane = RozodUzarPaneOf(window);
    EXPECT_EQ(pane->cboOrdner[0]->currentText(), source);
    EXPECT_EQ(pane->cboOrdner[1]->currentText(), target);
    EXPECT_EQ(pane->cboKopiermodus->currentIndex(), 0);
    // The folders must be in the profile file as well as in the boxes, under the first source and
    // first target key.
    EXPECT_EQ(ProfileGetItemWide("SourceFolder", "Q0", "", Paths().RozodUzarProfile), source);
    EXPECT_EQ(ProfileGetItemWide("DestFolder", "Z0", "", Paths().RozodUzarProfile), target);
    const QString log = testing_support::FromUtf16Le(testing_support::ReadAll(Paths().ProgramLogFile));
    EXPECT_TRUE(log.contains(QStringLiteral("Kopiervorschau beendet."))) << log.toStdString();
    EXPECT_FALSE(window.Runs().LastRunHadErrors);
    // The run flag must be down again once the call has returned.
    EXPECT_FALSE(RunInProgress());
}

TEST_F(PanesInMainWindowTest, DarkModeOfTheOptionsReachesPanesMadeBeforeTheyWereLoaded)
{
    // Written before the window exists. The panes are then installed while the option is not yet
    // loaded, and Form_Load has to pass the colours on to them.
    ProfileLoadAndSaveItemDIC(QStringLiteral("Options"), QStringLiteral("ThemeDarkMode"), QStringLiteral("1"),
                              Paths().SettingsFile);
    {
        frmMain window;
        InstallLogManagerPane(window);
        InstallRozodUzarPane(window);
        ASSERT_TRUE(window.Form_Load());
        const QColor dark = ColorFromWin(DarkModeColors().DarkBackColor);
        // The two widgets paint with different palette roles: a text box fills itself with Base, a
        // plain area with Window.
        EXPECT_EQ(LogManagerOf(window)->rtfLog()->palette().color(QPalette::Base), dark);
        EXPECT_EQ(RozodUzarPaneOf(window)->picRozodUzarOptions->palette().color(QPalette::Window), dark);
        window.Init_Exit_Dorader();
    }
    // The option lives on in the process after the window is gone. Reloading without the file puts
    // dark mode back to its default for the tests that follow.
    QFile::remove(Paths().SettingsFile);
    OptionenLaden(false);
}

} // namespace
