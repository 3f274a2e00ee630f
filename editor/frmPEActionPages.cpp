// The program, service and script pages of the profile editor (their lists'
// commands, the dialogs they open, the test start and the test run), the
// order lists of the external actions with their up and down buttons, and
// the environment list's double click.
#include "editor/frmPEPages.h"

#include "actions/ScriptActions.h"
#include "editor/frmPE_Service.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "editor/ActionRows.h"
#include "editor/ScriptFiles.h"
#include "editor/frmPE_Program.h"
#include "editor/frmPE_VBScript.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "ui/InputBoxW.h"
#include "ui/MsgBoxW.h"
#include "ui/WindowTexts.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolTip>
#include <QTreeWidget>

namespace {

const QString kPrograms = QStringLiteral("lvwPrg");
const QString kServices = QStringLiteral("lvwDienst");
const QString kScripts = QStringLiteral("lvwVBScript");
const QString kVars = QStringLiteral("lvwVars");
QString orderList(int i) { return QStringLiteral("lstExterneOptionen(%1)").arg(i); }

// The cell (0-based column) whose tooltip lists a row's start conditions,
// and the cell holding the flags.
int conditionColumn(const QString& list) { return list == kScripts ? 2 : 3; }

// Shows the start conditions of the row under the mouse over its
// start-condition cell; elsewhere no tooltip.
class ConditionTip : public QObject {
public:
    ConditionTip(QTreeWidget* view, std::function<EditorRows()> rows, int column)
        : QObject(view), m_view(view), m_rows(std::move(rows)), m_column(column)
    {
        view->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip)
            return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex at = m_view->indexAt(help->pos());
        const EditorRows rows = m_rows();
        const QString text = at.isValid() && at.column() == m_column && at.row() < rows.size()
            ? LineBreaksToNewlines(Get_Vorgang_Description_TTT(rows.at(at.row()).Cell(m_column).Data.toString()))
            : QString();
        // The text shown is kept on the list, where a test reads it.
        m_view->setProperty("ConditionTip", text);
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, m_view->viewport());
        return true;
    }

private:
    QTreeWidget* m_view;
    std::function<EditorRows()> m_rows;
    int m_column;
};

// A double click of the left button (or one made by code): others do nothing.
bool leftDoubleClick()
{
    const Qt::MouseButtons b = QApplication::mouseButtons();
    return b == Qt::NoButton || (b & Qt::LeftButton);
}

void report(const char* procedure, const std::exception& e)
{
    Fehlerbehandlung(QString::fromUtf8(procedure), QStringLiteral("frmPE"), 0,
                     AppErrorFromException(e, QStringLiteral("frmPE")));
}

} // namespace

// ---- building ----

void frmPE::ProgramsPage::addOwnParts()
{
    frmPE* const w = &m_window;
    w->ShowProgramDialogHook = [](frmPE_Program& d) { d.exec(); };
    for (int i = 0; i < 6; ++i)
        w->RegisterProcedure(QStringLiteral("cmdPrg(%1)").arg(i), [w, i] { w->cmdPrg_Click(i); });
    w->bindActionList(kPrograms);
}

// The services console has no counterpart here: its button is hidden.
void frmPE::ServicesPage::addOwnParts()
{
    frmPE* const w = &m_window;
    w->ShowServiceDialogHook = [](frmPE_Service& d) { d.exec(); };
    for (int i = 0; i < 7; ++i)
        w->RegisterProcedure(QStringLiteral("cmdService(%1)").arg(i), [w, i] { w->cmdService_Click(i); });
    if (QWidget* console = w->widgetOf(QStringLiteral("cmdService(6)")))
        console->setVisible(false);
    w->bindActionList(kServices);
}

void frmPE::ScriptsPage::addOwnParts()
{
    frmPE* const w = &m_window;
    w->ShowScriptDialogHook = [](frmPE_VBScript& d) { d.exec(); };
    for (int i = 0; i < 7; ++i)
        w->RegisterProcedure(QStringLiteral("cmdVBScript(%1)").arg(i), [w, i] { w->cmdVBScript_Click(i); });
    w->bindActionList(kScripts);
}

