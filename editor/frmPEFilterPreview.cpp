// The filter preview on page 30: its bar (Vorschau, Aufklappen, STOP and the
// status text), its two trees over FilterPreviewModel, the reading passes and
// the context menu that adds a rule for a folder's name, path or level.
//
// A pass disables the page tree, the editor's buttons and its profile switch,
// and enables what it disabled again on every way out, an error included.
// STOP sets the preview's own stop request; it never touches the run state
// of a copy run. While a pass runs (or a copy run is in progress) the start,
// the passes, the opening of a node, the menu and its commands do nothing.
#include "editor/frmPEPages.h"

#include "core/ErrorHandler.h"
#include "core/RunState.h"
#include "editor/FilterPresets.h"
#include "editor/FilterPreview.h"
#include "profiles/CurrentProfile.h"
#include "profiles/FilterRules.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"
#include "controls/Splitter2.h"

#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>
#include <QTreeWidget>

namespace {

constexpr int kPreviewMenu = 100;
constexpr int kCmdPreview = 1, kCmdExpand = 2, kCmdStop = 5, kStatus = 6;
constexpr int kCmdName = 101, kCmdPath = 102, kCmdLevel = 103, kCmdLevelBoth = 104, kCmdNameBoth = 105;
const char* const kSideProperty = "FilterSide";

// The right button's release over a tree.
class TreeMouseUp : public QObject {
public:
    TreeMouseUp(QObject* parent, std::function<void(const QPoint&)> onRight)
        : QObject(parent), m_onRight(std::move(onRight))
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::RightButton)
                m_onRight(e->position().toPoint());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(const QPoint&)> m_onRight;
};

QIcon folderIcon(const QWidget* w, FilterPreviewImage image)
{
    const QIcon dir = w->style()->standardIcon(QStyle::SP_DirIcon);
    if (image == FilterPreviewImage::Missing)
        return QIcon(dir.pixmap(16, 16, QIcon::Disabled));
    if (image != FilterPreviewImage::Excluded)
        return dir;
    // The excluded folder: green with a dark minus bar.
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(30, 110, 30));
    painter.setBrush(QColor(90, 190, 90));
    painter.drawRoundedRect(QRectF(1.5, 3.5, 13, 10), 1.5, 1.5);
    painter.fillRect(QRect(4, 8, 8, 2), QColor(20, 40, 20));
    return QIcon(p);
}

void report(const QString& procedure, const std::exception& e, const QVariantList& values = {})
{
    Fehlerbehandlung(procedure, QStringLiteral("frmPE"), 0, AppErrorFromException(e, QStringLiteral("frmPE")), values);
}

} // namespace

FilterPreviewModel* frmPE::FilterPreviewTree(int index) const { return index == 0 || index == 1 ? m_previewModels[index] : nullptr; }

QTreeView* frmPE::tvwFilter(int index) const { return index == 0 || index == 1 ? m_previewTrees[index] : nullptr; }

void frmPE::Init_Filter_Folders() { page<FilterPreviewPage>().addTrees(); }

// The two trees: views over the preview's own model in place of the plain
// lists the builder made, the source tree on the splitter's left.
void frmPE::FilterPreviewPage::addTrees()
{
    frmPE* const w = &m_window;
    auto* split = qobject_cast<Splitter2*>(w->m_displays.value(QStringLiteral("splFilter")));
    for (int i = 0; i < 2; ++i) {
        const QString name = QStringLiteral("tvwFilter(%1)").arg(i);
        QWidget* old = w->m_controls.value(name);
        QWidget* parent = old ? old->parentWidget() : this;
        auto* model = new FilterPreviewModel(i, w);
        QHash<int, QIcon> icons;
        for (FilterPreviewImage image :
             {FilterPreviewImage::Kept, FilterPreviewImage::Excluded, FilterPreviewImage::Missing})
            icons.insert(int(image), folderIcon(w, image));
        model->SetIcons(icons);
        auto* tree = new QTreeView(parent ? parent : w);
        tree->setObjectName(QStringLiteral("tvwFilter"));
        tree->setProperty("Index", i);
        tree->setFrameShape(QFrame::NoFrame);
        tree->setHeaderHidden(true);
        tree->setUniformRowHeights(true);
        tree->setSelectionMode(QAbstractItemView::SingleSelection);
        tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
        tree->setModel(model);
        tree->setMinimumHeight(160);
        connect(tree, &QTreeView::expanded, w, [w, i](const QModelIndex& node) { w->tvwFilter_Expand(i, node); });
        tree->viewport()->installEventFilter(
            new TreeMouseUp(tree, [w, i](const QPoint& pos) { w->tvwFilter_MouseUp(i, pos); }));
        if (old) {
            if (QLayout* layout = old->parentWidget() ? old->parentWidget()->layout() : nullptr)
                layout->replaceWidget(old, tree);
            old->hide();
            old->deleteLater();
        }
        w->m_controls.insert(name, tree);
        w->m_previewModels[i] = model;
        w->m_previewTrees[i] = tree;
    }
    if (split) {
        split->SetControl1(w->m_previewTrees[0]);
        split->SetControl2(w->m_previewTrees[1]);
        split->SetControlProportion(50);
    }
}

