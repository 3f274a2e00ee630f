// The filter page's list commands beside the filter dialog: copy, remove,
// remove all or by kind, pick files or folders as rules, move, sort and
// search; the buttons cmdFilter 0 to 7 with the menus behind them (presets,
// multi-filter, remove); the row menu of a clicked column; keys, tooltips
// and the check box of a row. Rules enter the list through
// Filter_Add_to_Listview, so a new row is ticked, selected and marks the
// profile changed.
//
// The menus' entries carry their command as their own data (FilterPresets.h)
// and are carried out by it, whatever their ids.
#include "editor/frmPEPages.h"

#include "settings/TextFormat.h"
#include "core/ErrorHandler.h"
#include "editor/EditorPages.h"
#include "editor/FilterPresets.h"
#include "filesystem/WinLibraries.h"
#include "settings/StringCollection.h"
#include "settings/Translate.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"
#include "ui/ListViewAutosize.h"

#include <QApplication>
#include <QCollator>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolTip>
#include <QTreeWidget>

#include <algorithm>

namespace {

// The first three menus are looked up on cbrOrdner1, the row menu on cbrOrdner2. FindContextMenu
// goes by these numbers, so they must stay distinct.
constexpr int kPresetMenu = 1000, kDeleteMenu = 2000, kMultiMenu = 3000, kRowMenu = 4000;
const QString kFilterList = QStringLiteral("lvwFilter");

// The values are the failing call's arguments, handed on with the error so that the report shows
// what it was working on.
void report(const QString& procedure, const std::exception& e, const QVariantList& values = {})
{
    Fehlerbehandlung(procedure, QStringLiteral("frmPE"), 0, AppErrorFromException(e, QStringLiteral("frmPE")), values);
}

// Runs an event handler of the list's widgets.
class ListEvents : public QObject {
public:
    // The parent owns the filter object, so it goes away with the widget it watches and needs no
    // removal by hand.
    ListEvents(QObject* parent, std::function<bool(QObject*, QEvent*)> handler)
        : QObject(parent), m_handler(std::move(handler))
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A handler that returns true ends the event here, and the widget does not get it. With
        // false the event goes on to the widget's normal handling.
        return m_handler(watched, event) || QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(QObject*, QEvent*)> m_handler;
};

// Appends to the menu, so a caller that refills one empties it first. The command attached to each
// control is what Filter_Menu_Execute reads back when the entry is chosen.
void fill(CommandBar* bar, const QList<FilterMenuEntry>& entries)
{
    for (const FilterMenuEntry& e : entries) {
        CommandBarControl* c = AddControl(bar, xtpControlButton, e.Id, e.Caption, 9999, e.BeginGroup, e.Caption, 0,
                                          QStringLiteral("Controls"), true, 0, QString(), true, true, false, false,
                                          e.Command.Side, false, false);
        SetFilterMenuCommand(c, e.Command);
    }
}

// Column 0 is kept in the row's own text, the others in its cells; sorting needs both under one
// column number.
QString cellText(const EditorRow& row, int column) { return column == 0 ? row.Text : row.Cell(column).Text; }

} // namespace

QTreeWidget* frmPE::filterList() const { return qobject_cast<QTreeWidget*>(Control(kFilterList)); }

void frmPE::fitFilterColumns()
{
    if (QTreeWidget* view = filterList())
        ListView_AutosizeColumns(view, this);
}

// Stores changed rows and then selects the one at select, counted from 0, unlike the positions of
// SelectedFilterRow. With -1 or an index past the end no row is selected. The profile is not
// marked here; callers do that where it is due.
void frmPE::storeFilterRows(const EditorRows& rows, int select)
{
    m_values.PutRows(kFilterList, rows);
    QTreeWidget* view = filterList();
    if (!view)
        return;
    // Looked up after PutRows, so the item belongs to the rows just stored.
    if (QTreeWidgetItem* item = select >= 0 ? view->topLevelItem(select) : nullptr) {
        view->setCurrentItem(item);
        item->setSelected(true);
        view->scrollToItem(item);
    }
}