// Each order list holds five entries at most and is as tall as they are; a
// filled list shows its first entry selected, as the load leaves it.
void frmPE::ActionOrderPage::addOwnParts()
{
    frmPE* const w = &m_window;
    for (int i = 0; i < 2; ++i) {
        w->RegisterProcedure(QStringLiteral("cmdUpExtern(%1)").arg(i), [w, i] { w->cmdUpExtern_Click(i); });
        w->RegisterProcedure(QStringLiteral("cmdDownExtern(%1)").arg(i), [w, i] { w->cmdDownExtern_Click(i); });
    }
    for (const QString& list : {orderList(0), orderList(1)}) {
        auto* view = qobject_cast<QTreeWidget*>(w->widgetOf(list));
        if (!view)
            continue;
        view->setMaximumHeight(view->fontMetrics().height() * 5 + 3 * view->frameWidth() + 12);
        view->setMinimumHeight(view->maximumHeight());
        view->setHeaderHidden(true);
        connect(view->model(), &QAbstractItemModel::rowsInserted, w, [w, view] {
            QMetaObject::invokeMethod(
                w,
                [view] {
                    if (!view->currentItem() && view->topLevelItemCount() > 0)
                        view->setCurrentItem(view->topLevelItem(0));
                },
                Qt::QueuedConnection);
        });
        view->setRootIsDecorated(false);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        w->storeListTicks(view, list);
    }
}

// A double click on a variable's cell.
void frmPE::EnvironmentPage::addOwnParts()
{
    frmPE* const w = &m_window;
    if (auto* vars = qobject_cast<QTreeWidget*>(w->widgetOf(kVars)))
        connect(vars, &QTreeWidget::itemDoubleClicked, w, [w, vars](QTreeWidgetItem* item, int column) {
            if (leftDoubleClick())
                w->lvwVars_ItemDblClick(vars->indexOfTopLevelItem(item), column);
        });
}

// A program, service or script list: a column click sorts it, a double
// click edits the row, the start-condition cell shows the conditions as its
// tooltip; a tick is stored at once.
void frmPE::bindActionList(const QString& list)
{
    auto* view = qobject_cast<QTreeWidget*>(widgetOf(list));
    if (!view)
        return;
    view->header()->setSectionsClickable(true);
    connect(view->header(), &QHeaderView::sectionClicked, this,
            [this, list](int c) { ActionList_ColumnClick(list, c); });
    connect(view, &QTreeWidget::itemDoubleClicked, this, [this, list](QTreeWidgetItem*, int) {
        if (!leftDoubleClick())
            return;
        if (list == kPrograms)
            Prg_Edit();
        else if (list == kServices)
            Dienst_Edit();
        else
            VBScript_Edit();
    });
    new ConditionTip(
        view, [this, list] { return m_values.Rows(list); }, conditionColumn(list));
    storeListTicks(view, list);
}

// A row's check box of an action list: stored in the row at once, the
// profile changed.
void frmPE::storeListTicks(QTreeWidget* view, const QString& list)
{
    connect(view, &QTreeWidget::itemChanged, this, [this, view, list](QTreeWidgetItem* item, int column) {
        const int i = view->indexOfTopLevelItem(item);
        EditorRows rows = m_values.Rows(list);
        if (column != 0 || i < 0 || i >= rows.size())
            return;
        const bool checked = item->checkState(0) == Qt::Checked;
        if (rows[i].Checked == checked)
            return;
        rows[i].Checked = checked;
        // The view shows the change already: only the store takes it.
        const auto show = m_values.OnPutRows;
        m_values.OnPutRows = [this](const QString& c, const EditorRows& r) { m_rows.insert(c, r); };
        m_values.PutRows(list, rows);
        m_values.OnPutRows = show;
        ProfilGeändert();
    });
}

// ---- shared by the lists ----

int frmPE::listRow(const QString& list) const
{
    auto* view = qobject_cast<QTreeWidget*>(widgetOf(list));
    if (!view || !view->currentItem() || !view->currentItem()->isSelected())
        return -1;
    return view->indexOfTopLevelItem(view->currentItem());
}

// Puts the rows into the list (no change signal while it is rebuilt) and
// selects the given row; -1 or a row beyond the list selects none.
void frmPE::putListRows(const QString& list, const EditorRows& rows, int select)
{
    auto* view = qobject_cast<QTreeWidget*>(widgetOf(list));
    {
        const QSignalBlocker block(view);
        m_values.PutRows(list, rows);
    }
    if (!view)
        return;
    if (select >= 0 && select < view->topLevelItemCount())
        view->setCurrentItem(view->topLevelItem(select));
    else
        view->setCurrentItem(nullptr);
}