void frmPE::Init_Toolbar_Filter_Preview() { page<FilterPreviewPage>().addToolbar(); }

// The preview's toolbar over the trees and the menu of a tree's folder.
void frmPE::FilterPreviewPage::addToolbar()
{
    frmPE* const w = &m_window;
    CommandBars* bars = w->Bars(QStringLiteral("cbrFilterPreview"));
    if (!bars)
        return;
    const QString category = QStringLiteral("Controls");
    // The bar keeps its own height; the trees take the rest of the page.
    bars->Host()->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* images = new CommandBarsImageManager(bars);
    SetThemedIcons(images, {{51, "edit-find", QStyle::SP_FileDialogContentsView},
                            {66, "go-down", QStyle::SP_TitleBarUnshadeButton},
                            {29, "process-stop", QStyle::SP_BrowserStop},
                            {68, "folder", QStyle::SP_DirIcon},
                            {239, "folder", QStyle::SP_DirClosedIcon},
                            {65, "view-list-tree", QStyle::SP_FileDialogDetailedView}});
    bars->SetIcons(images);
    CommandBar* bar = bars->Add(QStringLiteral("Filtervorschau"));
    const QString previewTip = TL(6357, QStringLiteral("Filtervorschau aller Quell- und Zielordner erstellen"));
    const QString expandTip = TL(6358, QStringLiteral("Weitere Ordnerebene aufklappen"));
    AddControl(bar, xtpControlButton, kCmdPreview, TL(2476, QStringLiteral("Vorschau")), 51, false, previewTip, 0,
               category, false, 0, QString(), true, true, false, false, QString(), true, false);
    AddControl(bar, xtpControlButton, kCmdExpand, TL(130, QStringLiteral("Aufklappen")), 66, true, expandTip, 0,
               category, false, 0, QString(), true, true, false, false, QString(), true, false);
    const QString stop = TL(6255, QStringLiteral("STOP"));
    AddControl(bar, xtpControlButton, kCmdStop, stop, 29, true, stop, 0, category, true, 0, QString(), true, false,
               false, false, QString(), false, false);
    AddControl(bar, xtpControlLabel, kStatus, QString(), -1, false, QString(), 0, category, false, 0, QString(), true,
               false, false, false, QString(), false, false);

    CommandBar* menu = bars->AddContextMenu(kPreviewMenu, QStringLiteral("FilterAdd"));
    AddControl(menu, xtpControlLabel, 0, TL(126, QStringLiteral("Zur Filterliste hinzufügen:")), -1, false, QString(),
               0, category, true, 0, QString(), true, true, false, false, QString(), false, false);
    AddControl(menu, xtpControlButton, kCmdPath, TL(1521, QStringLiteral("Ordnerpfad")), 68, Options().ThemeDarkMode,
               QString(), 0, category, true, 0, QString(), true, true, false, false, QString(), false, false);
    AddControl(menu, xtpControlButton, kCmdName, TL(6353, QStringLiteral("Ordnername (Quelle)")), 239, true, QString(),
               0, category, true, 0, QString(), true, true, false, false, QString(), false, false);
    AddControl(menu, xtpControlButton, kCmdNameBoth, TL(6359, QStringLiteral("Ordnername (Quelle + Ziel)")), 239,
               false, QString(), 0, category, true, 0, QString(), true, true, false, false, QString(), false, false);
    AddControl(menu, xtpControlButton, kCmdLevel, TL(6355, QStringLiteral("Ordnerebene (Quelle)")), 65, true,
               QString(), 0, category, true, 0, QString(), true, true, false, false, QString(), false, false);
    AddControl(menu, xtpControlButton, kCmdLevelBoth, TL(6360, QStringLiteral("Ordnerebene (Quelle + Ziel)")), 65,
               false, QString(), 0, category, true, 0, QString(), true, true, false, false, QString(), false, false);
    connect(bars, &CommandBars::Execute, w,
            [w](int id, CommandBarControl* control) { w->cbrFilterPreview_Execute(id, control); });
}

