// The report pane's ten command bars built from their tables, the settings
// they read (bad values take their defaults), their saved layout, and the
// dispatcher's admission and table.
#include "TestSupport.h"
#include "controls/ProgressBar.h"
#include "copyrun/ReportAktion.h"
#include "copyrun/ReportModel.h"
#include "core/ProgramPaths.h"
#include "report/ReportActionEdit.h"
#include "report/ReportCommandDispatch.h"
#include "report/ReportToolbar.h"
#include "settings/ProgramOptions.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QToolBar>
#include <QWidgetAction>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Members are destroyed in reverse order of declaration, so the toolbar goes before the window
// that the bars were built on. Both it and the dispatcher in the later tests work on the one bars
// pointer, so a state set through either is seen by the other.
struct Pane {
    Pane()
    {
        window = std::make_unique<QWidget>();
        bars = new CommandBars(window.get(), QStringLiteral("cbrReport"));
        toolbar = std::make_unique<ReportToolbar>(bars);
    }
    std::unique_ptr<QWidget> window;
    CommandBars* bars;
    std::unique_ptr<ReportToolbar> toolbar;
};

// Searches one bar depth first and returns the first control with the id, or nullptr when the bar
// has none. A control is compared before its own popup is entered. The search is kept to one bar
// because the same id can stand on several bars, each entry with its own state.
CommandBarControl* onBar(CommandBar* bar, int id)
{
    for (CommandBarControl* c : bar->Controls()) {
        if (c->Id() == id)
            return c;
        if (c->CommandBarPopup())
            if (CommandBarControl* inner = onBar(c->CommandBarPopup(), id))
                return inner;
    }
    return nullptr;
}

// Calls f for a control before those in its popup. Depth is 0 for the controls that sit on the bar
// itself and grows by one per popup level, so a caller can tell the top level from menu entries.
void eachControl(CommandBar* bar, int depth, const std::function<void(CommandBarControl*, int)>& f)
{
    for (CommandBarControl* c : bar->Controls()) {
        f(c, depth);
        if (c->CommandBarPopup())
            eachControl(c->CommandBarPopup(), depth + 1, f);
    }
}