// Takes the selected row out of the list (then the first row is selected
// when asked, none otherwise); false with no row selected.
bool frmPE::removeListRow(const QString& list, bool selectFirst)
{
    const int i = listRow(list);
    EditorRows rows = m_values.Rows(list);
    if (i < 0 || i >= rows.size())
        return false;
    rows.removeAt(i);
    putListRows(list, rows, selectFirst && !rows.isEmpty() ? 0 : -1);
    ProfilGeändert();
    return true;
}

void frmPE::fitListColumns(const QString& list)
{
    auto* view = qobject_cast<QTreeWidget*>(widgetOf(list));
    if (!view)
        return;
    // Each shown column as wide as its widest cell or caption; a very long
    // path is cut at a width that leaves room for the other columns (the
    // column can still be widened by hand).
    const int widest = view->fontMetrics().averageCharWidth() * 60;
    for (int c = 0; c < view->columnCount(); ++c) {
        if (view->header()->isSectionHidden(c))
            continue;
        view->resizeColumnToContents(c);
        if (view->columnWidth(c) > widest)
            view->setColumnWidth(c, widest);
    }
}

void frmPE::moveActionRow(const QString& list, bool up)
{
    EditorRows rows = m_values.Rows(list);
    int i = listRow(list);
    if (!MoveEditorRow(rows, i, up))
        return;
    putListRows(list, rows, i);
    ProfilGeändert();
}

void frmPE::ActionList_ColumnClick(const QString& list, int column)
{
    EditorRows rows = m_values.Rows(list);
    if (rows.size() < 2)
        return;
    // One direction for the list, ascending at first: the first click sorts
    // descending.
    const bool descending = !m_actionSortDescending.value(list, false);
    m_actionSortDescending.insert(list, descending);
    SortEditorRows(rows, column, descending);
    putListRows(list, rows, -1);
    ProfilGeändert();
}

// ---- the order lists ----

void frmPE::cmdUpExtern_Click(int index)
{
    const QString list = orderList(index);
    EditorRows rows = m_values.Rows(list);
    int i = listRow(list);
    if (rows.size() < 2 || i < 0)
        return;
    // The move counts as a change also when the row stands at the top.
    if (MoveEditorRow(rows, i, true))
        putListRows(list, rows, i);
    ProfilGeändert();
}

void frmPE::cmdDownExtern_Click(int index)
{
    const QString list = orderList(index);
    EditorRows rows = m_values.Rows(list);
    int i = listRow(list);
    if (rows.size() < 2 || i < 0)
        return;
    if (MoveEditorRow(rows, i, false))
        putListRows(list, rows, i);
    ProfilGeändert();
}

// ---- programs ----

void frmPE::cmdPrg_Click(int index)
{
    try {
        switch (index) {
        case 0: Prg_New(); break;
        case 1: Prg_Edit(); break;
        case 2: Prg_Delete(); break;
        case 3: Prg_Start(); break;
        case 4: Prg_Move_Up(); break;
        case 5: Prg_Move_Down(); break;
        default: break;
        }
    } catch (const std::exception& e) {
        report("cmdPrg_Click", e);
    }
}

void frmPE::Prg_New()
{
    frmPE_Program dialog(this);
    dialog.setWindowTitle(TL(5720, QStringLiteral("Programm hinzufügen")));
    ShowProgramDialogHook(dialog);
    if (!dialog.SPEICHERN)
        return;
    EditorRows rows = m_values.Rows(kPrograms);
    rows.append(NewProgramRow(dialog.Values()));
    putListRows(kPrograms, rows, -1);
    fitListColumns(kPrograms);
    ProfilGeändert();
}

void frmPE::Prg_Edit()
{
    const int i = listRow(kPrograms);
    EditorRows rows = m_values.Rows(kPrograms);
    if (i < 0 || i >= rows.size())
        return;
    frmPE_Program dialog(this);
    dialog.setWindowTitle(TL(5723, QStringLiteral("Programm bearbeiten")));
    dialog.SetValues(ProgramDialogValuesOf(rows.at(i)));
    ShowProgramDialogHook(dialog);
    if (dialog.SPEICHERN) {
        EditProgramRow(rows[i], dialog.Values());
        putListRows(kPrograms, rows, i);
        fitListColumns(kPrograms);
        ProfilGeändert();
    } else {
        putListRows(kPrograms, rows, i);
    }
}

void frmPE::Prg_Delete() { removeListRow(kPrograms, false); }

// Started as the run starts it: the path expanded, the parameters as they
// stand, split into an argument list; nothing is waited for.
void frmPE::Prg_Start()
{
    const int i = listRow(kPrograms);
    const EditorRows rows = m_values.Rows(kPrograms);
    if (i < 0 || i >= rows.size())
        return;
    StartProgramOrDocument(rows.at(i).Text, rows.at(i).Cell(1).Text);
}

