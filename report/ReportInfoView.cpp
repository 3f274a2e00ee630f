/*
 * Puts the cells of a ReportInfoTable on screen as a read-only table widget. A fill changes
 * m_table first; render() then copies it into the items, fitColumns() widens the columns and
 * ReportInfo_ResizeControl2Height() measures the finished rows, so this order has to stay. The key
 * kept in m_table tells which pair is on show; ShownPair() decodes it and RefreshPair() clears it
 * to force a new fill. Filling and measuring do nothing while the widget is hidden, so
 * Report_InfoTabelle() makes it visible before it asks for either.
 */
#include "report/ReportInfoView.h"

#include "copyrun/ReportModel.h"
#include "report/ReportColumns.h"
#include "report/ReportView.h"
#include "settings/Ini.h"
#include "settings/Translate.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"
#include "ui/DarkMode.h"
#include "ui/ErrorTrap.h"

#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QToolTip>

namespace {

const QString kModule = QStringLiteral("frmMain");

// Columns count from 0 here, so the long texts of the sixth column are index 5 and take the
// default case.
Qt::Alignment alignmentOf(int column)
{
    switch (column) {
    case 0:
    case 4: return Qt::AlignRight | Qt::AlignVCenter;
    case 1:
    case 2:
    case 3: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Drawing off while the table is written, on again on every path.
class DrawingOff {
public:
    explicit DrawingOff(QWidget* w) : m_w(w) { m_w->setUpdatesEnabled(false); }
    // Switches updates on whatever the state was before, so two guards on one widget must not be
    // nested: the inner one would end the outer one's pause.
    ~DrawingOff() { m_w->setUpdatesEnabled(true); }

private:
    QWidget* m_w;
};

} // namespace

ReportInfoView::ReportInfoView(ReportView& view, QWidget* parent) : QTableWidget(parent), m_view(view)
{
    setObjectName(QStringLiteral("lvwReportInfo"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    setFrameShape(QFrame::NoFrame);
    // No vertical bar is needed because the height is fixed to the sum of the rows.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(false);
    // Fixed only stops the user from dragging the columns; fitColumns() can still set their widths
    // from code.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
    setMouseTracking(true);
    // The default captures this, so a copy of GridText must not be called after the widget is
    // gone.
    GridText = [this](int side, int h, int column) { return m_view.Model(side)->DisplayText(h, column); };
    // An explicit hide keeps the table hidden when its parent is shown later.
    hide();
}

void ReportInfoView::Init_ReportInfo()
{
    TrapErrors(QStringLiteral("Init_ReportInfo"), kModule, [&] {
        {
            // The inner block ends the pause before the height is set below.
            DrawingOff off(this);
            m_table.Init(DarkModeOn());
            render();
            fitColumns();
        }
        ReportInfo_ResizeControl2Height(true);
    });
}

void ReportInfoView::render()
{
    // The mode is the one m_table was initialised with, not the current setting, so a switch of
    // mode reaches the table only through Init_ReportInfo().
    const bool dark = m_table.Dark();
    const DarkModeColorSet& d = DarkModeColors();
    setColumnCount(ReportInfoTable::kColumns);
    setRowCount(m_table.RowCount());
    setShowGrid(!dark);
    horizontalHeader()->setVisible(!dark);
    if (!dark) {
        // Columns 0, 4 and 5 keep empty strings, which blanks their headings; without labels Qt
        // would show column numbers there.
        QStringList headers(ReportInfoTable::kColumns);
        headers[1] = TL(816, QStringLiteral("Quelle"));
        headers[2] = TL(3538, QStringLiteral("Unterschied"));
        headers[3] = TL(815, QStringLiteral("Ziel"));
        setHorizontalHeaderLabels(headers);
    }
    QPalette pal = palette();
    if (dark) {
        pal.setColor(QPalette::Base, ColorFromWin(d.DarkBackColor));
        pal.setColor(QPalette::Window, ColorFromWin(d.DarkBackColor));
        pal.setColor(QPalette::Text, ColorFromWin(d.DarkTextColor));
    } else {
        // Starts again from the style's palette so that no dark colour set earlier stays behind.
        pal = style()->standardPalette();
    }
    setPalette(pal);
    for (int r = 0; r < m_table.RowCount(); ++r) {
        for (int c = 0; c < ReportInfoTable::kColumns; ++c) {
            const ReportInfoCell& cell = m_table.Cell(r, c);
            QTableWidgetItem* it = item(r, c);
            // Items are created once and reused by later calls, so every property set below has to
            // be written each time, also when it goes back to its default.
            if (!it) {
                it = new QTableWidgetItem;
                setItem(r, c, it);
            }
            it->setText(cell.Text);
            it->setTextAlignment(alignmentOf(c));
            QFont f = font();
            f.setBold(cell.Bold);
            it->setFont(f);
            // The invalid QVariant in the other branch removes a colour left on a reused item,
            // which then follows the palette's text colour again.
            if (m_table.IsCaption(r, c) && dark)
                it->setForeground(ColorFromWin(d.DarkTextColor));
            else
                it->setData(Qt::ForegroundRole, QVariant());
        }
    }
}

void ReportInfoView::fitColumns()
{
    // The last column is left out because the header stretches it over the remaining width.
    for (int c = 0; c < ReportInfoTable::kColumns - 1; ++c)
        resizeColumnToContents(c);
}

void ReportInfoView::Report_ShowDateiInfo(int handle, int side)
{
    // isHidden() asks about the widget's own state, so the table is still filled when only its
    // parent is out of sight.
    if (isHidden())
        return;
    ReportInfoFill result = ReportInfoFill::Unchanged;
    {
        DrawingOff off(this);
        ReportInfoSources sources;
        sources.Model = &m_view.Store();
        sources.GridText = GridText;
        if (RefLists)
            sources.RefLists = RefLists();
        try {
            // The leading :: is required: without it the name would find this method instead of
            // the free function that fills m_table.
            result = ::Report_ShowDateiInfo(m_table, sources, handle, side);
        } catch (const std::exception&) {
            // Reported already; the table shows no pair.
            result = ReportInfoFill::Emptied;
        }
        // Unchanged leaves the widget alone, Emptied redraws it with the present widths and
        // height, and only Filled measures both again.
        if (result != ReportInfoFill::Unchanged)
            render();
        if (result == ReportInfoFill::Filled)
            fitColumns();
    }
    if (result == ReportInfoFill::Filled)
        ReportInfo_ResizeControl2Height(true);
}

std::pair<int, int> ReportInfoView::ShownPair() const
{
    const QString key = m_table.Key();
    // The first character of the key is the side and the rest the number HandleAt() turns into a
    // handle: "142" gives side 1 and HandleAt(42). A shorter key holds no pair.
    if (key.size() < 2)
        return {0, 0};
    return {m_view.Store().HandleAt(key.mid(1).toInt()), key.left(1).toInt()};
}

void ReportInfoView::RefreshPair(int handle, int side)
{
    if (isHidden() || handle <= 0)
        return;
    // With the key left in place, the fill could take the pair for the one already shown and
    // return Unchanged.
    m_table.SetKey(QString());
    Report_ShowDateiInfo(handle, side);
}

void ReportInfoView::ReportInfo_ResizeControl2Height(bool relayout)
{
    TrapErrors(QStringLiteral("ReportInfo_ResizeControl2Height"), kModule, [&] {
        if (isHidden() || rowCount() == 0)
            return;
        // Adds up everything that takes vertical room: with no frame, a header of 24 and six rows
        // of 20, the result is 144, plus the horizontal scroll bar if there is one.
        int height = 2 * frameWidth();
        if (!horizontalHeader()->isHidden())
            height += horizontalHeader()->sizeHint().height();
        for (int r = 0; r < rowCount(); ++r)
            height += rowHeight(r);
        // A maximum above 0 means the columns are too wide, even if the scroll bar has not
        // appeared yet.
        if (horizontalScrollBar()->isVisible() || horizontalScrollBar()->maximum() > 0)
            height += horizontalScrollBar()->sizeHint().height();
        // The minimum is compared too, because a layout may have given the widget this height by
        // chance without it being fixed.
        if (height == this->height() && minimumHeight() == height)
            return;
        setFixedHeight(height);
        if (relayout)
            updateGeometry();
    });
}

void ReportInfoView::Report_InfoTabelle(bool show)
{
    TrapErrors(QStringLiteral("Report_InfoTabelle"), kModule, [&] {
        if (!HoldsPreview || !HoldsPreview())
            return;
        const CommandBarControl* mark = FindControlOnBar(Bars, 2, 265);
        // Without show, the check mark decides: checked gives hidden, unchecked gives shown. If
        // the control is not found, the widget's own state is toggled instead.
        const bool shown = show || !(mark ? mark->Checked() : !isHidden());
        SetCheckedOnBars(Bars, {2, 3}, 265, shown);
        // Has to be read before setVisible(), since it decides below whether the height must be
        // caught up.
        const bool wasHidden = isHidden();
        setVisible(shown);
        ProfileLoadAndSaveItemDIC(QStringLiteral("Options"), QStringLiteral("ReportInfoVisible"),
                                  isHidden() ? QStringLiteral("0") : QStringLiteral("1"), QString());
        if (!shown)
            return;
        const QVector<int> left = m_view.SelectedHandles(0);
        const QVector<int> right = m_view.SelectedHandles(1);
        // A pair counts as selected only with exactly one row in each grid; the left handle then
        // stands for it, with side 0 as the clicked grid.
        if (left.size() == 1 && right.size() == 1)
            Report_ShowDateiInfo(left.first(), 0);
        else if (wasHidden)
            ReportInfo_ResizeControl2Height(true);
    });
}

bool ReportInfoView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        // The position is in viewport coordinates, as indexAt() expects; a point outside the cells
        // gives an empty text, which hides the tooltip.
        QString text = index.isValid() ? ReportInfoTooltip(m_table, index.row(), index.column()) : QString();
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
        // Marks the event as handled so that the base class does not show a tooltip of its own.
        return true;
    }
    return QTableWidget::viewportEvent(event);
}
