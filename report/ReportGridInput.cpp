/*
 * Receives the events of both report grids through one event filter and turns them into report
 * commands, tooltips, status texts and menus. Planned actions are not written here: the handlers
 * read the store and the view, choose a command number and hand it to Execute. Key presses are
 * swallowed and the command runs on the release, while a left double click goes first to the
 * statistics handler and then to the action handler. A right click on a single entry is remembered
 * until CommandExecuted reports the menu command that needs it, or until a later click replaces or
 * drops it.
 */
#include "report/ReportGridInput.h"

#include "settings/TextFormat.h"
#include "core/RunState.h"
#include "filesystem/FileOps.h"
#include "filesystem/Folders.h"
#include "report/ReportActionEdit.h"
#include "report/ReportFileTools.h"
#include "report/ReportNodePaths.h"
#include "report/ReportToolbar.h"
#include "report/ReportTooltip.h"
#include "report/ReportView.h"
#include "settings/ProgramOptions.h"
#include "ui/CommandBars.h"
#include "ui/ErrorTrap.h"
#include "ui/Tooltip.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {
const QString kForm = QStringLiteral("frmMain");

// The commands of the digits 1 to 9.
constexpr int kDigitCommands[9] = {200, 201, 202, 203, 216, 204, 205, 206, 207};
constexpr int kProcessPreview = 122;
constexpr int kFilterStart = 5000;
constexpr int kFilterReset = 5001;
constexpr int kShellMenuEntry = 257;
// The key codes of the main keyboard's digits 1 to 9 as X11 and evdev
// keyboards report them, whatever the layout and the shift state make of
// them.
constexpr quint32 kFirstDigitScanCode = 10;
// The bars of the report filter: 'Filter' and 'Filteraktionen'.
constexpr int kFilterBar = 4;
constexpr int kFilterActionBar = 5;

// Returns 1 to 9, or 0 for any other key. The keypad is ruled out first, since Qt gives its digits
// the same key values and tells them apart by the modifier.
int digitOf(int key, Qt::KeyboardModifiers modifiers, quint32 scanCode)
{
    if (modifiers & Qt::KeypadModifier)
        return 0;
    if (key >= Qt::Key_1 && key <= Qt::Key_9)
        return key - Qt::Key_0;
    // Reached when the layout or Shift turns the digit key into another character: Shift+1 on a US
    // keyboard arrives as "!", but its scan code 10 still gives 1, and 18 gives 9. The default
    // scan code 0 lies outside the range.
    if (scanCode >= kFirstDigitScanCode && scanCode < kFirstDigitScanCode + 9)
        return int(scanCode - kFirstDigitScanCode) + 1;
    return 0;
}
} // namespace

ReportGridInput::ReportGridInput(ReportView& view, QObject* parent)
    : QObject(parent), m_view(view), m_tip(std::make_unique<CTooltip>())
{
    // The default menu; the pane may put its own function in its place after construction.
    ShellMenu = [this](int, const QString& path, bool folder, const QPoint& global) {
        ShellContextMenu(&m_view, path, folder, global);
    };
    for (int side = 0; side < 2; ++side) {
        ReportGridView* g = m_view.tvwR(side);
        // A double click is ours: it may change the action instead.
        g->setExpandsOnDoubleClick(false);
        // Both objects are watched because a scroll area gets its keys itself, while its mouse
        // events go to the viewport.
        g->installEventFilter(this);
        g->viewport()->installEventFilter(this);
        // Without tracking, Qt sends move events only while a button is held, and no tip would
        // appear on mere pointing.
        g->viewport()->setMouseTracking(true);
    }
}

ReportGridInput::~ReportGridInput() = default;

// The grid's side, 0 or 1, for the grid as well as its viewport; -1 for any other object, which
// eventFilter then leaves to the base class.
int ReportGridInput::sideOf(QObject* watched) const
{
    for (int side = 0; side < 2; ++side)
        if (watched == m_view.tvwR(side) || watched == m_view.tvwR(side)->viewport())
            return side;
    return -1;
}