void frmPE::Prg_Move_Up() { moveActionRow(kPrograms, true); }
void frmPE::Prg_Move_Down() { moveActionRow(kPrograms, false); }

// ---- services ----

void frmPE::cmdService_Click(int index)
{
    try {
        switch (index) {
        case 0: Dienst_New(); break;
        case 1: Dienst_Edit(); break;
        case 2: Dienst_Delete(); break;
        case 3: Dienst_Move_Up(); break;
        case 4: Dienst_Move_Down(); break;
        case 5: Dienst_Show_Password(); break;
        default: break; // 6, the services console, is not offered
        }
    } catch (const std::exception& e) {
        // The entries' values (their passwords among them) stay out of the report.
        report("cmdService_Click", e);
    }
}

void frmPE::Dienst_New()
{
    frmPE_Service dialog(this);
    dialog.NewEntry();
    ShowServiceDialogHook(dialog);
    if (!dialog.SPEICHERN)
        return;
    EditorRows rows = m_values.Rows(kServices);
    rows.append(NewServiceRow(dialog.ChosenEntry(), dialog.optComputer[1]->isChecked(), m_servicePasswordsShown));
    putListRows(kServices, rows, int(rows.size()) - 1);
    fitListColumns(kServices);
    ProfilGeändert();
}

void frmPE::Dienst_Edit()
{
    const int i = listRow(kServices);
    EditorRows rows = m_values.Rows(kServices);
    if (i < 0 || i >= rows.size())
        return;
    frmPE_Service dialog(this);
    dialog.EditEntry(ServiceEntryOf(rows.at(i)));
    ShowServiceDialogHook(dialog);
    if (dialog.SPEICHERN) {
        EditServiceRow(rows[i], dialog.ChosenEntry(), dialog.optComputer[1]->isChecked(), m_servicePasswordsShown);
        putListRows(kServices, rows, i);
        fitListColumns(kServices);
        ProfilGeändert();
    } else {
        putListRows(kServices, rows, i);
    }
}

void frmPE::Dienst_Delete() { removeListRow(kServices, true); }

void frmPE::Dienst_Move_Up() { moveActionRow(kServices, true); }
void frmPE::Dienst_Move_Down() { moveActionRow(kServices, false); }

void frmPE::Dienst_Show_Password()
{
    if (Options().SPWD)
        return;
    m_servicePasswordsShown = !m_servicePasswordsShown;
    EditorRows rows = m_values.Rows(kServices);
    ShowServicePasswords(rows, m_servicePasswordsShown);
    const LoadingGuard guard(*this);
    putListRows(kServices, rows, listRow(kServices));
}

// ---- scripts ----

void frmPE::cmdVBScript_Click(int index)
{
    try {
        switch (index) {
        case 0: VBScript_new(); break;
        case 1: VBScript_Edit(); break;
        case 2: VBScript_Delete(); break;
        case 3: VBScript_Run(); break;
        case 4: VBScript_Move_Up(); break;
        case 5: VBScript_Move_Down(); break;
        case 6: VBScript_Select(); break;
        default: break;
        }
    } catch (const std::exception& e) {
        report("cmdVBScript_Click", e);
    }
}

void frmPE::VBScript_new()
{
    const QString folder = Paths().ScriptsFolder;
    const QString name = InputBoxWide({.Prompt = TL(5866, QStringLiteral("VB-Skript-Name:")),
                                       .Title = TL(6046, QStringLiteral("Neues VB-Skript erstellen")),
                                       .Trim = true,
                                       .CheckForValidFilename = true,
                                       .IsFileName = true,
                                       .Owner = this});
    if (name.isEmpty())
        return;
    const QString file = name + QStringLiteral(".vbs");
    if (!ScriptNameAcceptable(file)) {
        ShowEditorMessage(this, TL(5220, QStringLiteral("Der Name '%1' enthält das ungültige Zeichen '%2'!"), name,
                                   QStringLiteral("/")),
                          MsgBoxStyle::Exclamation, windowTitle());
        return;
    }
    if (QFileInfo::exists(folder + file)) {
        ShowEditorMessage(this,
                          TL(5868, QStringLiteral("Eine Datei mit dem Namen '%1' ist bereits im Ordner '%2' vorhanden!"),
                             file, folder),
                          MsgBoxStyle::Exclamation, windowTitle());
        return;
    }
    QDir().mkpath(folder);
    // A file that cannot be made is named by the dialog, which misses it.
    CreateScriptFile(folder, file, QString());
    frmPE_VBScript dialog(this, folder);
    dialog.setWindowTitle(TL(5718, QStringLiteral("VB-Skript hinzufügen")));
    dialog.m_VBScript = file;
    ShowScriptDialogHook(dialog);
    if (!dialog.SPEICHERN)
        return;
    EditorRows rows = m_values.Rows(kScripts);
    // A new script action starts without a time-out.
    ScriptDialogValues v = dialog.Values();
    rows.append(NewScriptRow(v));
    putListRows(kScripts, rows, int(rows.size()) - 1);
    fitListColumns(kScripts);
    ProfilGeändert();
}

