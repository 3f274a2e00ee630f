/*
 * Shows the profiles as a tree in which a chained profile hangs below its leader, and lets the
 * user link them by dragging, switch five flags per link and delete links. The rows object holds
 * the data; the item model only wraps its row pointers, so after a change of shape the model must
 * be reset and the tree expanded again before a row is selected. Mouse and drag events of the grid
 * pass through the dialog's event filter, and the current row stands for the dragged row
 * throughout. Edits stay in memory and set bChangeMade until they are saved from the toolbar or at
 * the question on closing.
 */
#include "editor/frmProfilChain.h"

#include "controls/ProgressBar.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "settings/GlobalWords.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"
#include "ui/ControlUtilities.h"
#include "ui/DarkMode.h"
#include "ui/ErrorTrap.h"
#include "ui/FormPosition.h"
#include "ui/HelpTopic.h"
#include "ui/MsgBoxW.h"
#include "ui/Themes.h"
#include "ui/ToolPictures.h"
#include "ui/WindowTexts.h"
#include "ui/WindowTranslate.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDrag>
#include <QFontMetrics>
#include <QDragMoveEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMimeData>
#include <QStyle>
#include <QToolBar>
#include <QToolTip>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Serves as object name, as form name for the error trap and as prefix of the window state's
// settings key, so changing it loses the stored state.
const QString kForm = QStringLiteral("frmProfilChain");
const QString kWindowPos = QStringLiteral("WindowPos");
const QString kHelpTopic = QStringLiteral("profil-verkettungsmanager.htm");
// The type only labels the drag's data. The drop handler reads none of it and takes the current
// row as the dragged one.
const QString kRowMime = QStringLiteral("application/x-dorader-chain-row");
// Column 0 is empty and hidden, 1 shows the folder, 2 the profile name, 3 to 7 the check boxes and
// 8 the delete picture. These numbers are used as literals throughout, so a new column means
// changing them all.
constexpr int kColumns = 9;
// A drag starts after more than 75 twips of movement: 5 pixels.
constexpr int kDragDistance = 5;

// Id is the number by which the toolbar and the model ask for a picture. ThemeName is looked up in
// the icon theme first, and Fallback is the style's picture for themes that lack it.
struct ChainIcon {
    int Id;
    const char* ThemeName;
    QStyle::StandardPixmap Fallback;
};

// The pictures of the window: the toolbar's, the column headers' and the
// delete picture.
constexpr ChainIcon kIcons[] = {
    {268, "go-previous", QStyle::SP_ArrowBack},
    {269, "go-next", QStyle::SP_ArrowForward},
    {136, "edit-clear-all", QStyle::SP_DialogResetButton},
    {160, "document-save", QStyle::SP_DialogSaveButton},
    {58, "help-contents", QStyle::SP_DialogHelpButton},
    {77, "application-exit", QStyle::SP_DialogCloseButton},
    {45, "insert-link", QStyle::SP_FileLinkIcon},
    {28, "media-playback-start", QStyle::SP_MediaPlay},
    {51, "edit-find", QStyle::SP_FileDialogContentsView},
    {55, "x-office-calendar", QStyle::SP_FileDialogDetailedView},
    {175, "utilities-terminal", QStyle::SP_ComputerIcon},
    {82, "edit-delete", QStyle::SP_TrashIcon},
    {8, "text-x-generic", QStyle::SP_FileIcon},
};
// Indexed by column - 3, in the same order as the check box columns: column 5, for example, shows
// picture 51.
constexpr int kHeaderIcons[kChainFlagCount] = {45, 28, 51, 55, 175};

// Gives the header tips of columns 3 to 7 and also the cell tips of columns 4 to 7. Other columns
// get an empty value, which shows no tip.
QString headerTip(int column)
{
    switch (column) {
    case 3: return TL(6339, QStringLiteral("Profil-Verkettung aktivieren/deaktivieren"));
    case 4: return TL(5633, QStringLiteral("Verkettetes Profil starten, wenn ein Kopiervorgang manuell gestartet wurde"));
    case 5: return TL(5634, QStringLiteral("Verkettetes Profil bei Erstellung einer Kopiervorschau starten"));
    case 6: return TL(5635, QStringLiteral("Verkettetes Profil bei Start durch einen Scheduler-Task starten"));
    case 7: return TL(5636, QStringLiteral("Verkettetes Profil bei Start über die Kommandozeile starten"));
    default: return {};
    }
}

QString generalHint()
{
    return TL(6085, QStringLiteral("Klicken Sie mit der linken Maustaste auf ein Profil, das Sie verketten möchten, und "
                                   "ziehen Sie es bei gedrückter Taste auf ein anderes Profil"));
}