TEST(ReportToolbar, BuildsTheTenBarsInOrderWithTheirStartStates)
{
    Pane p;
    ReportToolbarSettings s;
    s.InfoVisible = true;
    s.GridLines = 2;
    s.SearchWhole = true;
    p.toolbar->Init_ToolbarReport(s);
    ASSERT_EQ(p.bars->Count(), 10);
    // Bars are counted from 1 and their ids run in tens: bar 1 has id 100, bar 10 has id 190.
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(p.bars->Bar(i)->BarId(), 90 + 10 * i) << i;

    // The heading label is enabled; the whole menu bar and every top-level
    // toolbar control start disabled.
    ASSERT_EQ(p.bars->Bar(1)->Count(), 1);
    EXPECT_EQ(p.bars->Bar(1)->Controls()[0]->Caption(), QStringLiteral("REPORT"));
    EXPECT_TRUE(p.bars->Bar(1)->Controls()[0]->Enabled());
    eachControl(p.bars->Bar(2), 0, [](CommandBarControl* c, int) { EXPECT_FALSE(c->Enabled()) << c->Id(); });
    for (int i = 3; i <= 10; ++i)
        eachControl(p.bars->Bar(i), 0, [&](CommandBarControl* c, int depth) {
            // Only depth 0 is held to the rule, since entries inside popups may start enabled.
            // Controls of type 8 are left out on every bar, those of type 2 on bar 7 only.
            if (depth == 0 && c->Type() != 8 && !(i == 7 && c->Type() == 2))
                EXPECT_FALSE(c->Enabled()) << "bar " << i << " id " << c->Id();
        });

    // One id on two bars keeps one entry per bar with its own state.
    EXPECT_FALSE(onBar(p.bars->Bar(3), 264)->Visible());
    EXPECT_TRUE(onBar(p.bars->Bar(2), 264)->Visible());
    EXPECT_TRUE(onBar(p.bars->Bar(2), 265)->Checked());
    EXPECT_TRUE(onBar(p.bars->Bar(3), 265)->Checked());
    // The four grid line choices act as one group: setting n checks id 267 + n, so with GridLines
    // = 2 only 269 carries the mark.
    for (int id = 267; id <= 270; ++id) {
        EXPECT_EQ(onBar(p.bars->Bar(2), id)->Checked(), id == 269) << id;
        EXPECT_FALSE(onBar(p.bars->Bar(3), id)->Enabled()) << id;
    }
    EXPECT_TRUE(onBar(p.bars->Bar(3), 263)->Enabled());
    EXPECT_TRUE(onBar(p.bars->Bar(7), 15)->Checked());
    EXPECT_FALSE(onBar(p.bars->Bar(7), 14)->Checked());
    // The toolbar's buttons show their long text as tooltip, the menu none.
    EXPECT_EQ(onBar(p.bars->Bar(3), 121)->TooltipText(),
              QStringLiteral("Kopiervorschau von allen Profilen im Report erstellen"));
    EXPECT_EQ(onBar(p.bars->Bar(3), 121)->Parameter(), onBar(p.bars->Bar(3), 121)->TooltipText());
    EXPECT_EQ(onBar(p.bars->Bar(6), 5011)->Caption(), QStringLiteral("Filtervorlage: Nur Änderungen anzeigen"));
    EXPECT_EQ(onBar(p.bars->Bar(5), 5041)->IconId(), AktionFileConflictAction);
    // An id need not be on every bar: 255 is in the menu but not on bar 9, and onBar answers
    // nullptr for it there.
    EXPECT_EQ(onBar(p.bars->Bar(9), 255), nullptr);
    EXPECT_NE(onBar(p.bars->Bar(2), 255), nullptr);

    // Bar 8 holds the progress bar between its spacer and STOP, hidden.
    EXPECT_FALSE(p.bars->Bar(8)->Visible());
    ASSERT_NE(p.toolbar->pbrReport(), nullptr);
    // The progress bar is looked for among the Qt actions of the bar, because their order is the
    // order on screen: the middle one of three must be the toolbar's own progress action.
    const QList<QAction*> actions = p.bars->Bar(8)->ToolBar()->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[1], p.toolbar->ProgressAction());
    EXPECT_EQ(onBar(p.bars->Bar(8), 250)->Caption(), QStringLiteral("STOP"));

    // Despite the name, passing true enables: 270 in the menu, disabled above, is enabled after
    // this call.
    p.toolbar->Disable_Report_Toolbar_und_Menu(true);
    EXPECT_TRUE(onBar(p.bars->Bar(2), 270)->Enabled());
    EXPECT_TRUE(onBar(p.bars->Bar(3), 121)->Enabled());
    p.toolbar->ShowProgressBar(true);
    EXPECT_TRUE(p.bars->Bar(8)->Visible());
}

TEST(ReportToolbar, IconSizeAndCaptionsSwitchBarsThreeAndFour)
{
    Pane p;
    ReportToolbarSettings s;
    s.IconSize = 32;
    s.ShowCaption = false;
    p.toolbar->Init_ToolbarReport(s);
    // Only bars 3 and 4 follow the icon size setting; bar 5 stays at 16 whatever it says.
    EXPECT_EQ(p.bars->Bar(3)->IconSize(), QSize(32, 32));
    EXPECT_EQ(p.bars->Bar(4)->IconSize(), QSize(32, 32));
    EXPECT_EQ(p.bars->Bar(5)->IconSize(), QSize(16, 16));
    EXPECT_FALSE(p.bars->Bar(3)->ShowTextBelowIcons());
    ReportModel model;
    ReportCommandDispatch dispatch(p.bars, model);
    // The two commands below change the bars through this pointer, so it has to be set before they
    // run. Together they take bar 4 from 32 pixels without captions to 16 pixels with them.
    dispatch.Toolbar = p.toolbar.get();
    dispatch.cbrReport_Execute(50000, nullptr);
    dispatch.cbrReport_Execute(50001, nullptr);
    EXPECT_EQ(p.bars->Bar(4)->IconSize(), QSize(16, 16));
    EXPECT_TRUE(p.bars->Bar(4)->ShowTextBelowIcons());
}

