/*
 * Shows the two sides of a report as a pair of trees that move together. Both grids have models
 * over the same store, so one handle names the same entry on either side, and what the user
 * scrolls, opens or selects in one is repeated by handle in the other while both sides hold
 * equally many entries. m_syncing is set while one grid is made to follow the other, so that its
 * signals do not start the way back. Bulk changes go between Report_LockWindows and
 * Report_UnlockWindows; a model reset is followed by restoreExpanded, which opens the nodes again
 * from the store's marks.
 */
#include "report/ReportView.h"

#include "controls/Splitter2.h"
#include "report/ReportPictures.h"
#include "settings/GlobalWords.h"
#include "settings/ProgramLog.h"
#include "settings/Translate.h"
#include "ui/DarkMode.h"

#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <utility>

namespace {

// Paints a cell and then its grid lines: 1 a line under each row, 2 one at
// the right of each cell, 3 both.
class GridLineDelegate : public QStyledItemDelegate {
public:
    // The view owns the delegate as its parent and is asked for the line setting at each paint, so
    // a new setting needs no more than a repaint.
    explicit GridLineDelegate(ReportGridView* view) : QStyledItemDelegate(view), m_view(view) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The cell is painted first, since its background would cover lines drawn before it.
        QStyledItemDelegate::paint(painter, option, index);
        const int lines = m_view->GridLines();
        if (lines == 0)
            return;
        painter->save();
        // Mid is the palette entry that ApplyLook sets to the grid line colour of the dark mode.
        QColor c = m_view->palette().color(QPalette::Mid);
        painter->setPen(c);
        const QRect r = option.rect;
        if (lines == 1 || lines == 3)
            painter->drawLine(r.bottomLeft(), r.bottomRight());
        if (lines == 2 || lines == 3)
            painter->drawLine(r.topRight(), r.bottomRight());
        painter->restore();
    }

    // While the columns are fitted, the cells without a picture are measured
    // once per column and text: the size of such a cell follows from its
    // text alone (one font, no wrapping), and shaping the same date or size
    // text for every row of a large report is most of the fitting.
    void SetMeasuringOnce(bool once)
    {
        m_measuringOnce = once;
        // Cleared on switching on as well as off, so sizes measured with an earlier font are not
        // used in a later fitting.
        m_measured.clear();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // A cell with a picture is measured each time, as its width does not follow from the text
        // alone.
        if (!m_measuringOnce || index.data(Qt::DecorationRole).isValid())
            return QStyledItemDelegate::sizeHint(option, index);
        // A thousand rows with the same date in one column are measured once; the same text in
        // another column has an entry of its own.
        const std::pair<int, QString> key{index.column(), index.data(Qt::DisplayRole).toString()};
        const auto found = m_measured.constFind(key);
        if (found != m_measured.constEnd())
            return *found;
        const QSize size = QStyledItemDelegate::sizeHint(option, index);
        m_measured.insert(key, size);
        return size;
    }

private:
    ReportGridView* m_view;
    bool m_measuringOnce = false;
    mutable QHash<std::pair<int, QString>, QSize> m_measured;
};

} // namespace

QString ReportSizeCaption(int unit)
{
    switch (unit) {
    case 0: return TL(3887, QStringLiteral("Bytes"));
    case 1: return TL(3888, QStringLiteral("KB"));
    case 2: return TL(3889, QStringLiteral("MB"));
    case 3: return TL(3890, QStringLiteral("GB"));
    default: {
        const QStringList& words = GlobalWords().SizeUnitNames;
        // Index 5 needs a list of at least six names; a shorter list or an empty name gives the
        // translated text. Any unit outside 0 to 3 ends up here, not just 4.
        return words.size() > 5 && !words[5].isEmpty() ? words[5] : TL(1198, QStringLiteral("Automatisch"));
    }
    }
}

// ---- one grid ----------------------------------------------------------------------