// Shows the wait pointer for the length of a scope. Qt stacks override cursors, so each set needs
// exactly one restore; that is why copying is ruled out.
class WaitPointer {
public:
    WaitPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitPointer() { QApplication::restoreOverrideCursor(); }
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;
};

} // namespace

// The item model of tvwPV over the rows: the profile-folder row is the only
// top-level item, its children the top-level rows, each profile row's one
// child its follower. Reset whenever the rows change shape.
class ProfileChainModel : public QAbstractItemModel {
public:
    // Keeps a reference to the rows and a plain pointer to the images, so both must outlive the
    // model. The callback runs only after a check box was really changed, not on a reset.
    ProfileChainModel(ProfileChainRows& rows, CommandBarsImageManager* images, std::function<void()> changed)
        : m_rows(rows), m_images(images), m_changed(std::move(changed))
    {
    }

    // The index carries the row's own address in every column, so an index kept from before a
    // change of the rows must not be used afterwards. The invalid index gives null.
    ProfileChainRow* Row(const QModelIndex& index) const
    {
        return index.isValid() ? static_cast<ProfileChainRow*>(index.internalPointer()) : nullptr;
    }
    // Builds an index straight from a row, without asking for its parent's index first. Column 1
    // is the default because column 0 is hidden.
    QModelIndex IndexOf(const ProfileChainRow* row, int column = 1) const
    {
        if (!row)
            return {};
        if (row->IsRoot)
            return createIndex(0, column, const_cast<ProfileChainRow*>(row));
        // A follower is the only child of its leader and so has position 0, however deep it sits.
        // Only top-level rows need their place looked up: the fourth one gets position 3.
        const int position = row->IsTopLevel() ? m_rows.TopPosition(row) : 0;
        return createIndex(position, column, const_cast<ProfileChainRow*>(row));
    }
    // To be called after the rows have changed. A reset makes the view forget its current row,
    // selection and expansion, which rowsChanged and its callers then set up again.
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }
    void CellsChanged() { Q_EMIT dataChanged(index(0, 0), index(0, kColumns - 1)); }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override
    {
        if (column < 0 || column >= kColumns || row < 0)
            return {};
        // The invalid parent stands for the invisible top of the tree, whose one child is the
        // profile-folder row.
        if (!parent.isValid())
            return row == 0 ? createIndex(0, column, m_rows.Root()) : QModelIndex();
        const ProfileChainRow* p = Row(parent);
        if (p->IsRoot) {
            const auto& top = m_rows.TopLevel();
            return row < int(top.size()) ? createIndex(row, column, top[size_t(row)]) : QModelIndex();
        }
        // A chain is a run of single children: with A leading B and B leading C, B is row 0 under
        // A and C is row 0 under B.
        return row == 0 && p->Follower ? createIndex(0, column, p->Follower) : QModelIndex();
    }
    QModelIndex parent(const QModelIndex& child) const override
    {
        const ProfileChainRow* r = Row(child);
        if (!r || r->IsRoot || !r->Leader)
            return {};
        // Parents are given in column 0, which is where Qt's models hang their children by
        // convention. rowCount keeps to the same rule by reporting no children for other columns.
        return IndexOf(r->Leader, 0);
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        if (!parent.isValid())
            return 1;
        if (parent.column() > 0)
            return 0;
        const ProfileChainRow* p = Row(parent);
        if (p->IsRoot)
            return int(m_rows.TopLevel().size());
        return p->Follower ? 1 : 0;
    }
    int columnCount(const QModelIndex& = {}) const override { return kColumns; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const ProfileChainRow* r = Row(index);
        if (!r)
            return {};
        const int c = index.column();
        if (role == Qt::DisplayRole) {
            if (c == 1)
                return r->path;
            if (c == 2 && !r->IsRoot)
                return r->pname;
            return {};
        }
        if (role == Qt::DecorationRole) {
            // A profile without a picture of its own gets the general file picture 8.
            if (c == 1)
                return r->IsRoot ? RootIcon : (r->Icon.isNull() ? icon(8) : r->Icon);
            if (c == 8 && r->ChainCells)
                return icon(82);
            return {};
        }
        // Column c shows flag c - 3, so column 5 shows Values[2], and only the value 1 counts as
        // checked. A row without ChainCells returns nothing here, and the view then draws no box
        // at all.
        if (role == Qt::CheckStateRole && c >= 3 && c <= 7 && r->ChainCells)
            return r->Values[c - 3] == 1 ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::ToolTipRole && !r->IsRoot && r->ChainCells) {
            // Only this tip depends on the state: it names what a click would do, so it turns
            // round once the box is switched.
            if (c == 3)
                return r->Values[0] == 1
                           ? TL(5616, QStringLiteral("Klicken Sie hier, um die Profil-Verkettung zu deaktivieren"))
                           : TL(5619, QStringLiteral("Klicken Sie hier, um die Profil-Verkettung zu aktivieren"));
            if (c >= 4 && c <= 7)
                return headerTip(c);
            if (c == 8)
                return TL(5617, QStringLiteral("Klicken Sie hier, um die Profil-Verkettung zu löschen"));
        }
        if (role == Qt::TextAlignmentRole && c >= 3)
            return Qt::AlignCenter;
        return {};
    }
    // Reached when the user toggles a box; any role but the check state is turned down. SetValue
    // takes the grid column itself, not column - 3. When it refuses, no signal goes out and the
    // window is not marked as changed.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        ProfileChainRow* r = Row(index);
        if (!r || role != Qt::CheckStateRole)
            return false;
        const int v = value.toInt() == Qt::Checked ? 1 : 0;
        if (!m_rows.SetValue(r, index.column(), v))
            return false;
        Q_EMIT dataChanged(index, index);
        if (m_changed)
            m_changed();
        return true;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal)
            return {};
        if (role == Qt::DisplayRole) {
            if (section == 1)
                return TL(1001, QStringLiteral("Ordner"));
            if (section == 2)
                return TL(1531, QStringLiteral("Profil"));
        }
        if (role == Qt::DecorationRole && section >= 3 && section <= 7)
            return icon(kHeaderIcons[section - 3]);
        if (role == Qt::ToolTipRole)
            return headerTip(section);
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        const ProfileChainRow* r = Row(index);
        if (!r)
            return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // Must cover the same cells for which data gives a check state, otherwise a box is drawn
        // that cannot be toggled.
        if (r->ChainCells && index.column() >= 3 && index.column() <= 7)
            f |= Qt::ItemIsUserCheckable;
        return f;
    }

    // Set by the window before it resets the model, so that the redraw already shows the right
    // folder picture.
    QIcon RootIcon;