TEST(ReportToolbarSettings, BadValuesTakeTheirDefaults)
{
    struct Case {
        const char* Lines;
        bool Caption;
        int Icon;
        bool Info;
        int Grid;
        bool Case_;
    };
    const Case cases[] = {
        {"", true, 32, false, 0, false},
        {"[Toolbar]\r\nReportIconSize=24\r\nReportShowCaption=abc\r\n", true, 16, false, 0, false},
        {"[Toolbar]\r\nReportIconSize=32\r\nReportShowCaption=0\r\n", false, 32, false, 0, false},
        {"[Report]\r\nGridLines=7\r\n[Search]\r\nReportRespectTextCase=x\r\n", true, 32, false, 0, false},
        {"[Report]\r\nGridLines=3\r\n[Search]\r\nReportRespectTextCase=2\r\n", true, 32, false, 3, true},
        {"[Options]\r\nReportInfoVisible=00\r\n", true, 32, true, 0, false},
        {"[Options]\r\nReportInfoVisible=0\r\n", true, 32, false, 0, false},
    };
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Dorader.data"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Lines);
        // Every case rewrites the same file, so each read has to take its values from the file as
        // it is now. The text is written as UTF-16LE, the encoding the reader is given here.
        testing_support::WriteAll(file, testing_support::Utf16Le(QString::fromLatin1(c.Lines)));
        const ReportToolbarSettings s = ReadReportToolbarSettings(file);
        EXPECT_EQ(s.ShowCaption, c.Caption);
        EXPECT_EQ(s.IconSize, c.Icon);
        EXPECT_EQ(s.InfoVisible, c.Info);
        EXPECT_EQ(s.GridLines, c.Grid);
        EXPECT_EQ(s.SearchCase, c.Case_);
    }
}

TEST(ReportToolbar, ATruncatedOrForeignLayoutLeavesTheDefaultArrangement)
{
    const QString path = ToolbarStatePath(QStringLiteral("DoraderReport"));
    QByteArray sound;
    {
        Pane p;
        p.toolbar->Init_ToolbarReport({});
        // Bar 8 starts hidden, so saving it visible makes the layout differ from the default. Its
        // visibility later tells whether a layout was really applied.
        p.bars->Bar(8)->SetVisible(true);
        p.toolbar->SaveState();
        sound = testing_support::ReadAll(path);
        ASSERT_FALSE(sound.isEmpty());
    }
    QByteArray foreign;
    {
        Pane p;
        p.toolbar->Init_ToolbarReport({});
        // A layout of the same bars, but saved under another name: its bytes are whole, so a
        // refusal cannot come from their length.
        Save_Toolbar_State(p.bars, QStringLiteral("DoraderOther"));
        foreign = testing_support::ReadAll(ToolbarStatePath(QStringLiteral("DoraderOther")));
    }
    for (const QByteArray& bytes : {sound.left(sound.size() / 2), foreign}) {
        testing_support::WriteAll(path, bytes);
        // Each attempt gets a new pane, so that no arrangement from the previous round can pass
        // for the default one.
        Pane p;
        p.toolbar->Init_ToolbarReport({});
        EXPECT_FALSE(p.toolbar->LoadState());
        EXPECT_FALSE(p.bars->Bar(8)->Visible());
    }
    // The counter-check: with the whole bytes back at the same path the load succeeds and bar 8
    // appears, so the refusals above came from the content and not from the path or the pane.
    testing_support::WriteAll(path, sound);
    Pane p;
    p.toolbar->Init_ToolbarReport({});
    EXPECT_TRUE(p.toolbar->LoadState());
    EXPECT_TRUE(p.bars->Bar(8)->Visible());
    // The file lies at the program's own state path, not in a temporary folder of this test, so it
    // is removed to keep later panes from loading it.
    QFile::remove(path);
}

// Runs the dispatcher without the procedures behind it: each call it hands out is written to calls
// as text, such as "Report_RemoveFilteredFiles(2,true)". The pane and the model are declared
// before the dispatcher because its initializer takes both.
class ReportDispatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        p.toolbar->Init_ToolbarReport({});
        // Top-level controls start disabled and the dispatcher refuses the id of a disabled
        // control, so without this step the table test would record nothing for them.
        p.toolbar->Disable_Report_Toolbar_und_Menu(true);
        dispatch.Call = [this](const QString& procedure, const QVariantList& arguments) {
            calls << procedure + QStringLiteral("(") +
                         [&] {
                             QStringList a;
                             for (const QVariant& v : arguments)
                                 a << v.toString();
                             return a.join(u',');
                         }() +
                         QStringLiteral(")");
        };
        // Reads the flag at each question instead of copying it, so a test can lock the window in
        // the middle of its run.
        dispatch.WindowLocked = [this] { return locked; };
    }
    Pane p;
    ReportModel model;
    ReportCommandDispatch dispatch{p.bars, model};
    QStringList calls;
    bool locked = false;
};

