// Every command of every window shows a picture where it names one: the
// windows are started as the program starts them, and every control of every
// command bar, menu and context menu they hold is walked; an icon id (other
// than the "no icon" id) that the bar's icon store has no picture for is a
// blank button.
#include "GlobalStateScope.h"
#include "Screenshot.h"
#include "TestSupport.h"

#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "core/RunState.h"
#include "editor/frmPE.h"
#include "editor/frmProfilChain.h"
#include "tools/benchmark/frmBechnmark.h"
#include "tools/editors/frmLangManager.h"
#include "tools/filelock/frmFileLock.h"
#include "tools/importexport/frmExport.h"
#include "tools/importexport/frmImport.h"
#include "tools/textviewer/frmTextEditor.h"
#include "tools/update/frmUpdateTool.h"
#include "tools/wizards/frmPA.h"
#include "tools/ziptool/frmZipTool.h"
#include "mainwindow/ProfileListPane.h"
#include "mainwindow/frmMain.h"
#include "options/frmMainOptions.h"
#include "profiles/ProfileList.h"
#include "report/ReportContextMenu.h"
#include "scheduler/SchedulerEngine.h"
#include "scheduler/window/SchedulerBars.h"
#include "scheduler/window/frmScheduler.h"
#include "settings/DataFolders.h"
#include "settings/Ini.h"
#include "ui/CommandBars.h"
#include "system/MainInit.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// "set: command id 'caption' icon n" for each control without its picture.
QStringList blankControls(const CommandBars* bars, const QList<CommandBarControl*>& controls)
{
    QStringList blank;
    for (const CommandBarControl* c : controls) {
        const int icon = c->IconId();
        if (icon == 9999 || icon == -1 || icon == 0)
            continue;
        const CommandBarsImageManager* images = bars->Icons();
        if (!images || images->Icon(icon).isNull())
            blank << QStringLiteral("%1%2: %3 '%4' icon %5")
                         .arg(bars->objectName(), images ? QString() : QStringLiteral(" (no icon store)"))
                         .arg(c->Id())
                         .arg(c->Caption())
                         .arg(icon);
    }
    return blank;
}

QStringList blankControlsOfAllBars()
{
    QStringList blank;
    for (const CommandBars* bars : CommandBars::All())
        blank << blankControls(bars, bars->Registry());
    blank.removeDuplicates();
    return blank;
}

void expectNone(const QStringList& blank)
{
    EXPECT_TRUE(blank.isEmpty()) << blank.join(QLatin1Char('\n')).toStdString();
}

CommandBars* barsNamed(const QString& name)
{
    for (CommandBars* bars : CommandBars::All())
        if (bars->objectName() == name)
            return bars;
    return nullptr;
}

class EveryPicture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        data = new QTemporaryDir;
        QDir().mkpath(data->path() + "/profile/Folder");
        QDir().mkpath(data->path() + "/Task");
        ProfileLoadAndSaveItemDIC("Options", "FirstStart", "1", data->path() + "/Global.data");
        testing_support::WriteAll(data->path() + "/profile/P.v4p",
                                  testing_support::Utf16Le(QStringLiteral("[General]\r\nCopyMode=3\r\n")));
        saved = qgetenv("DORADER_DATA");
        qputenv("DORADER_DATA", data->path().toUtf8());
        InitMain();
        ASSERT_EQ(InitMainAll(), QString());
        Mode().CommandLine.clear();
    }
    static void TearDownTestSuite()
    {
        qputenv("DORADER_DATA", saved);
        delete data;
    }
    static inline QTemporaryDir* data = nullptr;
    static inline QByteArray saved;
};