private:
    QIcon icon(int id) const { return m_images ? m_images->Icon(id) : QIcon(); }

    ProfileChainRows& m_rows;
    CommandBarsImageManager* m_images;
    std::function<void()> m_changed;
};

// ---------------------------------------------------------------------------

frmProfilChain::frmProfilChain(QWidget* owner, const ProfileListImages* images)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                         | Qt::WindowCloseButtonHint)
{
    setObjectName(kForm);
    setSizeGripEnabled(true);
    // The pictures are copied, so the caller's list is not needed later. With null the list stays
    // empty, and Init_Profil_List falls back to the style's folder picture.
    if (images)
        m_listImages = *images;
    m_images = new CommandBarsImageManager(this);
    QStyle* style = QApplication::style();
    for (const ChainIcon& i : kIcons)
        m_images->SetIcon(i.Id,
                          DarkModePicture(QIcon::fromTheme(QString::fromLatin1(i.ThemeName), style->standardIcon(i.Fallback))));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    cbrMain = new CommandBars(this, QStringLiteral("cbrMain"));
    cbrMain->SetIcons(m_images);
    layout->addWidget(cbrMain->Host());
    tvwPV = new QTreeView(this);
    tvwPV->setObjectName(QStringLiteral("tvwPV"));
    // A toggled box marks the window as changed through this callback; changes of the chains
    // themselves set the flag where they are made.
    m_model = std::make_unique<ProfileChainModel>(m_rows, m_images, [this] { bChangeMade = true; });
    tvwPV->setModel(m_model.get());
    tvwPV->setFrameShape(QFrame::NoFrame);
    tvwPV->setColumnHidden(0, true);
    // Moves indentation to column 1, since the tree would otherwise draw it in the hidden column
    // 0.
    tvwPV->setTreePosition(1);
    tvwPV->setSelectionMode(QAbstractItemView::SingleSelection);
    // Stops text editing only. Check boxes still toggle, because the item delegate handles the
    // click before the edit triggers are looked at.
    tvwPV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The user cannot fold a chain, so the tree stays as expandAll leaves it.
    tvwPV->setItemsExpandable(false);
    tvwPV->setRootIsDecorated(false);
    tvwPV->setDragDropMode(QAbstractItemView::NoDragDrop);
    // Must come after setDragDropMode: NoDragDrop switches accepting drops off again. The view's
    // own drag and drop stays out of use, and the event filter handles the drops instead.
    tvwPV->setAcceptDrops(true);
    tvwPV->viewport()->setAcceptDrops(true);
    tvwPV->setMouseTracking(true);
    tvwPV->viewport()->installEventFilter(this);
    layout->addWidget(tvwPV, 1);
    pbrReport = new ProgressBar(this);
    pbrReport->setObjectName(QStringLiteral("pbrReport"));
    pbrReport->setFixedSize(176, 21);
    pbrReport->SetColor(0xFFAA55);
    pbrReport->SetScrolling(10);
    pbrReport->SetShowPercentText(true);
    pbrReport->SetText(QString());

    connect(cbrMain, &CommandBars::Execute, this, [this](int id, CommandBarControl*) { cbrMain_Execute(id); });
    // A resized column forgets the press, so the resize starts no drag.
    connect(tvwPV->header(), &QHeaderView::sectionResized, this, [this] { m_downPoint = QPoint(0, 0); });
    // Only the delete column acts on this click. The check boxes reach the model through setData.
    connect(tvwPV, &QTreeView::clicked, this, [this](const QModelIndex& i) {
        tvwPV_GridCellClick(m_model->Row(i), i.column());
    });

    TrapErrors(QStringLiteral("Form_Load"), kForm, [&] {
        m_activated = false;
        setWindowTitle(TL(2472, QStringLiteral("Profil-Verkettungsmanager")));
        const bool dark = DarkModeOn();
        TranslateAllObjects(this, dark);
        if (dark) {
            SetControlBackColor(this, DarkModeColors().DarkBackColor);
            SetWindowThemeDarkExplorer(tvwPV);
            pbrReport->SetBackColor(DarkModeColors().DarkBackColor);
            pbrReport->SetForeColor(DarkModeColors().DarkTextColor);
            pbrReport->SetBorderColor(0x4D4D4D);
            pbrReport->SetColor(0x4D4D4D);
            pbrReport->SetScrolling(1);
        } else {
            SetControlBackColor(this, 0xFFFFFF);
        }
        ChangeThemeCommandbars(ThemeColors().CommandBarsTheme, cbrMain);
        // Needs m_images and pbrReport to exist, because it passes picture numbers to the bar and
        // places the progress bar in it.
        Init_Toolbar();
        Init_Listview();
        // The grid's theme colours are those of dark mode; the light grid
        // stays white with black text as Init_Listview made it.
        if (dark)
            ChangeTheme_Grid(tvwPV);
        Init_Profil_List();
        Profil_Liste_Autosize_Columns(true);
        // 10740 x 6525 twips at 96 dots per inch.
        resize(716, 435);
        Load_Form_Position(this, kWindowPos, -1, -1, 640, 480);
        // Comes last, so that nothing done while loading counts as a change by the user.
        bChangeMade = false;
    });
}