TEST_F(ReportDispatch, MapsEachIdToItsProcedure)
{
    // Several ids share a procedure and differ only in the arguments, so the arguments are part of
    // the expected text. The fixed filter passes its own id on, 5007 here.
    const std::pair<int, const char*> cases[] = {
        {121, "Start_Kopiervorschau(0)"},
        {140, "Show_Optionen(11)"},
        {150, "ShowHelpTopic(report.htm)"},
        {261, "Report_Print_Treeview(1)"},
        {238, "Report_DatumAnzeigen(false,false,true)"},
        {222, "Report_RemoveFilteredFiles(2,true)"},
        {226, "Report_AlleOrdnerAufklappen(false,true)"},
        {239, "Report_AlleOrdnerMitAktionenAufklappen(2,true)"},
        {5007, "Report_FilterLoadFixed(5007)"},
        {282, "Report_StartSearch(true)"},
        {202, "mnTreeViewAktionLöschen_Click()"},
        {259, "mnTreeViewFilterlistePfad_Click(true,true)"},
        {253, "Report_CopyPathToClipboard(true)"},
    };
    for (const auto& [id, expected] : cases) {
        calls.clear();
        dispatch.cbrReport_Execute(id, nullptr);
        EXPECT_EQ(calls, QStringList{QString::fromUtf8(expected)}) << id;
        EXPECT_EQ(dispatch.LastReportCommandId, id);
    }
    // Command 121 looks at the report: with an empty store it passed 0 above, with one node in it
    // the argument becomes 2.
    model.AddPair(0);
    calls.clear();
    dispatch.cbrReport_Execute(121, nullptr);
    EXPECT_EQ(calls, QStringList{QStringLiteral("Start_Kopiervorschau(2)")});
    calls.clear();
    // These ids are accepted without calling any procedure.
    for (int id : {257, 280, 251, 0})
        dispatch.cbrReport_Execute(id, nullptr);
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(ReportDispatch, AdmissionDisabledLockedAndStop)
{
    // No control is passed with the command, so the dispatcher has to find the disabled state from
    // the id. A refused command leaves LastReportCommandId at 0.
    CommandBarControl* print = onBar(p.bars->Bar(2), 260);
    print->SetEnabled(false);
    dispatch.cbrReport_Execute(260, nullptr);
    EXPECT_EQ(dispatch.LastReportCommandId, 0);
    EXPECT_TRUE(calls.isEmpty());

    // A locked window refuses later than a disabled control does: the id is already noted as the
    // last command, but no procedure is called. STOP still gets through while locked, since it is
    // what ends the running work.
    locked = true;
    dispatch.cbrReport_Execute(263, nullptr);
    EXPECT_EQ(dispatch.LastReportCommandId, 263);
    EXPECT_TRUE(calls.isEmpty());
    dispatch.cbrReport_Execute(250, onBar(p.bars->Bar(8), 250));
    EXPECT_TRUE(dispatch.ReportStopRequest);
}

TEST_F(ReportDispatch, TogglesOnlyFlipTheirMarkAndActionsReachTheEditor)
{
    CommandBarControl* option = onBar(p.bars->Bar(7), 16);
    CommandBarControl* filterButton = onBar(p.bars->Bar(5), 5036);
    // Enabled by hand, because a disabled button would be refused before its mark could flip.
    filterButton->SetEnabled(true);
    dispatch.cbrReport_Execute(16, option);
    dispatch.cbrReport_Execute(5036, filterButton);
    EXPECT_TRUE(option->Checked());
    EXPECT_TRUE(filterButton->Checked());
    EXPECT_TRUE(calls.isEmpty());

    // A file present on the left with no action and missing on the right. Command 201 must set
    // both sides together: copy to the right on the left, created on the right.
    const int pair = model.AddPair(0);
    model.Grid(0).SetFo(pair, 2);
    model.Grid(0).SetAktion(pair, AktionFileNoAction);
    model.Grid(1).SetAktion(pair, AktionFileMissing);
    ReportActionEditor editor(model);
    editor.SelectedNodes = [pair] { return QVector<int>{pair}; };
    // Action commands go straight to this editor, which asks SelectedNodes for the nodes to
    // change. That is why calls stays empty although the model has changed.
    dispatch.Actions = &editor;
    dispatch.cbrReport_Execute(201, nullptr);
    EXPECT_EQ(model.Grid(0).Aktion(pair), AktionFileCopyRight);
    EXPECT_EQ(model.Grid(1).Aktion(pair), AktionFileCreated);
    EXPECT_TRUE(calls.isEmpty());
}

} // namespace
