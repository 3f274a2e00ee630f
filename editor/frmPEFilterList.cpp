// The filter list's rows as the filter dialog, the presets and the load put
// them in, and the dialog opened for a new or the selected rule. The rows
// are kept as the load's row list (the save reads them back from there); the
// list view shows them with the texts and the image of FilterRowTexts.h.
#include "editor/frmPE.h"

#include "core/ErrorHandler.h"
#include "editor/FilterRowTexts.h"
#include "editor/frmPE_Filter.h"
#include "settings/Translate.h"
#include "ui/WindowTexts.h"

#include <QApplication>
#include <QHeaderView>
#include <QTreeWidget>

namespace {
const QString kFilterList = QStringLiteral("lvwFilter");

// The row signature that tells whether the dialog changed the row.
QString signatureOf(const EditorRow& row)
{
    // Text and Data stand for column 0, so the further cells are read from index 1. A row "A" with
    // data 1 and one further cell "x" with data 2 gives "A|1|x|2". The tick is left out, so a
    // changed tick alone does not count as a change.
    QString s = row.Text + u'|' + row.Data.toString();
    for (int i = 1; i < row.Cells.size(); ++i)
        s += u'|' + row.Cells.at(i).Text + u'|' + row.Cells.at(i).Data.toString();
    return s;
}
} // namespace

// The dialog reads and writes rows through these three calls, with positions counted from 1. The
// lambdas hold the editor by reference, so the host must not outlive it. Add ticks the new row;
// Edit passes no tick, because the row keeps the one it has.
FilterDialogHost FilterDialogHostOf(frmPE& editor)
{
    FilterDialogHost host;
    host.RowAt = [&editor](int position) { return editor.FilterRowAt(position); };
    host.Add = [&editor](const FilterListEntry& e) {
        editor.Filter_Add_to_Listview(e.FilterAktion, e.Filtertext, e.CompareWith, e.FilterTyp, e.FilterUseWith,
                                      e.TextCase, e.FilterTyp_SizeUnit, e.FilterTyp_TimeUnit, e.FilterTyp_Date1,
                                      e.FilterTyp_Date2, e.FilterTyp_Attributes, e.sNotes, e.MatchPartial, true);
    };
    host.Edit = [&editor](int position, const FilterListEntry& e) {
        editor.Filter_Edit_at_Listview(position, e.FilterAktion, e.Filtertext, e.CompareWith, e.FilterTyp,
                                       e.FilterUseWith, e.TextCase, e.FilterTyp_SizeUnit, e.FilterTyp_TimeUnit,
                                       e.FilterTyp_Date1, e.FilterTyp_Date2, e.FilterTyp_Attributes, e.sNotes,
                                       e.MatchPartial);
    };
    return host;
}

// Appends one rule. CheckIt does more than set the tick: with false the row is just stored, with
// true it also becomes the current row, is scrolled into view and marks the profile changed.
void frmPE::Filter_Add_to_Listview(int FilterAktion, const QString& Filtertext, int CompareWith, int FilterTyp,
                                   int FilterUseWith, int TextCase, int FilterTyp_SizeUnit, int FilterTyp_TimeUnit,
                                   int FilterTyp_Date1, int FilterTyp_Date2, int FilterTyp_Attributes,
                                   const QString& sNotes, int MatchPartial, bool CheckIt)
{
    EditorRows rows = m_values.Rows(kFilterList);
    rows.append(FilterRow(FilterAktion, Filtertext, CompareWith, FilterTyp, FilterUseWith, TextCase,
                          FilterTyp_SizeUnit, FilterTyp_TimeUnit, FilterTyp_Date1, FilterTyp_Date2,
                          FilterTyp_Attributes, sNotes, MatchPartial, CheckIt));
    m_values.PutRows(kFilterList, rows);
    if (!CheckIt)
        return;
    if (auto* view = qobject_cast<QTreeWidget*>(Control(kFilterList))) {
        // The rule was appended, so its item is the last one.
        if (QTreeWidgetItem* item = view->topLevelItem(view->topLevelItemCount() - 1)) {
            view->setCurrentItem(item);
            view->scrollToItem(item);
        }
    }
    ProfilGeändert();
}

