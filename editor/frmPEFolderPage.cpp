// The folder page of the editor: the source and target lists as the rows of
// the control store (the views show them), every list command, the folder
// check after each change, the two toolbars and the row menus through one
// dispatcher, the lists' check, key, mouse and drop events, and the
// assignment preview below the lists.
#include "editor/frmPEPages.h"

#include "actions/DriveActions.h"
#include "controls/Splitter2.h"
#include "editor/FolderQuestion.h"
#include "editor/FilterPresets.h"
#include "editor/FolderChecks.h"
#include "editor/FolderTemplates.h"
#include "editor/frmPE_Folder.h"
#include "editor/frmPE_FolderTemplates.h"
#include "filesystem/Folders.h"
#include "filesystem/ShellOps.h"
#include "filesystem/WinLibraries.h"
#include "profiles/CurrentProfile.h"
#include "profiles/Placeholders.h"
#include "settings/ProgramOptions.h"
#include "settings/StringCollection.h"
#include "settings/Translate.h"
#include "ui/CommandBars.h"
#include "ui/MsgBoxW.h"
#include "ui/WindowTexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStyle>
#include <QToolTip>
#include <QTreeWidget>

namespace {

// Builds the key of an indexed control: ix("lvwFolder", 0) gives "lvwFolder(0)". The control store
// and the widget map are both asked with this form, so a change here must suit both.
QString ix(const char* name, int i) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i); }
// List 0 holds the sources, 1 the targets and 2 the assignment preview. Much of the code below
// tells the two editable lists from the preview by list < 2.
QString listName(int list) { return ix("lvwFolder", list); }

// The hourglass for the length of a command, restored on every way out.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The events of a folder list's view the page answers.
class FolderListEvents : public QObject {
public:
    // The view is the parent, so the filter lives exactly as long as the view it watches and needs
    // no owner of its own.
    FolderListEvents(frmPE* editor, QTreeWidget* view, int list) : QObject(view), m_editor(editor), m_view(view), m_list(list) {}
    // Installed on the view and on its viewport, because keys reach the view while mouse, tooltip
    // and drag events reach the viewport. Returning true ends the event here; the cases that break
    // leave it to the view as well.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyRelease:
            // Keys are taken from the view itself, so a release seen on the viewport is not
            // counted as a second one.
            if (watched == m_view && m_list < 2)
                m_editor->lvwFolder_KeyUp(m_list, static_cast<QKeyEvent*>(event)->key());
            break;
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            // A press of any mouse button makes the row under it current, so a command started
            // from the release already finds it. A press on the empty area leaves the current row
            // as it was.
            if (QTreeWidgetItem* item = m_view->itemAt(e->position().toPoint()))
                m_view->setCurrentItem(item);
            break;
        }
        case QEvent::MouseButtonRelease:
            if (m_list < 2) {
                auto* e = static_cast<QMouseEvent*>(event);
                m_editor->lvwFolder_MouseUp(m_list, e->button(), e->position().toPoint());
            }
            break;
        case QEvent::ToolTip:
            // The source list answers tooltips itself, for its two exclusion columns. Over the
            // other columns or the empty area an old tip is hidden, and the event is consumed
            // either way.
            if (m_list == 0) {
                auto* e = static_cast<QHelpEvent*>(event);
                const QModelIndex at = m_view->indexAt(e->pos());
                const int column = at.isValid() ? at.column() : -1;
                QString tip;
                if (column == 1)
                    tip = TL(3058, QStringLiteral("Alle Unterordner im Quellordner ausschließen"));
                else if (column == 2)
                    tip = TL(3059, QStringLiteral("Alle Dateien im Stammverzeichnis des Quellordners ausschließen"));
                if (tip.isEmpty())
                    QToolTip::hideText();
                else
                    QToolTip::showText(e->globalPos(), tip, m_view);
                return true;
            }
            break;
        case QEvent::DragEnter:
        case QEvent::DragMove:
            if (m_list < 2) {
                // The enter and move events of Qt derive from QDropEvent, so one cast serves both.
                // Both must be accepted, or Qt would never deliver the drop.
                auto* e = static_cast<QDropEvent*>(event);
                if (e->mimeData()->hasUrls()) {
                    e->acceptProposedAction();
                    return true;
                }
            }
            break;
        case QEvent::Drop:
            if (m_list < 2) {
                auto* e = static_cast<QDropEvent*>(event);
                m_editor->lvwFolder_OLEDragDrop(m_list, e->mimeData());
                e->acceptProposedAction();
                // The drop ends here, so the tree widget does not try to insert the dropped data
                // as items of its own.
                return true;
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    frmPE* m_editor;
    QTreeWidget* m_view;
    int m_list;
};

// The folder commands: id, caption text, icon id.
struct FolderCommand {
    // Id is what the bars report on Execute and what OrdnerToolbarExecute switches on. Icon needs
    // a row with the same number in loadFolderIcons to get a picture there.
    int Id;
    int TextId;
    const char* Caption;
    int Icon;
};
// Looked up by Id, so the order of the rows has no effect on a bar; fillBar decides the order and
// the grouping.
constexpr FolderCommand kCommands[] = {
    {1, 1596, "Ordner auswählen", 47},
    {4, 1599, "Ordnervorlage auswählen", 86},
    {2, 1597, "Ordnerpfad manuell eingeben", 180},
    {3, 1598, "Ordner bearbeiten", 93},
    {5, 70, "Ordner löschen", 152},
    {6, 1601, "Ordnereigenschaften anzeigen", 72},
    {7, 1602, "Ordner öffnen", 165},
    {8, 1603, "Ordner eine Zeile nach oben verschieben", 94},
    {9, 1604, "Ordner eine Zeile nach unten verschieben", 95},
    {14, 6346, "Unterordner auswählen und ausschließen", 34},
    {10, 767, "Alle Quell- und Zielordner vertauschen", 96},
    {13, 3683, "Zuordnung der Quell- und Zielordner anzeigen", 177},
    {11, 3069, "Ordneransicht umschalten", 158},
};

