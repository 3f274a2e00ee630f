/*
 * Holds the report side of the main window: the command bars, the two report grids and the
 * information table, stacked in one pane and wired together. The constructor connects them through
 * callbacks, since the parts know the window and the preview only by these hooks. InitToolbars
 * builds the bars later, so code that needs the toolbar tests for it first. A command from a bar,
 * a key or the context menu goes through the dispatcher, which hands a procedure name and
 * arguments to Call, where the matching operation runs on the active side. Settings come in
 * through RestoreState and ApplyOptions and leave through the two exit blocks.
 */
#include "mainwindow/ReportPane.h"

#include "copyrun/ReportModel.h"
#include "core/RunState.h"
#include "mainwindow/frmMain.h"
#include "preview/MainWindowLink.h"
#include "preview/PreviewState.h"
#include "preview/ReportInfos.h"
#include "report/ReportActionEdit.h"
#include "report/ReportColumns.h"
#include "report/ReportCommandDispatch.h"
#include "report/ReportContextMenu.h"
#include "report/ReportFileCompare.h"
#include "report/ReportFileTools.h"
#include "report/ReportExpansion.h"
#include "report/ReportFilter.h"
#include "report/ReportFilterList.h"
#include "report/ReportGridInput.h"
#include "report/ReportInfoView.h"
#include "report/ReportLayout.h"
#include "mainwindow/ReportPaneCommands.h"
#include "report/ReportNodePaths.h"
#include "report/ReportPrint.h"
#include "report/ReportReductions.h"
#include "report/ReportSearch.h"
#include "report/ReportToolbar.h"
#include "report/ReportView.h"
#include "controls/ProgressBar.h"
#include "controls/Splitter2.h"
#include "core/ProgramPaths.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "ui/CommandBars.h"
#include "ui/DarkMode.h"
#include "ui/ErrorTrap.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <cmath>

namespace {

// The report's steps of the window lock, over the pane's bars.
class ReportLockShare : public MainWindowLockShare {
public:
    explicit ReportLockShare(ReportPane& pane) : m_pane(pane) {}
    // Despite the function's name, the flag is the state the commands get: false when locking,
    // true in UnlockReportCommands.
    void LockReportCommands() override { Disable_Report_Toolbar_und_Menu(m_pane.Host(), false); }
    void ShowStopBar() override
    {
        // The toolbar does not exist before InitToolbars has run, so it is tested on each use. The
        // bar is set to 0 here and again in HideStopBar, so no old progress shows when it next
        // appears.
        if (ReportToolbar* t = m_pane.Toolbar(); t && t->pbrReport())
            t->pbrReport()->SetValue(0);
        ShowReportStopBar(m_pane.Host(), true);
        showProgressControl(true);
    }
    void UnlockReportCommands() override { Disable_Report_Toolbar_und_Menu(m_pane.Host(), true); }
    void ApplyPreviewState(bool holdsPreview) override
    {
        // The caller says whether a preview is held; this step does not ask ReportHoldsPreview
        // itself, so both calls work from the same answer.
        ApplyPreviewCommands(m_pane.Host(), holdsPreview);
        ComparisonPaneAfterLock(m_pane.Host(), holdsPreview);
    }
    void HideStopBar() override
    {
        ShowReportStopBar(m_pane.Host(), false);
        showProgressControl(false);
        if (ReportToolbar* t = m_pane.Toolbar(); t && t->pbrReport())
            t->pbrReport()->SetValue(0);
    }

private:
    // The progress bar (251) is a widget on bar 8, not a control of it.
    void showProgressControl(bool enabled)
    {
        if (ReportToolbar* t = m_pane.Toolbar(); t && t->ProgressAction())
            t->ProgressAction()->setEnabled(enabled);
    }
    ReportPane& m_pane;
};

// A missing argument reads as false here and as 0 in argInt. With two arguments given, argBool(a,
// 2) is false, so a dispatcher entry may leave out trailing arguments that are off.
bool argBool(const QVariantList& a, int i) { return i < a.size() && a[i].toBool(); }
int argInt(const QVariantList& a, int i) { return i < a.size() ? a[i].toInt() : 0; }

} // namespace