// Replaces the row at ListItemIndex, counted from 1; a position outside the list changes nothing.
// The profile is not marked here: Filter_Files_Edit compares the row before and after the dialog
// and does it then.
void frmPE::Filter_Edit_at_Listview(int ListItemIndex, int FilterAktion, const QString& Filtertext, int CompareWith,
                                    int FilterTyp, int FilterUseWith, int TextCase, int FilterTyp_SizeUnit,
                                    int FilterTyp_TimeUnit, int FilterTyp_Date1, int FilterTyp_Date2,
                                    int FilterTyp_Attributes, const QString& sNotes, int MatchPartial)
{
    EditorRows rows = m_values.Rows(kFilterList);
    if (ListItemIndex < 1 || ListItemIndex > rows.size())
        return;
    const EditorRow& old = rows.at(ListItemIndex - 1);
    EditorRow row = FilterRow(FilterAktion, Filtertext, CompareWith, FilterTyp, FilterUseWith, TextCase,
                              FilterTyp_SizeUnit, FilterTyp_TimeUnit, FilterTyp_Date1, FilterTyp_Date2,
                              FilterTyp_Attributes, sNotes, MatchPartial, old.Checked);
    // FilterRow is not given this cell's data, so it is taken over from the old row; an edit would
    // lose it otherwise. "old" refers into rows and has to be read before the assignment below
    // overwrites it.
    if (old.Cells.size() > kFilterLaterFieldsCell)
        row.SetCell(kFilterLaterFieldsCell, QString(), old.Cell(kFilterLaterFieldsCell).Data);
    rows[ListItemIndex - 1] = row;
    auto* view = qobject_cast<QTreeWidget*>(Control(kFilterList));
    // The index is kept, not the item pointer, so the current row can be found again even if
    // PutRows builds new items.
    const int current = view && view->currentItem() ? view->indexOfTopLevelItem(view->currentItem()) : -1;
    m_values.PutRows(kFilterList, rows);
    if (view && current >= 0)
        view->setCurrentItem(view->topLevelItem(current));
}

EditorRow frmPE::FilterRowAt(int position) const
{
    const EditorRows rows = m_values.Rows(kFilterList);
    return position >= 1 && position <= rows.size() ? rows.at(position - 1) : EditorRow{};
}

// Gives the selected row's position from 1, or 0 for none, the form FilterRowAt and the dialog
// expect. A current item that is not selected counts as none, so commands do not hit a row the
// user sees unmarked.
int frmPE::SelectedFilterRow() const
{
    auto* view = qobject_cast<QTreeWidget*>(Control(kFilterList));
    if (!view || !view->currentItem() || !view->currentItem()->isSelected())
        return 0;
    return view->indexOfTopLevelItem(view->currentItem()) + 1;
}

namespace {
// A set hook takes the place of the modal exec. With exec the call returns after the dialog is
// closed, so callers can read the resulting rows straight after it.
void showFilterDialog(frmPE& editor, frmPE_Filter& dialog)
{
    if (editor.ShowFilterDialogHook)
        editor.ShowFilterDialogHook(dialog);
    else
        dialog.exec();
}

void fitColumns(QWidget* list)
{
    // Hidden columns are skipped, so they keep the width they had.
    if (auto* view = qobject_cast<QTreeWidget*>(list))
        for (int i = 0; i < view->columnCount(); ++i)
            if (!view->isColumnHidden(i) && !view->header()->isSectionHidden(i))
                view->resizeColumnToContents(i);
}
} // namespace

// FilterItemIndex is left untouched here, unlike in Filter_Files_Edit. The profile needs no mark
// either, because a rule added through the host goes in with CheckIt true.
void frmPE::Filter_NEW()
{
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        frmPE_Filter dialog(FilterDialogHostOf(*this), this);
        QApplication::restoreOverrideCursor();
        showFilterDialog(*this, dialog);
        fitColumns(Control(kFilterList));
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Filter_NEW"), QStringLiteral("frmPE"), 0,
                         AppErrorFromException(e, QStringLiteral("frmPE")));
    }
}

void frmPE::Filter_Files_Edit()
{
    try {
        const int position = SelectedFilterRow();
        if (position == 0)
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        frmPE_Filter dialog(FilterDialogHostOf(*this), this);
        dialog.FilterItemIndex = position;
        SetFormCaptionW(&dialog, TL(1033, QStringLiteral("Filter bearbeiten")), false);
        QApplication::restoreOverrideCursor();
        // Taken before the dialog opens and compared with the same position afterwards. Leaving
        // the dialog without a change gives equal signatures, and the profile stays unmarked.
        const QString before = signatureOf(FilterRowAt(position));
        showFilterDialog(*this, dialog);
        if (signatureOf(FilterRowAt(position)) != before) {
            ProfilGeändert();
            fitColumns(Control(kFilterList));
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Filter_Files_Edit"), QStringLiteral("frmPE"), 0,
                         AppErrorFromException(e, QStringLiteral("frmPE")));
    }
}