// Adds the table's command with this id to a bar. An id that is not in the table gives nullptr and
// adds nothing, so the calls in fillBar that use the result directly rely on their ids (14, 13,
// 11) being listed.
CommandBarControl* addCommand(CommandBar* bar, int id, bool beginGroup, bool describe)
{
    for (const FolderCommand& c : kCommands) {
        if (c.Id != id)
            continue;
        // The captions hold umlauts, hence fromUtf8; the Latin-1 conversion used for control names
        // would garble them.
        const QString caption = TL(c.TextId, QString::fromUtf8(c.Caption));
        CommandBarControl* control = bar->Add(xtpControlButton, id, caption);
        control->SetTooltipText(caption);
        control->SetCategory(QStringLiteral("Controls"));
        control->SetIconId(c.Icon);
        control->SetBeginGroup(beginGroup);
        if (describe)
            control->SetDescriptionText(caption);
        return control;
    }
    return nullptr;
}

// Two sizes exist: an option value of exactly 16 gives 16, and whatever else is stored, say 0 or
// 24, counts as 32.
int iconSize() { return Options().FolderIconSize == 16 ? 16 : 32; }

// The pictures of the folder commands' icon ids: the desktop theme's, else
// the style's own.
void loadFolderIcons(CommandBarsImageManager* images)
{
    struct Row {
        int Id;
        const char* Theme;
        QStyle::StandardPixmap Fallback;
    };
    // Icon 87 belongs to no row of kCommands: it is the second picture of command 11, which swaps
    // between 158 and 87 with the splitter's orientation.
    static const Row rows[] = {
        {47, "folder-new", QStyle::SP_FileDialogNewFolder},   {86, "folder-templates", QStyle::SP_DirIcon},
        {180, "edit-rename", QStyle::SP_FileDialogDetailedView}, {93, "document-edit", QStyle::SP_FileDialogContentsView},
        {152, "edit-delete", QStyle::SP_TrashIcon},           {72, "document-properties", QStyle::SP_FileDialogInfoView},
        {165, "folder-open", QStyle::SP_DirOpenIcon},         {94, "go-up", QStyle::SP_ArrowUp},
        {95, "go-down", QStyle::SP_ArrowDown},                {34, "view-filter", QStyle::SP_FileDialogListView},
        {96, "object-flip-horizontal", QStyle::SP_BrowserReload}, {177, "view-list-details", QStyle::SP_FileDialogDetailedView},
        {158, "view-split-left-right", QStyle::SP_ToolBarHorizontalExtensionButton},
        {87, "view-split-top-bottom", QStyle::SP_ToolBarVerticalExtensionButton},
    };
    QStyle* style = QApplication::style();
    for (const Row& r : rows) {
        QIcon icon = QIcon::fromTheme(QString::fromLatin1(r.Theme));
        // The style's picture is used when the theme has none. Without a style the empty icon is
        // stored, and the command has just its caption.
        images->SetIcon(r.Id, icon.isNull() && style ? style->standardIcon(r.Fallback) : icon);
    }
}

} // namespace

// ---- rows ----

void frmPE::Ordner_hinzufügen_zur_Liste(int Index, const QString& sFolder, bool Checked, int DontCopySubfolder,
                                        int FilterLevel0Files, const QString& sUsername, const QString& sPassword,
                                        bool bSelectItem)
{
    // Works on a copy of the rows and writes the whole list back. It neither runs the folder check
    // nor marks the profile as changed: callers add as many rows as they need and then call
    // folderListChanged once.
    EditorRows rows = m_values.Rows(listName(Index));
    rows << FolderRow(Index, sFolder, Checked, DontCopySubfolder, FilterLevel0Files, sUsername, sPassword);
    // The new row is the last one, so with three rows before, index 3 gets selected. Otherwise the
    // present selection is read here, before the view is refilled and could lose it.
    putFolderRows(Index, rows, bSelectItem ? int(rows.size()) - 1 : FolderSelectedRow(Index));
}

int frmPE::Ordner_GetSelectCount(int Index) const { return ::Ordner_GetSelectCount(m_values.Rows(listName(Index))); }

// A tree can have a current item that is not selected, for instance after the selection was
// cleared, so both are asked for. Returns -1 for no selection and for a view that does not exist.
int frmPE::FolderSelectedRow(int list) const
{
    auto* view = qobject_cast<QTreeWidget*>(m_controls.value(listName(list)));
    if (!view)
        return -1;
    QTreeWidgetItem* item = view->currentItem();
    return item && item->isSelected() ? view->indexOfTopLevelItem(item) : -1;
}

// A row outside the list, -1 included, finds no item and clears both the current item and the
// selection. Callers use -1 for "select nothing".
void frmPE::SelectFolderRow(int list, int row)
{
    auto* view = qobject_cast<QTreeWidget*>(m_controls.value(listName(list)));
    if (!view)
        return;
    if (QTreeWidgetItem* item = view->topLevelItem(row)) {
        view->setCurrentItem(item);
        item->setSelected(true);
        view->scrollToItem(item);
    } else {
        view->setCurrentItem(nullptr);
        view->clearSelection();
    }
}