void frmPE::addFilterRule(const FilterListEntry& r)
{
    Filter_Add_to_Listview(r.FilterAktion, r.Filtertext, r.CompareWith, r.FilterTyp, r.FilterUseWith, r.TextCase,
                           r.FilterTyp_SizeUnit, r.FilterTyp_TimeUnit, r.FilterTyp_Date1, r.FilterTyp_Date2,
                           r.FilterTyp_Attributes, r.sNotes, r.MatchPartial, true);
}

void frmPE::FiltersPage::addOwnParts()
{
    addButtons();
    bindList();
    addMenus();
}

// The buttons' procedures and widths; "Filter_NEW" and "Filter_Files_Edit"
// open the filter dialog by name.
void frmPE::FiltersPage::addButtons()
{
    frmPE* const w = &m_window;
    // The click handler and F2 start these two by name through runProcedure, so the names here and
    // there must match.
    w->RegisterProcedure(QStringLiteral("Filter_NEW"), [w] { w->Filter_NEW(); });
    w->RegisterProcedure(QStringLiteral("Filter_Files_Edit"), [w] { w->Filter_Files_Edit(); });
    // Each lambda copies i, so cmdFilter(0) to cmdFilter(7) each pass their own index to
    // cmdFilter_Click.
    for (int i = 0; i < 8; ++i)
        w->RegisterProcedure(QStringLiteral("cmdFilter(%1)").arg(i), [w, i] { w->cmdFilter_Click(i); });
    // Just these two buttons have an arrow, and cmdFilter_DropDown handles the same two indexes.
    for (int i : {0, 3})
        w->RegisterProcedure(QStringLiteral("cmdFilterArrow(%1)").arg(i), [w, i] { w->cmdFilter_DropDown(i); });
    w->RegisterProcedure(QStringLiteral("cmdSearchFilter"), [w] { w->cmdSearchFilter_Click(); });
    // Symbol buttons: as narrow as their symbol.
    for (const QString& name : {QStringLiteral("cmdFilter"), QStringLiteral("cmdFilterArrow"), QStringLiteral("cmdSearchFilter")})
        for (QPushButton* b : w->findChildren<QPushButton*>(name))
            b->setFixedWidth(b->fontMetrics().horizontalAdvance(b->text()) + 20);
}

