// The report pane when a long report command fails half-way: the window is
// enabled again, the grids are not frozen and show the store as it is, and
// the error reaches the central error handler. The failure comes from a
// listener of the store that stops the store's next change, as a store
// whose memory or device gave out would. The end of a copy run opens the
// report's folders through the window as its run host. And a real preview
// of a few actions, with every folder opened, shown in light and dark mode.
#include "GlobalStateScope.h"
#include "PresenterScope.h"
#include "mainwindow/ReportPane.h"
#include "mainwindow/frmMain.h"
#include "Screenshot.h"
#include "TestSupport.h"

#include "copyrun/ReportAktion.h"
#include "copyrun/ReportModel.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "core/RunHost.h"
#include "core/RunMode.h"
#include "mainwindow/MainWindowCalls.h"
#include "preview/PreviewState.h"
#include "profiles/CurrentProfile.h"
#include "report/ReportView.h"
#include "settings/Ini.h"
#include "ui/CommandBars.h"
#include "ui/MsgBoxW.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

QString g_lastReport;
void recordReport(const QString& report, const AppError&) { g_lastReport = report; }

// Stops the store's next removal or expanded flag, once armed.
class FailingStore : public ReportChangeListener {
public:
    bool FailRemoval = false;
    bool FailMarks = false;
    void RowsAboutToBeRemoved(int, int, int) override
    {
        if (std::exchange(FailRemoval, false))
            throw std::runtime_error("the report's memory gave out");
    }
    void CellChanged(int, int, const QString& cell) override
    {
        if (cell == u"marks" && std::exchange(FailMarks, false))
            throw std::runtime_error("the report's memory gave out");
    }
};

struct AnsweredMessages {
    AnsweredMessages() { presenter.Answer = [](const UserBox&) { return MsgBoxResult::Ok; }; }
    PresenterScope presenter;
};

int addPair(int parent, const QString& name, qint16 fo, qint32 source, qint32 target)
{
    ReportModel& store = RunReport();
    const int h = store.AddPair(parent);
    const qint32 codes[2] = {source, target};
    for (int side = 0; side < 2; ++side) {
        store.Grid(side).SetName(h, name);
        store.Grid(side).SetFo(h, fo);
        store.Grid(side).SetAktionWithPicture(h, codes[side]);
    }
    return h;
}

class ReportPaneFailure : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(Paths().SettingsFile);
        CurrentProfile() = ProfileRecord();
        window = std::make_unique<frmMain>();
        ASSERT_TRUE(window->Form_Load());
        SetErrorPresenter(recordReport);
        pane = ReportPaneOf(*window);
        ASSERT_TRUE(pane);
        window->Show_Reportfenster();
        window->resize(1000, 600);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        RunReport().RemoveListener(&failing);
        RunReport().Clear();
        ReportHoldsPreview() = false;
    }
    // Two profiles: one with a folder pair holding a folder with an
    // identical file and a new one, one whose folder pair is empty.
    void fill()
    {
        RunReport().Clear();
        window->Init_Report_Treeviews(true);
        window->Report_LockWindows();
        const int p = addPair(0, QStringLiteral("PROFIL: Eins"), 0, AktionProfile, AktionProfile);
        const int pair = addPair(p, QStringLiteral("/quelle"), 1, AktionSourceRoot, AktionTargetRoot);
        folder = addPair(pair, QStringLiteral("sub"), 1, AktionFolderNoAction, AktionFolderNoAction);
        addPair(folder, QStringLiteral("same.txt"), 2, AktionFileNoAction, AktionFileNoAction);
        addPair(folder, QStringLiteral("new.txt"), 2, AktionFileCopyRight, AktionFileMissing);
        const int q = addPair(0, QStringLiteral("PROFIL: Zwei"), 0, AktionProfile, AktionProfile);
        addPair(q, QStringLiteral("/leer"), 1, AktionSourceRoot, AktionTargetRoot);
        window->Report_UnlockWindows(true);
        ReportHoldsPreview() = true;
        window->EnableControls();
    }

    testing_support::GlobalStateScope state_;
    AnsweredMessages answered;
    std::unique_ptr<frmMain> window;
    ReportPane* pane = nullptr;
    FailingStore failing;
    int folder = 0;
};

} // namespace