// The rows go into the store (the view follows it), the selection stays
// where it was asked to be.
void frmPE::putFolderRows(int list, const EditorRows& rows, int selectRow)
{
    // The store comes first: the view's items are renewed from it, so a selection made before this
    // line would be made on items about to go.
    m_values.PutRows(listName(list), rows);
    SelectFolderRow(list, selectRow);
}

// The current row of a command: the selected one; with nothing selected the
// only row of a one-row list (selected now); -1 otherwise.
int frmPE::currentFolderRow(int list)
{
    const int count = int(m_values.Rows(listName(list)).size());
    if (count == 0)
        return -1;
    const int selected = FolderSelectedRow(list);
    if (selected >= 0)
        return selected;
    if (count == 1) {
        SelectFolderRow(list, 0);
        return 0;
    }
    return -1;
}

// The last step of a list command. The check runs first because it may itself change rows; the
// columns are then fitted to the final content, and the profile is marked as changed whatever the
// two flags say.
void frmPE::folderListChanged(int list, bool check, bool fit)
{
    if (check)
        Ordner_Ueberpruefen();
    if (fit)
        fitListColumns(listName(list));
    ProfilGeändert();
}

// ---- commands ----

void frmPE::Ordner_Hinzufügen_per_Texteingabe(int Index)
{
    WaitCursor wait;
    frmPE_Folder dialog(this);
    dialog.setWindowTitle(TL(3068, QStringLiteral("Ordner hinzufügen")));
    // The two exclusion options exist for source folders, so they are disabled when a target is
    // being added.
    dialog.chkOptKeineUVkopieren->setEnabled(Index == 0);
    dialog.chkOptQuelleDateienFiltern->setEnabled(Index == 0);
    // The hourglass is lifted while the dialog waits for the user and set again afterwards, so
    // that the destructor of wait still finds one override cursor to take off.
    QApplication::restoreOverrideCursor();
    dialog.exec();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!dialog.SPEICHERN)
        return;
    const QString folder = dialog.cboOrdner->currentText();
    Ordner_hinzufügen_zur_Liste(Index, folder, true, dialog.chkOptKeineUVkopieren->isChecked() ? 1 : 0,
                                dialog.chkOptQuelleDateienFiltern->isChecked() ? 1 : 0, dialog.txtLogin->text(),
                                dialog.txtPW->text(), true);
    OrdnerSchonVorhanden(folder, this);
    folderListChanged(Index, true, true);
}

// Edits one row in the dialog and puts a newly built row in its place. Without a usable row, that
// is with an empty list or several rows and none selected, nothing happens.
void frmPE::Ordner_Bearbeiten(int Index)
{
    const int row = currentFolderRow(Index);
    if (row < 0)
        return;
    // This copy is taken before the dialog opens and written back whole after it. The list must
    // therefore not be changed by other code while the dialog is up, or that change would be lost.
    EditorRows rows = m_values.Rows(listName(Index));
    const EditorRow old = rows.at(row);
    frmPE_Folder dialog(this);
    dialog.setWindowTitle(TL(1598, QStringLiteral("Ordner bearbeiten")));
    dialog.cboOrdner->setEditText(old.Text);
    if (Index == 0) {
        dialog.chkOptKeineUVkopieren->setChecked(old.Cell(1).Data.toInt() == 1);
        dialog.chkOptQuelleDateienFiltern->setChecked(old.Cell(2).Data.toInt() == 1);
        dialog.chkOptKeineUVkopieren->setEnabled(true);
        dialog.chkOptQuelleDateienFiltern->setEnabled(true);
    }
    // The login cells follow the options, so their place depends on the list: a source row has
    // them in cells 3 and 4, a target row in 1 and 2. The user name is read from the cell's text,
    // the password from its data.
    const int user = Index == 0 ? 3 : 1;
    dialog.txtLogin->setText(old.Cell(user).Text);
    dialog.txtPW->setText(old.Cell(user + 1).Data.toString());
    dialog.exec();
    if (!dialog.SPEICHERN)
        return;
    // The row keeps its check state.
    EditorRow edited = FolderRow(Index, dialog.cboOrdner->currentText(), old.Checked,
                                 dialog.chkOptKeineUVkopieren->isChecked() ? 1 : 0,
                                 dialog.chkOptQuelleDateienFiltern->isChecked() ? 1 : 0, dialog.txtLogin->text(),
                                 dialog.txtPW->text());
    rows[row] = edited;
    putFolderRows(Index, rows, row);
    OrdnerSchonVorhanden(edited.Text, this);
    folderListChanged(Index, true, true);
}

// Each chosen template folder becomes a ticked row without options or login. The check waits until
// all rows are in, so it runs once and judges the complete list.
void frmPE::Ordner_Hinzufügen_Template(int Index)
{
    frmPE_FolderTemplates dialog(this);
    dialog.setWindowTitle(TL(3068, QStringLiteral("Ordner hinzufügen")));
    dialog.exec();
    if (!dialog.SPEICHERN)
        return;
    for (const QString& folder : dialog.ChosenFolders())
        Ordner_hinzufügen_zur_Liste(Index, folder, true, 0, 0, QString(), QString(), true);
    // Counted as a change also when nothing was chosen.
    folderListChanged(Index, true, true);
}