ReportGridView::ReportGridView(int side, QWidget* parent) : QTreeView(parent), m_side(side)
{
    setObjectName(QStringLiteral("tvwR%1").arg(side));
    // Lets the tree take one row's height for all instead of measuring each, which counts in a
    // large report; it requires that no row is higher than the others.
    setUniformRowHeights(true);
    // With whole rows as scroll steps a row starts at the upper edge, so the two grids can be
    // aligned by their top row.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setAllColumnsShowFocus(true);
    setItemDelegate(new GridLineDelegate(this));
    header()->setStretchLastSection(false);
    header()->setMinimumHeight(24);
}

void ReportGridView::SetGridLines(int lines)
{
    // Another value leaves the lines as they are.
    if (lines < 0 || lines > 3)
        return;
    m_gridLines = lines;
    viewport()->update();
}

int ReportGridView::TopHandle() const
{
    // Takes the cell one pixel inside the viewport's corner; an empty grid, or no cell at that
    // point, gives 0.
    const QModelIndex top = indexAt(QPoint(1, 1));
    return top.isValid() ? top.data(ReportTreeModel::HandleRole).toInt() : 0;
}

// Runs the view's own mouse handling and afterwards puts back the selection if it was changed. If
// the selection stayed the same, the current item is left where the handler put it.
template <typename Handler>
void ReportGridView::keepingSelection(Handler handler)
{
    const QItemSelection before = selectionModel()->selection();
    const QModelIndex current = selectionModel()->currentIndex();
    handler();
    if (selectionModel()->selection() != before) {
        selectionModel()->select(before, QItemSelectionModel::ClearAndSelect);
        // NoUpdate moves only the current item; another flag here would change the selection just
        // restored.
        selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    }
}

void ReportGridView::mousePressEvent(QMouseEvent* event)
{
    // OnPress runs before the view's handling and may itself change the selection. Its answer is
    // kept for the release, because the view can narrow a multiple selection then as well.
    m_keepOnRelease = OnPress && OnPress(event) && selectionModel();
    if (m_keepOnRelease)
        keepingSelection([&] { QTreeView::mousePressEvent(event); });
    else
        QTreeView::mousePressEvent(event);
}

void ReportGridView::mouseReleaseEvent(QMouseEvent* event)
{
    // The view would leave only the released row selected.
    if (std::exchange(m_keepOnRelease, false))
        keepingSelection([&] { QTreeView::mouseReleaseEvent(event); });
    else
        QTreeView::mouseReleaseEvent(event);
}

// ---- the pair of grids --------------------------------------------------------------

ReportView::ReportView(ReportModel& store, QWidget* parent) : QWidget(parent), m_store(store)
{
    setObjectName(QStringLiteral("ReportView"));
    m_split = new Splitter2(this);
    m_split->setObjectName(QStringLiteral("splReportFolders"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_split);
    for (int side = 0; side < 2; ++side) {
        m_models[side] = new ReportTreeModel(store, side, this);
        m_grids[side] = new ReportGridView(side, m_split);
        // The model has to be set before wire(), which connects to the selection model that
        // setModel creates.
        m_grids[side]->setModel(m_models[side]);
        wire(side);
    }
    m_split->SetControl1(m_grids[0]);
    m_split->SetControl2(m_grids[1]);
    m_split->SetSplitterOrientation(m_look.Orientation);
    // The grids share the pane equally, also while it grows or shrinks.
    m_split->SetControlKeepProportion(true);
    m_split->SetControlProportion(50);
    // Entries 1 and 2 head the name column of side 0 and side 1, 3 to 5 the dates and 6 the
    // attributes; the size caption depends on the unit and is made in applyCaptions. Captions and
    // Pictures must be filled before Init_Report_Treeviews, which passes them to the models.
    Captions = {QString(), TL(816, QStringLiteral("Quelle")), TL(815, QStringLiteral("Ziel")),
                TL(2517, QStringLiteral("Änderungsdatum")), TL(2518, QStringLiteral("Erstellungsdatum")),
                TL(3054, QStringLiteral("Zugriffsdatum")), TL(2519, QStringLiteral("Attribute"))};
    Pictures = ReportActionPicture;
    Init_Report_Treeviews(true);
}

ReportView::~ReportView()
{
    // The views go before their models.
    for (ReportGridView* g : m_grids)
        g->setModel(nullptr);
}

// Connects one grid and its model with the handlers, each told its side. It is meant to run once
// per side, since a second call would connect everything twice.
void ReportView::wire(int side)
{
    ReportGridView* g = m_grids[side];
    ReportTreeModel* m = m_models[side];
    connect(g, &QTreeView::expanded, this, [this, side](const QModelIndex& i) { onExpandedChanged(side, i, true); });
    connect(g, &QTreeView::collapsed, this, [this, side](const QModelIndex& i) { onExpandedChanged(side, i, false); });
    connect(g->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, side](int) { onScrolled(side); });
    connect(g->header(), &QHeaderView::sectionResized, this,
            [this, side](int column, int, int size) { onSectionResized(side, column, size); });
    connect(g->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, side](const QModelIndex& current, const QModelIndex&) { onCurrentChanged(side, current); });
    connect(g, &QAbstractItemView::clicked, this, [this, side](const QModelIndex& i) { onCellClicked(side, i); });
    // The view connected itself to modelReset in setModel, earlier than this, so it has already
    // dropped its old items when the nodes are expanded again.
    connect(m, &QAbstractItemModel::modelReset, this, [this, side] { restoreExpanded(side); });
    g->OnPress = [this, side](QMouseEvent* e) { return mousePressed(side, e); };
    // Leaves the context menu event to the parent widget instead of handling it in the grid.
    g->setContextMenuPolicy(Qt::NoContextMenu);
}

