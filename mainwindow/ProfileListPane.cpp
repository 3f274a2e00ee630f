/*
 * Runs the profile list of the main window, a tree view with command bars over the window's one
 * ProfileList. The rows hold the truth: SyncView carries their shape, expansion and selection into
 * the view, and the view's signals write back into the rows unless m_syncing is set. Bar commands
 * arrive in cbrProfil_Execute, mouse, key and drag events in eventFilter. While the context menu
 * is open, commands that open the editor are only noted in m_ProfilMenuBefehl and run after it has
 * closed. RestoreState fills the list at loading, and the SaveExit methods write its state through
 * ExitRows.
 */
#include "mainwindow/ProfileListPane.h"
#include "tools/importexport/frmProfilImport.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "core/RunState.h"
#include "editor/ProfileEditorOpener.h"
#include "editor/frmProfilChain.h"
#include "filesystem/FileOps.h"
#include "filesystem/Folders.h"
#include "filesystem/PathParts.h"
#include "mainwindow/LogManagerPane.h"
#include "mainwindow/MainCommandSet.h"
#include "mainwindow/MainCommands.h"
#include "mainwindow/MainStartPage.h"
#include "mainwindow/MainWindowCalls.h"
#include "controls/ProfileListImages.h"
#include "controls/Splitter2.h"
#include "system/LikePattern.h"
#include "settings/GlobalWords.h"
#include "mainwindow/PaneBars.h"
#include "mainwindow/ProfileListModel.h"
#include "mainwindow/RozodUzarPane.h"
#include "mainwindow/frmMain.h"
#include "preview/PreviewDriver.h"
#include "profiles/ProfileFolderOps.h"
#include "profiles/ProfileInfo.h"
#include "profiles/ProfileMove.h"
#include "profiles/ProfileTree.h"
#include "settings/Ini.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"
#include "ui/MsgBoxW.h"
#include "ui/Tooltip.h"
#include "tools/wizards/frmPA.h"
#include "tools/wizards/frmShortcutAssistant.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolBar>
#include <QTreeView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kForm = QStringLiteral("frmMain");
const QString kProfileList = QStringLiteral("ProfileList");
const QString kListState = QStringLiteral("ProfileListState");
const QString kExpanded = QStringLiteral("ProfileListFolderExpanded");
const QString kFolderChecked = QStringLiteral("ProfileListFolderChecked");
const QString kToolbarProfile = QStringLiteral("ToolbarProfile");
const QString kRowMime = QStringLiteral("application/x-dorader-profile-row");
const int kProfilMenu = 1;
// The bar font size from which the three toolbars share one row.
constexpr int kSharedRowFontSize = 12;

// Reports an exception under the method's name instead of letting it travel on into Qt's event
// loop, which is not built to carry exceptions. The step is the number the method last set, so the
// report tells which section failed; 0 stands for methods that count no steps.
void trap(const char* procedure, const std::exception& e, int step = 0)
{
    Fehlerbehandlung(QString::fromUtf8(procedure), kForm, step, AppErrorFromException(e, kForm));
}

// A stored switch: "0" off, any other number on; anything else is no
// switch and takes the default with a log line.
bool readSwitch(const QString& value, bool def, const QString& key)
{
    bool ok = false;
    const long long n = value.trimmed().toLongLong(&ok);
    if (ok)
        return n != 0;
    // The words are accepted beside numbers and in any letter case, so "-1", "2" and "Wahr" all
    // mean on, "0" and "FALSE" mean off, and "yes" is logged and gives the default.
    const QString v = value.trimmed().toLower();
    if (v == u"true" || v == u"wahr")
        return true;
    if (v == u"false" || v == u"falsch")
        return false;
    LogProtokoll(TL(8014, QStringLiteral("Der Wert '%1' von '%2' ist kein Schalter; es gilt sein Standardwert."), value, key), true);
    return def;
}

// Visits the controls of the bar and then everything in their pop-ups, at any depth, because the
// same id can stand on a toolbar and in a nested menu. A null bar ends the descent.
void forEachOn(const CommandBar* bar, int id, const std::function<void(CommandBarControl*)>& f)
{
    if (!bar)
        return;
    for (CommandBarControl* c : bar->Controls()) {
        if (c->Id() == id)
            f(c);
        forEachOn(c->CommandBarPopup(), id, f);
    }
}

// An empty tooltip is replaced by the caption, so a control made here has a tooltip unless both
// are empty. That matters beyond display: the show and hide menu and the saved button states pass
// over controls without one.
CommandBarControl* add(CommandBar* bar, int type, int id, const QString& caption, int icon, bool group = false,
                       const QString& tooltip = QString(), bool enabled = true, bool visible = true,
                       bool checked = false, const QString& parameter = QString(), bool description = false)
{
    return AddControl(bar, type, id, caption, icon, group, tooltip.isEmpty() ? caption : tooltip, 0,
                      QStringLiteral("Controls"), false, 0, QString(), enabled, visible, checked, false, parameter,
                      description, false);
}

// A search text is tested as a wildcard pattern first: an opening "[" that
// is never closed makes it no pattern. The search itself takes the text
// as plain characters.
bool likePatternValid(const QString& text, QString& error)
{
    if (LikePatternWellFormed(text))
        return true;
    error = QStringLiteral("93 - ") + TL(8051, QStringLiteral("Ungültige Musterzeichenfolge"));
    return false;
}

// QTreeView draws no grid lines: the delegate draws the list's style (0 none,
// 1 horizontal, 2 vertical, 3 both) below each cell.
class GridLineDelegate : public QStyledItemDelegate {
public:
    // Holds a reference, not a copy. The pane hands in m_gridLines, so a changed style takes
    // effect at the next repaint without touching the delegate, and the variable must exist as
    // long as the view paints.
    GridLineDelegate(const int& style, QObject* parent) : QStyledItemDelegate(parent), m_style(style) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (m_style == 0)
            return;
        // The painter is shared by the cells, so the changed pen must not leak into the next one.
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        const QRect r = option.rect;
        if (m_style == 1 || m_style == 3)
            painter->drawLine(r.bottomLeft(), r.bottomRight());
        if (m_style == 2 || m_style == 3)
            painter->drawLine(r.topRight(), r.bottomRight());
        painter->restore();
    }

private:
    const int& m_style;
};

// One row of a menu table. Text and German go into TL together as number and German wording, and
// Icon is the image number, where 9999 is used for entries without a picture.
struct MenuItem {
    int Id;
    long Text;
    const char* German;
    int Icon;
    bool Group;
    bool Enabled;
};

} // namespace

// ---------------------------------------------------------------------------

ProfileListPane::ProfileListPane(frmMain& window) : m_window(window)
{
    setObjectName(QStringLiteral("picProfilliste"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_cbr = new CommandBars(this, QStringLiteral("cbrProfil"));
    layout->addWidget(m_cbr->Host());
    m_view = new QTreeView(this);
    m_view->setObjectName(QStringLiteral("tvwPL"));
    // The model works on the window's list and is owned by the pane, not by the view; the
    // destructor therefore detaches it.
    m_model = std::make_unique<ProfileListModel>(window.Profiles());
    // This has to come before the connection to the selection model further down, because setModel
    // gives the view a new selection model and a connection to the old one would be lost.
    m_view->setModel(m_model.get());
    // QTreeView puts its tree in column 0 by default. Column 0 is hidden here and the tree
    // position moved to 1, so branches, check box and name stand together.
    m_view->setColumnHidden(0, true);
    m_view->setItemDelegate(new GridLineDelegate(m_gridLines, m_view));
    m_view->setTreePosition(1);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The double-click handler below switches Expanded itself. If the view did so too, the two
    // changes would cancel each other out.
    m_view->setExpandsOnDoubleClick(false);
    // The drags are the pane's own; the view only takes drops.
    m_view->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_view->setAcceptDrops(true);
    m_view->viewport()->setAcceptDrops(true);
    // The tooltip follows mouse moves without a pressed button, and Qt sends those only with
    // tracking on.
    m_view->setMouseTracking(true);
    // Both objects are filtered because keys reach the view itself, while mouse and drag events
    // reach its viewport.
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    layout->addWidget(m_view, 1);

    m_model->CheckClicked = [this](ProfileListNode* row) { tvwPL_AfterEditing(row); };
    // The signal also comes when applyExpansion opens rows from code. m_syncing keeps that echo
    // from being written back, so only the user's own opening and closing changes the rows here.
    connect(m_view, &QTreeView::expanded, this, [this](const QModelIndex& i) {
        if (ProfileListNode* n = m_model->Node(i); n && !m_syncing)
            n->Expanded = true;
    });
    connect(m_view, &QTreeView::collapsed, this, [this](const QModelIndex& i) {
        if (ProfileListNode* n = m_model->Node(i); n && !m_syncing)
            n->Expanded = false;
    });
    connect(m_view, &QTreeView::doubleClicked, this, [this](const QModelIndex& i) {
        ProfileListNode* n = m_model->Node(i);
        if (!n)
            return;
        // A row with children opens or closes. A row without any goes to the editor path, which
        // ignores it again unless it is a profile, so an empty folder does nothing.
        if (n->ChildCount() > 0)
            tvwPL_ItemDblClick(n);
        else
            tvwPL_GridCellDblClick(n);
    });
    // The view's current row (arrow keys, clicks) is the rows' selection.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
        // syncSelectionFromList moves the current index itself. Without this test that would
        // select the current row in the list and destroy a selection that deliberately stands
        // elsewhere, as it does during a drag.
        if (m_syncing)
            return;
        if (ProfileListNode* n = m_model->Node(i))
            List().Select(n);
    });
    connect(m_cbr, &CommandBars::Execute, this, &ProfileListPane::cbrProfil_Execute);
    connect(m_cbr, &CommandBars::ToolBarContextMenu, this, &ProfileListPane::cbrProfil_ToolBarContextMenu);

    // The hooks are how operations on the list reach this pane without knowing it. They capture
    // this, so the destructor must clear them before the pane is gone.
    ProfileList& list = window.Profiles();
    list.Owner = &window;
    list.Hooks.InitMenuToolbar = [this] { Init_Menu_Toolbar_Profilliste(nullptr); };
    list.Hooks.InitProfilliste = [this] { Init_Profilliste(); };
    list.Hooks.Redraw = [this] { SyncView(); };

    // Can be replaced from outside, but a presenter has to return only after the menu has closed:
    // tvwPL_MouseUp reads the chosen command directly after the call, as QMenu::exec allows.
    MenuPresenter = [](CommandBar* popup, const QPoint& pos) {
        if (popup && popup->Menu())
            popup->Menu()->exec(pos);
    };
}

ProfileListPane::~ProfileListPane()
{
    // The list is the window's and its hooks still point here, so they are dropped first. The view
    // is a child widget that the QWidget base deletes only after the members, m_model among them,
    // are gone; detaching it now keeps it from using a dead model.
    ProfileList& list = m_window.Profiles();
    list.Hooks = ProfileListHooks();
    m_view->setModel(nullptr);
}

ProfileList& ProfileListPane::List() const { return m_window.Profiles(); }

void ProfileListPane::notAvailable(const QString& windowName) { m_window.NotAvailableYet(windowName); }

// A window of the main command set's (options, chain manager, shortcut
// wizard, import) through its entry point.
void ProfileListPane::entryPoint(int id, const QString& windowName)
{
    if (MainCommandSet* set = MainCommandSet::Of(m_window))
        set->Commands().RunCommand(id);
    else
        notAvailable(windowName);
}

// ---------------------------------------------------------------------------
// The view over the rows

void ProfileListPane::SyncView()
{
    if (List().DrawingSuspended())
        return;
    // Sync returns true when it reset the model, and a reset makes the view read everything
    // anyway. Otherwise the shape is unchanged and only texts and states are announced. The order
    // matters: a reset drops the view's expansion and selection, so both are put back afterwards,
    // from indexes of the synced model.
    if (!m_model->Sync())
        m_model->RowsChanged();
    applyExpansion();
    syncSelectionFromList();
    m_view->viewport()->update();
    // The rows or the selection may have changed: the bars follow them.
    Init_Menu_Toolbar_Profilliste(nullptr);
}

void ProfileListPane::applyExpansion()
{
    // setExpanded emits expanded and collapsed, and their handlers would write into the rows while
    // the rows are being read.
    m_syncing = true;
    ProfileList& list = List();
    for (int i = 0; i < list.Count(); ++i) {
        ProfileListNode* n = list.Row(i);
        // The index is taken in column 0, where QTreeView keeps its expansion state, although the
        // tree is drawn in column 1. Rows without children are passed over.
        if (n->ChildCount() > 0)
            m_view->setExpanded(m_model->IndexOf(n, 0), n->Expanded);
    }
    m_syncing = false;
}