void frmPE::Ordner_hinzufügen_per_Auswahl()
{
    // Kept in a local because the dialogs below run their own event loop: the picked folders go to
    // the list the command was started for, even if m_OrdnerNr changes meanwhile.
    const int list = m_OrdnerNr;
    WaitCursor wait;
    // The drives are connected from the values shown, saved or not, as a
    // trial: a failure is a box of this window, not a line of a log.
    Profil_SpeichernGetAllValues(false);
    bool go = true;
    qint64 errors = 0;
    LaufwerkVerbinden(go, true, errors, this);
    // The picker offers folders with check boxes, so several can be taken at once, and lets the
    // user create folders but not rename them.
    FolderPickerRequest request;
    request.m_ShowFiles = false;
    request.m_Checkboxes = true;
    request.m_CreateFoldersAllowed = true;
    request.m_AllowRename = false;
    request.m_TextBox = true;
    CStringCollection picked;
    FileFolderDialog(request, &picked);
    // The window stays disabled until the drives are gone again, whatever
    // happens on the way.
    setEnabled(false);
    struct Enable {
        frmPE* w;
        ~Enable() { w->setEnabled(true); }
    } enableAgain{this};
    // Uses the error count that LaufwerkVerbinden filled, and comes after the picker has closed,
    // since the picker may need the connected drives to browse.
    LaufwerkEntfernen(errors, true, this);
    // The collection counts from 1 to Count(), unlike the Qt lists elsewhere in this code. Empty
    // entries are passed over.
    for (int i = 1; i <= picked.Count(); ++i) {
        const QString folder = picked.Item(i);
        if (folder.isEmpty())
            continue;
        Ordner_hinzufügen_zur_Liste(list, folder, true, 0, 0, QString(), QString(), true);
        // Each picked folder is also offered to the folder templates.
        AddNewFolderTemplate(folder, nullptr, false);
    }
    if (picked.Count() > 0)
        folderListChanged(list, true, true);
}

// Removes the current row of the list in m_OrdnerNr, which the caller must have set before.
void frmPE::Ordner_Löschen()
{
    const int list = m_OrdnerNr;
    const int row = currentFolderRow(list);
    if (row < 0)
        return;
    EditorRows rows = m_values.Rows(listName(list));
    rows.removeAt(row);
    // The row that moves up into the gap becomes selected, so repeated deleting works downwards.
    // Of three rows, deleting row 0 selects 0 again; deleting row 2 selects qMin(2, 1) = 1, the
    // new last one.
    putFolderRows(list, rows, rows.isEmpty() ? -1 : qMin(row, int(rows.size()) - 1));
    folderListChanged(list, true, true);
}

// Needs a real selection: unlike deleting or editing, it does not fall back to the only row of a
// list, as a single row has nowhere to go.
void frmPE::OrdnerHoch()
{
    const int list = m_OrdnerNr;
    const int row = FolderSelectedRow(list);
    EditorRows rows = m_values.Rows(listName(list));
    if (row <= 0 || rows.size() < 2)
        return;
    // While this flag is up, lvwFolder_ItemCheck just stores a tick and neither couples the lists
    // nor starts a check. The rollback lowers it when the method ends, so it also covers the check
    // in folderListChanged.
    QScopedValueRollback moving(m_folderRowMoving, true);
    rows.swapItemsAt(row, row - 1);
    putFolderRows(list, rows, row - 1);
    // The check is needed because pairs are formed by row number in one-to-one mode, so a move
    // changes the assignment. The column widths stay, as the texts are the same.
    folderListChanged(list, true, false);
}

void frmPE::OrdnerRunter()
{
    const int list = m_OrdnerNr;
    const int row = FolderSelectedRow(list);
    EditorRows rows = m_values.Rows(listName(list));
    // The last row cannot move down: with three rows, row 2 gives 2 + 1 >= 3 and ends here. An
    // empty selection (-1) is caught first.
    if (row < 0 || row + 1 >= rows.size())
        return;
    QScopedValueRollback moving(m_folderRowMoving, true);
    rows.swapItemsAt(row, row + 1);
    putFolderRows(list, rows, row + 1);
    folderListChanged(list, true, false);
}

// Both lists must have rows, otherwise nothing is swapped. All rows are rebuilt rather than moved,
// because source and target rows keep their login in different cells.
void frmPE::Ordner_tauschen()
{
    // Both lists are copied before either is written, so the second write still has the old
    // content of the first to work from.
    const EditorRows sources = m_values.Rows(listName(0)), targets = m_values.Rows(listName(1));
    if (sources.isEmpty() || targets.isEmpty())
        return;
    // No check marks and no source options cross over.
    EditorRows newTargets, newSources;
    for (const EditorRow& s : sources)
        newTargets << FolderRow(1, s.Text, false, 0, 0, s.Cell(3).Text, s.Cell(4).Data.toString());
    for (const EditorRow& t : targets)
        newSources << FolderRow(0, t.Text, false, 0, 0, t.Cell(1).Text, t.Cell(2).Data.toString());
    putFolderRows(1, newTargets, -1);
    putFolderRows(0, newSources, -1);
    // The folder check normally decides whether this option is enabled. Since it is skipped for
    // both lists below, the option is enabled here directly.
    m_values.SetEnabled(ix("chkOptStandard", 1), true);
    folderListChanged(0, false, true);
    folderListChanged(1, false, true);
}

void frmPE::OrdnerMitExplorerÖffnen()
{
    const int row = currentFolderRow(m_OrdnerNr);
    if (row < 0)
        return;
    // The row may hold placeholders, so they are replaced before the folder is looked for on disk.
    // A folder that does not exist makes the command do nothing.
    const QString folder = ReplaceSystemvariablen(m_values.Rows(listName(m_OrdnerNr)).at(row).Text, false);
    if (xExistFolder_W(folder) && OpenFolderHook)
        OpenFolderHook(folder);
}

