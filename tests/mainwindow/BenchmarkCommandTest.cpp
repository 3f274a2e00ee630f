// The main window opens the copy-method benchmark from its command 145, and
// installs it behind the profile editor's test-tool button.
#include "ModalDriver.h"
#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "editor/BenchmarkWindow.h"
#include "mainwindow/MainWindowCalls.h"
#include "mainwindow/frmMain.h"
#include "settings/Ini.h"
#include "tools/benchmark/frmBechnmark.h"

#include <QComboBox>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

// Opens the benchmark once through the command and once through the installed opener. Each call
// blocks in a modal window, so the handler that closes it has to be armed beforehand.
TEST(MainWindowBenchmark, CommandAndTestToolButtonOpenTheBenchmark)
{
    testing_support::InitProgramFolders();
    QFile::remove(Paths().SettingsFile);
    ProfileLoadAndSaveItemDIC(QStringLiteral("Options"), QStringLiteral("FirstStart"), QStringLiteral("1"),
                              Paths().GlobalDataFile);
    // These tables are global; emptying them keeps entries of earlier tests out of this one.
    MainWindowCallsTable() = {};
    MainWindowNow() = {};
    auto w = std::make_unique<frmMain>(MainWindowStart{});
    ASSERT_TRUE(w->Form_Load());
    w->show();
    int opened = 0;
    QWidget* owner = nullptr;
    QString source;
    const auto closeIt = [&](frmBechnmark* b) {
        ++opened;
        owner = b->parentWidget();
        // Read while the window still exists. The second opening must show the source folder it
        // was handed.
        source = b->cboOrdner[0]->currentText();
        // Has to end the modal window, or the call that opened it would not return.
        b->cbrMain_Execute(40);
    };
    testing_support::WhenModal<frmBechnmark>(closeIt);
    EXPECT_TRUE(w->ExecuteCommand(145));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(owner, w.get());
    // Armed again for the second window.
    testing_support::WhenModal<frmBechnmark>(closeIt);
    EXPECT_TRUE(ShowBenchmarkWindow(w.get(), BenchmarkFolders{QStringLiteral("/daten/quelle"), QString()}));
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(source, QStringLiteral("/daten/quelle"));
    // The opener is global too and would otherwise stay installed after the main window is gone.
    SetBenchmarkWindowOpener({});
    MainWindowCallsTable() = {};
}