frmProfilChain::~frmProfilChain()
{
    // The model is a member and is destroyed before the base class deletes the child view.
    // Detaching it first keeps the view from holding a model that is gone.
    tvwPV->setModel(nullptr);
}

void frmProfilChain::Init_Toolbar()
{
    CommandBar* bar = cbrMain->Add(TL(2474, QStringLiteral("Symbolleiste")), 0);
    bar->SetIconSize(32, 32);
    bar->SetShowTextBelowIcons(true);
    if (QToolBar* tb = bar->ToolBar())
        tb->setMovable(false);
    // Id is what cbrMain_Execute switches on. Text and Tip are text numbers for TL, with Caption
    // and Tooltip as the defaults; a null Tooltip means the button has no tip, and its Tip number
    // is not used.
    struct Button {
        int Id;
        long Text;
        const char* Caption;
        long Tip;
        const char* Tooltip;
        int Icon;
        bool Group;
    };
    const Button buttons[] = {
        {4, 6381, "Vorherige", 6383, "Vorherige Profil-Verkettung", 268, false},
        {5, 6380, "Nächste", 6382, "Nächste Profil-Verkettung", 269, false},
        {6, 117, "Löschen", 6401, "Alle Profil-Verkettungen löschen", 136, true},
        {1, 5580, "Speichern", 6335, "Änderungen speichern", 160, true},
        {2, 98, "Hilfe", 0, nullptr, 58, true},
        {3, 71, "Beenden", 0, nullptr, 77, true},
    };
    for (const Button& b : buttons) {
        const QString caption = TL(b.Text, QString::fromUtf8(b.Caption));
        const QString tip = b.Tooltip ? TL(b.Tip, QString::fromUtf8(b.Tooltip)) : QString();
        AddControl(bar, xtpControlButton, b.Id, caption, b.Icon, b.Group, tip, 0, QStringLiteral("Controls"),
                   tip.isEmpty(), 0, QString(), true, true, false, false, QString(), false, false);
    }
    // The save's progress, hidden but while a save runs.
    if (QToolBar* tb = bar->ToolBar()) {
        tb->addSeparator();
        // A widget in a toolbar is shown and hidden through its action, so the action is kept. It
        // stays unset if the bar has no toolbar, which is why Save_Changes tests it.
        m_progressAction = tb->addWidget(pbrReport);
        m_progressAction->setVisible(false);
    }
}