void ProfileListPane::syncSelectionFromList()
{
    // The highlighted row and the current row are separate in the list and can differ, for example
    // while a drag highlights the target and the dragged row stays current. Each is therefore
    // transferred on its own.
    ProfileList& list = List();
    m_syncing = true;
    m_view->selectionModel()->clearSelection();
    const int sel = list.FirstSelectedIndex();
    if (ProfileListNode* n = list.Row(sel)) {
        m_view->selectionModel()->select(m_model->IndexOf(n, 1),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // NoUpdate moves the current row without touching the highlight that was just set.
    if (ProfileListNode* c = list.Row(list.ListIndex()))
        m_view->selectionModel()->setCurrentIndex(m_model->IndexOf(c, 1), QItemSelectionModel::NoUpdate);
    m_syncing = false;
}

ProfileListNode* ProfileListPane::RowAt(const QPoint& pos) const { return m_model->Node(m_view->indexAt(pos)); }

// Returns the list index of the row at the upper edge of the view, found by asking for the cell
// just inside the viewport's corner. An empty view gives 0, the root's index.
int ProfileListPane::TopIndex() const
{
    const ProfileListNode* n = m_model->Node(m_view->indexAt(QPoint(1, 1)));
    return n ? n->Index() : 0;
}

void ProfileListPane::SetTopIndex(int index)
{
    // An index that the list no longer has leaves the scroll position alone, which lets callers
    // pass in stored or outdated values.
    if (ProfileListNode* n = List().Row(index))
        m_view->scrollTo(m_model->IndexOf(n, 1), QAbstractItemView::PositionAtTop);
}

// ---------------------------------------------------------------------------
// Filling

void ProfileListPane::Init_Profilliste()
{
    // Raised from section to section and handed to trap, so an error report tells whether reading
    // the settings, choosing pictures or filling the rows failed.
    int step = 10;
    try {
        ProfileList& list = List();
        const ProgramOptions& o = Options();
        SettingsDictionary dic;
        ProfileLoadDIC(Paths().SettingsFile, dic);
        step = 20;
        // A key must begin with "k". One without it is not completed but replaced: "7" becomes
        // "k21", not "k7".
        QString iconKey = o.FolderIcon;
        if (!iconKey.startsWith(u'k'))
            iconKey = QStringLiteral("k21");
        bool ok = false;
        const int lines = ProfileGetItemDIC(kProfileList, QStringLiteral("GridLines"), QStringLiteral("0"), dic)
                              .toInt(&ok);
        // Only the four known styles are accepted. "3" draws both kinds of lines, while "5", "-1"
        // or "x" mean no lines.
        m_gridLines = ok && lines >= 0 && lines <= 3 ? lines : 0;
        m_model->Headers[1] = TL(1531, QStringLiteral("Profil"));
        m_model->Headers[2] = TL(1004, QStringLiteral("Kopiermodus"));
        m_model->Headers[3] = TL(1244, QStringLiteral("Letzter Start"));
        m_model->Headers[4] = TL(3802, QStringLiteral("Notizen"));
        m_model->DarkMode = o.ThemeDarkMode;
        QFont folderFont(o.ProfilFont.isEmpty() ? QStringLiteral("Segoe UI") : o.ProfilFont);
        // A size outside the range is not clamped to its edge but set to 10: 24 stays 24, 25 and 0
        // both give 10.
        folderFont.setPointSizeF(o.ProfilFontsize > 0 && o.ProfilFontsize <= 24 ? o.ProfilFontsize : 10);
        m_model->FolderFont = folderFont;
        // Without an image store the check box pictures keep what they were.
        if (CommandBarsImageManager* images = m_cbr->Icons()) {
            m_model->UncheckedIcon = images->Icon(o.ThemeDarkMode ? 265 : 89);
            m_model->CheckedIcon = images->Icon(o.ThemeDarkMode ? 266 : 90);
        }
        step = 30;
        // The folder pictures of imlProfileFolder; a key the list lacks
        // shows the first folder picture.
        QHash<QString, QIcon>& folderIcons = ProfileListImagesOf(list).FolderIcons;
        if (folderIcons.isEmpty())
            folderIcons.insert(QStringLiteral("k21"), style()->standardIcon(QStyle::SP_DirIcon));
        QString folderKey = iconKey;
        if (folderIcons.value(folderKey).isNull())
            folderKey = QStringLiteral("k21");
        // When "k21" has no picture either, any entry of the hash will do; its order is arbitrary.
        // begin() is valid here because an empty hash was given a "k21" entry above.
        if (folderIcons.value(folderKey).isNull())
            folderKey = folderIcons.begin().key();
        const ProfileRowIconData folderIcon{ProfileRowIconData::FolderImage, folderKey, {}};
        m_model->ProfileIcon = m_cbr->Icons() && m_cbr->Icons()->Contains(8) ? m_cbr->Icons()->Icon(8)
                                                                               : style()->standardIcon(QStyle::SP_FileIcon);
        {
            // The pause spans filling the rows and restoring their state, and its scope closes
            // before the model is synced below. The view so meets the finished rows once instead
            // of following every single change.
            ProfileListDrawingPause pause(list);
            Profilliste_FillFromFolder(list, Paths().ProfileFolder, GlobalWords().WordProfiles + u':');
            ProfileListNode* root = list.Root();
            // The cell keeps iconKey even where the picture shown is a fallback, so the configured
            // choice is not lost to a missing picture.
            root->SetCell(QStringLiteral("foldericon"), iconKey);
            root->Expanded = true;
            root->Bold = true;
            root->Icon = folderIcon;
            const bool restoreTicks = o.SaveProfilActivateState;
            step = 40;
            // Row 0 is the root, which was set up above and has no stored state of its own.
            for (int i = 1; i < list.Count(); ++i) {
                ProfileListNode* row = list.Row(i);
                const QString key = row->Path();
                if (row->Kind() == ProfileRowKind::Folder) {
                    row->Icon = folderIcon;
                    if (restoreTicks) {
                        const long v = ProfileGetItemDIC(kFolderChecked, key, QStringLiteral("0"), dic).toLong(&ok);
                        // The sign is dropped, so "-1" and "1" both mean ticked. Another number
                        // survives as it is, "-2" as 2, and text that is no number counts as 0.
                        row->CheckValue = ok ? int(std::labs(v)) : 0;
                    }
                    const long e = ProfileGetItemDIC(kExpanded, key, QStringLiteral("0"), dic).toLong(&ok);
                    // A folder that has lost its children since the last save stays closed,
                    // whatever the file says.
                    row->Expanded = row->ChildCount() > 0 && ok && e != 0;
                } else {
                    Profilliste_ShowProfilInfos(list, row);
                    // For a profile only the exact text "-1" counts, which is what
                    // Profilliste_ZustandAktivierterProfileSpeichern writes for a ticked one.
                    if (restoreTicks && ProfileGetItemDIC(kListState, key, QStringLiteral("0"), dic) == u"-1")
                        row->CheckValue = 1;
                }
            }
            // A filled list starts with the root selected. A caller that wants to keep the earlier
            // selection, such as Profilliste_Neu_Laden, must note it beforehand and set it again.
            list.Select(root);
        }
        step = 50;
        // First the model, then expansion and selection, since both are applied through indexes
        // that only the synced model can give.
        m_model->Sync();
        applyExpansion();
        syncSelectionFromList();
        applyColumns();
    } catch (const std::exception& e) {
        trap("Init_Profilliste", e, step);
    }
}

void ProfileListPane::applyColumns()
{
    const ProgramOptions& o = Options();
    m_view->setColumnHidden(2, !o.ShowColumnCopyMode);
    m_view->setColumnHidden(3, !o.ShowColumnLastStart);
    m_view->setColumnHidden(4, !o.ShowColumnComment);
    // With the names as the only column a header would say nothing, so it appears only together
    // with at least one of the optional columns.
    m_view->setHeaderHidden(!(o.ShowColumnCopyMode || o.ShowColumnLastStart || o.ShowColumnComment));
    m_view->setProperty("GridLines", m_gridLines);
}

void ProfileListPane::Profilliste_Neu_Laden()
{
    try {
        ProfileList& list = List();
        int noted = 0;
        bool shown = false;
        // Scroll position, selection and ticks are noted before the reload, because
        // Init_Profilliste builds the rows anew and selects the root. The first two come back by
        // index, the ticks by path.
        const int top = TopIndex();
        if (list.SelectedCount() > 0) {
            noted = list.FirstSelectedIndex();
            const QModelIndex i = m_model->IndexOf(list.Row(noted), 1);
            shown = !m_view->visualRect(i).isEmpty() || i.parent().isValid() == false;
        }
        // The ticks stay as they are, on the rows that are still there: the
        // list is read again, not the user's choice undone.
        QHash<QString, int> ticks;
        for (int i = 1; i < list.Count(); ++i)
            if (const ProfileListNode* n = list.Row(i); n->CheckValue != 0)
                ticks.insert(n->Path(), n->CheckValue);
        Init_Profilliste();
        // Init_Profilliste has just restored ticks from the settings file, and those date from the
        // last save. This loop overwrites each row below the root with the tick noted above, and
        // with 0 where none was noted.
        for (int i = 1; i < list.Count(); ++i) {
            ProfileListNode* n = list.Row(i);
            n->CheckValue = ticks.value(n->Path(), 0);
        }
        m_model->RowsChanged();
        // If the list has become shorter than the noted index, the root stays selected as the
        // reload left it.
        if (noted < list.Count()) {
            list.Select(list.Row(noted));
            if (!shown)
                list.SetListIndex(0);
            syncSelectionFromList();
        }
        // The scroll position comes after the selection, because setting a current index can
        // scroll the view by itself.
        SetTopIndex(top);
        Profilliste_AutosizeColumns(false, false);
    } catch (const std::exception& e) {
        trap("Profilliste_Neu_Laden", e);
    }
}

void ProfileListPane::Profilliste_AutosizeColumns(bool overrideRedraw, bool changeListWidth)
{
    try {
        // While the list suspends drawing, widths are left alone, as the rows may still be
        // changing; overrideRedraw asks for the fitting all the same.
        if (List().DrawingSuspended() && !overrideRedraw)
            return;
        for (int c = 1; c <= 4; ++c)
            if (!m_view->isColumnHidden(c))
                m_view->resizeColumnToContents(c);
        const bool onlyName = m_view->isColumnHidden(2) && m_view->isColumnHidden(3) && m_view->isColumnHidden(4);
        // A name column standing alone is stretched to the viewport but never narrowed: with 300
        // pixels of room, a fitted width of 180 becomes 300, while 400 stays and the view scrolls.
        if (onlyName) {
            const int room = m_view->viewport()->width();
            if (m_view->columnWidth(1) < room)
                m_view->setColumnWidth(1, room);
        }
        // Here the pane follows the columns instead of the columns following the pane, so only a
        // request to fit the list's width asks for it.
        if (changeListWidth)
            Report_Resize_Width();
    } catch (const std::exception& e) {
        trap("Profilliste_AutosizeColumns", e);
    }
}

// Moves the splitter beside the list so that the visible columns just fit. Columns of 200 and 80
// with a scroll bar of 17 put it at 298, the sum of 297 and one pixel more.
void ProfileListPane::Report_Resize_Width()
{
    try {
        int sum = 0;
        for (int c = 1; c <= 4; ++c)
            if (!m_view->isColumnHidden(c))
                sum += m_view->columnWidth(c);
        // A visible scroll bar takes its room from the viewport, so without its width the last
        // column would be partly covered.
        if (m_view->verticalScrollBar() && m_view->verticalScrollBar()->isVisible())
            sum += m_view->verticalScrollBar()->width();
        if (m_window.splTop)
            m_window.splTop->SetSplitterPosition(sum + 1);
    } catch (const std::exception& e) {
        trap("Report_Resize_Width", e);
    }
}

// The grid stands below the bars in the pane's layout, which follows every
// change of the bars' height.
void ProfileListPane::cbrProfil_Resize() { layout()->activate(); }

void ProfileListPane::Shown()
{
    // The layout is settled first, because fitting the columns measures the viewport's width,
    // which depends on the height and rows of the bars only after they have been placed.
    cbrProfil_Resize();
    Profilliste_AutosizeColumns(false, false);
}

// ---------------------------------------------------------------------------
// Saved state

void ProfileListPane::Profilliste_ZustandOrdnerSpeichern(ExitRows& rows)
{
    try {
        // Only folders that are open or ticked get a row below, so the old rows must go first;
        // otherwise a folder closed or deleted since then would keep its former state. The tick
        // section is emptied even when ticks are not to be kept.
        rows.RemoveSection(kExpanded);
        rows.RemoveSection(kFolderChecked);
        const bool ticks = Options().SaveProfilActivateState;
        ProfileList& list = List();
        for (int i = 0; i < list.Count(); ++i) {
            const ProfileListNode* n = list.Row(i);
            // This passes over profiles and the root alike. The root needs no row, because filling
            // the list always opens it.
            if (n->Kind() != ProfileRowKind::Folder)
                continue;
            if (n->Expanded && n->ChildCount() > 0)
                rows.Set(kExpanded, n->Path(), QStringLiteral("-1"));
            // A state other than 1 that the folder got back from the file
            // is kept as it was read.
            if (ticks && n->CheckValue != 0)
                rows.Set(kFolderChecked, n->Path(), n->IsChecked() ? QStringLiteral("-1") : QString::number(n->CheckValue));
        }
    } catch (const std::exception& e) {
        trap("Profilliste_ZustandOrdnerSpeichern", e);
    }
}

void ProfileListPane::Profilliste_ZustandAktivierterProfileSpeichern(ExitRows& rows)
{
    try {
        // The section is written afresh, as only ticked profiles get a row in it. It also holds
        // the two positions, so these have to be set after the removal.
        rows.RemoveSection(kListState);
        ProfileList& list = List();
        rows.Set(kListState, QStringLiteral("TopIndex"), QString::number(TopIndex()));
        // A list without a current row is saved as position 0, the root.
        rows.Set(kListState, QStringLiteral("ListIndex"), QString::number(std::max(0, list.ListIndex())));
        for (int i = 0; i < list.Count(); ++i) {
            const ProfileListNode* n = list.Row(i);
            if (n->Kind() == ProfileRowKind::Profile && n->IsChecked())
                rows.Set(kListState, n->Path(), QStringLiteral("-1"));
        }
    } catch (const std::exception& e) {
        trap("Profilliste_ZustandAktivierterProfileSpeichern", e);
    }
}

void ProfileListPane::RestoreState(const SettingsDictionary& dic)
{
    LoadToolbarProfileVisibleState(dic);
    bool ok1 = false;
    bool ok2 = false;
    // The positions are only noted here. The rows do not exist yet, and ApplyOptions uses the
    // numbers once the list is filled and the options are known.
    m_savedTop = ProfileGetItemDIC(kListState, QStringLiteral("TopIndex"), QStringLiteral("0"), dic).toInt(&ok1);
    m_savedList = ProfileGetItemDIC(kListState, QStringLiteral("ListIndex"), QStringLiteral("0"), dic).toInt(&ok2);
    // Both numbers must be readable. Missing entries read as "0" and therefore count as a saved
    // position at the top of the list.
    m_haveSavedPosition = ok1 && ok2;
    // Filling the list loads the settings file itself and does not use dic, so RestoreState relies
    // on the file already being in place.
    Init_Profilliste();
}

void ProfileListPane::ApplyOptions(bool fromOptionsDialog)
{
    applyColumns();
    // A column shown beside the names gives the name column back the width
    // the header kept for it while it stretched alone: fitted again here.
    Profilliste_AutosizeColumns(false, false);
    const ProgramOptions& o = Options();
    // Each pair joins a column's command id with its option; the tick is set wherever that command
    // appears, on the menu bar and in the toolbar's pop-up.
    for (auto [id, on] : {std::pair{187, o.ShowColumnCopyMode}, {188, o.ShowColumnLastStart},
                          {198, o.ShowColumnComment}})
        setCheckedEverywhere(id, on);
    // After the options dialog the user keeps the present row and scroll position; the stored ones
    // belong to loading only.
    if (fromOptionsDialog)
        return;
    // The position of the last close, when kept; a stored index the rows
    // no longer have changes nothing.
    if (o.SaveProfilActivateState && m_haveSavedPosition) {
        SetTopIndex(m_savedTop);
        if (ProfileListNode* n = List().Row(m_savedList)) {
            List().Select(n);
            syncSelectionFromList();
        }
    }
    Init_Menu_Toolbar_Profilliste(nullptr);
}

void ProfileListPane::SaveExitBlockA(ExitRows& rows) { Profilliste_ZustandOrdnerSpeichern(rows); }

void ProfileListPane::SaveExitBlockB(ExitRows& rows)
{
    const CommandBar* bar3 = m_cbr->Bar(3);
    rows.Set(QStringLiteral("Toolbar"), QStringLiteral("ProfilShowCaption"),
             bar3 && bar3->ShowTextBelowIcons() ? QStringLiteral("1") : QStringLiteral("0"));
    // The search marks live in the ticks of their controls and nowhere else until this save.
    // Init_ToolbarProfil reads them back with its own table of ids and keys, so the two tables
    // have to agree. A control that cannot be found is saved as "0".
    const std::pair<int, const char*> marks[] = {
        {14, "SearchRespectTextCase"}, {15, "SearchWholeWord"},    {16, "SearchContinueSearch"},
        {317, "SearchProfileName"},    {318, "SearchProfileNotes"}, {319, "SearchProfileSourceDest"},
        {320, "SearchProfileFilter"}};
    for (const auto& [id, key] : marks) {
        const CommandBarControl* c = control(id);
        rows.Set(kProfileList, QString::fromLatin1(key),
                 c && c->Checked() ? QStringLiteral("1") : QStringLiteral("0"));
    }
    SaveToolbarProfileVisibleState(rows);
    // Ticks and positions are written only when the option keeps them; otherwise the section stays
    // as the dictionary holds it.
    if (Options().SaveProfilActivateState)
        Profilliste_ZustandAktivierterProfileSpeichern(rows);
}

void ProfileListPane::SetLocked(bool locked, bool)
{
    m_view->setEnabled(!locked);
    for (int i = 1; i <= m_cbr->Count(); ++i)
        m_cbr->SetBarEnabled(i, !locked, 0);
    // Freeing the bars says nothing about the selection, so the enabling of the single commands is
    // worked out again from the selected row.
    if (!locked)
        Init_Menu_Toolbar_Profilliste(nullptr);
}

// ---------------------------------------------------------------------------
// The bars

bool ProfileListPane::boolSetting(const SettingsDictionary& dic, const QString& section, const QString& key,
                                  bool def) const
{
    // The default goes in as "1" or "0", so a missing key comes back as a valid switch and passes
    // quietly. Only a value that is present but unreadable leads to the log line.
    return readSwitch(ProfileGetItemDIC(section, key, def ? QStringLiteral("1") : QStringLiteral("0"), dic), def,
                      key);
}

void ProfileListPane::InitToolbars(CommandBarsImageManager* images)
{
    // The RozodUzar pane saves its folders as a profile through the list.
    if (RozodUzarPane* rozodUzar = RozodUzarPaneOf(m_window); rozodUzar && !rozodUzar->Calls().CopyProfileAs) {
        // The handler captures the window and not this pane, and it is set only into an empty
        // place, so one installed earlier is kept.
        frmMain* w = &m_window;
        rozodUzar->Calls().CopyProfileAs = [w](bool fromRozodUzar) {
            return Profil_KopierenAls(w->Profiles(), fromRozodUzar);
        };
    }
    // The image store is in place before the bars are built from icon numbers.
    m_cbr->SetIcons(images);
    Init_ToolbarProfil();
}

// Builds the heading, the menu bar, three toolbars and the search bar. Other methods address them
// by position from 1 to 6, such as Bar(2) for the line styles and Bar(3) for the captions, so the
// order of creation must not change.
void ProfileListPane::Init_ToolbarProfil()
{
    int step = 10;
    try {
        SettingsDictionary dic;
        ProfileLoadDIC(Paths().SettingsFile, dic);
        const bool captions = boolSetting(dic, QStringLiteral("Toolbar"), QStringLiteral("ProfilShowCaption"), true);
        const bool dark = Options().ThemeDarkMode;
        // Only 32 gives large icons; any other stored value falls back to 16.
        const int iconSize = Options().ProfilIconSize == 32 ? 32 : 16;
        step = 20;
        // 1: the heading.
        BuildPaneTitleStrip(m_cbr, TL(1505, QStringLiteral("Profil-Liste")).toUpper());
        if (CommandBar* b1 = m_cbr->Bar(1)) {
            b1->SetTitle(TL(2485, QStringLiteral("Überschrift anzeigen")));
            // The parameter "0" on a bar's first control is a mark for takesPart: the bar is left
            // out of the show and hide menu and of the saved button states.
            if (!b1->Controls().isEmpty())
                b1->Controls().front()->SetParameter(QStringLiteral("0"));
        }
        step = 30;
        // 2: the menu bar.
        CommandBar* b2 = m_cbr->Add(TL(5584, QStringLiteral("Menüleiste 'Profil-Liste'")));
        b2->SetBarId(110);
        b2->SetEnableDocking(96);
        // Adds one pop-up to the menu bar and its entries from a table; the returned control lets
        // the caller append a submenu, as is done for the list menu.
        const auto menu = [&](long text, const char* german, const std::vector<MenuItem>& items,
                              const QString& parameter = QString()) {
            CommandBarControl* m = add(b2, xtpControlPopup, 0, TL(text, QString::fromUtf8(german)), 9999, false,
                                       QString(), true, true, false, parameter);
            for (const MenuItem& i : items)
                add(m->CommandBarPopup(), xtpControlButton, i.Id, TL(i.Text, QString::fromUtf8(i.German)), i.Icon,
                    i.Group, QString(), i.Enabled);
            return m;
        };
        // This pop-up is the first control of the menu bar, so its parameter "0" keeps the whole
        // menu bar out of the show and hide menu.
        menu(2646, "Aktion",
             {{185, 13, "Kopiervorschau erstellen", 51, false, true},
              {123, 1813, "Kopiervorschau ohne Profil-Verkettung erstellen", 9999, false, true},
              {124, 1928, "Kopiervorschau ohne Aktionssymbole erstellen", 9999, false, true},
              {184, 74, "Kopiervorgang starten", 28, true, true},
              {125, 1815, "Kopiervorgang ohne Profil-Verkettung starten", 9999, false, true}},
             QStringLiteral("0"));
        // Entries that depend on the selected row may start disabled;
        // Init_Menu_Toolbar_Profilliste sets their real state as soon as the list is shown.
        menu(1531, "Profil",
             {{170, 59, "Neues Profil erstellen", 38, false, false},
              {197, 3661, "Neues Profil mit dem Assistenten erstellen", 9999, false, false},
              {183, 66, "Profil-Vorlage bearbeiten", 9999, true, false},
              {174, 63, "Profil-Eigenschaften bearbeiten", 148, true, true},
              {171, 60, "Profil umbenennen", 40, true, false},
              {172, 61, "Profil kopieren", 32, false, false},
              {173, 62, "Profil löschen", 41, false, false},
              {175, 160, "Profil-Protokoll anzeigen", 43, true, true},
              {176, 2126, "Profil-Verknüpfung erstellen", 44, false, true},
              {177, 67, "Profil-Verkettung bearbeiten", 45, false, true}});
        menu(1001, "Ordner",
             {{178, 2165, "Neuen Ordner erstellen", 47, false, true},
              {179, 69, "Ordner umbenennen", 46, true, true},
              {180, 70, "Ordner löschen", 152, false, true},
              {189, 3000, "Alle Ordner aufklappen", 66, true, true},
              {190, 3001, "Alle Ordner zuklappen", 153, false, true},
              {181, 1810, "Alle Ordner mit aktivierten Profilen aufklappen", 181, true, true}});
        CommandBarControl* liste = menu(5540, "Liste",
                                        {{186, 2489, "Spaltenbreite anpassen", 57, false, true},
                                         {187, 2487, "Spalte 'Kopiermodus' anzeigen", 9999, true, true},
                                         {188, 2488, "Spalte 'Letzter Start' anzeigen", 9999, false, true},
                                         {198, 3795, "Spalte 'Notizen' anzeigen", 9999, false, true}});
        CommandBarControl* lines = add(liste->CommandBarPopup(), xtpControlPopup, 0,
                                       TL(5585, QStringLiteral("Tabellenlinien")), 197, true);
        // The ids follow the styles in step: 271 plus the style gives the command, so style 2,
        // vertical lines, is 273. The dispatcher turns the id back by subtracting 271.
        const MenuItem lineItems[] = {{271, 5586, "Keine Linien anzeigen", 9999, false, true},
                                      {272, 5587, "Nur horizontale Linien anzeigen", 9999, false, true},
                                      {273, 5588, "Nur vertikale Linien anzeigen", 9999, false, true},
                                      {274, 5589, "Horizontale und vertikale Linien anzeigen", 9999, false, true}};
        bool ok = false;
        const int gridLines = ProfileGetItemDIC(kProfileList, QStringLiteral("GridLines"), QStringLiteral("0"), dic)
                                  .toInt(&ok);
        for (const MenuItem& i : lineItems)
            add(lines->CommandBarPopup(), xtpControlButton, i.Id, TL(i.Text, QString::fromUtf8(i.German)), 9999,
                false, QString(), true, true, ok && gridLines == i.Id - 271);
        add(liste->CommandBarPopup(), xtpControlButton, 117, TL(3320, QStringLiteral("Profil-Liste neu einlesen")),
            118, true);
        add(liste->CommandBarPopup(), xtpControlButton, 140, TL(92, QStringLiteral("Optionen")), 54, true);
        add(b2, xtpControlButton, 182, TL(97, QStringLiteral("?")), 9999);
        step = 40;
        // 3 to 5: the toolbars.
        const auto toolbar = [&](long text, const char* german, int barId) {
            // The three toolbars share icon size, captions and docking, so the switches of the
            // context menu can treat them as one group.
            CommandBar* b = m_cbr->Add(TL(text, QString::fromUtf8(german)));
            b->SetBarId(barId);
            b->SetEnableDocking(1 | 2 | 4 | 8 | 16);
            b->SetIconSize(iconSize, iconSize);
            b->SetShowTextBelowIcons(captions);
            return b;
        };
        // Toolbar buttons have a short caption and a longer tooltip of their own. The tooltip is
        // also the text by which the show and hide menu lists them.
        const auto button = [&](CommandBar* b, int type, int id, long text, const char* german, long tip,
                                const char* tipGerman, int icon, bool group, bool enabled = true, bool visible = true) {
            return add(b, type, id, TL(text, QString::fromUtf8(german)), icon, group,
                       TL(tip, QString::fromUtf8(tipGerman)), enabled, visible, false, QString(), true);
        };
        CommandBar* b3 = toolbar(5546, "Symbolleiste 'Profile'", 120);
        CommandBarControl* neu =
            button(b3, xtpControlSplitButtonPopup, 170, 2475, "Neu", 59, "Neues Profil erstellen", 38, false, false);
        add(neu->CommandBarPopup(), xtpControlButton, 197,
            TL(3661, QStringLiteral("Neues Profil mit dem Assistenten erstellen")), 9999, false, QString(), false);
        add(neu->CommandBarPopup(), xtpControlButton, 183, TL(66, QStringLiteral("Profil-Vorlage bearbeiten")), 9999,
            false, QString(), false);
        button(b3, xtpControlButton, 174, 2707, "Bearbeiten", 63, "Profil-Eigenschaften bearbeiten", 148, false);
        button(b3, xtpControlButton, 175, 40, "Protokoll", 160, "Profil-Protokoll anzeigen", 43, true);
        button(b3, xtpControlButton, 176, 5552, "Verknüpfung", 2126, "Profil-Verknüpfung erstellen", 44, false);
        button(b3, xtpControlButton, 177, 5553, "Verkettung", 67, "Profil-Verkettung bearbeiten", 45, false);
        CommandBar* b4 = toolbar(5554, "Symbolleiste 'Profil-Ordner'", 130);
        button(b4, xtpControlButton, 178, 2475, "Neu", 2165, "Neuen Ordner erstellen", 47, false);
        // The last argument creates this button hidden. It appears when the user turns it on in
        // the toolbar's context menu or when a stored state shows it.
        button(b4, xtpControlButton, 189, 130, "Aufklappen", 3000, "Alle Ordner aufklappen", 66, true, true, false);
        button(b4, xtpControlButton, 190, 131, "Zuklappen", 3001, "Alle Ordner zuklappen", 153, false);
        CommandBar* b5 = toolbar(5560, "Symbolleiste 'Optionen'", 140);
        CommandBarControl* spalten =
            button(b5, xtpControlPopup, 0, 2712, "Spalten", 2712, "Spalten", 157, false);
        add(spalten->CommandBarPopup(), xtpControlButton, 186, TL(2489, QStringLiteral("Spaltenbreite anpassen")), 57);
        add(spalten->CommandBarPopup(), xtpControlButton, 187,
            TL(2487, QStringLiteral("Spalte 'Kopiermodus' anzeigen")), 9999, true);
        add(spalten->CommandBarPopup(), xtpControlButton, 188,
            TL(2488, QStringLiteral("Spalte 'Letzter Start' anzeigen")), 9999);
        add(spalten->CommandBarPopup(), xtpControlButton, 198, TL(3795, QStringLiteral("Spalte 'Notizen' anzeigen")),
            9999);
        button(b5, xtpControlButton, 117, 3321, "Einlesen", 3320, "Profil-Liste neu einlesen", 118, true, true, false);
        button(b5, xtpControlButton, 140, 92, "Optionen", 92, "Optionen", 54, true);
        step = 50;
        // 6: the search.
        CommandBar* b6 = m_cbr->Add(TL(3796, QStringLiteral("Symbolleiste 'Suche'")));
        b6->SetBarId(150);
        b6->SetEnableDocking(1);
        CommandBarControl* box = add(b6, xtpControlEdit, 11, QString(), 147, false, QStringLiteral(" "));
        // Without a tooltip the search box is passed over by the show and hide menu, so the user
        // cannot remove it there, and its visibility is not saved.
        box->SetTooltipText(QString());
        box->SetEditWidth(200);
        button(b6, xtpControlButton, 13, 5530, "Rückwärtssuche", 5530, "Rückwärtssuche", 154, false);
        button(b6, xtpControlButton, 12, 5531, "Vorwärtssuche", 5531, "Vorwärtssuche", 155, false);
        CommandBarControl* opts = button(b6, xtpControlPopup, 0, 92, "Optionen", 92, "Optionen", 54, false);
        CommandBar* op = opts->CommandBarPopup();
        add(op, xtpControlLabel, 0, TL(6393, QStringLiteral("Was soll durchsucht werden?")), 147);
        // A row without a key is a heading and becomes a label. The others are ticks whose
        // defaults search names and notes only; folders and filters cost more, since
        // Profilliste_Search must open every tested profile file for them.
        const struct {
            int Id;
            long Text;
            const char* German;
            const char* Key;
            bool Def;
            bool Group;
        } marks[] = {{317, 6394, "Profil-Namen", "SearchProfileName", true, dark},
                     {318, 6395, "Profil-Notizen", "SearchProfileNotes", true, false},
                     {319, 776, "Quell- und Zielordner", "SearchProfileSourceDest", false, false},
                     {320, 6396, "Filtertexte", "SearchProfileFilter", false, false},
                     {0, 92, "Optionen", nullptr, false, dark},
                     {14, 5532, "Groß- und Kleinschreibung beachten", "SearchRespectTextCase", false, dark},
                     {15, 5533, "Ganze Zeichenfolge vergleichen", "SearchWholeWord", false, false},
                     {16, 5534, "Suche am Anfang fortsetzen, wenn das Ende erreicht wurde", "SearchContinueSearch",
                      false, false}};
        for (const auto& m : marks) {
            if (!m.Key) {
                add(op, xtpControlLabel, 0, TL(m.Text, QString::fromUtf8(m.German)), 54, m.Group);
                continue;
            }
            add(op, xtpControlButton, m.Id, TL(m.Text, QString::fromUtf8(m.German)), 9999, m.Group, QString(), true,
                true, boolSetting(dic, kProfileList, QString::fromLatin1(m.Key), m.Def));
        }
        // The pane is narrow: its bars take as many rows as they need. From
        // a larger bar font on, the rows grow so tall that they would leave
        // the list a line or two: the three toolbars then share one row.
        m_cbr->SetWrapBars(true);
        // Below the given font size the three bars wrap like the others; this call only names the
        // bars and the size from which they stay together.
        m_cbr->SetSharedRow({b3, b4, b5}, kSharedRowFontSize);
        m_cbr->RecalcLayout();
    } catch (const std::exception& e) {
        trap("Init_ToolbarProfil", e, step);
    }
}

int ProfileListPane::PreferredWidth() const
{
    // A bar that does not exist or has no tool bar widget counts as 0, so the result can always be
    // added up.
    const auto barWidth = [this](int bar) {
        const CommandBar* b = m_cbr->Bar(bar);
        return b && b->ToolBar() ? b->ToolBar()->sizeHint().width() : 0;
    };
    // The host's frame and the splitter's room beside the bars. The profile
    // bar, wider, stands alone in its row and offers the rest behind its
    // extension button.
    constexpr int kFrame = 12;
    // With size hints of 90 and 130 the pane asks for 232 pixels.
    return barWidth(4) + barWidth(5) + kFrame;
}

CommandBarControl* ProfileListPane::control(int id) const { return m_cbr->FindControl(id, true); }

void ProfileListPane::setOnBar(int bar, int id, bool enabled)
{
    forEachOn(m_cbr->Bar(bar), id, [enabled](CommandBarControl* c) { c->SetEnabled(enabled); });
}

void ProfileListPane::setEverywhere(int id, bool enabled)
{
    // Bars are counted from 1. The context menu is fetched separately and exists only after the
    // first right click, hence the test below.
    for (int b = 1; b <= m_cbr->Count(); ++b)
        setOnBar(b, id, enabled);
    if (CommandBar* menu = m_cbr->FindContextMenu(kProfilMenu))
        forEachOn(menu, id, [enabled](CommandBarControl* c) { c->SetEnabled(enabled); });
}

void ProfileListPane::setCheckedEverywhere(int id, bool checked)
{
    for (int b = 1; b <= m_cbr->Count(); ++b)
        forEachOn(m_cbr->Bar(b), id, [checked](CommandBarControl* c) { c->SetChecked(checked); });
}

// The bars that take part in the button visibility: the first control's
// parameter text is not "0".
static bool takesPart(const CommandBar* bar)
{
    // An empty bar has no first control to ask and takes no part.
    return bar && !bar->Controls().isEmpty() && bar->Controls().front()->Parameter() != u"0";
}

void ProfileListPane::cbrProfil_ToolBarContextMenu(CommandBar* bar, CommandBar* popup)
{
    try {
        if (!bar || !popup)
            return;
        // The third bar speaks for all toolbars here: its caption state is the one shown as
        // ticked, whichever bar was clicked.
        OfferIconAndCaptionEntries(popup, Options().ProfilIconSize == 32,
                                   m_cbr->Bar(3) && m_cbr->Bar(3)->ShowTextBelowIcons());
        if (!takesPart(bar))
            return;
        CommandBarControl* sub = popup->Add(xtpControlPopup, ProfileCommand::ButtonToggles,
                                            TL(6150, QStringLiteral("Schaltflächen ein- oder ausblenden:")));
        sub->SetBeginGroup(true);
        // Each toggle names the control it acts on by its place on the bar,
        // so it never meets a menu item or another bar's control of that id.
        const QList<CommandBarControl*>& controls = bar->Controls();
        for (int i = 0; i < controls.size(); ++i) {
            CommandBarControl* c = controls[i];
            if (c->TooltipText().isEmpty())
                continue;
            // The id is an offset plus the control's own id, so the dispatcher recognises a toggle
            // by its range. The control itself is found through the property set below, not by
            // subtracting the offset.
            CommandBarControl* item = sub->CommandBarPopup()->Add(xtpControlButton, ProfileCommand::ButtonToggle + c->Id(),
                                                                  c->TooltipText());
            item->SetChecked(c->Visible());
            item->SetBeginGroup(c->BeginGroup());
            QPointer<CommandBarControl> target(c);
            // cbrProfil_Execute reads this property back and switches the visibility of exactly
            // this control.
            item->setProperty("toggleTarget", QVariant::fromValue<QObject*>(c));
        }
    } catch (const std::exception& e) {
        trap("cbrProfil_ToolBarContextMenu", e);
    }
}

void ProfileListPane::SaveToolbarProfileVisibleState(ExitRows& rows)
{
    try {
        // Marks the states as written. Without it LoadToolbarProfileVisibleState returns at once
        // and the buttons keep the visibility they were built with.
        rows.Set(kToolbarProfile, QStringLiteral("Save"), QStringLiteral("1"));
        for (int b = 1; b <= m_cbr->Count(); ++b) {
            const CommandBar* bar = m_cbr->Bar(b);
            if (!takesPart(bar))
                continue;
            // The keys are "b" and the command id, so the button for 174 is stored as "b174".
            for (const CommandBarControl* c : bar->Controls())
                if (!c->TooltipText().isEmpty())
                    rows.Set(kToolbarProfile, QStringLiteral("b") + QString::number(c->Id()),
                             c->Visible() ? QStringLiteral("1") : QStringLiteral("0"));
        }
    } catch (const std::exception& e) {
        trap("SaveToolbarProfileVisibleState", e);
    }
}

void ProfileListPane::LoadToolbarProfileVisibleState(const SettingsDictionary& dic)
{
    try {
        if (!readSwitch(ProfileGetItemDIC(kToolbarProfile, QStringLiteral("Save"), QStringLiteral("0"), dic), false,
                        QStringLiteral("Save")))
            return;
        for (int b = 1; b <= m_cbr->Count(); ++b) {
            const CommandBar* bar = m_cbr->Bar(b);
            if (!takesPart(bar))
                continue;
            for (CommandBarControl* c : bar->Controls()) {
                const QString key = QStringLiteral("b") + QString::number(c->Id());
                // A button with no stored row counts as visible, so one added since the last save
                // appears instead of staying unnoticed.
                c->SetVisible(readSwitch(ProfileGetItemDIC(kToolbarProfile, key, QStringLiteral("1"), dic), true, key));
            }
        }
    } catch (const std::exception& e) {
        trap("LoadToolbarProfileVisibleState", e);
    }
}

// ---------------------------------------------------------------------------
// Enabling and the context menu

ProfileSelection ProfileListPane::SelectionKind() const
{
    const ProfileList& list = List();
    const int i = list.FirstSelectedIndex();
    // The order of the tests gives the meaning: nothing selected, then a profile wherever it
    // stands, then row 0 as the root, and whatever remains is a folder.
    if (i < 0)
        return ProfileSelection::None;
    if (list.Row(i)->Kind() == ProfileRowKind::Profile)
        return ProfileSelection::Profile;
    return i == 0 ? ProfileSelection::Root : ProfileSelection::Folder;
}

// Serves two callers. With a menu it first fills the empty context menu for the selected row; with
// null it only brings the enabling of the existing controls into line. It returns false when the
// selection could not be read, and tvwPL_MouseUp then opens no menu.
bool ProfileListPane::Init_Menu_Toolbar_Profilliste(CommandBar* menu)
{
    ProfileSelection kind;
    try {
        kind = SelectionKind();
    } catch (const std::exception& e) {
        trap("Init_Menu_Toolbar_Profilliste", e);
        return false;
    }
    try {
        // A new profile goes beside the selected profile or into the profile
        // folder, which the root row stands for; an empty list has only
        // that row.
        const bool newAllowed = kind != ProfileSelection::Folder;
        if (MainStartPage* page = m_window.StartPage())
            if (page->btnProfil[2])
                page->btnProfil[2]->setEnabled(newAllowed);
        const bool profile = kind == ProfileSelection::Profile;
        const bool folder = kind == ProfileSelection::Folder;
        if (menu) {
            // "ExpertMode" is read from the file each time: the editor may
            // have changed it a moment ago. A value that is no whole number
            // from 0 to 255 counts as 0.
            bool ok = false;
            const int expertValue = ProfileGetItemWide(QStringLiteral("ProfileProperties"), QStringLiteral("ExpertMode"),
                                                       QStringLiteral("0"), QString())
                                        .trimmed()
                                        .toInt(&ok);
            // Only exactly 1 turns the extra pages on; 2 or "true" does not.
            const bool expert = ok && expertValue == 1;
            const bool folderOnly = Options().ppShowFolderOnly;
            const auto item = [&](CommandBar* bar, int type, int id, long text, const char* german, int icon, bool group,
                                  bool enabled) {
                return add(bar, type, id, TL(text, QString::fromUtf8(german)), icon, group, QString(), enabled);
            };
            if (kind == ProfileSelection::None || kind == ProfileSelection::Root) {
                item(menu, xtpControlButton, 170, 59, "Neues Profil erstellen", 38, false, true);
                item(menu, xtpControlButton, 197, 3661, "Neues Profil mit dem Assistenten erstellen", 9999, false, true);
            }
            if (profile) {
                CommandBarControl* edit =
                    item(menu, xtpControlSplitButtonPopup, 174, 63, "Profil-Eigenschaften bearbeiten", 148, false, true);
                CommandBar* pages = edit->CommandBarPopup();
                // Need decides which editor pages are offered. With ppShowFolderOnly just 213 is
                // left, the one entry marked 0. Without it the entries marked 1 join, and those
                // marked 2 follow only in expert mode.
                const struct {
                    int Id;
                    long Text;
                    const char* German;
                    bool Group;
                    int Need; // 0 always, 1 not folder-only, 2 also expert
                } pageItems[] = {{219, 3684, "Profil-Info", false, 1},       {200, 1004, "Kopiermodus", true, 1},
                                 {201, 2659, "Kopierregeln", false, 1},      {202, 5776, "Kopieroptionen", false, 1},
                                 {213, 776, "Quell- und Zielordner", true, 0}, {207, 5592, "Datei- und Ordnerfilter", true, 2},
                                 {210, 1014, "Datensicherheit", false, 1},   {211, 1016, "Profil-Verkettung", false, 2},
                                 {212, 40, "Protokoll", false, 2},           {208, 1384, "E-Mail", false, 2},
                                 {216, 3701, "Laufwerke", false, 2},         {217, 1017, "Programme", false, 2},
                                 {214, 1021, "Remote-Verbindung", true, 2},  {218, 2237, "VB-Skripte", false, 2},
                                 {215, 2660, "systemd-Dienste", false, 2}};
                for (const auto& p : pageItems) {
                    if ((p.Need >= 1 && folderOnly) || (p.Need == 2 && !expert))
                        continue;
                    item(pages, xtpControlButton, p.Id, p.Text, p.German, 9999, p.Group, true);
                }
                item(menu, xtpControlButton, 171, 60, "Profil umbenennen", 40, true, true);
                item(menu, xtpControlButton, 172, 61, "Profil kopieren", 32, false, true);
                item(menu, xtpControlButton, 173, 62, "Profil löschen", 41, false, true);
                item(menu, xtpControlButton, 175, 64, "Profil-Protokoll öffnen", 43, true, true);
                item(menu, xtpControlButton, 176, 65, "Verknüpfung erstellen", 44, true, true);
                item(menu, xtpControlButton, 177, 67, "Profil-Verkettung bearbeiten", 45, false, true);
            }
            // Profiles and folders share these command ids and differ only in the heading.
            // openEditor looks at the selected row and decides between one profile and all those
            // below a folder.
            const auto screenshots = [&](long text, const char* german) {
                CommandBarControl* shots = item(menu, xtpControlPopup, 192, text, german, 137, true, true);
                CommandBar* s = shots->CommandBarPopup();
                add(s, xtpControlButton, 194, QStringLiteral("BMP"), 9999);
                add(s, xtpControlButton, 196, QStringLiteral("JPG"), 9999);
                add(s, xtpControlButton, 193, QStringLiteral("PNG"), 9999);
                add(s, xtpControlButton, 195, TL(3464, QStringLiteral("Speicherort öffnen")), 165, true);
            };
            if (profile) {
                screenshots(3463, "Screenshots aller Profil-Eigenschaften erstellen");
                item(menu, xtpControlButton, 191, 3250, "Profil-Ordner öffnen", 165, true, true);
            }
            // A new folder can be made from any row, so this entry stands outside the tests and
            // 178 is enabled unconditionally below.
            item(menu, xtpControlButton, 178, 68, "Neuen Unterordner erstellen", 47, true, true);
            if (folder) {
                item(menu, xtpControlButton, 179, 69, "Ordner umbenennen", 46, true, true);
                item(menu, xtpControlButton, 180, 70, "Ordner löschen", 152, false, true);
                screenshots(3462, "Screenshots der Profil-Eigenschaften aller Profile erstellen");
                item(menu, xtpControlButton, 191, 1602, "Ordner öffnen", 165, true, true);
            }
        }
        // Every control of these ids follows the selection, so the gate
        // never meets a disabled copy of an enabled command.
        for (int id : {170, 197, 183})
            setEverywhere(id, newAllowed);
        for (int id : {174, 173, 172, 171, 175, 176, 177})
            setEverywhere(id, profile);
        setEverywhere(178, true);
        for (int id : {180, 179})
            setEverywhere(id, folder);
    } catch (const std::exception& e) {
        trap("Init_Menu_Toolbar_Profilliste", e);
    }
    return true;
}

// ---------------------------------------------------------------------------
// The dispatcher

// The profile editor for the selected row, through the editor's opener; a
// screenshot command on a folder row takes every profile below it.
void ProfileListPane::openEditor(int page, int screenshotFormat)
{
    // The editor's opener reads its surroundings from a host object, so that is pointed at this
    // window and its list before every opening.
    InstallProfileEditorHost(m_window);
    const ProfileListNode* row = List().FirstSelected();
    if (!row)
        return;
    // The format is 0 for a normal opening and 2, 3 or 4 for screenshots. The root counts as a
    // folder here and so covers the whole list.
    if (screenshotFormat != 0 && row->Kind() != ProfileRowKind::Profile) {
        Profilliste_Make_Screenshots(true, row->Index(), screenshotFormat);
        return;
    }
    // A folder or the root has no properties to edit, so a plain opening ends here.
    if (row->Kind() != ProfileRowKind::Profile)
        return;
    int index = -1;
    Profil_ShowPE(true, false, index, screenshotFormat, page, 0, QString(), QString(), 0, 0, 0, screenshotFormat != 0);
}

// Receives each command of the bars and the context menu. Three kinds are settled early: toggles
// of single buttons, screenshot formats, and commands that open the editor or an assistant. What
// remains runs at once in the switch and ends with SyncView, so a case only has to change rows or
// options and need not refresh the view itself.
void ProfileListPane::cbrProfil_Execute(int id, CommandBarControl* fired)
{
    try {
        if (!PaneCommandAllowed(m_cbr, id, fired))
            return;
        // The toolbar context menu's toggles act on the control their item
        // names.
        if (id >= ProfileCommand::ButtonToggle && id < ProfileCommand::LargeIcons) {
            QObject* t = fired ? fired->property("toggleTarget").value<QObject*>() : nullptr;
            if (auto* target = qobject_cast<CommandBarControl*>(t)) {
                // The button is shown or hidden at once and the menu entry's tick follows; the new
                // state reaches the settings with the exit save.
                target->SetVisible(!target->Visible());
                fired->SetChecked(!fired->Checked());
                m_cbr->RecalcLayout();
            }
            return;
        }
        // Translates a command id into the code that runDeferred understands. Both tables must
        // match: 200 becomes 8 here, and 8 becomes editor page 0 there.
        static const QHash<int, int> deferred = {{170, 5},  {197, 7},  {183, 6},  {174, 1},  {219, 22},
                                                 {200, 8},  {201, 9},  {202, 10}, {213, 21}, {207, 14},
                                                 {210, 18}, {211, 19}, {212, 20}, {208, 16}, {216, 25},
                                                 {217, 26}, {214, 23}, {218, 27}, {215, 24}};
        // The formats 193, 194 and 196 become the codes 2, 3 and 4 and are only noted;
        // tvwPL_MouseUp carries them out once the menu is closed.
        if (id == 193 || id == 194 || id == 196) {
            m_ProfilMenuBefehl = id == 193 ? 2 : id == 194 ? 3 : 4;
            return;
        }
        if (const auto it = deferred.find(id); it != deferred.end()) {
            // The value is -1 while the context menu is open and 0 otherwise. In the first case
            // the code is only noted, so that a modal window does not start inside the menu's own
            // event loop; from a toolbar the command runs directly.
            if (m_ProfilMenuBefehl != 0) {
                m_ProfilMenuBefehl = it.value();
                return;
            }
            runDeferred(it.value());
            return;
        }
        ProfileList& list = List();
        bool withoutChaining = false;
        const ProgramOptions& o = Options();
        switch (id) {
        case 185:
        case 123:
        case 124: {
            // The three commands start the same preview: 185 as it is, 123 without chaining, 124
            // without the action symbols.
            withoutChaining = id == 123;
            PreviewRequest request;
            request.Profiles = &list;
            request.Owner = &m_window;
            // The run must know its host window before it starts; the error state can be read only
            // after it has ended.
            SetRunHostForm(&m_window);
            Start_Kopiervorschau(PreviewFromCheckedProfiles, withoutChaining, id == 124, request);
            m_window.Runs().LastRunHadErrors = PreviewHadErrors();
            break;
        }
        case 184:
            m_window.Runs().Init_Kopiervorgang(false, false);
            break;
        case 125:
            m_window.Runs().Init_Kopiervorgang(true, false);
            break;
        case 171:
            Profil_Umbenennen(list);
            break;
        case 172:
            Profil_KopierenAls(list, false);
            break;
        case 173:
            Profil_Löschen(list);
            break;
        case 175:
            Profil_ShowProtokoll(true);
            break;
        case 176:
            Profil_VerknüpfungErstellen();
            break;
        case 177:
            Profil_ShowVerkettung(true);
            break;
        case 195:
            if (xExistFolder_W(Paths().ScreenshotFolder))
                QDesktopServices::openUrl(QUrl::fromLocalFile(Paths().ScreenshotFolder));
            break;
        case 191: {
            const ProfileListNode* row = list.FirstSelected();
            if (!row)
                break;
            // A profile row leads to the folder that holds its file, a folder row to its own path.
            // A folder that no longer exists is passed over silently.
            const QString folder = row->Kind() == ProfileRowKind::Profile ? xGetPath(row->Path()) : row->Path();
            if (xExistFolder_W(folder))
                QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
            break;
        }
        case 178:
            Profilliste_OrdnerNeuAnlegen(list);
            break;
        case 179:
            Profilliste_OrdnerUmbenennen(list);
            break;
        case 180:
            Profilliste_OrdnerLöschen(list);
            break;
        case 189:
        case 190:
            for (int i = 0; i < list.Count(); ++i)
                list.Row(i)->Expanded = id == 189;
            // The root is the only top-level row, so closing it along with the folders would leave
            // a list of one line.
            list.Root()->Expanded = true;
            applyExpansion();
            break;
        case 181:
            Profilliste_ShowAlleAktivierteProfile();
            break;
        case 186:
            Profilliste_AutosizeColumns(false, true);
            break;
        case 187:
        case 188:
        case 198: {
            const int column = id == 187 ? 2 : id == 188 ? 3 : 4;
            // Asked before the switch, so the answer is already the new state: a column hidden now
            // will be shown.
            const bool shown = m_view->isColumnHidden(column);
            bool& option = id == 187 ? Options().ShowColumnCopyMode
                                     : id == 188 ? Options().ShowColumnLastStart : Options().ShowColumnComment;
            option = shown;
            const char* key = id == 187 ? "ShowColumnCopyMode" : id == 188 ? "ShowColumnLastStart" : "ShowColumnComment";
            // The choice is written to the settings at once and does not wait for the exit save.
            ProfileLoadAndSaveItemDIC(kProfileList, QString::fromLatin1(key),
                                      shown ? QStringLiteral("1") : QStringLiteral("0"), QString(), false);
            setCheckedEverywhere(id, shown);
            applyColumns();
            Profilliste_AutosizeColumns(false, false);
            break;
        }
        case 271:
        case 272:
        case 273:
        case 274:
            // 271 to 274 become the styles 0 to 3. The option only records whether there are lines
            // at all, while m_gridLines keeps which ones, and the delegate reads it at the repaint
            // below.
            m_gridLines = id - 271;
            Options().ProfileListGridLines = m_gridLines != 0;
            ProfileLoadAndSaveItemDIC(kProfileList, QStringLiteral("GridLines"), QString::number(m_gridLines),
                                      QString(), false);
            // The four entries act like radio buttons: setting each by comparison clears the
            // previous tick along with setting the new one.
            for (int other = 271; other <= 274; ++other)
                forEachOn(m_cbr->Bar(2), other, [other, id](CommandBarControl* c) { c->SetChecked(other == id); });
            applyColumns();
            m_view->viewport()->update();
            break;
        case 117:
            Profilliste_Neu_Laden();
            break;
        case 140:
            m_window.Show_Optionen(8); // the profile list's page
            break;
        case 182:
            MainWindowCalls().ShowHelpTopic(QStringLiteral("profil-liste.htm"));
            break;
        case 11:
            // Command 11 is the search box itself, so the focus goes back there afterwards and the
            // user can go on typing or searching.
            Profilliste_Search(true, false);
            break;
        case 12:
            Profilliste_Search(false, false);
            break;
        case 13:
            Profilliste_Search(false, true);
            break;
        case 14:
        case 15:
        case 16:
        case 317:
        case 318:
        case 319:
        case 320:
            // The tick is the setting: Profilliste_Search reads it from the control, and
            // SaveExitBlockB stores it.
            if (fired)
                fired->SetChecked(!fired->Checked());
            break;
        case ProfileCommand::LargeIcons:
            Options().ProfilIconSize = o.ProfilIconSize == 32 ? 16 : 32;
            // The size applies to the three toolbars only; heading, menu bar and search bar keep
            // theirs.
            for (int b : {3, 4, 5})
                if (CommandBar* bar = m_cbr->Bar(b))
                    bar->SetIconSize(Options().ProfilIconSize, Options().ProfilIconSize);
            m_cbr->RecalcLayout();
            break;
        case ProfileCommand::ShowCaptions:
            for (int b : {3, 4, 5})
                if (CommandBar* bar = m_cbr->Bar(b))
                    bar->SetShowTextBelowIcons(!bar->ShowTextBelowIcons());
            m_cbr->RecalcLayout();
            break;
        default:
            break;
        }
        // Commands that returned further up do not get here; runDeferred calls SyncView on its
        // own.
        SyncView();
    } catch (const std::exception& e) {
        trap("cbrProfil_Execute", e);
    }
}

// Carries out a noted or directly given code. 2 to 4 are screenshot formats, 5 to 7 lead to new
// profile, template and assistant, and the rest are editor pages looked up in the table, where -1
// asks for no particular page.
void ProfileListPane::runDeferred(int code)
{
    static const QHash<int, int> pages = {{1, -1}, {8, 0},   {9, 16},  {10, 4},  {14, 24}, {16, 8},  {18, 9},
                                          {19, 11}, {20, 15}, {21, 5},  {22, 2},  {23, 14}, {24, 20}, {25, 13},
                                          {26, 12}, {27, 18}};
    ProfileList& list = List();
    switch (code) {
    case 2:
    case 3:
    case 4:
        openEditor(-1, code);
        break;
    case 5:
        NewProfile();
        break;
    case 6:
        Profil_VorgabeBearbeiten();
        break;
    case 7:
        ShowPA_Demo();
        break;
    default:
        // Page codes need a selected profile. The test is made here because the selection may have
        // changed between the choice in the menu and this call, and unknown codes end here too.
        if (pages.contains(code) && list.FirstSelected() && list.FirstSelected()->Kind() == ProfileRowKind::Profile)
            openEditor(pages.value(code));
        break;
    }
    SyncView();
}

// ---------------------------------------------------------------------------
// Commands

QString ProfileListPane::WriteAssistantProfile(const AssistantResult& r)
{
    ProfileList& list = List();
    const ProfileListNode* row = list.FirstSelected();
    // An assistant that was cancelled or gave no name writes nothing; an empty result tells the
    // caller so.
    if (!r.Save || r.Name.isEmpty())
        return QString();
    const ProfileListNode* folder = list.Root();
    // The new profile goes beside a selected profile, into a selected folder, or into the root
    // when nothing is selected.
    if (row)
        folder = row->Kind() == ProfileRowKind::Profile ? row->Parent() : row;
    // The name is appended directly, so the path of a folder row has to end with its separator.
    const QString path = ProfileFilePath(folder->Path() + r.Name);
    // A new file only: the selected profile and any other are never written.
    if (xExistFile_W(path) || NameTakenInFolder(folder->Path(), ProfileFilePath(r.Name), false)) {
        MsgBoxW(TL(307, QStringLiteral("Ein Profil mit dem Namen '%1' existiert bereits in diesem Ordner!"), r.Name),
                MsgBoxStyle::Exclamation, {.Owner = &m_window});
        return QString();
    }
    SettingsDictionary dic;
    // Source and target are each the first of a numbered series starting at 0, and the
    // accompanying Check key switches the entry on.
    ProfileSaveItemDIC(QStringLiteral("General"), QStringLiteral("Notes"), r.Name, dic, false);
    ProfileSaveItemDIC(QStringLiteral("SourceFolder"), QStringLiteral("Q0"), r.Source, dic, false);
    ProfileSaveItemDIC(QStringLiteral("SourceFolder"), QStringLiteral("Q0Check"), QStringLiteral("1"), dic, false);
    ProfileSaveItemDIC(QStringLiteral("DestFolder"), QStringLiteral("Z0"), r.Target, dic, false);
    ProfileSaveItemDIC(QStringLiteral("DestFolder"), QStringLiteral("Z0Check"), QStringLiteral("1"), dic, false);
    for (int n = 0; n < r.Folders.size(); ++n) {
        // Filters count from 1, unlike sources and targets: the second entry of r.Folders is
        // written as F2Param, F2Text and F2Notes. Its text comes from the pair's first part, and
        // the second part fills the placeholder in the parameters.
        const QString f = QStringLiteral("F") + QString::number(n + 1);
        ProfileSaveItemDIC(QStringLiteral("Filter"), f + QStringLiteral("Param"),
                           QStringLiteral("1|0|9|1|0|0|0|0|0|%1|0|0").arg(r.Folders[n].second), dic, false);
        ProfileSaveItemDIC(QStringLiteral("Filter"), f + QStringLiteral("Text"), r.Folders[n].first, dic, false);
        ProfileSaveItemDIC(QStringLiteral("Filter"), f + QStringLiteral("Notes"), QString(), dic, false);
    }
    QString error;
    // The row is added only after the file has been written, so a failed save leaves no entry that
    // points to nothing.
    if (!ProfileSaveDIC(dic, path, error))
        return QString();
    ProfileListNode* parent = const_cast<ProfileListNode*>(folder);
    {
        ProfileListDrawingPause pause(list);
        ProfileListNode* added = list.AddChild(parent);
        added->SetCell(QStringLiteral("fo"), ProfileRowKind::Profile);
        // tvwPL_MouseMove shows its tooltip only over rows whose "aktion" is 8, so the cell is
        // needed for the new row to behave like the others.
        added->SetCell(QStringLiteral("aktion"), 8);
        added->SetPath(path);
        added->SetCell(QStringLiteral("name"), r.Name);
        added->Text = r.Name;
        Profilliste_ShowProfilInfos(list, added);
        // Sorting comes before selecting, since it can move the new row to another index.
        list.SortChildren(parent);
        list.Select(added);
    }
    return path;
}

void ProfileListPane::NewProfile()
{
    try {
        // The same rule that disables the command on a folder, tested again because a call need
        // not come through a control. The user gets the reason in the status bar.
        if (SelectionKind() == ProfileSelection::Folder) {
            m_window.StatusbarSetTextLeft(
                TL(8560, QStringLiteral("Ein neues Profil entsteht neben einem Profil oder im Profil-Ordner: bitte ein "
                                        "Profil oder die Zeile '%1' auswählen."),
                   List().Root()->Name()));
            return;
        }
        // An empty result means that no profile was created, so there is nothing to open in the
        // editor.
        if (Profil_Neu(List(), false).isEmpty())
            return;
        // The new row is selected: the user fills it in the editor.
        openEditor(-1);
    } catch (const std::exception& e) {
        trap("NewProfile", e);
    }
}

void ProfileListPane::ShowPA_Demo()
{
    try {
        const ProfileListNode* row = List().FirstSelected();
        QString folder = List().Root()->Path();
        // WriteAssistantProfile works its folder out again from the selection by the same rule.
        // The two agree as long as the selected row does not change while the assistant is open.
        if (row)
            folder = row->Kind() == ProfileRowKind::Profile ? row->Parent()->Path() : row->Path();
        AssistantResult result;
        // A RunAssistant handler, when one is set, takes the place of the window and must fill the
        // result in the same way.
        const bool shown = RunAssistant ? RunAssistant(result, folder) : runAssistantWindow(result, folder);
        if (!shown || !result.Save)
            return;
        if (WriteAssistantProfile(result).isEmpty())
            return;
        // The editor applies the assistant's template and options to the
        // new profile and writes it before it shows.
        InstallProfileEditorHost(m_window);
        int index = -1;
        Profil_ShowPE(true, true, index, 0, -1, result.TemplateIndex, result.Source, result.Target,
                      result.DataProtection, result.FolderCheck, result.OpenFiles, false);
    } catch (const std::exception& e) {
        trap("ShowPA_Demo", e);
    }
}

void ProfileListPane::Profil_VorgabeBearbeiten()
{
    try {
        // On first use a template file with empty folders and copy mode 0 is written, so that the
        // editor has a file to open. An existing template is left alone.
        if (!xExistFile_W(Paths().TemplateProfile)) {
            SettingsDictionary dic;
            ProfileSaveItemDIC(QStringLiteral("General"), QStringLiteral("CopyMode"), QStringLiteral("0"), dic, false);
            ProfileSaveItemDIC(QStringLiteral("General"), QStringLiteral("Notes"), QString(), dic, false);
            ProfileSaveItemDIC(QStringLiteral("SourceFolder"), QStringLiteral("Q0"), QString(), dic, false);
            ProfileSaveItemDIC(QStringLiteral("DestFolder"), QStringLiteral("Z0"), QString(), dic, false);
            QString error;
            ProfileSaveDIC(dic, Paths().TemplateProfile, error);
        }
        // The two fields tell the editor which file it works on, so they must be set before it is
        // shown.
        m_window.m_PE_Profilname = QStringLiteral("template");
        m_window.m_PE_Profilpfad = Paths().TemplateProfile;
        m_window.Show_ProfilEditor(TL(297, QStringLiteral("Vorlage für neue Profile")));
    } catch (const std::exception& e) {
        trap("Profil_VorgabeBearbeiten", e);
    }
}

void ProfileListPane::ImportProfile3()
{
    // The profile import of the previous versions; the list is reloaded when
    // it imported a profile.
    {
        // The wait cursor covers only the building of the window; it has to be gone before exec
        // hands control to the user.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        frmProfilImport window(&m_window);
        QApplication::restoreOverrideCursor();
        window.exec();
        if (window.ProfilesImported())
            m_view->setProperty("tag", QStringLiteral("1"));
    }
    // The reload waits until the import window has been destroyed at the end of the block above.
    // The mark on the view carries the result across and is cleared before the reload.
    if (m_view->property("tag").toString() == u"1") {
        m_view->setProperty("tag", QString());
        Profilliste_Neu_Laden();
    }
}

// Closes all folders, then opens those that hold ticked rows directly, and moves to the first row
// found that way.
void ProfileListPane::Profilliste_ShowAlleAktivierteProfile()
{
    try {
        ProfileList& list = List();
        ProfileListNode* first = nullptr;
        for (int i = 0; i < list.Count(); ++i)
            list.Row(i)->Expanded = false;
        list.Root()->Expanded = true;
        for (int i = 1; i < list.Count(); ++i) {
            ProfileListNode* row = list.Row(i);
            ProfileListNode* parent = row->Parent();
            // A ticked row directly below the root is not counted, because its parent has index 0
            // and is open anyway. Testing Expanded keeps a folder with several ticked rows from
            // being handled twice.
            if (row->IsChecked() && parent && parent->Index() > 0 && !parent->Expanded) {
                parent->Expanded = true;
                if (!first)
                    first = row;
            }
        }
        applyExpansion();
        // When no folder had to be opened, the view returns to the root.
        ProfileListNode* current = first ? first : list.Root();
        list.Select(current);
        syncSelectionFromList();
        SetTopIndex(current->Index());
        Init_Menu_Toolbar_Profilliste(nullptr);
        Profilliste_AutosizeColumns(false, false);
    } catch (const std::exception& e) {
        trap("Profilliste_ShowAlleAktivierteProfile", e);
    }
}

void ProfileListPane::Profil_ShowVerkettung(bool withSelectedProfile)
{
    try {
        // The chain manager takes the pointer back once it is shown.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Takes the wait cursor back only if an exception leaves before the chain manager runs.
        // After that point the manager has restored it, and a second restore would remove a cursor
        // set by other code. It is declared before the window and so destroyed after it.
        struct PointerBack {
            bool shown = false;
            ~PointerBack()
            {
                if (!shown)
                    QApplication::restoreOverrideCursor();
            }
        } pointer;
        frmProfilChain chain(&m_window, &ProfileListImagesOf(List()));
        if (const ProfileListNode* row = List().FirstSelected(); withSelectedProfile && row)
            chain.Show_Profil(row->Path(), QStringLiteral("111"));
        pointer.shown = true;
        chain.exec();
    } catch (const std::exception& e) {
        trap("Profil_ShowVerkettung", e);
    }
}

// ---------------------------------------------------------------------------
// The profile assistant and the shortcut wizard

// The assistant's window over the main window: the new profile goes into
// folder under the name typed there; a free name is proposed.
bool ProfileListPane::runAssistantWindow(AssistantResult& result, const QString& folder)
{
    frmPA pa(&m_window);
    pa.m_ProfilPfad = folder;
    const QString base = TL(8043, QStringLiteral("Neues Profil"));
    QString name = base;
    // Tries the base name, then "(2)", "(3)" and so on, until both the disk and NameTakenInFolder
    // report it free. The search stops after "(999)" and proposes that name untested;
    // WriteAssistantProfile tests the final name in any case, as the user can change it.
    for (int n = 2; n < 1000
         && (xExistFile_W(ProfileFilePath(folder + name)) || NameTakenInFolder(folder, ProfileFilePath(name), false));
         ++n)
        name = base + QStringLiteral(" (%1)").arg(n);
    pa.txtProfilname->setText(name);
    pa.exec();
    // On a cancelled window the result stays untouched, so its Save flag keeps the value it came
    // in with.
    if (!pa.SPEICHERN)
        return false;
    const frmPA::Outcome r = pa.Result();
    result.Save = true;
    result.Name = r.Name;
    result.TemplateIndex = r.TemplateIndex;
    result.Source = r.Source;
    result.Target = r.Target;
    result.DataProtection = r.DataProtection;
    result.FolderCheck = r.FolderCheck;
    result.OpenFiles = r.OpenFiles;
    result.Folders = r.Folders;
    return true;
}

// Opens the shortcut wizard for the selected row; without a selection nothing happens.
// Show_Verknüpfungsmanager opens the same window without presetting a profile.
void ProfileListPane::Profil_VerknüpfungErstellen()
{
    try {
        const ProfileListNode* row = List().FirstSelected();
        if (!row)
            return;
        frmShortcutAssistant wizard(List(), &m_window);
        wizard.ProfilName = row->Name();
        wizard.Profilpfad = row->Path();
        wizard.exec();
    } catch (const std::exception& e) {
        trap("Profil_VerknüpfungErstellen", e);
    }
}

void ProfileListPane::Show_Verknüpfungsmanager()
{
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        frmShortcutAssistant wizard(List(), &m_window);
        wizard.ProfilName.clear();
        // Restored before exec, since the wizard runs its own event loop and the user would
        // otherwise work in it under a wait cursor.
        QApplication::restoreOverrideCursor();
        wizard.exec();
    } catch (const std::exception& e) {
        trap("Show_Verknüpfungsmanager", e);
    }
}

void ProfileListPane::Profil_ShowProtokoll(bool fromMenu)
{
    // Declared outside the try block so that the error report can name the file. It is derived
    // from the row's path by replacing the last four characters with ".txt": "Daily.abc" becomes
    // "Daily.txt".
    QString file;
    try {
        const ProfileListNode* row = List().FirstSelected();
        if (!row)
            return;
        // Both the file and the kind come from the first selected row.
        file = row->Path().chopped(4) + QStringLiteral(".txt");
        const CommandBarControl* logView = m_window.m_cbrMain ? m_window.m_cbrMain->FindControl(158) : nullptr;
        const bool logShown = logView && logView->Checked();
        // Called from a menu or button, the log opens as a file of its own. Called from a click in
        // the list, it is shown in the log manager, provided that control 158 is ticked; without
        // the tick the file is opened here as well.
        if (fromMenu || !logShown) {
            Show_LogFile(file, false, true, &m_window, QString());
            return;
        }
        LogManagerPane* logs = LogManagerOf(m_window);
        if (!logs)
            return;
        // A folder or the root has no log of its own and is passed on as -1 with no file.
        if (row->Kind() == ProfileRowKind::Profile)
            logs->ShowLogFiles(0, file);
        else
            logs->ShowLogFiles(-1, QString());
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Profil_ShowProtokoll"), kForm, 0, AppErrorFromException(e, kForm), {file});
    }
}

// ---------------------------------------------------------------------------
// Search

bool ProfileListPane::Profilliste_Search_Compare(const QString& field, const QString& text, bool respectCase,
                                                 bool whole)
{
    // With the field "Daily backup" and the text "daily", the partial search without regard to
    // case finds it, while the whole comparison does not, because it needs the two to be equal
    // from end to end.
    if (whole)
        return respectCase ? field == text : field.toLower() == text.toLower();
    return field.contains(text, respectCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

// Looks for the next profile from the current row in the given direction, with an optional second
// pass from the other end. A hit is opened up to, selected and scrolled to; without one there is a
// beep. The last row, the root and folders are never reported as new hits by accident, since only
// profile rows are compared.
void ProfileListPane::Profilliste_Search(bool focusBack, bool backwards)
{
    try {
        ProfileList& list = List();
        const int n = list.Count();
        // A list of one row has only the root, so there is nothing to find.
        if (n < 2)
            return;
        CommandBarControl* box = control(ProfileCommand::SearchBox);
        if (!box)
            return;
        const auto mark = [this](int id) {
            const CommandBarControl* c = control(id);
            return c && c->Checked();
        };
        const bool respectCase = mark(14), wrap = mark(16), whole = mark(15);
        const bool names = mark(317), notes = mark(318), folders = mark(319), filters = mark(320);
        const QString text = box->EditText();
        // A search also needs at least one ticked field; with none ticked it ends without a
        // message.
        if (text.isEmpty() || !(names || notes || folders || filters))
            return;
        QString patternError;
        if (!likePatternValid(text, patternError)) {
            MsgBoxW(TL(5002, QStringLiteral("Das Textmuster '%1' ist ungültig und kann nicht verwendet werden:"), text)
                        + u'\n' + patternError,
                    MsgBoxStyle::Exclamation, {.Owner = &m_window});
            return;
        }
        WaitCursor wait;
        const int step = backwards ? -1 : 1;
        int first = backwards ? n - 1 : 0;
        const int last = backwards ? 0 : n - 1;
        int start = list.ListIndex();
        if (start < 0)
            start = list.FirstSelectedIndex();
        bool nothingInFirstPass = false;
        // The search starts beside the present row, not on it, or it would find the same hit
        // forever. With ten rows and row 4 current, it runs from 5 to 9 forwards and from 3 to 0
        // backwards.
        if (start >= 0) {
            if (!backwards) {
                if (start < n - 1)
                    first = start + 1;
                else if (!wrap)
                    nothingInFirstPass = true; // the last row is not a new hit
            } else {
                // From row 0 this gives -1, and the loop backwards then has nothing to do. The
                // first pass is simply empty, and only the wrap can still find something.
                first = start - 1;
            }
        }
        const auto matches = [&](const ProfileListNode* row) {
            if (names && Profilliste_Search_Compare(row->Name(), text, respectCase, whole))
                return true;
            const QString rowNotes = row->Cell(QStringLiteral("notes")).toString();
            if (notes && !rowNotes.isEmpty() && Profilliste_Search_Compare(rowNotes, text, respectCase, whole))
                return true;
            // Names and notes are held by the row and are compared first. Only when these fail and
            // folders or filters are wanted is the profile file read from disk, which makes such
            // searches slower.
            if (!folders && !filters)
                return false;
            SettingsDictionary dic;
            ProfileLoadDIC(row->Path(), dic);
            // Walks a numbered series such as Q0, Q1, Q2 or F1Text, F2Text until the first empty
            // value. A gap therefore ends the series, and entries behind it are not compared.
            const auto series = [&](const QString& section, const QString& prefix, const QString& suffix, int from) {
                for (int k = from;; ++k) {
                    const QString v = ProfileGetItemDIC(section, prefix + QString::number(k) + suffix, QString(), dic);
                    if (v.isEmpty())
                        return false;
                    if (Profilliste_Search_Compare(v, text, respectCase, whole))
                        return true;
                }
            };
            if (folders && (series(QStringLiteral("SourceFolder"), QStringLiteral("Q"), QString(), 0)
                            || series(QStringLiteral("DestFolder"), QStringLiteral("Z"), QString(), 0)))
                return true;
            return filters && series(QStringLiteral("Filter"), QStringLiteral("F"), QStringLiteral("Text"), 1);
        };
        const auto pass = [&](int from, int to) -> ProfileListNode* {
            for (int i = from; backwards ? i >= to : i <= to; i += step) {
                ProfileListNode* row = list.Row(i);
                // Folders and the root are skipped, so a folder name that fits the text is no hit.
                if (row && row->Kind() == ProfileRowKind::Profile && matches(row))
                    return row;
            }
            return nullptr;
        };
        ProfileListNode* hit = nothingInFirstPass ? nullptr : pass(first, last);
        if (!hit && wrap) {
            // The second pass covers the whole list, including the row the search started from, so
            // a single fitting profile is found again from its own row. It is left out when the
            // first pass already began at the far end and has seen every row.
            if (!backwards && first != 0)
                hit = pass(0, n - 1);
            else if (backwards && first != n - 1)
                hit = pass(n - 1, 0);
        }
        if (!hit) {
            QApplication::beep();
        } else {
            // A hit inside a collapsed folder is opened up to it.
            for (ProfileListNode* p = hit->Parent(); p; p = p->Parent())
                p->Expanded = true;
            applyExpansion();
            list.Select(hit);
            syncSelectionFromList();
            m_view->scrollTo(m_model->IndexOf(hit, 1));
        }
        // The selection may have taken the focus to the list; a search started from the box gives
        // it back.
        if (focusBack && box->Parent() && box->Parent()->Widget())
            box->Parent()->Widget()->setFocus();
    } catch (const std::exception& e) {
        trap("Profilliste_Search", e);
    }
}

// ---------------------------------------------------------------------------
// Check boxes

void ProfileListPane::tvwPL_AfterEditing(ProfileListNode* row)
{
    try {
        if (!row)
            return;
        // A partly ticked folder, with a value such as 2, becomes ticked by a click; only 1 turns
        // into 0. The Space key differs in this, as it turns any value but 0 into 0.
        row->CheckValue = row->CheckValue == 1 ? 0 : 1;
        if (row->ChildCount() > 0)
            Profilliste_ChangeCheckboxStatusRecursive(row->Index(), row->CheckValue);
        // Announced once for the row and all rows changed below it; the recursive method does not
        // do so itself.
        m_model->RowsChanged();
    } catch (const std::exception& e) {
        trap("tvwPL_AfterEditing", e);
    }
}

void ProfileListPane::Profilliste_ChangeCheckboxStatus(int index, int value)
{
    try {
        ProfileList& list = List();
        const ProfileListNode* folder = list.Row(index);
        if (!folder)
            return;
        // The rows below a folder are one block of indexes.
        const int level = folder->Level();
        // The block ends at the first row that is not deeper than the folder. With a folder at
        // index 3 on level 1 and levels 2, 3, 2, 1 behind it, rows 4 to 6 are set and row 7 stops
        // the loop.
        for (int i = index + 1; i < list.Count() && list.Row(i)->Level() > level; ++i)
            list.Row(i)->CheckValue = value;
        m_model->RowsChanged();
    } catch (const std::exception& e) {
        trap("Profilliste_ChangeCheckboxStatus", e);
    }
}

// Sets the rows below a folder by walking its children instead of the index block. The caller
// refreshes the model afterwards, which spares an announcement on every level.
void ProfileListPane::Profilliste_ChangeCheckboxStatusRecursive(int index, int value)
{
    try {
        const ProfileListNode* folder = List().Row(index);
        if (!folder)
            return;
        for (int c = 0; c < folder->ChildCount(); ++c) {
            ProfileListNode* child = folder->Child(c);
            child->CheckValue = value;
            if (child->ChildCount() > 0)
                Profilliste_ChangeCheckboxStatusRecursive(child->Index(), value);
        }
    } catch (const std::exception& e) {
        trap("Profilliste_ChangeCheckboxStatusRecursive", e);
    }
}

// ---------------------------------------------------------------------------
// Events

void ProfileListPane::tvwPL_KeyUp(int key)
{
    try {
        ProfileList& list = List();
        // Keys act on release, when the view has already moved its current row and the connected
        // handler has selected it in the list.
        ProfileListNode* row = list.FirstSelected();
        if (!row)
            return;
        switch (key) {
        case Qt::Key_Space:
            row->CheckValue = row->CheckValue == 0 ? 1 : 0;
            // On a folder or the root the new tick is passed on to everything below.
            if (row->Kind() != ProfileRowKind::Profile)
                Profilliste_ChangeCheckboxStatus(row->Index(), row->CheckValue);
            m_model->RowsChanged();
            break;
        case Qt::Key_F2:
            if (row->Kind() == ProfileRowKind::Profile)
                Profil_Umbenennen(list);
            else
                Profilliste_OrdnerUmbenennen(list);
            break;
        // Delete works on profiles only; on a folder the key does nothing, while its command
        // remains in the menu.
        case Qt::Key_Delete:
            if (row->Kind() == ProfileRowKind::Profile)
                Profil_Löschen(list);
            break;
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Down:
            Init_Menu_Toolbar_Profilliste(nullptr);
            break;
        default:
            // Other keys change nothing in the rows and so skip the refresh below.
            return;
        }
        SyncView();
    } catch (const std::exception& e) {
        trap("tvwPL_KeyUp", e);
    }
}

void ProfileListPane::tvwPL_ItemDblClick(ProfileListNode* row)
{
    if (!row || row->ChildCount() == 0)
        return;
    // The row's flag is changed first and the view follows it, not the other way round, in keeping
    // with the rows as the source.
    row->Expanded = !row->Expanded;
    applyExpansion();
}

void ProfileListPane::tvwPL_GridCellDblClick(ProfileListNode* row)
{
    if (row && row->Kind() == ProfileRowKind::Profile)
        openEditor(-1);
}

void ProfileListPane::tvwPL_MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& pos)
{
    try {
        // The button is up, so a later move must not count as the start of a drag.
        m_pressed = false;
        ProfileList& list = List();
        ProfileListNode* under = RowAt(pos);
        // Cutting the state down to three keys makes the comparisons exact: Ctrl alone starts a
        // preview and Alt alone a copy run, while Ctrl+Shift is neither and counts as a plain
        // click.
        const Qt::KeyboardModifiers mods = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (button == Qt::LeftButton) {
            // A click into the empty space below the rows keeps the selection, and the modifiers
            // then work on that.
            if (under) {
                list.Select(under);
                Init_Menu_Toolbar_Profilliste(nullptr);
            }
            if (mods == Qt::ControlModifier) {
                PreviewRequest request;
                request.Profiles = &list;
                request.Owner = &m_window;
                SetRunHostForm(&m_window);
                bool withoutChaining = false;
                Start_Kopiervorschau(PreviewFromSelection, withoutChaining, false, request);
                m_window.Runs().LastRunHadErrors = PreviewHadErrors();
            } else if (mods == Qt::AltModifier) {
                m_window.Runs().Init_Kopiervorgang(false, true);
            } else {
                const CommandBarControl* logView = m_window.m_cbrMain ? m_window.m_cbrMain->FindControl(158) : nullptr;
                if (logView && logView->Checked())
                    Profil_ShowProtokoll(false);
            }
            SyncView();
            return;
        }
        if (button != Qt::RightButton)
            return;
        CommandBar* menu = m_cbr->FindContextMenu(kProfilMenu);
        // The menu is created at the first right click and reused. It is emptied before each
        // filling, since its entries depend on the row.
        if (!menu)
            menu = m_cbr->AddContextMenu(kProfilMenu, QStringLiteral("ProfilMenu"));
        menu->RemoveAll();
        // A right click beside the rows stands for the root, so the menu can offer a new profile
        // or folder there.
        list.Select(under ? under : list.Root());
        syncSelectionFromList();
        // From here until the menu has closed, cbrProfil_Execute notes deferred commands instead
        // of running them; -1 means open with nothing chosen.
        m_ProfilMenuBefehl = -1;
        if (Init_Menu_Toolbar_Profilliste(menu) && MenuPresenter)
            MenuPresenter(menu, m_view->viewport()->mapToGlobal(pos));
        // The choice is copied and the field reset before the command runs, so that commands given
        // while the editor is open are no longer held back.
        const int code = m_ProfilMenuBefehl;
        m_ProfilMenuBefehl = 0;
        menu->RemoveAll();
        if (code > 0)
            runDeferred(code);
    } catch (const std::exception& e) {
        // Reset here as well, because a value left at -1 would make the toolbars note their
        // commands for a menu that is no longer open.
        m_ProfilMenuBefehl = 0;
        trap("tvwPL_MouseUp", e);
    }
}

// ---------------------------------------------------------------------------
// Drag and drop

bool ProfileListPane::tvwPL_DragOver(const QPoint& pos, Qt::KeyboardModifiers modifiers)
{
    // D is the dragged row, taken from the list's current index, and T the row under the pointer.
    // The result only says whether a drop here would move something; apart from the highlight
    // nothing is changed.
    ProfileList& list = List();
    ProfileListNode* T = RowAt(pos);
    if (!T)
        return false;
    ProfileListNode* D = list.Row(list.ListIndex());
    if (!D)
        return false;
    // The selection follows the pointer; the current row stays on D.
    list.ClearSelection();
    T->Selected = true;
    syncSelectionFromList();
    ProfileListNode* S = T;
    const Qt::KeyboardModifiers mods = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool ctrl = mods == Qt::ControlModifier;
    const bool dFolder = D->Kind() == ProfileRowKind::Folder;
    const bool sProfile = S->Kind() == ProfileRowKind::Profile;
    // The root cannot be moved, a row cannot be dropped on itself, and there is no copying with
    // Ctrl.
    if (D->Index() == 0 || ctrl || T == D)
        return false;
    // A target that leaves the row where it is gets refused: its own folder, or a profile in that
    // folder, since a profile stands for the folder it is in.
    if (dFolder && (S == D->Parent() || (sProfile && S->Parent() == D->Parent())))
        return false;
    if (!dFolder && (S == D->Parent() || (sProfile && S->Parent() == D->Parent())))
        return false;
    return true;
}

void ProfileListPane::tvwPL_DragDrop(const QPoint& pos, Qt::KeyboardModifiers modifiers)
{
    try {
        ProfileList& list = List();
        ProfileListNode* D = list.Row(list.ListIndex());
        ProfileListNode* S = RowAt(pos);
        if (!D || !S)
            return;
        // A drop on a profile means a drop into its folder.
        if (S->Kind() == ProfileRowKind::Profile)
            S = S->Parent();
        ProfileListNode* P = D->Parent();
        const Qt::KeyboardModifiers mods = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        const bool ctrl = mods == Qt::ControlModifier;
        const bool moveKeys = mods == Qt::NoModifier || mods == Qt::ShiftModifier;
        const bool dFolder = D->Kind() == ProfileRowKind::Folder;
        // Tested again because the drag is accepted on entering whatever tvwPL_DragOver says.
        // Nothing moves in these cases; the selection, which followed the pointer, goes back to
        // the dragged row.
        if (D->Index() == 0 || S == D || S == P || (dFolder && ctrl) || (!dFolder && ctrl)) {
            list.Select(D);
            SyncView();
            return;
        }
        list.Select(S);
        if (!dFolder) {
            if (moveKeys) {
                // The file is moved first. Only when that has worked does the row follow, so the
                // list does not show a profile where no file is.
                if (!MoveProfil(list, D, S)) {
                    list.Select(D);
                    SyncView();
                    return;
                }
                list.MoveRow(D, S);
                list.SortChildren(S);
            }
        } else {
            Profilliste_MoveOrdner(list, D, S);
            // D->Parent() is asked afresh after the move and not taken from P, so the folder in
            // which D stands now is the one sorted.
            list.SortChildren(D->Parent());
        }
        // Opened so that the moved row, which is selected next, can be seen.
        S->Expanded = true;
        (void)P;
        list.Select(D);
        SyncView();
        Profilliste_AutosizeColumns(false, false);
    } catch (const std::exception& e) {
        trap("tvwPL_DragDrop", e);
    }
}

void ProfileListPane::tvwPL_MouseMove(const QPoint& pos)
{
    try {
        const ProfileListNode* n = RowAt(pos);
        // Takes the tooltip down and forgets the row, so that returning to the same row shows it
        // again.
        const auto clear = [this] {
            if (!m_ToolTip)
                return;
            m_ToolTip->ChangeToolTipText(QString());
            m_ToolTip->Destroy();
            m_ToolTipIndex = -1;
        };
        if (!n || n->Cell(QStringLiteral("aktion")).toInt() != 8) {
            clear();
            return;
        }
        const QString text = Profillist_GetToolTipText(n);
        if (text.isEmpty()) {
            if (m_ToolTipIndex != -1)
                clear();
            return;
        }
        if (!m_ToolTip)
            m_ToolTip = std::make_unique<CTooltip>();
        // The mouse sends many moves within one row, and without this test the tooltip would be
        // set up again at each of them. The index is compared too, because two profiles can have
        // the same text.
        if (text == m_ToolTip->TipText && n->Index() == m_ToolTipIndex)
            return;
        m_ToolTip->Multiline = true;
        m_ToolTipIndex = n->Index();
        SetToolTipText(m_view->viewport(), *m_ToolTip, text, n->Name(), false);
    } catch (const std::exception& e) {
        trap("tvwPL_MouseMove", e);
    }
}

void ProfileListPane::startDrag()
{
    ProfileList& list = List();
    // The press has already selected the row under the pointer, so the list's current row is the
    // one to drag.
    ProfileListNode* D = list.Row(list.ListIndex());
    if (!D)
        return;
    // exec runs an event loop of its own, and moves arriving in it must not start a second drag.
    m_dragging = true;
    auto* drag = new QDrag(m_view);
    auto* mime = new QMimeData;
    // The format marks the drag as coming from this list, which is what the event filter checks.
    // The drop itself takes the row from the list's current index and not from these bytes.
    mime->setData(kRowMime, QByteArray::number(D->Index()));
    drag->setMimeData(mime);
    if (CommandBarsImageManager* images = m_cbr->Icons())
        drag->setPixmap(images->Icon(228).pixmap(32, 32));
    drag->exec(Qt::MoveAction);
    m_dragging = false;
    // The release that ends a drag does not reach tvwPL_MouseUp, so the press is cleared here.
    m_pressed = false;
}

// Returning true swallows an event, returning false lets the view handle it as well. Left clicks
// and moves pass on, so the view's own check box, double-click and expansion handling keep
// working; right clicks, drags and drops end here.
bool ProfileListPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Holding a key produces repeated releases, and a held Space would otherwise switch the
        // tick on and off.
        if (!k->isAutoRepeat())
            tvwPL_KeyUp(k->key());
        return false;
    }
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Space)
            return true; // Space toggles on release
        return false;
    }
    if (watched != m_view->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(event);
        m_dragStart = m->position().toPoint();
        m_pressed = true;
        if (ProfileListNode* n = RowAt(m_dragStart)) {
            // A press on a check box is the box's own.
            const QModelIndex i = m_model->IndexOf(n, 1);
            QStyleOptionViewItem opt;
            opt.rect = m_view->visualRect(i);
            // Only the left button selects on pressing, as a drag needs its row by then. A right
            // click selects in tvwPL_MouseUp, just before its menu is filled.
            if (m->button() == Qt::LeftButton)
                List().Select(n);
            syncSelectionFromList();
        }
        return m->button() == Qt::RightButton;
    }
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(event);
        if (m->buttons() == Qt::NoButton)
            tvwPL_MouseMove(m->position().toPoint());
        if ((m->buttons() & Qt::LeftButton) && m_pressed && !m_dragging) {
            const Qt::KeyboardModifiers mods =
                QGuiApplication::queryKeyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
            const QPoint d = m->position().toPoint() - m_dragStart;
            // The pointer has to leave a square around the press: 5 pixels in a direction are
            // still a click, 6 start a drag. Alt is not among the permitted keys, so an Alt click
            // that slips a little remains a click. A press beside the rows drags nothing.
            if ((mods == Qt::NoModifier || mods == Qt::ShiftModifier || mods == Qt::ControlModifier)
                && (std::abs(d.x()) > 5 || std::abs(d.y()) > 5) && List().SelectedCount() > 0 && RowAt(m_dragStart))
                startDrag();
        }
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(event);
        tvwPL_MouseUp(m->button(), m->modifiers(), m->position().toPoint());
        return m->button() == Qt::RightButton;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* d = static_cast<QDragMoveEvent*>(event);
        // Foreign drags, such as files from a file manager, are refused and kept from the view.
        if (!d->mimeData()->hasFormat(kRowMime)) {
            d->ignore();
            return true;
        }
        // The keys held come with the event: the keyboard state as it moves.
        const bool ok = tvwPL_DragOver(d->position().toPoint(), d->modifiers());
        if (ok)
            d->acceptProposedAction();
        else if (event->type() == QEvent::DragEnter)
            d->acceptProposedAction(); // keep receiving moves; the drop decides
        else
            d->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* d = static_cast<QDropEvent*>(event);
        // A drop in another format does nothing, yet it is still swallowed.
        if (d->mimeData()->hasFormat(kRowMime)) {
            tvwPL_DragDrop(d->position().toPoint(), d->modifiers());
            d->acceptProposedAction();
        }
        return true;
    }
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------