void frmPE::VBScript_Select()
{
    frmPE_VBScript dialog(this, Paths().ScriptsFolder);
    dialog.setWindowTitle(TL(5721, QStringLiteral("VB-Skript auswählen")));
    dialog.m_VBScript.clear();
    ShowScriptDialogHook(dialog);
    if (!dialog.SPEICHERN)
        return;
    EditorRows rows = m_values.Rows(kScripts);
    rows.append(NewScriptRow(dialog.Values()));
    putListRows(kScripts, rows, int(rows.size()) - 1);
    fitListColumns(kScripts);
    ProfilGeändert();
}

void frmPE::VBScript_Edit()
{
    const int i = listRow(kScripts);
    EditorRows rows = m_values.Rows(kScripts);
    if (i < 0 || i >= rows.size())
        return;
    const QString folder = Paths().ScriptsFolder;
    const QString file = rows.at(i).Text;
    if (!ScriptNameAcceptable(file) || !QFileInfo(folder + file).isFile()) {
        ShowEditorMessage(this, TL(4085, QStringLiteral("Die Datei '%1' konnte nicht gefunden werden!"), folder + file),
                          MsgBoxStyle::Information, windowTitle());
        return;
    }
    frmPE_VBScript dialog(this, folder);
    dialog.setWindowTitle(TL(5722, QStringLiteral("VB-Skript bearbeiten")));
    dialog.SetValues(ScriptDialogValuesOf(rows.at(i)));
    ShowScriptDialogHook(dialog);
    if (dialog.SPEICHERN) {
        EditScriptRow(rows[i], dialog.Values());
        putListRows(kScripts, rows, i);
        fitListColumns(kScripts);
        ProfilGeändert();
    } else {
        putListRows(kScripts, rows, i);
    }
}

void frmPE::VBScript_Delete() { removeListRow(kScripts, false); }

// The saved script runs in the run's script host with the row's time-out;
// what it reports (its ExitCode or an error) is shown.
void frmPE::VBScript_Run()
{
    const int i = listRow(kScripts);
    const EditorRows rows = m_values.Rows(kScripts);
    if (i < 0 || i >= rows.size())
        return;
    const QString file = rows.at(i).Text;
    QString result;
    if (!ScriptNameAcceptable(file)) {
        result = TL(4085, QStringLiteral("Die Datei '%1' konnte nicht gefunden werden!"), Paths().ScriptsFolder + file);
    } else {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        result = VBScript_Start(Paths().ScriptsFolder + file, 0, QString(), ScriptRowTimeoutMs(rows.at(i)));
        QApplication::restoreOverrideCursor();
    }
    if (!result.isEmpty())
        MsgBoxW(result, MsgBoxStyle::Exclamation,
                {.Title = TL(2233, QStringLiteral("Beim Ausführen des VB-Skripts trat ein Fehler auf!")),
                 .Topmost = true,
                 .Owner = this});
}

void frmPE::VBScript_Move_Up() { moveActionRow(kScripts, true); }
void frmPE::VBScript_Move_Down() { moveActionRow(kScripts, false); }

// ---- environment variables ----

void frmPE::lvwVars_ItemDblClick(int row, int column)
{
    auto* view = qobject_cast<QTreeWidget*>(widgetOf(kVars));
    if (!view || row < 0 || row >= view->topLevelItemCount())
        return;
    QTreeWidgetItem* item = view->topLevelItem(row);
    const bool value = column >= 1;
    const QString text = value ? item->text(1) : u'%' + item->text(0) + u'%';
    ClipboardSetText(text);
    MsgBoxW(TL(6347, QStringLiteral("In die Zwischenablage kopiert:")) + QStringLiteral("\r\n\r\n") + text,
            MsgBoxStyle::OkOnly, {.Timeout = value ? 5 : 2, .Owner = this});
}