void frmPE::OrdnereigenschaftenAnzeigen()
{
    const int row = currentFolderRow(m_OrdnerNr);
    if (row < 0)
        return;
    const QString folder = ReplaceSystemvariablen(m_values.Rows(listName(m_OrdnerNr)).at(row).Text, false);
    if (!xExistFolder_W(folder))
        return;
    // An installed hook takes the place of the built-in properties window; they are never shown
    // together.
    if (ShowFolderPropertiesHook)
        ShowFolderPropertiesHook(folder);
    else
        xShowFileAttributesWide(folder, this);
}

// Needs a selected row; the row menu provides one, because lvwFolder_MouseUp selects the row under
// the pointer before it opens the menu.
void frmPE::Ordner_Filtern(int Index)
{
    const int row = FolderSelectedRow(Index);
    if (row < 0)
        return;
    // The text is passed as the row has it, with placeholders unreplaced, and is read before the
    // page changes.
    const QString start = m_values.Rows(listName(Index)).at(row).Text;
    JumpToPage(24);
    if (FilterSelectFilesHook)
        FilterSelectFilesHook(false, start, QString::number(Index));
}

// ---- the folder check ----

void frmPE::Ordner_Ueberpruefen()
{
    // Collects the two lists and the options that bear on them, lets the free function of the same
    // name judge them, and carries out its result. The rules themselves are in that function; this
    // method applies them to the store and the window.
    FolderCheckInput in;
    in.Sources = m_values.Rows(listName(0));
    in.Targets = m_values.Rows(listName(1));
    in.OneToOne = m_values.Int(ix("chkOptStandard", 0)) == 1;
    in.CopyMode = m_values.Int(QStringLiteral("cboCopyMode"));
    in.SourceFolderOption = m_values.Int(ix("chkOptStandard", 1)) == 1;
    in.DeleteMissingRule = m_values.Int(ix("chkOptKopierregeln", 9)) == 1;
    in.NoOverlapChecks = Options().ppNoFolderCheckSourceDestList;
    const FolderCheckResult r = ::Ordner_Ueberpruefen(in);
    {
        QScopedValueRollback running(m_folderCheckRunning, true);
        // Only a list that really differs is written back, so an unchanged view is not rebuilt and
        // keeps its scroll position. The flag covers just these writes and is down again before
        // any message appears.
        if (r.Sources != in.Sources)
            putFolderRows(0, r.Sources, FolderSelectedRow(0));
        if (r.Targets != in.Targets)
            putFolderRows(1, r.Targets, FolderSelectedRow(1));
    }
    if (r.SourceFolderNotice)
        m_rules->ShowMessageQuelleZielErstellen();
    // Three states: a negative value leaves the option as it is, 1 enables it and 0 disables it.
    if (r.SourceFolderEnabled >= 0)
        m_values.SetEnabled(ix("chkOptStandard", 1), r.SourceFolderEnabled == 1);
    if (r.SetSourceFolderOption)
        m_values.Put(ix("chkOptStandard", 1), 1);
    // Shown after rows and options have been stored, so the window behind the box already has the
    // state the message speaks of.
    if (!r.Message.isEmpty())
        ShowEditorMessage(this, r.Message, MsgBoxStyle::Information, windowTitle());
    if (r.Changed)
        ProfilGeändert();
}

// ---- toolbars and menus ----

namespace {

// Init_BarButtons: list 1 source, 2 target.
void fillBar(CommandBar* bar, int list, bool menu, bool emptyArea, int orientation)
{
    // Fills three kinds of bar. A toolbar gets 1, 4, 2, then 8 and 9, and the source toolbar also
    // 10, 13 and 11. A menu over the empty area gets just 1, 4 and 2. A menu over a row gets 3, 5,
    // 6, 7, 8, 9 and 14.
    if (!menu)
        bar->SetIconSize(iconSize(), iconSize());
    if (!menu || emptyArea) {
        addCommand(bar, 1, false, true);
        addCommand(bar, 4, false, true);
        addCommand(bar, 2, false, true);
    }
    if (emptyArea)
        return;
    if (menu) {
        addCommand(bar, 3, true, false);
        addCommand(bar, 5, false, false);
        addCommand(bar, 6, true, false);
        addCommand(bar, 7, false, false);
    }
    addCommand(bar, 8, true, false);
    addCommand(bar, 9, false, false);
    // The bars count the lists from 1 and the rest of the page from 0, so bar list 1 hands "0" to
    // Ordner_Filtern through the parameter.
    if (menu)
        addCommand(bar, 14, true, false)->SetParameter(list == 1 ? QStringLiteral("0") : QStringLiteral("1"));
    if (!menu && list == 1) {
        addCommand(bar, 10, true, true);
        // Starts ticked; the dispatcher flips the tick on each click, so the first click hides the
        // preview.
        addCommand(bar, 13, true, true)->SetChecked(true);
        addCommand(bar, 11, true, true)->SetIconId(orientation == 2 ? 158 : 87);
    }
}

} // namespace

// cbrOrdner1_ToolBarContextMenu, cbrOrdner2_ToolBarContextMenu: a toolbar's
// own menu gets the icon-size entry.
static void addIconSizeEntry(CommandBar* bar, CommandBar* popup)
{
    // The entry is ticked while the large icons are in use. Its id 50000 is handled in
    // OrdnerToolbarExecute for both toolbars at once.
    if (!bar || !popup)
        return;
    CommandBarControl* c = popup->Add(xtpControlButton, 50000, TL(5485, QStringLiteral("Große Symbole")));
    c->SetBeginGroup(true);
    c->SetChecked(iconSize() == 32);
}