// The list's double click (the row through the filter dialog), column
// clicks, keys, right click and tooltips, and the search box's Enter.
void frmPE::FiltersPage::bindList()
{
    frmPE* const w = &m_window;
    if (QTreeWidget* view = w->filterList()) {
        connect(view, &QTreeWidget::itemDoubleClicked, w, [w] { w->Filter_Files_Edit(); });
        view->header()->setSectionsClickable(true);
        connect(view->header(), &QHeaderView::sectionClicked, w, [w](int c) { w->lvwFilter_ColumnClick(c); });
        // Keys act on release. The handler returns false even for F2 and Delete, so the view's own
        // key handling still takes place.
        view->installEventFilter(new ListEvents(view, [w](QObject*, QEvent* e) {
            if (e->type() != QEvent::KeyRelease)
                return false;
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_F2)
                w->runProcedure(QStringLiteral("Filter_Files_Edit"));
            else if (key == Qt::Key_Delete)
                w->Filter_Files_Delete();
            return false;
        }));
        // Mouse and tooltip events of a scrolling view arrive at its viewport, so this filter sits
        // there and not on the view, and positions are in viewport coordinates.
        view->viewport()->installEventFilter(new ListEvents(view, [this, w, view](QObject*, QEvent* e) {
            if (e->type() == QEvent::MouseButtonPress) {
                // Kept for the release: the row and column of the menu come from where the button
                // went down, even if the mouse has moved a little since.
                m_pressPos = static_cast<QMouseEvent*>(e)->position().toPoint();
            } else if (e->type() == QEvent::MouseButtonRelease
                       && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
                const QPoint pos = static_cast<QMouseEvent*>(e)->position().toPoint();
                QTreeWidgetItem* item = view->itemAt(m_pressPos);
                if (item) {
                    // The row menu's commands work on the selected row, so the clicked one has to
                    // become current before the menu opens.
                    view->setCurrentItem(item);
                    w->lvwFilter_ItemClick(view->indexOfTopLevelItem(item), view->columnAt(m_pressPos.x()),
                                           view->viewport()->mapToGlobal(pos));
                }
            } else if (e->type() == QEvent::ToolTip) {
                auto* help = static_cast<QHelpEvent*>(e);
                QTreeWidgetItem* item = view->itemAt(help->pos());
                const EditorRows rows = w->m_values.Rows(kFilterList);
                const int i = item ? view->indexOfTopLevelItem(item) : -1;
                QString tip;
                // The tip is read from the stored rows by the item's index, so an index without a
                // stored row gives no tip.
                if (i >= 0 && i < rows.size()) {
                    const EditorRow& row = rows.at(i);
                    const int column = view->columnAt(help->pos().x());
                    const int type = row.Cell(1).Data.toInt();
                    // Two columns have tips. Column 5 tells whether letter case counts, where data
                    // 0 means it does. Column 2 explains the attributes held in cell 6, but just
                    // for rules whose type in cell 1 is 9 or 10.
                    if (column == 5)
                        tip = row.Cell(5).Data.toInt() == 0
                                  ? TL(5532, QStringLiteral("Groß- und Kleinschreibung beachten"))
                                  : TL(5827, QStringLiteral("Groß- und Kleinschreibung ignorieren"));
                    else if (column == 2 && (type == 9 || type == 10))
                        tip = GetAttributesTTT(quint32(row.Cell(6).Data.toInt()));
                }
                // Without a tip the previous one is hidden; it could otherwise stay on screen
                // while the mouse is over another cell.
                if (tip.isEmpty())
                    QToolTip::hideText();
                else
                    QToolTip::showText(help->globalPos(), tip, view);
                // Reported as handled, so the view does not go on to show a tip of its own.
                return true;
            }
            return false;
        }));
    }
    if (auto* search = qobject_cast<QLineEdit*>(w->widgetOf(QStringLiteral("txtFilterSearch")))) {
        // Enter searches and is not the dialog's OK.
        search->installEventFilter(new ListEvents(search, [w](QObject*, QEvent* e) {
            if (e->type() != QEvent::KeyPress)
                return false;
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key != Qt::Key_Return && key != Qt::Key_Enter)
                return false;
            // The event ends here with true, which keeps Enter from reaching the dialog's default
            // button.
            w->cmdSearchFilter_Click();
            return true;
        }));
    }
}

// The three menus of the filter page's buttons live on the source
// toolbar's host, the row menu on the target toolbar's; the folder page
// registers the hosts' menus and hands their commands over here.
void frmPE::FiltersPage::addMenus()
{
    frmPE* const w = &m_window;
    if (CommandBars* bars = w->Bars(QStringLiteral("cbrOrdner1"))) {
        // Takes the menu already registered under the id and creates one just if there is none, so
        // a repeated call does not add it twice.
        const auto menu = [bars](int id, const QString& title) {
            CommandBar* m = bars->FindContextMenu(id);
            return m ? m : bars->AddContextMenu(id, title);
        };
        CommandBar* presets = menu(kPresetMenu, QStringLiteral("FilterAdd"));
        // fill appends, so without emptying the menu first its entries would double on a repeated
        // call.
        presets->RemoveAll();
        fill(presets, FilterPresetMenuEntries());
        CommandBar* multi = menu(kMultiMenu, QStringLiteral("FilterAdd"));
        for (const auto& [id, textId, german, kind] :
             {std::tuple{1100, 5834, "Mehrere Dateifilter hinzufügen", FilterMenuCommand::PickFiles},
              std::tuple{1500, 5835, "Mehrere Ordnerfilter hinzufügen", FilterMenuCommand::PickFolders}}) {
            const QString caption = TL(textId, QString::fromUtf8(german));
            CommandBarControl* c = nullptr;
            // This menu is not emptied. An entry with the id is reused and just gets its caption,
            // icon and command anew. The sub-menus are filled later, by Filter_DropDown_Add, each
            // time the menu opens.
            for (CommandBarControl* own : multi->Controls())
                if (own->Id() == id)
                    c = own;
            if (!c)
                c = multi->Add(xtpControlSplitButtonPopup, id, caption);
            c->SetTooltipText(caption);
            c->SetIconId(9999);
            c->SetParameter(QStringLiteral("0"));
            FilterMenuCommand command;
            command.What = kind;
            // Filter_DropDown_Add recognises the two entries by this kind, so it must be set on
            // reused entries as well as on new ones.
            SetFilterMenuCommand(c, command);
        }
        CommandBar* remove = menu(kDeleteMenu, QStringLiteral("FilterDelete"));
        remove->RemoveAll();
        fill(remove, FilterDeleteMenuEntries());
    }
    // Registered empty; lvwFilter_ItemClick fills it to suit the clicked row and column.
    if (CommandBars* bars = w->Bars(QStringLiteral("cbrOrdner2")))
        if (!bars->FindContextMenu(kRowMenu))
            bars->AddContextMenu(kRowMenu, QStringLiteral("FilterMenu"));
    // The id handed to the hook is ignored, since the control carries its own command.
    w->FilterCommandHook = [w](int, CommandBarControl* control) { w->Filter_Menu_Execute(control); };
    w->FilterSelectFilesHook = [w](bool files, const QString& start, const QString& useWith) {
        w->Filter_Select_Files(files, start, useWith);
    };
}