void frmPE::cbrFilterPreview_Execute(int id, CommandBarControl* control)
{
    try {
        const int side = control ? control->property(kSideProperty).toInt() : 0;
        const QString value = control ? control->Parameter() : QString();
        switch (id) {
        case kCmdPreview: Filter_Preview_Start(); break;
        case kCmdExpand: Filter_Preview_Aufklappen(); break;
        case kCmdStop: Filter_Preview_Stop(); break;
        case kCmdName: Filter_Preview_Folder_Filter_Add(side, value); break;
        case kCmdPath: Filter_Preview_Add_Folder_Path(side, value); break;
        case kCmdLevel: Filter_Preview_Add_Folder_Level(side, value.toInt()); break;
        case kCmdLevelBoth: Filter_Preview_Add_Folder_Level(2, value.toInt()); break;
        case kCmdNameBoth: Filter_Preview_Folder_Filter_Add(2, value); break;
        default: break;
        }
    } catch (const std::exception& e) {
        report(QStringLiteral("cbrFilterPreview_Execute"), e, {id});
    }
}

void frmPE::Filter_Preview_Stop()
{
    if (m_previewBusy)
        m_previewStop = true;
}

void frmPE::Filter_Preview_Disable()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_previewDisabled.clear();
    QList<QWidget*> panel{m_tree, m_picProfilChange};
    for (QPushButton* b : m_cmdMain)
        panel << b;
    for (QWidget* w : panel)
        if (w && w->isEnabled()) {
            w->setEnabled(false);
            m_previewDisabled << w;
        }
    if (CommandBars* bars = Bars(QStringLiteral("cbrFilterPreview")))
        for (int id : {kCmdStop, kStatus})
            if (CommandBarControl* c = bars->FindControl(id))
                c->SetVisible(true);
    m_previewStop = false;
    m_previewBusy = true;
}

void frmPE::Filter_Preview_Enable()
{
    m_previewBusy = false;
    m_previewStop = false;
    if (CommandBars* bars = Bars(QStringLiteral("cbrFilterPreview")))
        for (int id : {kCmdStop, kStatus})
            if (CommandBarControl* c = bars->FindControl(id)) {
                c->SetVisible(false);
                if (id == kStatus)
                    c->SetCaption(QString());
            }
    for (const QPointer<QWidget>& w : std::as_const(m_previewDisabled))
        if (w)
            w->setEnabled(true);
    m_previewDisabled.clear();
    QApplication::restoreOverrideCursor();
}

// One pass between Disable and Enable; an error inside it is reported and
// the editor is usable again all the same.
void frmPE::filterPreviewPass(const std::function<void()>& body, const QString& procedure)
{
    if (m_previewBusy || RunInProgress())
        return;
    Filter_Preview_Disable();
    try {
        body();
    } catch (const std::exception& e) {
        report(procedure, e);
    }
    Filter_Preview_Enable();
}

namespace {

FilterPreviewReadCalls readCalls(frmPE& w, bool* stop, const std::function<void()>& events, int interval,
                                 bool showFiltered)
{
    FilterPreviewReadCalls calls;
    calls.StopRequested = [stop] { return *stop; };
    calls.ShowStatus = [&w](const QString& text) {
        if (CommandBars* bars = w.Bars(QStringLiteral("cbrFilterPreview")))
            if (CommandBarControl* c = bars->FindControl(kStatus))
                c->SetCaption(text);
    };
    calls.ProcessEvents = events ? events : std::function<void()>([] { QCoreApplication::processEvents(); });
    calls.IntervalMs = interval;
    calls.ShowFilteredContent = showFiltered;
    return calls;
}

} // namespace