void frmPE::Init_Toolbar_Ordner() { page<FoldersPage>().addOwnParts(); }

// The lists' events, then the two toolbars over the lists, with the icons
// of the size the options choose.
void frmPE::FoldersPage::addOwnParts()
{
    frmPE* const w = &m_window;
    bindLists();
    auto* split = qobject_cast<Splitter2*>(w->widgetOf(QStringLiteral("splOrdner1")));
    // Without a splitter the value 2 is assumed, which matches the icon 158 that command 11 has in
    // the table.
    const int orientation = split ? split->SplitterOrientation() : 2;
    auto* images = new CommandBarsImageManager(w);
    loadFolderIcons(images);
    for (const char* name : {"cbrOrdner1", "cbrOrdner2"})
        if (CommandBars* bars = w->Bars(QString::fromLatin1(name)))
            bars->SetIcons(images);
    if (CommandBars* bars = w->Bars(QStringLiteral("cbrOrdner1"))) {
        fillBar(bars->Add(QStringLiteral("Ordner")), 1, false, false, orientation);
        // The filter page's menus live on this host; the filter page fills them.
        bars->AddContextMenu(1000, QStringLiteral("FilterAdd"));
        // The ids of these two entries, 1100 and 1500, lie in the range that cbrOrdner1_Execute
        // passes to the filter page.
        CommandBar* multi = bars->AddContextMenu(3000, QStringLiteral("FilterAdd"));
        multi->Add(xtpControlSplitButtonPopup, 1100, TL(5834, QStringLiteral("Mehrere Dateifilter hinzufügen")));
        multi->Add(xtpControlSplitButtonPopup, 1500, TL(5835, QStringLiteral("Mehrere Ordnerfilter hinzufügen")));
        bars->AddContextMenu(2000, QStringLiteral("FilterDelete"));
        connect(bars, &CommandBars::Execute, w, [w](int id, CommandBarControl* c) { w->cbrOrdner1_Execute(id, c); });
        connect(bars, &CommandBars::ToolBarContextMenu, w, addIconSizeEntry);
    }
    if (CommandBars* bars = w->Bars(QStringLiteral("cbrOrdner2"))) {
        fillBar(bars->Add(QStringLiteral("Ordner")), 2, false, false, orientation);
        connect(bars, &CommandBars::Execute, w, [w](int id, CommandBarControl* c) { w->cbrOrdner2_Execute(id, c); });
        connect(bars, &CommandBars::ToolBarContextMenu, w, addIconSizeEntry);
    }
}

// Sets the list before anything else, as the folder commands read it from m_OrdnerNr. This host
// also carries the filter menus, so their commands are sorted out first and go to the hook.
void frmPE::cbrOrdner1_Execute(int id, CommandBarControl* control)
{
    m_OrdnerNr = 0;
    // The filter menus' entries carry their command: past the 400th ticked
    // folder their ids run into other ranges.
    if (FilterMenuCommandOf(control).What != FilterMenuCommand::None || (id >= 1100 && id <= 1999) || (id >= 2001 && id <= 2003) || (id >= 3001 && id <= 3012)) {
        if (FilterCommandHook)
            FilterCommandHook(id, control);
        return;
    }
    // 3000 is the id of the menu for several filters itself, not of a command, so it ends here.
    if (id == 3000)
        return;
    OrdnerToolbarExecute(id, control);
}

void frmPE::cbrOrdner2_Execute(int id, CommandBarControl* control)
{
    // The icon-size entry concerns both toolbars and no list, so it leaves the list last worked on
    // in place.
    if (id != 50000)
        m_OrdnerNr = 1;
    OrdnerToolbarExecute(id, control);
}

// The one dispatcher for toolbars and row menus. m_OrdnerNr must already name the list; commands
// 2, 3 and 4 get it as an argument, the others read it themselves. Ids 6000 to 6199 go to the
// filter hook, and unknown ids are ignored.
void frmPE::OrdnerToolbarExecute(int id, CommandBarControl* control)
{
    if (id >= 6000 && id <= 6199) {
        if (FilterCommandHook)
            FilterCommandHook(id, control);
        return;
    }
    switch (id) {
    case 1: Ordner_hinzufügen_per_Auswahl(); break;
    case 2: Ordner_Hinzufügen_per_Texteingabe(m_OrdnerNr); break;
    case 3: Ordner_Bearbeiten(m_OrdnerNr); break;
    case 4: Ordner_Hinzufügen_Template(m_OrdnerNr); break;
    case 5: Ordner_Löschen(); break;
    case 6: OrdnereigenschaftenAnzeigen(); break;
    case 7: OrdnerMitExplorerÖffnen(); break;
    case 8: OrdnerHoch(); break;
    case 9: OrdnerRunter(); break;
    case 10: Ordner_tauschen(); break;
    case 11: {
        auto* split = qobject_cast<Splitter2*>(widgetOf(QStringLiteral("splOrdner1")));
        // Orientation 1 becomes 2; 2, or a missing splitter, becomes 1.
        Ordnerfenster_Set_Teilung(split && split->SplitterOrientation() == 1 ? 2 : 1);
        break;
    }
    case 13:
        if (control) {
            // The tick is flipped here first and then read back as the wanted state of the
            // preview.
            control->SetChecked(!control->Checked());
            m_rules->Show_Folder_Preview(control->Checked());
        }
        break;
    case 14:
        if (control)
            Ordner_Filtern(control->Parameter().toInt());
        break;
    case 50000: {
        // The option is switched once, then both toolbars read it through iconSize(), so they
        // cannot end up with different sizes.
        Options().FolderIconSize = iconSize() == 32 ? 16 : 32;
        for (const char* name : {"cbrOrdner1", "cbrOrdner2"})
            if (CommandBars* bars = Bars(QString::fromLatin1(name))) {
                if (CommandBar* bar = bars->Bar(2))
                    bar->SetIconSize(iconSize(), iconSize());
                bars->RecalcLayout();
            }
        break;
    }
    default:
        break;
    }
}