void frmProfilChain::Init_Listview()
{
    DrawingLock pause(tvwPV);
    // Without this the last column would take up the spare width instead of keeping its fixed 40
    // pixels.
    tvwPV->header()->setStretchLastSection(false);
    tvwPV->header()->setSectionsMovable(false);
    if (DarkModeOn()) {
        QPalette p = tvwPV->palette();
        p.setColor(QPalette::Base, ColorFromWin(DarkModeColors().DarkBackColor));
        p.setColor(QPalette::Text, ColorFromWin(DarkModeColors().DarkTextColor));
        // The check boxes take their frame from the window colour: light
        // enough to be seen on the dark grid.
        p.setColor(QPalette::Window, ColorFromWin(DarkModeColors().DarkGrayTextColor));
        tvwPV->setPalette(p);
    } else {
        QPalette p = tvwPV->palette();
        p.setColor(QPalette::Base, Qt::white);
        p.setColor(QPalette::Text, Qt::black);
        tvwPV->setPalette(p);
    }
}

void frmProfilChain::Init_Profil_List()
{
    DrawingLock pause(tvwPV);
    const ProgramOptions& o = Options();
    QString iconKey = o.FolderIcon;
    // Picture keys start with "k"; an empty or otherwise formed option is replaced by the default
    // key before the lookup.
    if (!iconKey.startsWith(u'k'))
        iconKey = QStringLiteral("k21");
    // The folder picture of the options; a key the list lacks shows the
    // first folder picture.
    QIcon folder = m_listImages.FolderIcons.value(iconKey);
    if (folder.isNull())
        folder = m_listImages.FolderIcons.value(QStringLiteral("k21"));
    if (folder.isNull())
        folder = style()->standardIcon(QStyle::SP_DirIcon);
    m_model->RootIcon = folder;
    m_rows.Init_Profil_List(Paths().ProfileFolder, GlobalWords().WordProfiles, m_listImages.ProfileIcons);
    rowsChanged();
    // Named once the window is up, so the message has its owner.
    m_loadProblems = m_rows.ProblemFiles;
}

// Must run after each change in the shape of the rows, since the model's indexes no longer fit. No
// row is current afterwards, so callers that want to keep one select it again.
void frmProfilChain::rowsChanged()
{
    m_model->Reset();
    // Column 0 holds nothing; it takes no room.
    tvwPV->setColumnHidden(0, false);
    tvwPV->header()->setMinimumSectionSize(0);
    tvwPV->setColumnWidth(0, 0);
    tvwPV->setColumnHidden(0, true);
    tvwPV->expandAll();
}

// Names all files in a single message, one per line, and stays silent on an empty list. Used for
// the problems of loading as well as of saving.
void frmProfilChain::nameProblemFiles(const QStringList& files)
{
    if (files.isEmpty())
        return;
    MsgBoxW(TL(8035, QStringLiteral("Diese Profildateien konnten nicht gelesen oder geschrieben werden; ihre "
                                 "Profil-Verkettung bleibt unverändert:%0%1"),
               QStringList(files).join(QStringLiteral("\r\n"))),
            MsgBoxStyle::OkOnly | MsgBoxStyle::Exclamation, {.Title = windowTitle(), .Owner = this});
}

// Null when nothing is current. During a drag this is the dragged row, because dragging over other
// rows moves only the selection.
ProfileChainRow* frmProfilChain::CurrentRow() const { return m_model->Row(tvwPV->currentIndex()); }

// Sets both the current row and the selection, as the two can differ after a drag has highlighted
// another row. With null, both are cleared.
void frmProfilChain::SetCurrentRow(ProfileChainRow* row)
{
    const QModelIndex i = m_model->IndexOf(row, 1);
    tvwPV->setCurrentIndex(i);
    tvwPV->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// pos is in the viewport's coordinates, as the filtered events deliver it. Null where there is no
// row.
ProfileChainRow* frmProfilChain::RowAt(const QPoint& pos) const { return m_model->Row(tvwPV->indexAt(pos)); }

void frmProfilChain::Profil_Liste_Autosize_Columns(bool bLeaveRedraw)
{
    TrapErrors(QStringLiteral("Profil_Liste_Autosize_Columns"), kForm, [&] {
        WaitPointer wait;
        DrawingLock pause(tvwPV, !bLeaveRedraw);
        // Measured over all rows, not only those laid out: column 1 with the
        // tree's indentation and the picture, column 2 the names alone.
        const QFontMetrics fm(tvwPV->font());
        // Both sides get the style's focus margin, plus 8 pixels of air: a style margin of 2 gives
        // 2 * 2 + 8 = 12.
        const int margin = 2 * tvwPV->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tvwPV) + 8;
        const int indent = tvwPV->indentation();
        // Starts with the wider of the header text and the profile-folder row, which sits one
        // indentation in and has 18 pixels kept for its picture.
        int pathWidth = std::max(fm.horizontalAdvance(TL(1001, QStringLiteral("Ordner"))),
                                 indent + 18 + fm.horizontalAdvance(m_rows.Root()->path));
        // Many rows share a folder: each folder text is measured once. Of
        // the names only the widest counts.
        QHash<QString, int> pathWidths;
        QStringList names{TL(1531, QStringLiteral("Profil"))};
        for (const ProfileChainRow* top : m_rows.TopLevel()) {
            int level = 1;
            for (const ProfileChainRow* r = top; r; r = r->Follower, ++level) {
                auto it = pathWidths.find(r->path);
                if (it == pathWidths.end())
                    it = pathWidths.insert(r->path, fm.horizontalAdvance(r->path));
                // A top-level row is level 1 and sits two indentations in, as it hangs below the
                // folder row. With an indentation of 20, the third row of a chain needs (3 + 1) *
                // 20 + 18 = 98 pixels before its text.
                pathWidth = std::max(pathWidth, (level + 1) * indent + 18 + it.value());
                names << r->pname;
            }
        }
        const int nameWidth = WidestTextWidth(names, tvwPV->font());
        tvwPV->setColumnWidth(1, pathWidth + margin);
        tvwPV->setColumnWidth(2, nameWidth + margin);
        for (int c = 3; c <= 8; ++c)
            tvwPV->setColumnWidth(c, 40);
    });
}