TEST_F(ReportPaneFailure, AFailingCommandLeavesTheWindowEnabledAndTheGridsDrawing)
{
    struct Case {
        int id;
        const char* procedure;
        bool removal; // else an expanded flag fails
    };
    const Case cases[] = {
        {220, "Report_RemoveIdenticalFiles", true},
        {255, "Report_RemoveProfilesNoActions", true},
        {227, "Report_AlleOrdnerMitAktionenAufklappen", false},
        {210, "Report_OrdnerAufklappen", false},
    };
    ReportView& view = pane->View();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.procedure);
        fill();
        const int count = RunReport().Count();
        view.SetActiveReportSide(0);
        view.SelectNodes({folder});
        RunReport().AddListener(&failing);
        failing.FailRemoval = c.removal;
        failing.FailMarks = !c.removal;
        g_lastReport.clear();
        const long errors = ErrorCount();
        Q_EMIT pane->Host()->Execute(c.id, nullptr);
        RunReport().RemoveListener(&failing);
        failing.FailRemoval = failing.FailMarks = false;

        EXPECT_EQ(ErrorCount(), errors + 1);
        EXPECT_TRUE(g_lastReport.contains(QLatin1String(c.procedure)) || g_lastReport.contains("cbrReport_Execute"))
            << g_lastReport.toStdString();
        // The window takes commands again and the grids draw the store.
        EXPECT_FALSE(window->Lock().Locked());
        EXPECT_FALSE(window->RunInProgress());
        CommandBarControl* autosize = pane->Host()->FindControl(263);
        ASSERT_TRUE(autosize);
        EXPECT_TRUE(autosize->Enabled());
        EXPECT_FALSE(view.IsLocked());
        EXPECT_EQ(RunReport().Count(), count) << "the failure stopped the first change";
        for (int side = 0; side < 2; ++side) {
            EXPECT_TRUE(view.tvwR(side)->updatesEnabled());
            EXPECT_FALSE(view.Model(side)->IsLocked());
            EXPECT_EQ(view.Model(side)->rowCount(), 2);
        }
        // The grids still keep in step.
        const QModelIndex sub = view.Model(0)->IndexOf(folder, 0);
        ASSERT_TRUE(sub.isValid());
        view.tvwR(0)->collapse(sub);
        view.tvwR(0)->expand(sub);
        EXPECT_TRUE(view.tvwR(1)->isExpanded(view.Model(1)->IndexOf(folder, 0)));
        // And a command after it runs through.
        Q_EMIT pane->Host()->Execute(220, nullptr);
        EXPECT_LT(RunReport().Count(), count);
        EXPECT_EQ(view.Model(0)->rowCount(view.Model(0)->IndexOf(folder, 0)), 1);
    }
}

// The end of a copy run, inside its lock, opens every folder of the run's
// report in both grids through the window.
TEST_F(ReportPaneFailure, TheRunHostOpensEveryFolderOfTheReport)
{
    fill();
    ReportHoldsPreview() = false;
    ReportView& view = pane->View();
    for (int side = 0; side < 2; ++side)
        ASSERT_FALSE(RunReport().Grid(side).IsExpanded(folder));
    window->Report_LockWindows();
    MainWindowRunHost& host = *window->MainWindowPart();
    host.Report_AlleOrdnerAufklappen(true);
    window->Report_UnlockWindows(true);
    for (int side = 0; side < 2; ++side) {
        EXPECT_TRUE(RunReport().Grid(side).IsExpanded(folder));
        EXPECT_TRUE(view.tvwR(side)->isExpanded(view.Model(side)->IndexOf(folder, 0)));
    }
}

// A real preview with a new, a changed, an identical and a gone file and a
// new folder, every folder opened: the grids show each entry's action
// picture.
TEST(ReportPaneScreenshots, APreviewWithItsActionPictures)
{
    AnsweredMessages answered;
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("quelle"));
    const QString target = dir.filePath(QStringLiteral("ziel"));
    for (const QString& f : {QStringLiteral("/projekt/neu"), QStringLiteral("/projekt/src")})
        QDir().mkpath(source + f);
    QDir().mkpath(target + QStringLiteral("/projekt/src"));
    QDir().mkpath(target + QStringLiteral("/projekt/alt"));
    testing_support::WriteAll(source + QStringLiteral("/projekt/src/main.c"), "int main() { return 0; }");
    testing_support::WriteAll(target + QStringLiteral("/projekt/src/main.c"), "int main() { return 0; }");
    testing_support::WriteAll(source + QStringLiteral("/projekt/src/util.c"), "neu und länger");
    testing_support::WriteAll(target + QStringLiteral("/projekt/src/util.c"), "alt");
    {
        QFile older(target + QStringLiteral("/projekt/src/util.c"));
        ASSERT_TRUE(older.open(QIODevice::ReadWrite));
        older.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime);
    }
    testing_support::WriteAll(source + QStringLiteral("/projekt/neu/liesmich.txt"), "neu");
    testing_support::WriteAll(source + QStringLiteral("/projekt/notizen.md"), "neu");
    testing_support::WriteAll(target + QStringLiteral("/projekt/alt/weg.txt"), "weg");
    for (const bool dark : {false, true}) {
        QFile::remove(Paths().SettingsFile);
        QFile::remove(Paths().RozodUzarProfile);
        CurrentProfile() = ProfileRecord();
        auto window = std::make_unique<frmMain>();
        ProfileLoadAndSaveItemDIC(QStringLiteral("Options"), QStringLiteral("ThemeDarkMode"),
                                  dark ? QStringLiteral("1") : QStringLiteral("0"), QString());
        ASSERT_TRUE(window->Form_Load());
        ReportPane* pane = ReportPaneOf(*window);
        ASSERT_TRUE(pane);
        MainWindowCalls().StartRozodUzar(*window, source, target, 0);
        ASSERT_TRUE(ReportHoldsPreview());
        window->Show_Reportfenster();
        ReportModel& store = RunReport();
        for (int i = 0; i < store.Count(); ++i) {
            const int h = store.HandleAt(i);
            if (store.Grid(0).Fo(h) == 1 || store.Level(h) == 0)
                pane->View().SetExpanded(h, true);
        }
        // Every kind of entry shows a picture of its own.
        QSet<int> pictures;
        for (int i = 0; i < store.Count(); ++i)
            pictures << store.Grid(0).Image(store.HandleAt(i));
        EXPECT_GE(pictures.size(), 5) << "a preview of several actions";
        window->resize(1300, 1000);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        pane->View().Report_Autosize_Columns(0);
        pane->View().Report_Autosize_Columns(1);
        testing_support::SaveScreenshot(window.get(), dark ? QStringLiteral("report-pane-actions-dark")
                                                           : QStringLiteral("report-pane-actions-light"));
        window.reset();
        RunReport().Clear();
    }
}