bool ReportGridInput::eventFilter(QObject* watched, QEvent* event)
{
    const int side = sideOf(watched);
    if (side < 0)
        return QObject::eventFilter(watched, event);
    const bool onViewport = watched == m_view.tvwR(side)->viewport();
    switch (event->type()) {
    case QEvent::KeyPress: {
        // The view would jump to a row whose name starts with the digit.
        auto* k = static_cast<QKeyEvent*>(event);
        // Wider than the keys that run a command: 0 and the keypad digits are swallowed too, as
        // they would also start the view's search. The second test adds F5 and digits known by
        // their scan code alone.
        if ((k->key() >= Qt::Key_0 && k->key() <= Qt::Key_9) ||
            KeyCommand(k->key(), k->modifiers(), k->nativeScanCode()) != 0)
            return true;
        break;
    }
    case QEvent::KeyRelease: {
        auto* k = static_cast<QKeyEvent*>(event);
        // A held key sends repeated releases marked as auto-repeat; skipping them lets the command
        // run once, when the key is really let go.
        if (!k->isAutoRepeat())
            tvwR_KeyUp(side, k->key(), k->modifiers(), k->nativeScanCode());
        break;
    }
    case QEvent::MouseButtonDblClick:
        if (onViewport) {
            auto* m = static_cast<QMouseEvent*>(event);
            if (m->button() != Qt::LeftButton)
                break;
            // The statistics handler gets the row under the pointer, tvwR_DblClick works on the
            // grid's current node. Returning true keeps the view from handling the double click as
            // well.
            const int hit = m_view.HitTest(side, m->position().toPoint());
            if (hit > 0)
                tvwR_ItemDblClick(side, hit, m->button());
            tvwR_DblClick(side);
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (onViewport)
            tvwR_MouseMove(side, static_cast<QMouseEvent*>(event)->position().toPoint());
        break;
    case QEvent::MouseButtonRelease:
        // The release is passed on to the view afterwards, as are moves and key releases.
        if (onViewport) {
            auto* m = static_cast<QMouseEvent*>(event);
            tvwR_MouseUp(side, m->button(), m->position().toPoint());
        }
        break;
    case QEvent::Leave:
        if (onViewport)
            hideTip();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// ---- keys -------------------------------------------------------------------------------

int ReportGridInput::KeyCommand(int key, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode)
{
    if (key == Qt::Key_F5)
        return kProcessPreview;
    const int digit = digitOf(key, modifiers, nativeScanCode);
    // The table is not in numeric order: digit 4 runs 203, digit 5 runs 216 and digit 6 runs 204.
    return digit > 0 ? kDigitCommands[digit - 1] : 0;
}

void ReportGridInput::tvwR_KeyUp(int side, int key, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode)
{
    TrapErrors(QStringLiteral("tvwR_KeyUp"), kForm, [&] {
        // Each command decides for itself, node by node, what it may change.
        if (const int id = KeyCommand(key, modifiers, nativeScanCode); id != 0 && Execute)
            Execute(id);
    }, {side, key});
}

// ---- double clicks ------------------------------------------------------------------------

void ReportGridInput::toggleExpanded(int side, int handle)
{
    // Column 0 is asked for because Qt's tree view hangs a row's children on its first column. A
    // handle without a valid index is left alone.
    const QModelIndex i = m_view.Model(side)->IndexOf(handle, 0);
    if (i.isValid())
        m_view.tvwR(side)->setExpanded(i, !m_view.tvwR(side)->isExpanded(i));
}

// Decides between changing the planned action and expanding. Nodes that are neither file nor
// folder just toggle, and so does an existing folder unless the option gives its double click to
// the action. What remains changes its action, provided the run kind is 1.
void ReportGridInput::tvwR_DblClick(int side)
{
    TrapErrors(QStringLiteral("tvwR_DblClick"), kForm, [&] {
        const int handle = m_view.CurrentHandle(side);
        // With several rows selected a double click does nothing, as the command would act on the
        // whole selection.
        if (handle <= 0 || m_view.SelectedHandles(side).size() > 1)
            return;
        ReportModel& store = m_view.Store();
        const ReportGrid& grid = store.Grid(side);
        if (!Report_NodeIsFolderOrFile(grid, handle)) {
            toggleExpanded(side, handle);
            return;
        }
        const QString path = Report_GetFullpathOfNode(grid, handle, false, false);
        const bool isFolder = grid.Fo(handle) == 1;
        const bool folderExists = isFolder && xExistFolder_W(path);
        if (folderExists && !Options().FolderDoubleClickChangesAction) {
            toggleExpanded(side, handle);
            return;
        }
        // Reached for a file, for a folder not found, or for an existing folder with the option
        // set; the last one passes this test.
        if (!folderExists && !xExistFile_W(path)) {
            // The empty twin of an entry of the other side.
            if (isFolder)
                toggleExpanded(side, handle);
            return;
        }
        if (RunKind() != 1)
            return;
        const ReportGrid& twin = store.Grid(1 - side);
        // Both sides are noted before the command runs, since a change may show on the twin alone.
        // The same handle names the pair in both grids.
        const qint32 before = grid.Aktion(handle);
        const qint32 twinBefore = twin.Aktion(handle);
        const int bits = CheckMenuAktionen(store, side, handle, PreviewReady && PreviewReady());
        // No action first, then copy, delete and filter.
        const struct {
            int Bit;
            int Id;
        } order[] = {{MenuBitNoAction, 200}, {MenuBitCopy, 201}, {MenuBitDelete, 202}, {MenuBitFilter, 203}};
        // The first permitted action wins and ends the search: if copy and delete are both
        // offered, 201 runs and 202 does not.
        for (const auto& o : order)
            if (bits & o.Bit) {
                if (Execute)
                    Execute(o.Id);
                break;
            }
        // A folder whose action did not change, because no command was offered or the command left
        // it as it was, expands or collapses instead, so the double click is not lost.
        if (folderExists && grid.Aktion(handle) == before && twin.Aktion(handle) == twinBefore)
            toggleExpanded(side, handle);
    });
}

// Narrows the report filter to one action. It applies to children of a node with action 22, and
// both filter bars must exist and be visible; otherwise the checked buttons stay untouched.
void ReportGridInput::tvwR_ItemDblClick(int side, int handle, Qt::MouseButton button)
{
    TrapErrors(QStringLiteral("tvwR_ItemDblClick"), kForm, [&] {
        if (button != Qt::LeftButton)
            return;
        const ReportModel& store = m_view.Store();
        if (!store.IsValid(handle) || handle == 0)
            return;
        const int parent = store.Parent(handle);
        const ReportGrid& grid = store.Grid(side);
        if (parent <= 0 || grid.Aktion(parent) != 22)
            return;
        CommandBar* filter = Toolbar ? Toolbar->Bar(kFilterBar) : nullptr;
        CommandBar* actions = Toolbar ? Toolbar->Bar(kFilterActionBar) : nullptr;
        if (!filter || !actions || !filter->Visible() || !actions->Visible())
            return;
        // Only the button of the entry's action stays checked.
        const qint32 code = grid.Aktion(handle);
        bool matched = false;
        // Goes through all 21 filter buttons, 13 for files and 8 for folders, and sets each one
        // found. A button's icon number is its action code, so a file button and a folder button
        // with the same icon would both be checked.
        for (const auto& range : {std::pair{5030, 5042}, std::pair{5050, 5057}})
            for (int id = range.first; id <= range.second; ++id)
                if (CommandBarControl* b = Toolbar->Bars()->FindControl(id, true)) {
                    const bool on = b->IconId() == code;
                    b->SetChecked(on);
                    matched = matched || on;
                }
        // If no button carries the code, all those found are now unchecked but the filter is not
        // run. Otherwise the reset goes first, showing every node again, and the start then
        // filters by the new selection.
        if (matched && Execute) {
            Execute(kFilterReset);
            Execute(kFilterStart);
        }
    }, {side, handle, int(button)});
}

// ---- the pointer ---------------------------------------------------------------------------

void ReportGridInput::showTip(int side, int handle, const QString& text, const QString& title)
{
    // A tip that is up stays while its row and text stay.
    if (text == m_tip->TipText && handle == m_tipRow)
        return;
    m_tip->Multiline = true;
    m_tipRow = handle;
    SetToolTipText(m_view.tvwR(side)->viewport(), *m_tip, text, title, false);
}

void ReportGridInput::hideTip()
{
    // Text and row are cleared along with the window; if they stayed, showTip would take the tip
    // as still up when the pointer comes back to the same row.
    m_tip->TipText.clear();
    m_tipRow = -1;
    m_tip->Destroy();
}

void ReportGridInput::tvwR_MouseMove(int side, const QPoint& viewportPos)
{
    TrapErrors(QStringLiteral("tvwR_MouseMove"), kForm, [&] {
        const auto status = [&](const QString& text) {
            if (StatusText)
                StatusText(text);
        };
        // Stays empty in each case that has no tip, which is what the last step uses to decide on
        // hiding.
        QString text;
        const QModelIndex at = m_view.tvwR(side)->indexAt(viewportPos);
        const int handle = m_view.Model(side)->HandleOf(at);
        const ReportModel& store = m_view.Store();
        const ReportGrid& grid = store.Grid(side);
        // Must come before the column tests: off the rows the index is invalid and its column is
        // -1, which would otherwise count as a row outside its item.
        if (handle <= 0) {
            status(QString());
        } else if (at.column() != 1) {
            // The row, outside its own item: the attributes column explains
            // its letters.
            status(Report_GetFullpathOfNode(grid, handle, false, false));
            if (at.column() == 6) {
                text = GetAttributesTTT(grid.Attributes(handle));
                if (!text.isEmpty())
                    showTip(side, handle, text, QString());
            }
        } else if (!Report_NodeIsFolderOrFile(grid, handle)) {
            status(QString());
        } else {
            status(Report_GetFullpathOfNode(grid, handle, false, false));
            ReportTooltipNode node;
            node.Aktion = grid.Aktion(handle);
            node.Info = grid.Info(handle);
            node.Size = grid.Size(handle);
            const ReportTreeModel* model = m_view.Model(side);
            // Columns 2 to 6 are taken as displayed, so the tip shows the same formatted values as
            // the grid.
            for (int c = 2; c <= 6; ++c)
                node.Cells << model->data(model->IndexOf(handle, c), Qt::DisplayRole).toString();
            text = ReportTooltipText(node, model->SizeUnit());
            if (!text.isEmpty())
                showTip(side, handle, text, grid.NameView(handle).toString());
        }
        // Hides only if something is remembered, so moving over places without a tip does not
        // destroy the tooltip again and again.
        if (text.isEmpty() && (m_tipRow != -1 || !m_tip->TipText.isEmpty()))
            hideTip();
    });
}

// ---- the mouse menus --------------------------------------------------------------------------

void ReportGridInput::tvwR_MouseUp(int side, Qt::MouseButton button, const QPoint& viewportPos)
{
    TrapErrors(QStringLiteral("tvwR_MouseUp"), kForm, [&] {
        if (button != Qt::RightButton && button != Qt::MiddleButton)
            return;
        ReportModel& store = m_view.Store();
        // No menu for an empty report or while a run is in progress, when the nodes could change
        // beneath it.
        if (store.Count() == 0 || RunInProgress())
            return;
        const int hit = m_view.HitTest(side, viewportPos);
        if (hit <= 0)
            return;
        ReportGridView* g = m_view.tvwR(side);
        QItemSelectionModel* selection = g->selectionModel();
        const QModelIndex hitIndex = m_view.Model(side)->IndexOf(hit, 1);
        // Adds the row under the pointer and keeps the rest of the selection. If exactly one row
        // is selected afterwards, it is this one, and the branch below can work with hit.
        selection->select(hitIndex, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        const QPoint global = g->viewport()->mapToGlobal(viewportPos);
        const ReportGrid& grid = store.Grid(side);
        QVector<int> selected = m_view.SelectedHandles(side);
        // Drops the entry of an earlier click, so that the menu command 257 cannot open the
        // desktop's menu for it after a click on something else.
        m_pendingShell.Armed = false;
        if (selected.size() == 1) {
            // NoUpdate moves the current row without altering the selection just made.
            selection->setCurrentIndex(hitIndex, QItemSelectionModel::NoUpdate);
            if (!Report_NodeIsFolderOrFile(grid, hit))
                return;
            const bool folder = grid.Fo(hit) == 1;
            const QString path = Report_GetFullpathOfNode(grid, hit, true, false);
            if (button == Qt::RightButton) {
                // Filled before the menu is shown, because a command may run, and CommandExecuted
                // be called, before ContextMenu returns.
                m_pendingShell = {true, side, path, folder, global};
                if (ContextMenu)
                    ContextMenu(side, global);
            } else if (ShellMenu) {
                ShellMenu(side, path, folder, global);
            }
            return;
        }
        // The middle button serves a single entry; with several selected it does nothing.
        if (button != Qt::RightButton)
            return;
        // Several: profile and pair nodes leave the selection; entries of
        // two profiles get no menu.
        QString profile;
        bool first = true;
        // Runs over a copy of the handles, so deselecting rows on the way does not disturb the
        // loop.
        for (auto it = selected.crbegin(); it != selected.crend(); ++it) {
            const int h = *it;
            if (store.Level(h) <= 1) {
                selection->select(m_view.Model(side)->IndexOf(h, 1),
                                  QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
                continue;
            }
            const QString path = Report_GetProfilPath(grid, h);
            if (first) {
                profile = path;
                first = false;
            } else if (path != profile) {
                // Rows deselected up to this point stay deselected, though no menu appears.
                return;
            }
        }
        // Empty when the selection held nothing but profile and pair nodes.
        if (m_view.SelectedHandles(side).isEmpty())
            return;
        if (ContextMenu)
            ContextMenu(side, global);
    }, {side, int(button)});
}

void ReportGridInput::CommandExecuted(int id)
{
    // Other commands leave the remembered entry armed; 257 without one, as after a click on
    // several entries, does nothing.
    if (id != kShellMenuEntry || !m_pendingShell.Armed)
        return;
    // Disarmed before the call, so one right click opens the desktop's menu at most once, even if
    // the menu leads back here.
    m_pendingShell.Armed = false;
    if (ShellMenu)
        ShellMenu(m_pendingShell.Side, m_pendingShell.Path, m_pendingShell.Folder, m_pendingShell.Global);
}