// ---------------------------------------------------------------------------
// Commands

void frmProfilChain::cbrMain_Execute(int id)
{
    TrapErrors(QStringLiteral("cbrMain_Execute"), kForm, [&] {
        switch (id) {
        case 4: ShowNextProfileChain(true); break;
        case 5: ShowNextProfileChain(false); break;
        case 6: DeleteAllProfilChains(); break;
        case 1: Save_Changes(); break;
        case 2: ShowHelpTopic(kHelpTopic); break;
        // Goes through done(), so this button asks about unsaved changes just as the close box
        // does.
        case 3: reject(); break;
        default: break;
        }
    }, {id});
}

// Searches the rows in their list order for the next one with chain cells and selects it. The
// search does not wrap round; if it finds nothing, the current row stays.
void frmProfilChain::ShowNextProfileChain(bool bBackwards)
{
    TrapErrors(QStringLiteral("ShowNextProfileChain"), kForm, [&] {
        const ProfileChainRow* current = CurrentRow();
        // Without a current row the search begins at row 0. Otherwise it begins one beside the
        // current row, so that a chain already selected is not found again: from row 5 it starts
        // at 6 forwards or 4 backwards.
        int i = 0;
        if (current)
            i = m_rows.IndexOf(current) + (bBackwards ? -1 : 1);
        if (i < 0)
            return;
        const int n = m_rows.Count();
        for (; i >= 0 && i < n; i += bBackwards ? -1 : 1) {
            ProfileChainRow* r = m_rows.Row(i);
            if (r->ChainCells) {
                DrawingLock pause(tvwPV);
                SetCurrentRow(r);
                tvwPV->scrollTo(m_model->IndexOf(r, 1), QAbstractItemView::PositionAtTop);
                return;
            }
        }
    }, {bBackwards});
}

void frmProfilChain::Save_Changes()
{
    // Every way out gives back the input, the drawing, the pointer and the
    // progress bar.
    struct Restore {
        frmProfilChain* w;
        ~Restore()
        {
            BlockFormInput(w, false);
            w->tvwPV->setUpdatesEnabled(true);
            if (w->m_progressAction)
                w->m_progressAction->setVisible(false);
            QApplication::restoreOverrideCursor();
        }
    };
    bool ok = false;
    TrapErrors(QStringLiteral("Save_Changes"), kForm, [&] {
        if (m_progressAction)
            m_progressAction->setVisible(true);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Created inside the trapped block, so its destructor has run before any message about
        // failed files is shown and that box meets a window that takes input again.
        Restore restore{this};
        tvwPV->setUpdatesEnabled(false);
        const int n = m_rows.Count();
        pbrReport->SetMin(1);
        // Keeps the maximum from falling below the minimum of 1: five rows give 4, while a lone
        // folder row would give 0 and is lifted to 1.
        pbrReport->SetMax(std::max(1, n - 1));
        pbrReport->SetValue(1);
        // Lets the progress bar and the pointer appear before the save occupies the thread.
        QCoreApplication::processEvents();
        BlockFormInput(this, true);
        ok = m_rows.Save_Changes([this](int i, int) { pbrReport->SetValue(i); });
        bChangeMade = false;
    });
    // ok starts as false, so a save ended early by an error also arrives here; with no files
    // listed there is no message.
    if (!ok)
        nameProblemFiles(m_rows.ProblemFiles);
}