// ---- set-up ---------------------------------------------------------------------------

void ReportView::Init_Report_Treeviews(bool preview)
{
    // The handlers below test the mode for 0: without preview, mousePressed leaves each press to
    // the view.
    m_mode = preview ? 3 : 0;
    for (int side = 0; side < 2; ++side) {
        ReportGridView* g = m_grids[side];
        g->setSelectionMode(preview ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        // Indentation and branch marks go to the name column, as column 0, where Qt draws them by
        // default, is hidden.
        g->setTreePosition(1);
        g->setColumnHidden(0, true);
        m_models[side]->SetPictureSource(Pictures);
    }
    ApplyLook(m_look);
}

void ReportView::applyCaptions()
{
    for (int side = 0; side < 2; ++side) {
        QStringList c;
        // Puts the captions in column order: for side 1 column 1 takes entry 2, columns 2 to 4
        // take entries 3 to 5, column 5 the size caption and column 6 entry 6.
        c << QString() << Captions.value(1 + side) << Captions.value(3) << Captions.value(4) << Captions.value(5)
          << ReportSizeCaption(m_look.SizeUnit) << Captions.value(6);
        m_models[side]->SetHeaderCaptions(c);
    }
}

void ReportView::applyColumns()
{
    // Indexed by model column, so a new column needs an entry here too, or the loop below reads
    // past the end.
    const bool shown[7] = {false, true, m_look.ShowDateModified, m_look.ShowDateCreated, m_look.ShowDateAccess,
                           m_look.ShowSize, m_look.ShowAttributes};
    for (ReportGridView* g : m_grids)
        for (int c = 0; c < ReportTreeModel::kColumns; ++c)
            g->setColumnHidden(c, !shown[c]);
}

void ReportView::ApplyLook(const ReportViewLook& look)
{
    // Stored first, because applyColumns and applyCaptions at the end read m_look and not the
    // parameter.
    m_look = look;
    for (int side = 0; side < 2; ++side) {
        ReportGridView* g = m_grids[side];
        ReportTreeModel* m = m_models[side];
        // These two setters send no signal; the new colours appear through the viewport update at
        // the end of the loop.
        m->SetDarkMode(look.DarkMode);
        m->SetUseNodeColors(look.UseNodeColors);
        m->SetSizeUnit(look.SizeUnit);
        g->SetGridLines(look.GridLines);
        g->setIndentation(look.IndentPixels);
        // A default font means that none was chosen, and the grid keeps the one it has.
        if (look.Font != QFont())
            g->setFont(look.Font);
        // Starts from the style's palette each time, so that switching dark mode off brings back
        // every colour it had replaced.
        QPalette pal = g->style()->standardPalette();
        if (look.DarkMode) {
            const DarkModeColorSet& d = DarkModeColors();
            pal.setColor(QPalette::Base, ColorFromWin(d.DarkBackColor));
            pal.setColor(QPalette::Window, ColorFromWin(d.DarkBackColor));
            pal.setColor(QPalette::AlternateBase, ColorFromWin(d.DarkRowBackColor));
            pal.setColor(QPalette::Text, ColorFromWin(d.DarkTextColor));
            pal.setColor(QPalette::WindowText, ColorFromWin(d.DarkTextColor));
            pal.setColor(QPalette::Button, ColorFromWin(d.DarkHeaderBackColor));
            pal.setColor(QPalette::ButtonText, ColorFromWin(d.DarkHeaderTextColor));
            pal.setColor(QPalette::Highlight, ColorFromWin(d.DarkHighlightColor));
            pal.setColor(QPalette::Mid, ColorFromWin(d.DarkGridLineColor));
        }
        g->setPalette(pal);
        g->header()->setPalette(pal);
        g->viewport()->update();
    }
    // The grids keep their shares when they turn from side by side to one
    // above the other.
    if (m_split->SplitterOrientation() != look.Orientation)
        m_split->SetSplitterOrientation(look.Orientation);
    applyColumns();
    applyCaptions();
}

void ReportView::SetSizeUnit(int unit)
{
    // The unit is also kept in m_look, from which applyCaptions makes the size caption and which a
    // later Init_Report_Treeviews applies again.
    m_look.SizeUnit = unit;
    for (ReportTreeModel* m : m_models)
        m->SetSizeUnit(unit);
    applyCaptions();
}

// ---- lock, unlock, fit ----------------------------------------------------------------

void ReportView::Report_LockWindows()
{
    m_locked = true;
    for (int side = 0; side < 2; ++side) {
        // The model stops telling the view about changes, and the view stops painting, so no
        // half-changed rows are drawn in between.
        m_models[side]->Lock();
        m_grids[side]->setUpdatesEnabled(false);
    }
}

void ReportView::Report_UnlockWindows(bool fitColumns)
{
    m_locked = false;
    for (ReportTreeModel* m : m_models)
        m->Unlock();
    // The fit comes after the models' Unlock(), because until then the views do not know the rows
    // that have to be measured.
    if (fitColumns) {
        Report_Autosize_Columns(0);
        Report_Autosize_Columns(1);
    }
    // Painting starts again last, so the new rows and the fitted widths appear in one step.
    for (ReportGridView* g : m_grids)
        g->setUpdatesEnabled(true);
}

namespace {

// The width the name column needs for the lines of every INFO section below
// a profile, folded or not: a section opened later must not show its lines
// cut ("Daten, die in das Ziel kopiert werden: 9,6 ..."). Its lines stand
// two levels below the profile.
int infoLinesWidth(const ReportGridView* g)
{
    const QAbstractItemModel* m = g->model();
    if (!m)
        return 0;
    // A section is recognised by its displayed text, so this must be the same translated word that
    // its name cell shows.
    const QString info = TL(5593, QStringLiteral("INFO"));
    QStyleOptionViewItem option;
    option.initFrom(g);
    // No view hands over an option here, so it is filled by hand; with another font or picture
    // size the widths would not fit what the grid paints.
    option.font = g->font();
    option.decorationSize = g->iconSize().isValid() ? g->iconSize() : QSize(16, 16);
    option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    // Two levels below the profile, plus one step when the root has branch marks: an indentation
    // of 20 pixels gives 60, or 40 without the marks.
    const int indent = g->indentation() * (2 + (g->rootIsDecorated() ? 1 : 0));
    int widest = 0;
    for (int p = 0; p < m->rowCount(); ++p) {
        // Profile and section are taken in column 0, because rowCount gives 0 for a parent in any
        // other column; the line itself is measured in column 1, the name.
        const QModelIndex profile = m->index(p, 0);
        for (int s = 0; s < m->rowCount(profile); ++s) {
            const QModelIndex section = m->index(s, 0, profile);
            if (section.siblingAtColumn(1).data().toString() != info)
                continue;
            for (int l = 0; l < m->rowCount(section); ++l) {
                const QModelIndex line = m->index(l, 1, section);
                if (const QAbstractItemDelegate* d = g->itemDelegateForIndex(line))
                    widest = std::max(widest, indent + d->sizeHint(option, line).width());
            }
        }
    }
    return widest;
}

} // namespace

void ReportView::Report_Autosize_Columns(int grid)
{
    ReportGridView* g = tvwR(grid);
    // With another delegate set the cast gives null, and the fitting works the same, only without
    // remembering sizes.
    auto* delegate = dynamic_cast<GridLineDelegate*>(g->itemDelegate());
    if (delegate)
        delegate->SetMeasuringOnce(true);
    for (int c = 1; c < ReportTreeModel::kColumns; ++c)
        if (!g->isColumnHidden(c))
            g->resizeColumnToContents(c);
    // Switched off before infoLinesWidth and before normal use, so that later calls measure the
    // current text and font.
    if (delegate)
        delegate->SetMeasuringOnce(false);
    // Only ever widens: a name column fitted to 180 becomes 260 when an INFO line needs 260, and
    // stays at 180 when the lines need 120.
    if (!g->isColumnHidden(1))
        g->setColumnWidth(1, std::max(g->columnWidth(1), infoLinesWidth(g)));
}

// For actions that need matching trees: a difference is written to the log and the action refused.
// inStep() makes the same comparison silently, as it runs at every scroll and change of the
// current item.
bool ReportView::IsTreeViewNodeCountEqual() const
{
    if (m_store.Grid(0).Count() == m_store.Grid(1).Count())
        return true;
    LogProtokoll(TL(1739, QStringLiteral("Die Aktion kann nicht durchgeführt werden, da die Baumstrukturen für Quelle "
                                         "und Ziel im Report eine unterschiedliche Anzahl von Reporteinträgen "
                                         "enthalten.")),
                 true);
    return false;
}

bool ReportView::inStep() const { return m_store.Grid(0).Count() == m_store.Grid(1).Count(); }

// ---- expanding -------------------------------------------------------------------------

void ReportView::restoreExpanded(int side)
{
    // Right after a reset the view lays itself out later anyway, so each
    // expand only notes the item.
    const QScopedValueRollback<bool> syncing(m_syncing, true);
    ReportGridView* g = m_grids[side];
    const ReportGrid& grid = m_store.Grid(side);
    const int count = m_store.Count();
    for (int p = 0; p < count; ++p) {
        const int h = m_store.HandleAt(p);
        if (grid.IsExpanded(h)) {
            // A node that is not shown has no index and is passed over; its mark stays in the
            // store and counts at the next reset that shows it.
            const QModelIndex i = m_models[side]->IndexOf(h, 0);
            if (i.isValid())
                g->expand(i);
        }
    }
}

void ReportView::onExpandedChanged(int side, const QModelIndex& index, bool expanded)
{
    const int h = m_models[side]->HandleOf(index);
    if (h == 0)
        return;
    // The mark of the grid's own side is stored even while syncing; only passing it on to the
    // other grid is held back below.
    m_store.Grid(side).SetExpanded(h, expanded);
    if (m_syncing || busy())
        return;
    Report_SyncExpandState(side, h);
}

void ReportView::Report_SyncExpandState(int side, int handle)
{
    if (!inStep() || !m_store.IsValid(handle))
        return;
    const int other = 1 - side;
    // The guard ends on every path, a failing store included.
    const QScopedValueRollback<bool> syncing(m_syncing, true);
    const bool expanded = m_store.Grid(side).IsExpanded(handle);
    // The mark is set even if the twin is not shown, so both sides stay equal in the store.
    m_store.Grid(other).SetExpanded(handle, expanded);
    const QModelIndex twin = m_models[other]->IndexOf(handle, 0);
    // Makes the other grid raise its own signal, which stores the same mark again and then stops
    // at m_syncing.
    if (twin.isValid())
        m_grids[other]->setExpanded(twin, expanded);
}

void ReportView::SetExpanded(int handle, bool expanded)
{
    // Handle 0 stands for the top of the tree, which cannot be opened or closed.
    if (!m_store.IsValid(handle) || handle == 0)
        return;
    const QScopedValueRollback<bool> syncing(m_syncing, true);
    for (int side = 0; side < 2; ++side) {
        m_store.Grid(side).SetExpanded(handle, expanded);
        // Opening a node marks all its ancestors as open too, since it would otherwise stay out of
        // sight; closing touches the node alone.
        if (expanded)
            for (int a = m_store.Parent(handle); a > 0; a = m_store.Parent(a))
                m_store.Grid(side).SetExpanded(a, true);
        // Under the lock only the marks are set. The grids take them over in restoreExpanded, once
        // the unlock resets the model.
        if (m_locked)
            continue;
        const QModelIndex i = m_models[side]->IndexOf(handle, 0);
        if (!i.isValid())
            continue;
        // Follows the index up to the top: for a node on the third level three nodes are expanded
        // in each grid.
        if (expanded)
            for (QModelIndex a = i; a.isValid(); a = a.parent())
                m_grids[side]->expand(a);
        else
            m_grids[side]->collapse(i);
    }
}

// ---- scrolling and widths --------------------------------------------------------------

void ReportView::onScrolled(int side)
{
    if (m_syncing || busy() || !inStep())
        return;
    const int top = m_grids[side]->TopHandle();
    const int other = 1 - side;
    // An empty grid gives top handle 0, for which there is no index, so nothing is scrolled; the
    // same holds when the top node is not shown on the other side.
    const QModelIndex twin = m_models[other]->IndexOf(top, 1);
    if (!twin.isValid())
        return;
    // Scrolling the other grid raises its valueChanged, which would come back here and scroll this
    // one.
    m_syncing = true;
    m_grids[other]->scrollTo(twin, QAbstractItemView::PositionAtTop);
    m_syncing = false;
}

void ReportView::onSectionResized(int side, int column, int newSize)
{
    // Side by side the grids keep widths of their own.
    if (m_syncing || m_split->SplitterOrientation() == 2)
        return;
    // Setting the width raises sectionResized in the other grid, which must not send it back.
    m_syncing = true;
    m_grids[1 - side]->setColumnWidth(column, newSize);
    m_syncing = false;
}

// ---- selection --------------------------------------------------------------------------

int ReportView::HitTest(int side, const QPoint& viewportPos) const
{
    return m_models[side]->HandleOf(m_grids[side]->indexAt(viewportPos));
}

// Makes the node the current item and its row the only selected one. A node that is not shown
// leaves the grid's selection as it was.
void ReportView::selectOnly(int side, int handle)
{
    ReportGridView* g = m_grids[side];
    const QModelIndex i = m_models[side]->IndexOf(handle, 1);
    if (!i.isValid())
        return;
    g->selectionModel()->setCurrentIndex(
        i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Runs before the grid handles the press. True tells the grid to keep its selection through press
// and release, false lets the view select as usual.
bool ReportView::mousePressed(int side, QMouseEvent* event)
{
    // Set before the early returns, so a press on empty space or with a key held also makes this
    // the active side.
    m_activeSide = side;
    // With Shift or Ctrl held the view extends or toggles the selection itself, so nothing is
    // prepared here.
    if (m_store.Count() == 0 || event->modifiers() != Qt::NoModifier || m_mode == 0)
        return false;
    const int hit = HitTest(side, event->position().toPoint());
    if (hit == 0)
        return false;
    const QModelIndex i = m_models[side]->IndexOf(hit, 1);
    // A press on a selected node changes nothing: a multiple selection stays
    // for the context menu.
    if (m_grids[side]->selectionModel()->isSelected(i))
        return true;
    // Both grids get the row before the view handles the press. The guard keeps onCurrentChanged
    // from answering each of the two changes.
    m_syncing = true;
    selectOnly(side, hit);
    if (inStep())
        selectOnly(1 - side, hit);
    m_syncing = false;
    return false;
}

void ReportView::onCurrentChanged(int side, const QModelIndex& current)
{
    if (m_syncing || busy() || !inStep())
        return;
    const int h = m_models[side]->HandleOf(current);
    if (h == 0)
        return;
    const int other = 1 - side;
    m_syncing = true;
    // The top rows are aligned first, so that both grids show the same part of the tree before a
    // row is selected.
    if (m_grids[other]->TopHandle() != m_grids[side]->TopHandle()) {
        const QModelIndex top = m_models[other]->IndexOf(m_grids[side]->TopHandle(), 1);
        if (top.isValid())
            m_grids[other]->scrollTo(top, QAbstractItemView::PositionAtTop);
    }
    const int selected = int(m_grids[side]->selectionModel()->selectedRows(1).size());
    // While two or more rows are selected here, the other grid's selection is left alone. It is
    // also left alone if its current item is already this node, as after a press prepared by
    // mousePressed.
    if (selected <= 1 && CurrentHandle(other) != h) {
        // The source grid first, whichever grid raised it.
        for (int s = 0; s < 2; ++s) {
            const QModelIndex i = m_models[s]->IndexOf(h, 1);
            if (!i.isValid())
                continue;
            QItemSelectionModel::SelectionFlags f = QItemSelectionModel::Select | QItemSelectionModel::Rows;
            if (m_mode != 0)
                f |= QItemSelectionModel::Clear;
            m_grids[s]->selectionModel()->setCurrentIndex(i, f);
        }
    }
    m_syncing = false;
    // Called after m_syncing is cleared, so that changes the callback makes to a grid are passed
    // on as usual. Both callbacks may be unset.
    if (PreviewReady && PreviewReady() && ShowDateiInfo)
        ShowDateiInfo(h, side);
}

// Covers a click on the row that is already current, for which no currentChanged comes.
void ReportView::onCellClicked(int side, const QModelIndex& index)
{
    const int h = m_models[side]->HandleOf(index);
    if (h != 0 && PreviewReady && PreviewReady() && ShowDateiInfo)
        ShowDateiInfo(h, side);
}

QVector<int> ReportView::SelectedHandles(int side) const
{
    QVector<int> out;
    const QModelIndexList rows = m_grids[side == 0 ? 0 : 1]->selectionModel()->selectedRows(1);
    for (const QModelIndex& i : rows)
        if (const int h = m_models[side == 0 ? 0 : 1]->HandleOf(i))
            out << h;
    // The selection model lists rows in the order of its ranges, so they are sorted by position:
    // picking the fifth entry and then the second gives the second first.
    std::sort(out.begin(), out.end(),
              [this](int a, int b) { return m_store.Position(a) < m_store.Position(b); });
    return out;
}

int ReportView::CurrentHandle(int side) const
{
    // Without a current item the index is invalid, and the answer is 0.
    return m_models[side == 0 ? 0 : 1]->HandleOf(m_grids[side == 0 ? 0 : 1]->selectionModel()->currentIndex());
}

void ReportView::SelectNodes(const QVector<int>& handles)
{
    m_syncing = true;
    for (int side = 0; side < 2; ++side) {
        QItemSelectionModel* sel = m_grids[side]->selectionModel();
        // Clears the selected rows only; if none of the handles is shown, the old current item
        // remains.
        sel->clearSelection();
        bool first = true;
        for (int h : handles) {
            const QModelIndex i = m_models[side]->IndexOf(h, 1);
            if (!i.isValid())
                continue;
            // The first handle that is shown becomes the current item, even if handles before it
            // had to be skipped; the rest are added to the selection without moving it.
            if (first)
                sel->setCurrentIndex(i, QItemSelectionModel::Select | QItemSelectionModel::Rows);
            else
                sel->select(i, QItemSelectionModel::Select | QItemSelectionModel::Rows);
            first = false;
        }
    }
    m_syncing = false;
}