void frmPE::Filter_Preview_Start()
{
    if (m_previewBusy || RunInProgress() || !m_previewModels[0])
        return;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct Restore {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        // The rules as the list holds them now, combined as the page says.
        Profil_SpeichernGetAllValues(true);
        CurrentProfile().FilterUsage = m_values.Int(QStringLiteral("cboFilterAnwendung"));
        CurrentProfile().ShowFilteredFoldersAtCopyPreview = m_values.Int(QStringLiteral("chkOptStandard(24)"));
        m_previewShowFiltered = CurrentProfile().ShowFilteredFoldersAtCopyPreview == 1;
        Init_All_Filters();

        FilterPreviewFolders folders;
        for (int list = 0; list < 2; ++list)
            for (const EditorRow& row : m_values.Rows(QStringLiteral("lvwFolder(%1)").arg(list)))
                if (row.Checked)
                    (list == 0 ? folders.Sources : folders.Targets) << row.Text;
        folders.OneToOne = m_values.Int(QStringLiteral("chkOptStandard(0)")) == 1;
        folders.CreateSourceFolder = m_values.Int(QStringLiteral("chkOptStandard(1)")) == 1;
        folders.CreateSourceFolderType = m_values.Int(QStringLiteral("optQuelleInZielErstellen")) == 1 ? 1 : 0;
        folders.WithDrive = m_values.Int(QStringLiteral("chkOptStandard(2)")) == 1;
        const FilterPreviewRootSet roots = FilterPreviewRoots(folders);
        for (int i = 0; i < 2; ++i) {
            m_previewTrees[i]->setUpdatesEnabled(false);
            m_previewModels[i]->Clear();
            for (const QString& root : i == 0 ? roots.Sources : roots.Targets)
                m_previewModels[i]->AddRoot(root);
            m_previewTrees[i]->setUpdatesEnabled(true);
        }
    } catch (const std::exception& e) {
        report(QStringLiteral("Filter_Preview_Start"), e);
        return;
    }
    Filter_Preview_Aufklappen();
}

void frmPE::Filter_Preview_Aufklappen()
{
    filterPreviewPass(
        [this] {
            const FilterPreviewReadCalls calls = readCalls(*this, &m_previewStop, FilterPreviewEventsHook,
                                                           FilterPreviewIntervalMs, m_previewShowFiltered);
            for (int i = 0; i < 2 && !m_previewStop; ++i) {
                FilterPreviewModel* model = m_previewModels[i];
                QTreeView* tree = m_previewTrees[i];
                const QPersistentModelIndex top = tree->indexAt(QPoint(0, 0));
                tree->setUpdatesEnabled(false);
                // The nodes there are when the walk begins: what it adds is
                // read by the next pass.
                const QList<QPersistentModelIndex> nodes = model->NodesLastFirst();
                QList<QPersistentModelIndex> read;
                for (const QPersistentModelIndex& node : nodes) {
                    if (!node.isValid() || !model->NeedsReading(node))
                        continue;
                    if (Read_SubFolders(*model, node, calls))
                        read << node;
                    if (m_previewStop)
                        break;
                }
                for (const QPersistentModelIndex& node : std::as_const(read))
                    if (node.isValid())
                        tree->expand(node);
                if (top.isValid())
                    tree->scrollTo(top, QAbstractItemView::PositionAtTop);
                tree->setUpdatesEnabled(true);
            }
        },
        QStringLiteral("Filter_Preview_Aufklappen"));
}

void frmPE::tvwFilter_Expand(int index, const QModelIndex& node)
{
    FilterPreviewModel* model = FilterPreviewTree(index);
    if (!model || m_previewBusy || RunInProgress() || !model->NeedsReading(node))
        return;
    const QPersistentModelIndex at(node);
    bool read = false;
    filterPreviewPass(
        [&] {
            read = Read_SubFolders(*model, at,
                                   readCalls(*this, &m_previewStop, FilterPreviewEventsHook, FilterPreviewIntervalMs,
                                             m_previewShowFiltered));
        },
        QStringLiteral("tvwFilter_Expand"));
    // Stopped: the folder stays unread and closed.
    if (!read && at.isValid() && model->NeedsReading(at))
        m_previewTrees[index]->collapse(at);
}