// ---- buttons and menus ----

void frmPE::cmdFilter_Click(int index)
{
    try {
        switch (index) {
        case 0: runProcedure(QStringLiteral("Filter_NEW")); break;
        case 1: runProcedure(QStringLiteral("Filter_Files_Edit")); break;
        case 2: Filter_Copy(); break;
        case 3: Filter_Files_Delete(); break;
        // 6005 moves the selected row up and 6006 moves it down, the same ids Filter_Row_Execute
        // takes from the row menu.
        case 4: Filter_Row_Execute(6005); break;
        case 5: Filter_Row_Execute(6006); break;
        case 6: Filter_NEW_DropDown(); break;
        case 7:
            JumpToPage(30);
            Filter_Preview_Start();
            break;
        default: break;
        }
    } catch (const std::exception& e) {
        report(QStringLiteral("cmdFilter_Click"), e, {index});
    }
}

namespace {

// Opens the menu at the button's lower left corner, or at the mouse pointer if there is no such
// button. No menu means nothing is shown.
void showBelow(CommandBar* menu, QWidget* button)
{
    if (!menu)
        return;
    menu->ShowPopup(button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
}

} // namespace

void frmPE::cmdFilter_DropDown(int index)
{
    if (index == 0) {
        Filter_DropDown_Add();
    } else if (index == 3) {
        if (CommandBars* bars = Bars(QStringLiteral("cbrOrdner1")))
            showBelow(bars->FindContextMenu(kDeleteMenu), widgetOf(QStringLiteral("cmdFilter(3)")));
    }
}

void frmPE::Filter_NEW_DropDown()
{
    if (CommandBars* bars = Bars(QStringLiteral("cbrOrdner1")))
        showBelow(bars->FindContextMenu(kPresetMenu), widgetOf(QStringLiteral("cmdFilter(6)")));
}

void frmPE::Filter_DropDown_Add()
{
    try {
        CommandBars* bars = Bars(QStringLiteral("cbrOrdner1"));
        CommandBar* menu = bars ? bars->FindContextMenu(kMultiMenu) : nullptr;
        if (!menu)
            return;
        // The two split entries by what they do: after the 400th folder an
        // entry of a sub-menu carries the id of the other split entry.
        CommandBarControl* files = nullptr;
        CommandBarControl* folders = nullptr;
        for (CommandBarControl* c : menu->Controls()) {
            const FilterMenuCommand::Kind kind = FilterMenuCommandOf(c).What;
            if (kind == FilterMenuCommand::PickFiles)
                files = c;
            else if (kind == FilterMenuCommand::PickFolders)
                folders = c;
        }
        // The sub-menus are rebuilt on each opening from the current source and target folder
        // rows, so folders added or removed since then show correctly. If either entry or its
        // sub-menu is missing, both are left alone and the menu still opens.
        if (files && folders && files->CommandBarPopup() && folders->CommandBarPopup()) {
            const EditorRows sources = m_values.Rows(QStringLiteral("lvwFolder(0)"));
            const EditorRows targets = m_values.Rows(QStringLiteral("lvwFolder(1)"));
            files->CommandBarPopup()->RemoveAll();
            folders->CommandBarPopup()->RemoveAll();
            fill(files->CommandBarPopup(), FilterFolderMenuEntries(sources, targets, true));
            fill(folders->CommandBarPopup(), FilterFolderMenuEntries(sources, targets, false));
        }
        showBelow(menu, widgetOf(QStringLiteral("cmdFilter(0)")));
    } catch (const std::exception& e) {
        report(QStringLiteral("Filter_DropDown_Add"), e);
    }
}

// Returns false just for a control without a filter command, which tells the caller that it was
// not handled here. A command that failed also returns true, since its error has already been
// reported.
bool frmPE::Filter_Menu_Execute(CommandBarControl* control)
{
    const FilterMenuCommand c = FilterMenuCommandOf(control);
    try {
        switch (c.What) {
        case FilterMenuCommand::None: return false;
        case FilterMenuCommand::Preset:
            // A value with no preset behind it adds nothing, yet still counts as handled.
            if (const std::optional<FilterListEntry> rule = FilterPresetOf(c.Value)) {
                addFilterRule(*rule);
                fitFilterColumns();
            }
            break;
        case FilterMenuCommand::SystemKinds:
            // Value is the first kind and Count how many follow on from it: Value 5 with Count 3
            // adds kinds 5, 6 and 7. The columns are fitted once, after the last kind, and not for
            // each rule.
            for (int k = 0; k < c.Count; ++k)
                Filter_Add_System_Filters(c.Value + k, k == c.Count - 1, QString());
            break;
        case FilterMenuCommand::PickFiles:
        case FilterMenuCommand::PickFolders:
            Filter_Select_Files(c.What == FilterMenuCommand::PickFiles, c.Folder, c.Side);
            break;
        case FilterMenuCommand::DeleteAll: Filter_Delete_All(); break;
        case FilterMenuCommand::DeleteFileRules: Filter_Delete_All_Special(true); break;
        case FilterMenuCommand::DeleteFolderRules: Filter_Delete_All_Special(false); break;
        case FilterMenuCommand::RowCommand: Filter_Row_Execute(c.Value); break;
        }
    } catch (const std::exception& e) {
        report(QStringLiteral("Filter_Menu_Execute"), e, {control ? control->Id() : 0});
    }
    return true;
}

void frmPE::Filter_Add_System_Filters(int FilterType, bool ResizeColumns, const QString& sDriveLetter)
{
    Q_UNUSED(sDriveLetter);
    try {
        if (const std::optional<FilterListEntry> rule = FilterSystemRuleOf(FilterType))
            addFilterRule(*rule);
        // Stands outside the rule check, so the columns are still fitted for the rules added
        // before when the last kind of a series has no rule.
        if (ResizeColumns)
            fitFilterColumns();
    } catch (const std::exception& e) {
        report(QStringLiteral("Filter_Add_System_Filters"), e, {FilterType});
    }
}

// ---- the list commands ----

void frmPE::Filter_Copy()
{
    const int position = SelectedFilterRow();
    if (position == 0)
        return;
    const EditorRow row = FilterRowAt(position);
    // The cells are not in the order of the parameters: CompareWith comes from cell 3, FilterTyp
    // from cell 1 and the attributes from cell 6. Notes are read from the cell's text, the other
    // fields from the data. The copy is ticked even if its source is not.
    Filter_Add_to_Listview(row.Data.toInt(), row.Cell(2).Data.toString(), row.Cell(3).Data.toInt(),
                           row.Cell(1).Data.toInt(), row.Cell(4).Data.toInt(), row.Cell(5).Data.toInt(),
                           row.Cell(7).Data.toInt(), row.Cell(8).Data.toInt(), row.Cell(9).Data.toInt(),
                           row.Cell(10).Data.toInt(), row.Cell(6).Data.toInt(), row.Cell(11).Text,
                           row.Cell(12).Data.toInt(), true);
    if (row.Cells.size() > kFilterLaterFieldsCell) {
        // What the rule holds beyond its fields goes with the copy.
        EditorRows rows = m_values.Rows(kFilterList);
        // The call above appended the copy, so it is the last row. The rows are read again because
        // that call changed the stored list.
        rows.last().SetCell(kFilterLaterFieldsCell, QString(), row.Cell(kFilterLaterFieldsCell).Data);
        storeFilterRows(rows, int(rows.size()) - 1);
    }
    fitFilterColumns();
}

void frmPE::Filter_Files_Delete()
{
    const int position = SelectedFilterRow();
    if (position == 0)
        return;
    EditorRows rows = m_values.Rows(kFilterList);
    rows.removeAt(position - 1);
    // Selects the row that moves into the gap, or the new last row. With five rows, deleting
    // position 2 selects index 1; deleting position 5 gives min(4, 3) = 3. An emptied list passes
    // -1. A repeated Delete can thus work through the list.
    storeFilterRows(rows, rows.isEmpty() ? -1 : std::min(position - 1, int(rows.size()) - 1));
    fitFilterColumns();
    ProfilGeändert();
}

// Clears the list without asking and marks the profile changed even if there were no rows.
void frmPE::Filter_Delete_All()
{
    storeFilterRows({}, -1);
    fitFilterColumns();
    ProfilGeändert();
}

// Sorts rules by what they compare with, held in cell 3: 0 to 7 are file rules, 8 to 14 folder
// rules. A value outside both ranges is kept by either command.
void frmPE::Filter_Delete_All_Special(bool files)
{
    EditorRows rows = m_values.Rows(kFilterList);
    const qsizetype before = rows.size();
    rows.removeIf([files](const EditorRow& row) {
        const int target = row.Cell(3).Data.toInt();
        return files ? target >= 0 && target <= 7 : target >= 8 && target <= 14;
    });
    // No row was of that kind, so the selection and the profile stay as they are.
    if (rows.size() == before)
        return;
    storeFilterRows(rows, -1);
    fitFilterColumns();
    ProfilGeändert();
}

// Turns each chosen path into a rule of its own. The paths come from the hook if one is set,
// otherwise from the picker with check boxes. Choosing nothing leaves the list and the profile
// untouched.
void frmPE::Filter_Select_Files(bool files, const QString& startFolder, const QString& useWith)
{
    try {
        QStringList chosen;
        if (PickFilterPathsHook) {
            chosen = PickFilterPathsHook(files, startFolder);
        } else {
            FolderPickerRequest request;
            request.m_ShowFiles = files;
            request.m_Checkboxes = true;
            request.m_TextBox = true;
            request.m_Ordnervorgabe = startFolder.isEmpty() ? QStringLiteral("/") : startFolder;
            // A given start folder becomes the root of the picker; the general start "/" does not.
            request.m_OrdnervorgabeIsRoot = !startFolder.isEmpty();
            CStringCollection items;
            FileFolderDialog(request, &items);
            // The collection counts from 1, so the last index is Count itself.
            for (qint32 i = 1; i <= items.Count(); ++i)
                chosen << items.Item(i);
        }
        if (chosen.isEmpty())
            return;
        for (const QString& path : std::as_const(chosen)) {
            FilterListEntry rule;
            rule.Filtertext = path;
            // 1 lies in the file range and 9 in the folder range of Filter_Delete_All_Special, so
            // the remove commands find these rules again.
            rule.CompareWith = files ? 1 : 9;
            rule.FilterTyp = 1;
            // A text that is not a number becomes 0.
            rule.FilterUseWith = useWith.toInt();
            addFilterRule(rule);
        }
        fitFilterColumns();
    } catch (const std::exception& e) {
        report(QStringLiteral("Filter_Select_Files"), e, {files, startFolder, useWith});
    }
}

void frmPE::cmdSearchFilter_Click()
{
    QTreeWidget* view = filterList();
    const EditorRows rows = m_values.Rows(kFilterList);
    auto* box = qobject_cast<QLineEdit*>(widgetOf(QStringLiteral("txtFilterSearch")));
    if (!view || !box || rows.size() < 2)
        return;
    const int selected = SelectedFilterRow() - 1;
    // Starts behind the selected row, so each further search goes on to the next match. With no
    // selection, or with the last row selected, it starts at the top.
    const int start = selected >= 0 && selected < rows.size() - 1 ? selected + 1 : 0;
    const QString text = box->text();
    // The next row whose shown filter text begins with the search text,
    // letter case ignored, from the start on and round to the top.
    for (int k = 0; k < rows.size(); ++k) {
        // Goes round once. With four rows and index 2 selected the order is 3, 0, 1, 2, so the
        // selected row is tried last and stays if it is the only match.
        const int i = int((start + k) % rows.size());
        if (rows.at(i).Cell(2).Text.startsWith(text, Qt::CaseInsensitive)) {
            QTreeWidgetItem* item = view->topLevelItem(i);
            view->setCurrentItem(item);
            item->setSelected(true);
            view->scrollToItem(item);
            return;
        }
    }
}

void frmPE::lvwFilter_ColumnClick(int column)
{
    EditorRows rows = m_values.Rows(kFilterList);
    if (rows.size() < 2)
        return;
    // One direction is shared by all columns: each click turns it round, even on a different
    // column. Lists with fewer than two rows return above and leave it as it was.
    m_filterSortDescending = !m_filterSortDescending;
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Numbers inside the text compare by value, so "rule2" comes before "rule10".
    collator.setNumericMode(true);
    const bool descending = m_filterSortDescending;
    // Descending swaps the comparison instead of negating it: equal texts must give false both
    // ways, as the sort demands. Being stable, it leaves rows with equal texts in their previous
    // order.
    std::stable_sort(rows.begin(), rows.end(), [&](const EditorRow& a, const EditorRow& b) {
        const int c = collator.compare(cellText(a, column), cellText(b, column));
        return descending ? c > 0 : c < 0;
    });
    storeFilterRows(rows, -1);
    if (QTreeWidget* view = filterList())
        view->header()->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    // The row order is part of what the save reads back, so sorting counts as a change.
    ProfilGeändert();
}

// Builds the row menu anew for each click, because its entries depend on the row and the column.
// row counts from 0 here; a row outside the stored list opens nothing.
void frmPE::lvwFilter_ItemClick(int row, int column, const QPoint& globalPos)
{
    try {
        const EditorRows rows = m_values.Rows(kFilterList);
        CommandBars* bars = Bars(QStringLiteral("cbrOrdner2"));
        CommandBar* menu = bars ? bars->FindContextMenu(kRowMenu) : nullptr;
        if (!menu || row < 0 || row >= rows.size())
            return;
        menu->RemoveAll();
        const QList<FilterMenuEntry> entries = FilterRowMenuEntries(rows.at(row), column);
        fill(menu, entries);
        // A column may have no entries, and then no empty menu pops up.
        if (!entries.isEmpty())
            menu->ShowPopup(globalPos);
    } catch (const std::exception& e) {
        report(QStringLiteral("lvwFilter_ItemClick"), e, {row, column});
    }
}

// Carries out a row command by id, for the row menu and for the two move buttons. The rows are a
// local copy, so the list changes just where storeFilterRows is reached.
void frmPE::Filter_Row_Execute(int id)
{
    EditorRows rows = m_values.Rows(kFilterList);
    int position = SelectedFilterRow();
    // A single row needs no selection to be meant.
    if (position == 0 && rows.size() == 1)
        position = 1;
    if (position == 0)
        return;
    const int i = position - 1;
    switch (id) {
    case 6002: runProcedure(QStringLiteral("Filter_Files_Edit")); return;
    case 6003: Filter_Copy(); return;
    case 6004: Filter_Files_Delete(); return;
    case 6005:
    case 6006: {
        // For index 2, 6005 gives 1 and 6006 gives 3. The first row cannot go up nor the last one
        // down; that returns without marking the profile.
        const int to = id == 6005 ? i - 1 : i + 1;
        if (to < 0 || to >= rows.size())
            return;
        rows.swapItemsAt(i, to);
        // The selection follows the moved row, so pressing the button again moves the same row on.
        storeFilterRows(rows, to);
        ProfilGeändert();
        return;
    }
    default:
        // The command works on the row in the local copy. If it reports false, the copy is dropped
        // and neither the list nor the profile changes.
        if (!ApplyFilterRowCommand(rows[i], id))
            return;
        storeFilterRows(rows, i);
        fitFilterColumns();
        ProfilGeändert();
        return;
    }
}