// The main window with its panes (report, profile list, log manager,
// RozodUzar, live log, legend), the context menus of the profile list for
// each kind of row and those of the report for each kind of entry, and the
// profile editor opened on a profile.
TEST_F(EveryPicture, MainWindowReportProfileListAndEditor)
{
    auto window = std::make_unique<frmMain>();
    ASSERT_TRUE(window->Form_Load());
    window->show();
    expectNone(blankControlsOfAllBars());

    auto* list = dynamic_cast<ProfileListPane*>(window->Pane(PaneSlot::ProfileList));
    ASSERT_NE(list, nullptr);
    CommandBars* profileBars = barsNamed(QStringLiteral("cbrProfil"));
    ASSERT_NE(profileBars, nullptr);
    CommandBar* menu = profileBars->AddContextMenu(99001, QStringLiteral("probe"));
    QStringList kinds;
    for (int i = 0; i < list->List().Count(); ++i) {
        list->List().Select(list->List().Row(i));
        menu->RemoveAll();
        ASSERT_TRUE(list->Init_Menu_Toolbar_Profilliste(menu));
        kinds << QString::number(int(list->SelectionKind()));
        expectNone(blankControls(profileBars, profileBars->Registry()));
    }
    // The root, a folder and a profile row were all offered.
    EXPECT_TRUE(kinds.contains(QString::number(int(ProfileSelection::Profile))));
    EXPECT_TRUE(kinds.contains(QString::number(int(ProfileSelection::Folder))));

    CommandBars* reportBars = barsNamed(QStringLiteral("cbrReport"));
    ASSERT_NE(reportBars, nullptr);
    CommandBar* reportMenu = reportBars->AddContextMenu(99002, QStringLiteral("probe"));
    for (bool folder : {false, true})
        for (int side : {0, 1})
            for (bool several : {false, true}) {
                ReportMenuConditions c;
                c.Folder = folder;
                c.Side = side;
                c.Several = several;
                c.Exists = true;
                c.PreviewReady = true;
                c.HasChildren = true;
                c.TwinPresent = true;
                c.CompareAvailable = true;
                c.CopyMode = 3;
                c.ConflictAction = true;
                c.Aktion = folder ? 1 : 5;
                reportMenu->RemoveAll();
                Init_Report_Kontextmenu(reportMenu, c);
                expectNone(blankControls(reportBars, reportBars->Registry()));
            }

    // The options dialog's page list takes its pictures from the same store.
    frmMainOptions options(window.get());
    options.Form_Load();
    for (int i = 0; i < options.tvwMenu()->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* page = options.tvwMenu()->topLevelItem(i);
        EXPECT_FALSE(page->icon(0).isNull()) << "options page '" << page->text(0).toStdString() << "'";
    }

    frmPE editor(nullptr, &list->List());
    editor.Init_Form(data->path() + "/profile/P.v4p", QStringLiteral("P"));
    editor.show();
    expectNone(blankControlsOfAllBars());
}

// The scheduler window as "-S" starts it, with every view's bars, light
// and dark.
TEST_F(EveryPicture, SchedulerWindow)
{
    const testing_support::GlobalStateScope state;
    Mode().Start = StartMode::Scheduler;
    Mode().IsScheduler = true;
    for (const bool dark : {false, true}) {
        ProfileLoadAndSaveItemDIC("Options", "ThemeDarkMode", dark ? "1" : "0", Paths().SettingsFile);
        frmScheduler window;
        window.Engine().MutexFolder = data->path() + "/mutex";
        window.Form_Load();
        window.Engine().Timer1.stop();
        window.show();
        expectNone(blankControlsOfAllBars());
        const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
        testing_support::SaveScreenshot(&window, QStringLiteral("scheduler-window-") + look);
        // Each view in the lower pane with its bars: month, week, day, the
        // task-run report and the task-state report.
        window.resize(1100, 800);
        for (int command : {43, 44, 45, 46, 47}) {
            Q_EMIT window.Bars()->cbrMain()->Execute(command, nullptr);
            QCoreApplication::processEvents();
            testing_support::SaveScreenshot(&window, QStringLiteral("scheduler-view-%1-%2").arg(command).arg(look));
        }
        window.CloseWithMode(UnloadTerminated);
    }
    ProfileLoadAndSaveItemDIC("Options", "ThemeDarkMode", "0", Paths().SettingsFile);
}

// The tool windows the main window opens, each as it comes up.
TEST_F(EveryPicture, ToolWindows)
{
    frmProfilChain chain;
    frmLangManager languages;
    frmTextEditor text;
    frmFileLock locks;
    frmUpdateTool update;
    frmBechnmark benchmark;
    frmZipTool zips;
    frmPA assistant;
    frmExport exporting;
    frmImport importing;
    for (QWidget* w : std::initializer_list<QWidget*>{&chain, &languages, &text, &locks, &update, &benchmark, &zips,
                                                      &assistant, &exporting, &importing})
        w->show();
    expectNone(blankControlsOfAllBars());
}

} // namespace