ProfileListPane* ProfileListPaneOf(frmMain& window)
{
    // Gives null when the slot is empty or holds a pane of another class, so callers have to test
    // the result.
    return dynamic_cast<ProfileListPane*>(window.Pane(PaneSlot::ProfileList));
}

void InstallProfileEditorHost(frmMain& window)
{
    ProfileEditorHost& host = EditorHost();
    ProfileListPane* pane = ProfileListPaneOf(window);
    // Without a pane in the slot the editor's host gets no list, but the window and the callbacks
    // are set all the same.
    host.List = pane ? &pane->List() : nullptr;
    host.MainWindow = &window;
    // The table is asked when the password is needed and not now, so a handler installed later is
    // still used.
    host.CheckPassword = [](int area) { return MainWindowCalls().CheckPassword(area); };
    frmMain* w = &window;
    // The callbacks keep a plain pointer to the window, so the host must not be used after the
    // window is gone until it has been set up for another one.
    host.SetEditedProfile = [w](const QString& name, const QString& path) {
        w->m_PE_Profilname = name;
        w->m_PE_Profilpfad = path;
    };
    host.StatusbarSetTextLeft = [w](const QString& text) { w->StatusbarSetTextLeft(text); };
}

void InstallProfileListPane(frmMain& window)
{
    // The pane goes into its slot first, because InstallProfileEditorHost looks it up there to
    // find the list.
    window.InstallPane(PaneSlot::ProfileList, std::make_unique<ProfileListPane>(window));
    // The editor's opener knows the window from the start, whichever way
    // the editor is opened first.
    InstallProfileEditorHost(window);
}