// Works on the current row, so callers select the row first. The delete picture passes false for
// bOnlyOwnChain, Show_Profil passes true.
void frmProfilChain::DeleteProfileChain(bool bOnlyOwnChain)
{
    TrapErrors(QStringLiteral("DeleteProfileChain"), kForm, [&] {
        ProfileChainRow* row = CurrentRow();
        if (!row)
            return;
        // False means that nothing was deleted; the tree is then not rebuilt and the change flag
        // stays as it was.
        if (!m_rows.DeleteProfileChain(row, bOnlyOwnChain))
            return;
        rowsChanged();
        // The reset has cleared the current row. This relies on the row object itself surviving
        // the deletion of its chain.
        SetCurrentRow(row);
        bChangeMade = true;
        Profil_Liste_Autosize_Columns(true);
    }, {bOnlyOwnChain});
}

void frmProfilChain::DeleteAllProfilChains()
{
    TrapErrors(QStringLiteral("DeleteAllProfilChains"), kForm, [&] {
        if (MsgBoxW(TL(6402, QStringLiteral("Sollen alle Profil-Verkettungen gelöscht werden?")),
                    MsgBoxStyle::YesNo | MsgBoxStyle::Question, {.Title = windowTitle(), .Owner = this})
            != MsgBoxResult::Yes)
            return;
        DrawingLock pause(tvwPV);
        WaitPointer wait;
        // With no chain to delete, the window is not marked as changed and closing asks no
        // question.
        if (m_rows.DeleteAllProfilChains()) {
            bChangeMade = true;
            rowsChanged();
            Profil_Liste_Autosize_Columns(true);
        }
    });
}

// Selects the given profile and scrolls to it. An empty VerkettetesProfil also deletes the
// profile's own chain in the grid, which counts as an unsaved change. An unknown path, or that of
// the folder row, does nothing.
void frmProfilChain::Show_Profil(const QString& sProfil, const QString& VerkettetesProfil)
{
    TrapErrors(QStringLiteral("Show_Profil"), kForm, [&] {
        ProfileChainRow* row = m_rows.FindByPath(sProfil);
        if (!row || row->IsRoot)
            return;
        SetCurrentRow(row);
        if (VerkettetesProfil.isEmpty())
            DeleteProfileChain(true);
        // The index is built afresh here, because the deletion may have reset the model since the
        // row was selected.
        tvwPV->scrollTo(m_model->IndexOf(row, 1), QAbstractItemView::PositionAtTop);
    }, {sProfil, VerkettetesProfil});
}

// ---------------------------------------------------------------------------
// Drag and drop