// Sets the splitter and the picture of command 11 together: 158 for orientation 2, otherwise 87,
// the same choice fillBar makes at the start.
void frmPE::Ordnerfenster_Set_Teilung(int orientation)
{
    if (auto* split = qobject_cast<Splitter2*>(widgetOf(QStringLiteral("splOrdner1"))))
        split->SetSplitterOrientation(orientation);
    if (CommandBars* bars = Bars(QStringLiteral("cbrOrdner1")))
        if (CommandBarControl* c = bars->FindControl(11))
            c->SetIconId(orientation == 2 ? 158 : 87);
}

// ---- list events ----

// The three lists take one row at a time and follow their keys and mouse;
// the two folder lists take dropped folders, ticks and double clicks.
void frmPE::FoldersPage::bindLists()
{
    frmPE* const w = &m_window;
    w->m_rules->ShowFolderPage = [w] { w->JumpToPage(5); };
    for (int list = 0; list < 3; ++list) {
        auto* view = qobject_cast<QTreeWidget*>(w->m_controls.value(listName(list)));
        if (!view)
            continue;
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        auto* events = new FolderListEvents(w, view, list);
        view->installEventFilter(events);
        view->viewport()->installEventFilter(events);
        // The preview stops here: it has single selection and the event filter, but takes no
        // drops, ticks or double clicks.
        if (list == 2)
            continue;
        view->setAcceptDrops(true);
        view->viewport()->setAcceptDrops(true);
        view->setDragDropMode(QAbstractItemView::DropOnly);
        connect(view, &QTreeWidget::itemChanged, w, [w, view, list](QTreeWidgetItem* item, int column) {
            // The tick sits in column 0; changes to other columns are not the user's ticks.
            if (column != 0)
                return;
            const int row = view->indexOfTopLevelItem(item);
            const EditorRows rows = w->m_values.Rows(listName(list));
            // The view is being filled from the store: nothing the user did.
            if (row < 0 || row >= rows.size())
                return;
            const bool checked = item->checkState(0) == Qt::Checked;
            // Handled after the view's own signal: the handler rebuilds the
            // view, and with it the item that is signalling now.
            if (rows.at(row).Checked != checked)
                QMetaObject::invokeMethod(
                    w, [w, list, row, checked] { w->lvwFolder_ItemCheck(list, row, checked); }, Qt::QueuedConnection);
        });
        connect(view, &QTreeWidget::itemDoubleClicked, w, [w, list](QTreeWidgetItem*, int) {
            // Signals that arrive with no button down are accepted too; a double click made with
            // only another button held is not.
            if (QApplication::mouseButtons() == Qt::NoButton || QApplication::mouseButtons() & Qt::LeftButton)
                w->Ordner_Bearbeiten(list);
        });
    }
}

// Stores one tick and brings the rest into line: the single-tick rule, the partner row in
// one-to-one mode, then the folder check.
void frmPE::lvwFolder_ItemCheck(int list, int row, bool checked)
{
    EditorRows rows = m_values.Rows(listName(list));
    // Tested again although the signal's handler did so, because this call was queued and the list
    // may have become shorter since.
    if (row < 0 || row >= rows.size())
        return;
    rows[row].Checked = checked;
    // The running command or check handles the consequences itself, so the tick is stored and
    // nothing more is started.
    if (m_folderCheckRunning || m_folderRowMoving) {
        m_values.PutRows(listName(list), rows);
        return;
    }
    QScopedValueRollback running(m_folderCheckRunning, true);
    // In this kind of profile a new tick replaces the old one. The loop stops at the first other
    // ticked row, so it counts on there having been no more than one.
    if (checked && m_bRozodUzarProfil) {
        for (int i = 0; i < rows.size(); ++i)
            if (i != row && rows[i].Checked) {
                rows[i].Checked = false;
                break;
            }
    }
    const int selected = FolderSelectedRow(list);
    putFolderRows(list, rows, selected);
    if (m_values.Int(ix("chkOptStandard", 0)) == 1) {
        const int other = 1 - list;
        EditorRows others = m_values.Rows(listName(other));
        // In one-to-one mode row n of one list belongs to row n of the other. With three sources
        // and two targets, ticking source row 2 finds 2 <= 2, has no partner, and the tick is
        // taken back.
        if (others.size() <= row) {
            rows[row].Checked = false;
            putFolderRows(list, rows, selected);
        } else if (others[row].Checked != checked) {
            others[row].Checked = checked;
            putFolderRows(other, others, FolderSelectedRow(other));
        }
    }
    // Lowered before the check, which raises the flag again for its own writes. The rollback later
    // restores false, since a true value would have returned above.
    m_folderCheckRunning = false;
    Ordner_Ueberpruefen();
    ProfilGeändert();
}

void frmPE::lvwFolder_KeyUp(int list, int key)
{
    if (list > 1)
        return;
    if (key == Qt::Key_Delete) {
        // Ordner_Löschen reads its list from m_OrdnerNr, so that must be set first;
        // Ordner_Bearbeiten takes the list as an argument.
        m_OrdnerNr = list;
        Ordner_Löschen();
    } else if (key == Qt::Key_F2) {
        Ordner_Bearbeiten(list);
    }
}

