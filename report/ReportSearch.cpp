/*
 * Finds report nodes by name and shows the hit in both grids. Enter in the search bar reaches
 * Report_StartSearch, which reads the text and options from the bar, takes a start position from
 * the current selection and hands the search to ReportSearchFind. That function works on positions
 * in tree order, while the views work with handles, so the result is translated back before it is
 * selected. Since a hit becomes the new selection, repeating the command moves on from there.
 */
#include "report/ReportSearch.h"
#include "copyrun/ReportModel.h"
#include "core/ErrorHandler.h"
#include "report/ReportView.h"
#include "ui/CommandBars.h"

#include <QApplication>
#include <QCursor>
#include <QToolBar>

namespace {

CommandBar* searchBar(CommandBars* bars) { return bars ? bars->Bar(7) : nullptr; }

// A missing bar or control counts as switched off, so callers need no check of their own.
bool checked(CommandBar* bar, int id)
{
    CommandBarControl* c = bar ? bar->FindControl(id) : nullptr;
    return c && c->Checked();
}

// The search box gets the keyboard back.
void focusBox(CommandBar* bar, CommandBarControl* box)
{
    // Without a toolbar, or a widget for the box on it, the focus stays where it is.
    if (QToolBar* tb = bar ? bar->ToolBar() : nullptr)
        if (QWidget* w = tb->widgetForAction(box))
            w->setFocus();
}

// The start position of a grid: its current node, else its first selected
// node, else -1 (the top).
int startOf(const ReportView& view, int side)
{
    if (const int current = view.CurrentHandle(side); current > 0)
        return view.Store().Position(current);
    const QVector<int> selected = view.SelectedHandles(side);
    return selected.isEmpty() ? -1 : view.Store().Position(selected.first());
}

// Qt stacks override cursors, so each set needs exactly one restore. The destructor does it on
// every way out, an exception included; a copy would restore twice, hence no copying.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

bool ReportSearchMatches(QStringView name, const QString& text, const ReportSearchOptions& options)
{
    const Qt::CaseSensitivity cs = options.RespectCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (options.WholeName)
        return name.compare(text, cs) == 0;
    // An empty text is contained in every name; Report_StartSearch therefore stops before
    // searching for one.
    return name.contains(text, cs);
}

int ReportSearchFind(const ReportModel& store, const QString& text, const ReportSearchOptions& options, bool forward,
                     int start, const std::function<bool(int handle)>& searchable)
{
    // Names are read from the source grid only, as both grids share their nodes.
    const ReportGrid& grid = store.Grid(0);
    const int count = store.Count();
    const auto hit = [&](int position) {
        const int h = store.HandleAt(position);
        return ReportSearchMatches(grid.NameView(h), text, options) && (!searchable || searchable(h));
    };
    if (forward) {
        // The start node itself is left out, so a repeated search does not stick to its own hit:
        // start 6 begins at 7, and -1 begins at 0.
        const int from = start < 0 ? 0 : start + 1;
        for (int p = from; p < count; ++p)
            if (hit(p))
                return p;
        // The second pass covers the whole list, the start included, so a sole hit at the start is
        // found again. With from at 0 the first pass has already seen everything.
        if (options.Continue && from > 0)
            for (int p = 0; p < count; ++p)
                if (hit(p))
                    return p;
        return -1;
    }
    // Runs from the node before the start up to the top, without wrapping: Continue has no effect
    // here. A start beyond the end is cut to count, so the first position looked at is count - 1.
    for (int p = qMin(start, count) - 1; p >= 0; --p)
        if (hit(p))
            return p;
    return -1;
}

ReportSearchOptions ReportSearchOptionsOf(CommandBars* bars)
{
    CommandBar* bar = searchBar(bars);
    // The values fill the options by position, so this order must match the member order of
    // ReportSearchOptions.
    return {checked(bar, 14), checked(bar, 15), checked(bar, 16)};
}

QVector<QPair<QString, QString>> ReportSearchExitRows(CommandBars* bars)
{
    const ReportSearchOptions o = ReportSearchOptionsOf(bars);
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    // Only builds name and value pairs from the current check marks; storing them is left to the
    // caller.
    return {{QStringLiteral("ReportRespectTextCase"), flag(o.RespectCase)},
            {QStringLiteral("ReportWholeWord"), flag(o.WholeName)},
            {QStringLiteral("ReportContinueSearch"), flag(o.Continue)}};
}

void Report_StartSearch(ReportView& view, CommandBars* bars, bool forward)
{
    // Declared outside the try block so that the error report below can include how far the search
    // had come.
    QString text;
    int start = -1;
    int found = -1;
    ReportSearchOptions options;
    try {
        const ReportModel& store = view.Store();
        if (store.Count() == 0)
            return;
        CommandBar* bar = searchBar(bars);
        CommandBarControl* box = bar ? bar->FindControl(280) : nullptr;
        if (!box)
            return;
        text = box->EditText();
        if (text.isEmpty())
            return;
        // The grids move together, so the source grid's start is the one;
        // the target's counts only when the source starts at the top.
        start = startOf(view, 0);
        if (start < 0)
            start = startOf(view, 1);
        // Backwards from the top there is nothing to look at.
        if (!forward && start < 0)
            return;
        // Destroyed when the try block is left, so the normal cursor is back before the error
        // handler runs.
        WaitCursor wait;
        options = ReportSearchOptionsOf(bars);
        // Nodes that the source view's model does not hold are passed over, as a hit there could
        // not be scrolled to.
        const ReportTreeModel* shown = view.Model(0);
        found = ReportSearchFind(store, text, options, forward, start,
                                 [shown](int h) { return shown->IndexOf(h).isValid(); });
        if (found >= 0) {
            const int handle = store.HandleAt(found);
            view.SelectNodes({handle});
            for (int side = 0; side < 2; ++side)
                view.tvwR(side)->scrollTo(view.Model(side)->IndexOf(handle));
        }
        focusBox(bar, box);
    } catch (const std::exception& e) {
        const QString name = QStringLiteral("Report_StartSearch");
        Fehlerbehandlung(name, QStringLiteral("frmMain"), 0, AppErrorFromException(e, name),
                         {text, found, start, forward, options.RespectCase, options.WholeName, options.Continue});
    }
}

void cbrReport_CommandBarKeyDown(ReportView& view, CommandBars* bars, CommandBar* bar, int keyCode)
{
    try {
        if ((keyCode != Qt::Key_Return && keyCode != Qt::Key_Enter) || !bar)
            return;
        CommandBar* search = searchBar(bars);
        // Bars are compared by title, not by pointer, so Enter in another bar is ignored.
        if (!search || bar->Title() != search->Title())
            return;
        CommandBarControl* box = bar->FindControl(280);
        if (!box)
            return;
        Report_StartSearch(view, bars, true);
        // Report_StartSearch returns early, without setting the focus, for an empty text or
        // report; this call covers those cases.
        focusBox(bar, box);
    } catch (const std::exception& e) {
        const QString name = QStringLiteral("cbrReport_CommandBarKeyDown");
        Fehlerbehandlung(name, QStringLiteral("frmMain"), 0, AppErrorFromException(e, name), {keyCode});
    }
}