bool frmProfilChain::tvwPV_DragOver(const QPoint& pos, const QObject* source)
{
    // Only drags that began in this very grid are taken; those from other widgets or programs are
    // turned down.
    if (source != tvwPV)
        return false;
    ProfileChainRow* under = RowAt(pos);
    if (!under)
        return false;
    const bool refused = m_rows.DropRefused(CurrentRow(), under);
    // The row under the pointer is highlighted as the drop row; the dragged
    // row stays the current one.
    tvwPV->selectionModel()->select(m_model->IndexOf(under, 1),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return !refused;
}

void frmProfilChain::tvwPV_DragDrop(const QPoint& pos, const QObject* source)
{
    TrapErrors(QStringLiteral("tvwPV_DragDrop"), kForm, [&] {
        ProfileChainRow* S = CurrentRow();
        ProfileChainRow* D = RowAt(pos);
        // The source is tested first, so a foreign drag never reaches the rows. After a refusal
        // the highlight, which followed the pointer, goes back to the dragged row.
        if (source != tvwPV || !m_rows.Drop(S, D)) {
            SetCurrentRow(S);
            return;
        }
        {
            DrawingLock pause(tvwPV);
            rowsChanged();
            SetCurrentRow(S);
            bChangeMade = true;
            Profil_Liste_Autosize_Columns(true); // drawing is off already
        }
    });
}

void frmProfilChain::runDrag(ProfileChainRow* row)
{
    // If StartDrag is set, it gets the row in place of a real drag, and no QDrag is made.
    if (StartDrag) {
        StartDrag(row);
        return;
    }
    auto* drag = new QDrag(tvwPV);
    auto* mime = new QMimeData;
    // Qt starts no drag without mime data, so the row's number is put in although the drop does
    // not read it. The drag takes ownership of the data.
    mime->setData(kRowMime, QByteArray::number(m_rows.IndexOf(row)));
    drag->setMimeData(mime);
    drag->setPixmap(m_images->Icon(45).pixmap(32, 32));
    // Runs until the button is released; tvwPV_DragDrop is called from within it, so the rows may
    // have a new shape on return.
    drag->exec(Qt::MoveAction);
}

void frmProfilChain::tvwPV_MouseMove(const QPoint& pos, Qt::MouseButtons buttons)
{
    // An exact comparison: with a second button held down, no drag starts.
    if (buttons != Qt::LeftButton)
        return;
    const QPoint d = pos - m_downPoint;
    // One direction beyond 5 pixels is enough. After a press at (50, 80), moving to (55, 84) does
    // nothing, while (56, 80) starts the drag.
    if (std::abs(d.x()) <= kDragDistance && std::abs(d.y()) <= kDragDistance)
        return;
    if (m_downPoint.x() <= 0 && m_downPoint.y() <= 0)
        return;
    ProfileChainRow* row = CurrentRow();
    if (!row)
        return;
    // Forgotten before the drag runs, so that one press starts one drag at most and later moves
    // wait for a new press.
    m_downPoint = QPoint(0, 0);
    runDrag(row);
}

void frmProfilChain::tvwPV_GridCellClick(ProfileChainRow* row, int column)
{
    TrapErrors(QStringLiteral("tvwPV_GridCellClick"), kForm, [&] {
        // Row and column both count: a click on column 8 of a row without chain cells, where no
        // delete picture is drawn, is ignored.
        if (column != 8 || !row || row->IsRoot || !row->ChainCells)
            return;
        SetCurrentRow(row);
        DeleteProfileChain(false);
    }, {column});
}

// Sees the viewport's events before the grid does. Returning false passes an event on, so presses
// still select rows and toggle boxes; drag events return true to keep the view's own handling out.
bool frmProfilChain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != tvwPV->viewport())
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(event);
        m_downPoint = m->position().toPoint();
        // Keep the press point off 0, 0, which means "no press".
        if (m_downPoint.x() <= 0 && m_downPoint.y() <= 0)
            m_downPoint = QPoint(1, 1);
        return false;
    }
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(event);
        tvwPV_MouseMove(m->position().toPoint(), m->buttons());
        return false;
    }
    case QEvent::ToolTip: {
        // Where no cell is, the general hint.
        auto* h = static_cast<QHelpEvent*>(event);
        if (!tvwPV->indexAt(h->pos()).isValid()) {
            QToolTip::showText(h->globalPos(), generalHint(), tvwPV->viewport());
            return true;
        }
        // Over a cell the view goes on and shows the model's tip.
        return false;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // The enter event's class derives from the move event's, so one cast serves both cases.
        auto* d = static_cast<QDragMoveEvent*>(event);
        const bool ok = tvwPV_DragOver(d->position().toPoint(), d->source());
        // The enter event is accepted even over a row that refuses the drop, as Qt would send no
        // further moves otherwise. Each move is then judged by itself, and a refused one shows the
        // pointer for a forbidden drop.
        if (ok || event->type() == QEvent::DragEnter)
            d->acceptProposedAction(); // keep receiving moves; the drop decides
        if (!ok && event->type() == QEvent::DragMove)
            d->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* d = static_cast<QDropEvent*>(event);
        tvwPV_DragDrop(d->position().toPoint(), d->source());
        d->acceptProposedAction();
        return true;
    }
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// Showing and closing

void frmProfilChain::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    QApplication::restoreOverrideCursor();
    // What follows belongs to the first showing only; showing the window again leaves its state
    // alone.
    if (m_activated)
        return;
    m_activated = true;
    TrapErrors(QStringLiteral("Form_Activate"), kForm, [&] {
        // The value "2" stands for maximised; a missing entry reads as "0" and leaves the window
        // at its normal size.
        if (ProfileGetItemWide(kWindowPos, kForm + QStringLiteral("_WindowState"), QStringLiteral("0"),
                               Paths().SettingsFile)
            == u"2")
            setWindowState(windowState() | Qt::WindowMaximized);
    });
    if (!m_loadProblems.isEmpty())
        QMetaObject::invokeMethod(this, [this] {
            const QStringList files = std::exchange(m_loadProblems, {});
            nameProblemFiles(files);
        }, Qt::QueuedConnection);
}

void frmProfilChain::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpTopic(kHelpTopic);
        return;
    }
    QDialog::keyPressEvent(event); // Esc closes through done()
}

// Stores the window position whatever the answer, then offers to save. There is no way to cancel:
// after "No" the window closes and the changes stay out of the files.
void frmProfilChain::Form_QueryUnload()
{
    TrapErrors(QStringLiteral("Form_QueryUnload"), kForm, [&] {
        Save_Form_Position(this, kWindowPos);
        QToolTip::hideText();
        if (bChangeMade) {
            if (MsgBoxW(TL(6338, QStringLiteral("Möchten Sie die Änderungen speichern?")),
                        MsgBoxStyle::YesNo | MsgBoxStyle::Question, {.Title = windowTitle(), .Owner = this})
                == MsgBoxResult::Yes)
                Save_Changes();
        }
        bChangeMade = false;
    });
}

void frmProfilChain::done(int result)
{
    // Every way of closing passes here once: "Beenden", Esc, the close box.
    if (m_closing)
        return;
    m_closing = true;
    Form_QueryUnload();
    QDialog::done(result);
    // Reset so that the same window can be shown and closed again.
    m_closing = false;
}