void frmPE::tvwFilter_MouseUp(int index, const QPoint& pos)
{
    FilterPreviewModel* model = FilterPreviewTree(index);
    CommandBars* bars = Bars(QStringLiteral("cbrFilterPreview"));
    if (!model || !bars || m_previewBusy || RunInProgress())
        return;
    try {
        QTreeView* tree = m_previewTrees[index];
        const QModelIndex node = tree->indexAt(pos);
        if (!node.isValid() || model->LevelOf(node) < 1 || model->ImageOf(node) != FilterPreviewImage::Kept)
            return;
        tree->setCurrentIndex(node);
        CommandBar* menu = bars->FindContextMenu(kPreviewMenu);
        if (!menu)
            return;
        const auto set = [&](int id, int side, const QString& value) {
            if (CommandBarControl* c = menu->FindControl(id)) {
                c->setProperty(kSideProperty, side);
                c->SetParameter(value);
            }
        };
        if (CommandBarControl* c = menu->FindControl(kCmdName))
            c->SetCaption(index == 0 ? TL(6353, QStringLiteral("Ordnername (Quelle)"))
                                     : TL(6354, QStringLiteral("Ordnername (Ziel)")));
        if (CommandBarControl* c = menu->FindControl(kCmdLevel))
            c->SetCaption(index == 0 ? TL(6355, QStringLiteral("Ordnerebene (Quelle)"))
                                     : TL(6356, QStringLiteral("Ordnerebene (Ziel)")));
        const QString level = QString::number(model->LevelOf(node));
        set(kCmdName, index, model->TextOf(node));
        set(kCmdPath, index, model->PathOf(node));
        set(kCmdLevel, index, level);
        set(kCmdLevelBoth, 2, level);
        set(kCmdNameBoth, 2, model->TextOf(node));
        menu->ShowPopup(tree->viewport()->mapToGlobal(pos));
    } catch (const std::exception& e) {
        report(QStringLiteral("tvwFilter_MouseUp"), e, {index});
    }
}

namespace {

// The trees of a side: 0 the source tree, 1 the target tree, 2 both.
QList<int> treesOf(int side) { return side == 2 ? QList<int>{0, 1} : QList<int>{side == 1 ? 1 : 0}; }

} // namespace

void frmPE::Filter_Preview_Folder_Filter_Add(int side, const QString& folderName)
{
    if (m_previewBusy || RunInProgress())
        return;
    for (int i : treesOf(side)) {
        FilterPreviewModel* model = m_previewModels[i];
        for (const QPersistentModelIndex& node : model->NodesLastFirst())
            if (node.isValid() && model->LevelOf(node) > 0
                && model->TextOf(node).compare(folderName, Qt::CaseInsensitive) == 0)
                model->MarkExcluded(node);
    }
    FilterListEntry rule;
    rule.Filtertext = folderName;
    rule.CompareWith = 8;
    rule.FilterTyp = 1;
    rule.FilterUseWith = side;
    rule.TextCase = 1;
    addPreviewRule(rule);
}

void frmPE::Filter_Preview_Add_Folder_Level(int side, int level)
{
    if (m_previewBusy || RunInProgress())
        return;
    for (int i : treesOf(side)) {
        FilterPreviewModel* model = m_previewModels[i];
        for (const QPersistentModelIndex& node : model->NodesLastFirst())
            if (node.isValid() && model->LevelOf(node) == level)
                model->MarkExcluded(node);
    }
    FilterListEntry rule;
    rule.Filtertext = QString::number(level);
    rule.CompareWith = 16;
    rule.FilterTyp = 12;
    rule.FilterUseWith = side;
    addPreviewRule(rule);
}

void frmPE::Filter_Preview_Add_Folder_Path(int side, const QString& folderPath)
{
    if (m_previewBusy || RunInProgress())
        return;
    const int i = side == 1 ? 1 : 0;
    const QModelIndex node = m_previewTrees[i]->currentIndex();
    if (!node.isValid())
        return;
    m_previewModels[i]->MarkExcluded(node);
    FilterListEntry rule;
    rule.Filtertext = folderPath;
    rule.CompareWith = 9;
    rule.FilterTyp = 1;
    rule.FilterUseWith = i;
    rule.TextCase = 1;
    addPreviewRule(rule);
}

// The rule enters the list, and the rules are taken over and compiled again
// so the folders read from now on are tested against it.
void frmPE::addPreviewRule(const FilterListEntry& rule)
{
    addFilterRule(rule);
    Profil_SpeichernGetAllValues(true);
    Init_All_Filters();
}

void frmPE::Filter_Preview_Clear()
{
    for (FilterPreviewModel* model : m_previewModels)
        if (model)
            model->Clear();
}