// m_info is built from *m_view, and members are initialised in the order the class declares them,
// so m_view has to stay declared ahead of m_info. ReportLockShare gets the pane while it is still
// being built, and its constructor only keeps the reference.
ReportPane::ReportPane(frmMain& window)
    : m_window(window), m_barsPlace(new QWidget(this)), m_view(new ReportView(RunReport(), this)),
      m_info(new ReportInfoView(*m_view, this)),
      m_actions(std::make_unique<ReportActionEditor>(RunReport())),
      m_lockShare(std::make_unique<ReportLockShare>(*this))
{
    setObjectName(QStringLiteral("splReport"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The bars embed a bar window of their own on a plain widget.
    auto* barsLayout = new QVBoxLayout(m_barsPlace);
    barsLayout->setContentsMargins(0, 0, 0, 0);
    m_bars = new CommandBars(m_barsPlace, QStringLiteral("cbrReport"));
    barsLayout->addWidget(m_bars->Host());
    // Three rows from top to bottom. Only the grids have a stretch factor, so they take the spare
    // height while the bars and the information table keep what they ask for.
    layout->addWidget(m_barsPlace);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_info);
    m_view->PreviewReady = [] { return ReportHoldsPreview(); };
    m_view->ShowDateiInfo = [this](int handle, int side) { m_info->Report_ShowDateiInfo(handle, side); };
    m_info->HoldsPreview = [] { return ReportHoldsPreview(); };
    // Returns pointers into the preview state, not copies, so the table reads the lists as they
    // are at the time of the call.
    m_info->RefLists = [] {
        PreviewState& v = Preview();
        return ReportRefLists{&v.PreviewRefKeys, &v.PreviewRefLists, &v.PreviewRefLast};
    };

    // Sets the editor's side along with returning the handles, because a handle is looked up in
    // the grid of one side; both must come from the same reading of the active side.
    m_actions->SelectedNodes = [this] {
        m_actions->ActiveReportSide = m_view->ActiveReportSide();
        return m_view->SelectedHandles(m_view->ActiveReportSide());
    };
    m_actions->PreviewReady = [] { return ReportHoldsPreview(); };
    m_actions->LockWindows = [this] { m_view->Report_LockWindows(); };
    m_actions->UnlockWindows = [this](bool fit) { m_view->Report_UnlockWindows(fit); };
    // The INFO rows and the information table follow a change of actions.
    auto tally = std::make_shared<ReportActionTally>();
    // The counts taken before a change are kept in an object both callbacks share, and
    // AfterChanges compares them with the new counts. The two must therefore be called as a pair:
    // without a fresh BeforeChanges the difference would include earlier changes.
    m_actions->BeforeChanges = [tally] { *tally = TallyReportActions(RunReport()); };
    m_actions->AfterChanges = [this, tally] {
        // The INFO rows that follow move the positions of the entries: the
        // table's pair and the selection are kept by handle.
        const auto [shown, side] = m_info->ShownPair();
        const int active = m_view->ActiveReportSide();
        const QVector<int> selected = m_view->SelectedHandles(active);
        const int current = m_view->CurrentHandle(active);
        // Only the difference between the two tallies is applied to the INFO rows, so the
        // selection and the current entry must be read above this line, before rows can move.
        Report_ShiftInfos(RunReport(), *tally, TallyReportActions(RunReport()));
        // The selection is set again only if the shift really disturbed it. An empty selection is
        // left alone, as there are no handles to restore.
        if (!selected.isEmpty()
            && (m_view->SelectedHandles(active) != selected || m_view->CurrentHandle(active) != current))
            m_view->SelectNodes(selected);
        m_info->RefreshPair(shown, side);
    };

    m_dispatch = std::make_unique<ReportCommandDispatch>(m_bars, RunReport());
    m_dispatch->Actions = m_actions.get();
    // The dispatcher asks at the time of each command, so it sees a run that began after the pane
    // was built.
    m_dispatch->WindowLocked = [] { return RunInProgress(); };
    m_dispatch->Call = [this](const QString& procedure, const QVariantList& arguments) { Call(procedure, arguments); };
    // The slot uses m_input, which is created only further down. It reads the member when a
    // command fires, so nothing may execute a command on these bars before the constructor has
    // passed that line.
    connect(m_bars, &CommandBars::Execute, this,
            [this](int id, CommandBarControl* control) {
                m_dispatch->cbrReport_Execute(id, control);
                // STOP reaches the long report operation through the lock,
                // which its steps test.
                if (m_dispatch->ReportStopRequest) {
                    // The request is cleared as it is handed on; left set, it would stop the next
                    // operation again after any later command.
                    m_dispatch->ReportStopRequest = false;
                    m_window.Lock().ReportStopRequested = 1;
                }
                // Runs after the dispatcher, so the grid input learns of a bar command once its
                // work is done.
                m_input->CommandExecuted(id);
            });
    m_input = std::make_unique<ReportGridInput>(*m_view);
    // Commands from the grid input go straight to the dispatcher with no control. They do not pass
    // through the slot above, so CommandExecuted is not called back for them.
    m_input->Execute = [this](int id) { m_dispatch->cbrReport_Execute(id, nullptr); };
    m_input->PreviewReady = [] { return ReportHoldsPreview(); };
    m_input->StatusText = [this](const QString& text) { m_window.StatusbarSetTextLeft(text); };
    // Answers true even when ShowContextMenu finds no row and opens nothing, so the input treats
    // the request as handled either way.
    m_input->ContextMenu = [this](int side, const QPoint& globalPos) {
        ShowContextMenu(side, globalPos);
        return true;
    };
    connect(m_bars, &CommandBars::CommandBarKeyDown, this,
            [this](CommandBar* bar, int key, int) { cbrReport_CommandBarKeyDown(*m_view, m_bars, bar, key); });
    initFilter();
    // No toolbar exists yet, so this call sets the look and the division of the grids but skips
    // the column options. InitToolbars applies those itself.
    ApplyOptions(false);
}

void ReportPane::initFilter()
{
    // Made after the grids' models, so that a new report reaches them
    // before it turns the filter off.
    m_filter = std::make_unique<ReportFilter>(RunReport(), m_bars);
    ReportFilter& f = *m_filter;
    // Both grids are switched together, so that one side never shows all rows while the other is
    // filtered.
    f.SetShowAll = [this](bool showAll) {
        m_view->Model(0)->SetShowAll(showAll);
        m_view->Model(1)->SetShowAll(showAll);
    };
    f.CountsEqual = [this] { return m_view->IsTreeViewNodeCountEqual(); };
    f.DisableControls = [this] { m_window.DisableControls(true); };
    f.EnableControls = [this] { m_window.EnableControls(); };
    f.LockWindows = [this] { m_view->Report_LockWindows(); };
    // The filter's unlock always passes false, whereas the action editor's hook passes on the
    // value its caller chose.
    f.UnlockWindows = [this] { m_view->Report_UnlockWindows(false); };
    f.StatusText = [this](const QString& text) { m_window.StatusbarSetTextLeft(text); };
}

// Defined here, where the types held by the unique_ptr members are complete, as their deletion
// requires.
ReportPane::~ReportPane() = default;

void ReportPane::InitToolbars(CommandBarsImageManager* images)
{
    // The icons are handed over before any bar is built.
    m_bars->SetIcons(images);
    m_toolbar = std::make_unique<ReportToolbar>(m_bars);
    // Both hooks are set before Init_ToolbarReport, so they are in place while it builds the bars.
    // The filter templates are read from the settings file each time the hook is called.
    m_toolbar->InitReportFilter = [this](CommandBar* templates) {
        SettingsDictionary dic;
        ProfileLoadDIC(Paths().SettingsFile, dic);
        m_filter->Init_Report_Filter(templates, dic, DarkModeOn());
    };
    m_toolbar->InitQuickButtons = [this](CommandBar*) { m_filter->Init_Report_FilterTemplates_QuickButtons(false); };
    m_toolbar->Init_ToolbarReport(ReadReportToolbarSettings(Paths().SettingsFile));
    // The dispatcher, the table and the grid input get plain pointers; the pane keeps ownership. A
    // toolbar built anew has to be handed to them again, as happens here.
    m_dispatch->Toolbar = m_toolbar.get();
    m_info->Bars = m_bars;
    ApplyReportColumnOptions(*m_view, m_bars, Options());
    m_input->Toolbar = m_toolbar.get();
    InstallReportPaneCommands(*this, m_window);
}

// The dark mode is one field of the look, so the whole look is applied again; the argument has no
// effect.
void ReportPane::ApplyDarkMode() { ApplyOptions(false); }

namespace {
// RestoreState and SaveExitBlockA share these names, so a change here loses the share stored under
// the old key.
const QString kFormSection = QStringLiteral("Form");
const QString kProportionKey = QStringLiteral("ReportSplitterProportion");
} // namespace

void ReportPane::RestoreState(const SettingsDictionary& dic)
{
    // The share is applied as a whole percent, rounded half to even; a
    // fraction may carry a comma or a point. A value that is no number
    // leaves the grids halved.
    QString text = ProfileGetItemDIC(kFormSection, kProportionKey, QStringLiteral("50"), dic).trimmed();
    // Traced: "33,6" becomes "33.6" and is applied as 34, while "52,5" is applied as 52. A text
    // with a thousands mark such as "1.234,5" turns into "1.234.5", which is no number, and the
    // grids stay as they are.
    text.replace(u',', u'.');
    bool ok = false;
    const double percent = QLocale::c().toDouble(text, &ok);
    if (ok)
        m_view->splReportFolders()->SetControlProportion(float(std::nearbyint(percent)));
}

void ReportPane::SaveExitBlockA(ExitRows& rows)
{
    // Written in the C locale, so the decimal mark is a point whatever the user's language. The
    // value is not rounded here; that happens when it is read back.
    rows.Set(kFormSection, kProportionKey, QLocale::c().toString(m_view->splReportFolders()->ControlProportion()));
}

void ReportPane::SaveExitBlockB(ExitRows& rows)
{
    // Bars never built hold no choice to keep: the stored ones stay.
    if (!m_toolbar)
        return;
    SaveReportToolbarExitRows(m_toolbar.get(), rows);
    for (const auto& [key, value] : ReportSearchExitRows(m_bars))
        rows.Set(QStringLiteral("Search"), key, value);
    // The section is emptied before it is written. Setting rows only replaces keys that still
    // exist, so a template deleted in this session would otherwise come back at the next start.
    // The order matters: removing afterwards would drop the new rows.
    rows.RemoveSection(QStringLiteral("ReportFilter"));
    for (const auto& [key, value] : m_filter->ExitRows())
        rows.Set(QStringLiteral("ReportFilter"), key, value);
}

// Runs from the constructor, on a change of dark mode and on a change of options, so it must work
// with and without a toolbar. The indentation is divided as whole numbers and kept at one pixel or
// more: 300 twips give 20 pixels, 10 twips give 0 and are raised to 1. A step of 0 or less keeps
// the present indentation.
void ReportPane::ApplyOptions(bool)
{
    const ProgramOptions& o = Options();
    // Starts from the present look, so fields not set below keep their values.
    ReportViewLook look = m_view->Look();
    look.DarkMode = DarkModeOn();
    // A stored value above 3 counts as 0.
    look.GridLines = o.ReportGridLines <= 3 ? o.ReportGridLines : 0;
    look.UseNodeColors = o.ReportUseFontColors;
    // With the size column off, the unit is 1 whatever format is stored.
    look.SizeUnit = o.ShowColumnSize ? o.ShowColumnSizeFormat : 1;
    look.ShowDateModified = o.ShowColumnDateModified;
    look.ShowDateCreated = o.ShowColumnDateCreated;
    look.ShowDateAccess = o.ShowColumnDateAccess;
    look.ShowSize = o.ShowColumnSize;
    look.ShowAttributes = o.ShowColumnAttributes;
    // The indentation is kept in twips, 15 to the pixel.
    if (o.NodesShiftStep > 0)
        look.IndentPixels = qMax(1, int(o.NodesShiftStep) / 15);
    // The view's own font fills the gaps: an empty name keeps its family, and a size of 0 or above
    // 24, such as 30, keeps its size.
    QFont font = m_view->font();
    if (!o.ReportFont.isEmpty())
        font.setFamily(o.ReportFont);
    if (o.ReportFontsize > 0 && o.ReportFontsize <= 24)
        font.setPointSizeF(o.ReportFontsize);
    look.Font = font;
    look.Orientation = o.SplitHorizontal ? 1 : 2;
    m_view->ApplyLook(look);
    if (m_toolbar)
        ApplyReportColumnOptions(*m_view, m_bars, o);
    // Uses the orientation just put in the look, so that the bars and the grids agree on it.
    Report_Set_Teilung(*m_view, m_bars, look.Orientation);
}

QString ReportPane::NodePath(int side, int handle) const
{
    return Report_GetFullpathOfNode(RunReport().Grid(side), handle, false, false);
}

// Maps the dispatcher's procedure names to operations. The names are compared letter for letter,
// umlauts included, so a renamed entry must change on both sides. False is returned only for a
// name not listed; an entry that does nothing because no row is current still returns true.
bool ReportPane::Call(const QString& p, const QVariantList& a)
{
    const int side = m_view->ActiveReportSide();
    // The action editor works on its own copy of the side, so it is brought up to date before any
    // operation runs.
    m_actions->ActiveReportSide = side;
    const int current = m_view->CurrentHandle(side);
    const ReportNodePath path = [this](int s, int h) { return NodePath(s, h); };
    // The handle is tested first, so the grid is not asked about an entry when no row is current.
    const bool folder = current > 0 && RunReport().Grid(side).Fo(current) == 1;
    // Opening a folder may treat the grids as a pair only when a preview is held and both have the
    // same number of entries: 120 and 120 give true, 120 and 95 give false.
    const bool mirrored = RunReport().Grid(0).Count() == RunReport().Grid(1).Count() && ReportHoldsPreview();
    if (p == u"Report_AutosizeColumns") {
        m_view->Report_Autosize_Columns(0);
        m_view->Report_Autosize_Columns(1);
        // Preview, view and general commands
    } else if (p == u"Start_Kopiervorschau") {
        Report_StartPreview(m_window, argInt(a, 0));
    } else if (p == u"Ask_Report_Abarbeiten") {
        Report_ProcessPreview(m_window);
    } else if (p == u"Show_Reportlegende") {
        m_window.Show_Reportlegende();
    } else if (p == u"Report_Löschen") {
        Report_Loeschen(*this);
    } else if (p == u"Show_Optionen") {
        m_window.Show_Optionen(argInt(a, 0));
    } else if (p == u"ShowHelpTopic") {
        Report_ShowHelp(a.value(0).toString());
        // Layout and look
    } else if (p == u"Report_SplitGrids") {
        Report_SplitGrids(*m_view, m_bars);
    } else if (p == u"Report_Maximize") {
        Report_Maximize(*this, m_window);
    } else if (p == u"Report_GridLines") {
        Report_SetGridLines(*m_view, m_bars, argInt(a, 0));
        // The columns and the information table
    } else if (p == u"Report_DatumAnzeigen") {
        Report_DatumAnzeigen(*m_view, m_bars, argBool(a, 0), argBool(a, 1), argBool(a, 2));
    } else if (p == u"Report_AttributteAnzeigen") {
        Report_AttributteAnzeigen(*m_view, m_bars, argBool(a, 0));
    } else if (p == u"Report_GrösseAnzeigen") {
        Report_GroesseAnzeigen(*m_view, m_bars);
    } else if (p == u"Report_InfoTabelle") {
        m_info->Report_InfoTabelle(argBool(a, 0));
        // Reductions and folders
    } else if (p == u"Report_RemoveAndShowOnlyFilesEditedOnBothSides") {
        Report_RemoveAndShowOnlyFilesEditedOnBothSides(argBool(a, 0));
    } else if (p == u"Report_AlleProfileAufklappen") {
        Report_AlleProfileAufklappen(argBool(a, 0));
    } else if (p == u"Report_AlleOrdnerAufklappen") {
        Report_AlleOrdnerAufklappen(argBool(a, 0), argBool(a, 1));
    } else if (p == u"Report_OrdnerAufklappen") {
        // Operations on a single entry test for a current row here, because the handle is 0 or
        // less when there is none.
        if (current > 0)
            Report_OrdnerAufklappen(side, current, argBool(a, 0), mirrored);
        // The clipboard
    } else if (p == u"Report_CopyPathToClipboard") {
        Report_CopyToClipboard(RunReport(), side, current, argBool(a, 0) ? 253 : 254);
    } else if (p == u"Report_CopyNameToClipboard") {
        Report_CopyToClipboard(RunReport(), side, current, 279);
    } else if (p == u"Report_RemoveIdenticalFiles") {
        Report_RemoveIdenticalFiles(argBool(a, 0));
    } else if (p == u"Report_RemoveFilesNoAction") {
        Report_RemoveFilesNoAction(argBool(a, 0));
    } else if (p == u"Report_RemoveFilteredFiles") {
        // The first argument is narrowed to a byte, so only values from 0 to 255 arrive unchanged;
        // 256 would become 0.
        Report_RemoveFilteredFiles(quint8(argInt(a, 0)), argBool(a, 1));
    } else if (p == u"Report_RemoveProfilesNoActions") {
        Report_RemoveProfilesNoActions(argBool(a, 0));
    } else if (p == u"Report_AlleOrdnerMitAktionenAufklappen") {
        Report_AlleOrdnerMitAktionenAufklappen(quint8(argInt(a, 0)), argBool(a, 1));
    } else if (p == u"Report_Print_Treeview") {
        Report_Print_Treeview(this, RunReport(), ReportPrintJobOf(*m_view, argInt(a, 0)));
    } else if (p == u"mnTreeViewVergleich_Click") {
        if (current > 0)
            mnTreeViewVergleich_Click(RunReport(), side, current, path, this);
    } else if (p == u"mnTreeviewÖffnenClick") {
        if (current > 0)
            mnTreeviewOeffnenClick(NodePath(side, current), folder);
    } else if (p == u"mnTreeViewÖffnenMitClick") {
        if (current > 0)
            mnTreeViewOeffnenMitClick(NodePath(side, current), this);
    } else if (p == u"Report_DateipfadOeffnen") {
        if (current > 0)
            Report_DateipfadOeffnen(NodePath(side, current), folder);
    } else if (p == u"mnTreeviewEigenschaftenClick") {
        if (current > 0)
            mnTreeviewEigenschaftenClick(NodePath(side, current), this);
    } else if (p == u"mnTreeViewFilterlistename_Click" || p == u"mnTreeViewFilterlistePfad_Click") {
        // Entries added to a filter list are filtered in the report too.
        const bool holds = ReportHoldsPreview();
        // The tally is taken by hand around the filter change, so the INFO rows follow it. The
        // preview state is read once into holds, which keeps the before and after steps paired
        // even if it changes in between.
        if (holds && m_actions->BeforeChanges)
            m_actions->BeforeChanges();
        // The two entries number their arguments differently. For the name, argument 0 is the last
        // switch and the one before it is fixed to false; for the path, arguments 0 and 1 fill
        // both.
        if (p == u"mnTreeViewFilterlistename_Click")
            FilterHinzufuegen(*m_actions, false, false, argBool(a, 0), holds, path);
        else
            FilterHinzufuegen(*m_actions, true, argBool(a, 0), argBool(a, 1), holds, path);
        if (holds && m_actions->AfterChanges)
            m_actions->AfterChanges();
        // The filter and its templates
    } else if (p == u"Report_FilterStart") {
        m_filter->Report_FilterStart(argBool(a, 0));
    } else if (p == u"Report_FilterReset") {
        m_filter->Report_FilterReset(argBool(a, 0));
    } else if (p == u"Report_FilterAuswahlAlle") {
        m_filter->Report_FilterAuswahlAlle();
    } else if (p == u"Report_FilterAuswahlReset") {
        m_filter->Report_FilterAuswahlReset();
    } else if (p == u"Report_FilterSave") {
        m_filter->Report_FilterSave();
    } else if (p == u"Report_FilterLoadFixed") {
        m_filter->Report_FilterLoadFixed(argInt(a, 0));
    } else if (p == u"Report_FilterLoadSaved") {
        m_filter->Report_FilterLoadSaved(argInt(a, 0));
    } else if (p == u"Report_FilterDelete") {
        m_filter->Report_FilterDelete(argInt(a, 0));
        // The search
    } else if (p == u"Report_StartSearch") {
        Report_StartSearch(*m_view, m_bars, argBool(a, 0));
    } else {
        // A procedure without an entry is reported to the user through the window instead of being
        // dropped silently.
        m_window.NotAvailableYet(p);
        return false;
    }
    return true;
}

void ReportPane::ShowContextMenu(int side, const QPoint& globalPos)
{
    // The returns inside leave only the lambda, which ends the method as well, since nothing
    // follows it.
    TrapErrors(QStringLiteral("ShowContextMenu"), QStringLiteral("ReportPane"), [&] {
        if (!m_bars)
            return;
        // The clicked side becomes active before anything is read, because the command chosen
        // later goes through Call, which works on the active side.
        m_view->SetActiveReportSide(side);
        m_actions->ActiveReportSide = side;
        const QVector<int> selected = m_view->SelectedHandles(side);
        // With several rows selected, the first one decides the entries of the menu; with none,
        // the current row does.
        const int handle = selected.isEmpty() ? m_view->CurrentHandle(side) : selected.first();
        if (handle <= 0)
            return;
        const ReportModel& model = RunReport();
        const ReportGrid& grid = model.Grid(side);
        // The other side's grid: side 0 gives 1 and side 1 gives 0. The same handle names the
        // matching entry in both grids, so it is used for the twin below.
        const ReportGrid& twin = model.Grid(1 - side);
        const ReportSideRules rules = ReportSideRulesOf(model, side, handle);
        ReportMenuConditions c;
        c.Folder = grid.Fo(handle) == 1;
        c.Aktion = grid.Aktion(handle);
        c.PairRoot = c.Aktion == 11 || c.Aktion == 12;
        c.Several = selected.size() > 1;
        c.FullPath = NodePath(side, handle);
        // Asks the file system each time the menu opens, so an entry whose file has vanished since
        // the preview is recognised.
        c.Exists = !c.FullPath.isEmpty() && QFileInfo::exists(c.FullPath);
        c.Side = side;
        c.PreviewReady = ReportHoldsPreview();
        c.Dark = DarkModeOn();
        c.HasChildren = c.Folder && grid.ChildrenCount(handle) > 0;
        // Folders never count as having a twin here, and neither does a file whose other side
        // carries action 20 or 21.
        c.TwinPresent = !c.Folder && twin.Aktion(handle) != 20 && twin.Aktion(handle) != 21;
        c.CopyMode = rules.CopyMode;
        c.Zips = rules.Zips;
        c.ConflictAction = rules.ConflictAction;
        // Says only that a compare program is entered in the options, not that it can be found.
        c.CompareAvailable = !Options().FileCompareApp.isEmpty();
        c.Name = grid.NameView(handle).toString();
        // The parent of the entry: for C:/A/b.txt it is C:/A, and for the folder C:/A/B it is C:/A
        // too.
        c.FolderPath = QFileInfo(c.FullPath).path();
        if (!m_contextMenu)
            m_contextMenu = m_bars->AddContextMenu(1, QStringLiteral("Report"));
        // The menu is made once and used again, so the entries of the last opening must go first
        // or they would pile up.
        m_contextMenu->RemoveAll();
        // A false result means there is nothing to show, and no popup opens.
        if (Init_Report_Kontextmenu(m_contextMenu, c))
            m_contextMenu->ShowPopup(globalPos);
    });
}

void InstallReportPane(frmMain& window)
{
    // The window takes ownership of the pane; others reach it through ReportPaneOf.
    window.InstallPane(PaneSlot::Report, std::make_unique<ReportPane>(window));
}

// Gives null when the slot is empty or holds a pane of another type, so callers must test the
// result.
ReportPane* ReportPaneOf(frmMain& window) { return dynamic_cast<ReportPane*>(window.Pane(PaneSlot::Report)); }