void frmPE::lvwFolder_MouseUp(int list, Qt::MouseButton button, const QPoint& pos)
{
    auto* view = qobject_cast<QTreeWidget*>(m_controls.value(listName(list)));
    if (!view || list > 1)
        return;
    const QModelIndex at = view->indexAt(pos);
    // A left click in one of the two exclusion columns of the source list toggles its cell: data 0
    // becomes 1 with the text ListView_Yes, and 1 becomes 0 with ListView_No. Ticks and folders
    // stay the same, so no folder check runs.
    if (button == Qt::LeftButton && list == 0 && at.isValid() && (at.column() == 1 || at.column() == 2)) {
        EditorRows rows = m_values.Rows(listName(0));
        const int row = at.row();
        if (row >= rows.size())
            return;
        EditorRow& r = rows[row];
        const bool set = r.Cell(at.column()).Data.toInt() == 0;
        r.SetCell(at.column(), set ? ListView_Yes : ListView_No, set ? 1 : 0);
        putFolderRows(0, rows, row);
        ProfilGeändert();
        return;
    }
    if (button != Qt::RightButton)
        return;
    CommandBars* bars = Bars(list == 0 ? QStringLiteral("cbrOrdner1") : QStringLiteral("cbrOrdner2"));
    if (!bars)
        return;
    const bool overRow = at.isValid();
    // Over the empty area the selection stays, and the menu offers just the commands that add
    // folders.
    if (overRow) {
        SelectFolderRow(list, at.row());
        m_OrdnerNr = list;
    }
    CommandBar* popup = bars->AddContextMenu(list == 0 ? 901 : 902, QStringLiteral("Foldermenu"));
    // The menu is emptied before it is filled, so that it holds only the entries for the place of
    // this click.
    popup->RemoveAll();
    fillBar(popup, list + 1, true, !overRow, 2);
    popup->ShowPopup(view->viewport()->mapToGlobal(pos));
}

// Adds the dropped folders as ticked rows and skips every name that is not an existing folder. Two
// folders and a file give added = 2 and one check at the end. False means that the data held no
// file names; a drop of files alone still returns true.
bool frmPE::lvwFolder_OLEDragDrop(int list, const QMimeData* data)
{
    QStringList names;
    if (!data || !GetDroppedFileNames(data, names))
        return false;
    int added = 0;
    for (const QString& name : std::as_const(names)) {
        if (!xExistFolder_W(name))
            continue;
        Ordner_hinzufügen_zur_Liste(list, name, true, 0, 0, QString(), QString(), true);
        ++added;
    }
    if (auto* view = qobject_cast<QTreeWidget*>(m_controls.value(listName(list))))
        if (view->currentItem())
            view->scrollToItem(view->currentItem());
    if (added > 0)
        folderListChanged(list, true, true);
    return true;
}

// ---- the assignment preview ----

void frmPE::Create_Folder_Preview()
{
    // Builds the preview anew from the store on each call. It reads the one-to-one, copy mode and
    // source folder settings from the same controls as the folder check, so both judge the same
    // state.
    auto* view = qobject_cast<QTreeWidget*>(widgetOf(listName(2)));
    if (!view)
        return;
    FolderPreviewOptions o;
    o.OneToOne = m_values.Int(ix("chkOptStandard", 0)) == 1;
    o.CopyMode = m_values.Int(QStringLiteral("cboCopyMode"));
    o.SourceFolderOption = m_values.Int(ix("chkOptStandard", 1)) == 1;
    // Only a stored 0 gives type 0. The default of -1, for a choice never made, falls to type 1
    // like any other value.
    o.SourceFolderType = m_values.Int(QStringLiteral("optQuelleInZielErstellen"), -1) == 0 ? 0 : 1;
    o.WithDrive = m_values.Int(ix("chkOptStandard", 2)) == 1;
    o.BackupFolder = m_values.Int(QStringLiteral("chkSicherungCreateBackupfolder")) == 1;
    o.BackupFolderPerSource = m_values.Int(QStringLiteral("chkSicherungCreateNewBackupFolderForEachSource")) == 1;
    o.BackupFolderOrder = m_values.Int(QStringLiteral("optReihenfolgeSicherungsordner"), 0) == 1 ? 1 : 0;
    o.BackupNameTemplate = m_values.Text(QStringLiteral("cboSicherungNameOrdner"));
    // The current profile's name is preferred; the editor's own name stands in while that one is
    // empty.
    o.ProfileName = CurrentProfile().ProfileName.isEmpty() ? m_sProfilname : CurrentProfile().ProfileName;
    const QList<FolderPreviewRow> rows =
        FolderPreviewRows(m_values.Rows(listName(0)), m_values.Rows(listName(1)), o);
    // Painting is off while the rows are replaced, so the list does not flicker. It must be turned
    // on again at the end, and no return may be put in between.
    view->setUpdatesEnabled(false);
    view->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const FolderPreviewRow& r : rows) {
        auto* item = new QTreeWidgetItem;
        item->setText(0, r.Source);
        item->setText(1, r.Arrow);
        item->setTextAlignment(1, Qt::AlignCenter);
        // A row without a target leaves its third column empty.
        if (r.HasTarget)
            item->setText(2, r.Target);
        items << item;
    }
    view->addTopLevelItems(items);
    for (int c = 0; c < 3; ++c)
        view->resizeColumnToContents(c);
    view->setUpdatesEnabled(true);
}
