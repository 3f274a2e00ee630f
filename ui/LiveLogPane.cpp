#include "ui/LiveLogPane.h"
#include "filesystem/FileOps.h"
#include "filesystem/PathParts.h"
#include "filesystem/ShellOps.h"
#include "settings/Translate.h"
#include "system/Internet.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"
#include "ui/DarkMode.h"
#include "ui/ErrorTrap.h"
#include "ui/HelpTopic.h"
#include "ui/ListViewAutosize.h"
#include "ui/WindowTexts.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kModule = QStringLiteral("modLOG");
const QString kWindow = QStringLiteral("frmMain");
const QString kControls = QStringLiteral("Controls");

// The context menu's bar id among the pane's context menus.
constexpr int kContextMenuId = 0;

// Switches a widget's drawing off for its lifetime.
class RedrawOff {
public:
    explicit RedrawOff(QWidget* widget) : m_widget(widget) { m_widget->setUpdatesEnabled(false); }
    ~RedrawOff() { m_widget->setUpdatesEnabled(true); }
    RedrawOff(const RedrawOff&) = delete;
    RedrawOff& operator=(const RedrawOff&) = delete;

private:
    QWidget* m_widget;
};

// The wait cursor for its lifetime.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Ctrl alone, the keypad's mark ignored.
bool ctrlOnly(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

bool isSelectAllOrCopy(const QKeyEvent* key)
{
    return ctrlOnly(key->modifiers()) && (key->key() == Qt::Key_A || key->key() == Qt::Key_C);
}

// The folder entry of a path: its parent folder, or the path itself when it
// has none.
QString folderOf(const QString& path)
{
    const QString parent = xGetParentFolder(path);
    return parent.isEmpty() ? path : parent;
}

LiveLogMenuEntry entry(int id, int type, const QString& caption, int icon, bool beginGroup,
                       const QString& parameter = {})
{
    LiveLogMenuEntry e;
    e.Id = id;
    e.Type = type;
    e.Caption = caption;
    e.IconId = icon;
    e.BeginGroup = beginGroup;
    e.Parameter = parameter;
    return e;
}

// Cells of the list with the grid lines of a report list and the bold texts
// of error lines.
class LiveLogDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    bool GridLines = true;
    QColor GridColor = QColor(0xE0, 0xE0, 0xE0);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(LiveLogModel::BoldRole).toBool())
            option->font.setBold(true);
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (!GridLines)
            return;
        painter->save();
        painter->setPen(GridColor);
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->restore();
    }
};

} // namespace

// ---------------------------------------------------------------------------
// The list.

class LiveLogList : public QTreeView {
public:
    explicit LiveLogList(LiveLogPane* pane) : QTreeView(pane), m_pane(pane) {}
    LiveLogDelegate* Delegate = nullptr;

protected:
    bool event(QEvent* event) override
    {
        // Ctrl+A and Ctrl+C belong to the list while it has the focus, also
        // when the window binds these keys.
        if (event->type() == QEvent::ShortcutOverride && isSelectAllOrCopy(static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
        return QTreeView::event(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Both act when the key is released; the view's own copy of one cell
        // stays out.
        if (isSelectAllOrCopy(event)) {
            event->accept();
            return;
        }
        QTreeView::keyPressEvent(event);
    }
    void keyReleaseEvent(QKeyEvent* event) override
    {
        QTreeView::keyReleaseEvent(event);
        if (!event->isAutoRepeat())
            m_pane->lvwLogWindow_KeyUp(event->key(), event->modifiers());
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QTreeView::mouseReleaseEvent(event);
        m_pane->lvwLogWindow_MouseUp(event->button(), event->position().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // With the left button held the rows passed over are added to the
        // selection; the view's own range selection stays out.
        if (event->buttons() != Qt::LeftButton)
            QTreeView::mouseMoveEvent(event);
        m_pane->lvwLogWindow_MouseMove(event->buttons(), event->position().toPoint());
    }

private:
    LiveLogPane* m_pane;
};

// ---------------------------------------------------------------------------
// The model.

void LiveLogModel::Append(LiveLogRow row) { m_store.Append(std::move(row)); }

bool LiveLogModel::ShowPendingRows()
{
    const int count = m_store.Count();
    if (count <= m_shown)
        return false;
    beginInsertRows(QModelIndex(), m_shown, count - 1);
    m_shown = count;
    endInsertRows();
    return true;
}

void LiveLogModel::Clear()
{
    beginResetModel();
    m_store.Clear();
    m_shown = 0;
    endResetModel();
}

bool LiveLogModel::FillDurations()
{
    const bool written = m_store.FillDurations();
    if (m_shown > 0)
        Q_EMIT dataChanged(index(0, DurationColumn), index(m_shown - 1, DurationColumn), {Qt::DisplayRole});
    return written;
}

int LiveLogModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_shown; }

int LiveLogModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant LiveLogModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown)
        return {};
    const LiveLogRow& row = m_store.At(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case TimeColumn:
            return row.TimeText;
        case DurationColumn:
            return row.Duration;
        case TextColumn:
            return row.Text;
        default:
            return {};
        }
    case Qt::ForegroundRole:
        if (index.column() == TextColumn && row.Color)
            return QColor::fromRgb(*row.Color);
        return {};
    case BoldRole:
        return index.column() == TextColumn && row.Bold;
    case MomentRole:
        return row.Moment;
    default:
        return {};
    }
}

QVariant LiveLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case TimeColumn:
        return QStringLiteral("logtime");
    case DurationColumn:
        return QStringLiteral("logdiff");
    case TextColumn:
        return QStringLiteral("logtext");
    default:
        return {};
    }
}

Qt::ItemFlags LiveLogModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

// ---------------------------------------------------------------------------
// The context menu's entries and the search address.

QList<LiveLogMenuEntry> LiveLogMenuEntries(const LiveLogMenuInput& in)
{
    const bool s = in.Scheduler;
    const auto icon = [s](int main, int scheduler) { return s ? scheduler : main; };
    QList<LiveLogMenuEntry> entries;
    bool errorNumber = false;
    if (in.RowSelected) {
        const LiveLogLineParts parts = ParseLiveLogLine(in.Line);
        const QString copyCaption = TL(3549, QStringLiteral("In die Zwischenablage kopieren"));
        if (parts.HasPathPair()) {
            const QString sourceFolder = folderOf(parts.SourcePath);
            const QString targetFolder = folderOf(parts.TargetPath);

            LiveLogMenuEntry copy = entry(LiveLogCommand::CopyRows, xtpControlSplitButtonPopup, copyCaption, 169, false);
            copy.Children << entry(LiveLogCommand::CopySourceFolder, xtpControlButton, sourceFolder, icon(11, 36), false)
                          << entry(LiveLogCommand::CopySourcePath, xtpControlButton, parts.SourcePath, icon(5, 2), false)
                          << entry(LiveLogCommand::CopyTargetFolder, xtpControlButton, targetFolder, icon(12, 37), true)
                          << entry(LiveLogCommand::CopyTargetPath, xtpControlButton, parts.TargetPath, icon(5, 2), false);
            entries << copy;

            LiveLogMenuEntry open = entry(LiveLogCommand::OpenFolderMenu, xtpControlPopup,
                                          TL(1602, QStringLiteral("Ordner öffnen")), 165, false);
            open.Children << entry(LiveLogCommand::OpenSourceFolder, xtpControlButton, sourceFolder, icon(11, 36), false)
                          << entry(LiveLogCommand::OpenTargetFolder, xtpControlButton, targetFolder, icon(12, 37), false);
            entries << open;

            LiveLogMenuEntry lock = entry(LiveLogCommand::FileLockMenu, xtpControlPopup,
                                          QStringLiteral("File-Lock-Analyzer"), icon(174, 100), false);
            lock.Children << entry(LiveLogCommand::FileLockSource, xtpControlButton, parts.SourcePath, icon(5, 2), false);
            if (in.FileExists && in.FileExists(parts.TargetPath)) {
                lock.Children << entry(LiveLogCommand::FileLockTarget, xtpControlButton, parts.TargetPath, icon(5, 2),
                                       false);
                LiveLogMenuEntry both = entry(LiveLogCommand::FileLockBoth, xtpControlButton,
                                              TL(6219, QStringLiteral("Beide Dateien überprüfen")), icon(70, 35), true);
                both.Files = QStringList{parts.SourcePath, parts.TargetPath};
                lock.Children << both;
            }
            entries << lock;
        } else {
            entries << entry(LiveLogCommand::CopyRows, xtpControlButton, copyCaption, 169, false);
        }
        if (parts.HasErrorNumber()) {
            errorNumber = true;
            const QString search = parts.ErrorText.isEmpty()
                ? TL(6087, QStringLiteral("Fehler")) + u' ' + parts.ErrorNumber
                : parts.ErrorNumber + u' ' + parts.ErrorText;
            entries << entry(LiveLogCommand::ErrorHelp, xtpControlButton,
                             TL(6141, QStringLiteral("Informationen zu Fehler Nr. %1 anzeigen"), parts.ErrorNumber),
                             icon(58, 8), true, parts.ErrorNumber)
                    << entry(LiveLogCommand::WebSearch, xtpControlButton,
                             TL(6142, QStringLiteral("Informationen zu Fehler Nr. %1 im Internet suchen"),
                                parts.ErrorNumber),
                             147, false, search);
        }
    }
    if (!errorNumber)
        entries << entry(LiveLogCommand::ErrorHelp, xtpControlButton,
                         TL(3155, QStringLiteral("Liste bekannter Fehlermeldungen anzeigen")), 114, true);
    if (in.BarsHidden)
        entries << entry(LiveLogCommand::ShowBars, xtpControlButton, TL(2551, QStringLiteral("Symbolleisten anzeigen")),
                         9999, true);
    LiveLogMenuEntry maximise = entry(LiveLogCommand::Maximise, xtpControlButton,
                                      TL(3318, QStringLiteral("Protokollansicht maximieren")), 117, true);
    maximise.Checked = in.Maximised;
    entries << maximise;
    return entries;
}

QUrl LiveLogSearchUrl(const QString& address, const QString& searchText)
{
    QUrl url(address.trimmed(), QUrl::TolerantMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        url = QUrl(QString::fromLatin1(kDefaultLogWebSearchAddress));
    QString query = url.query(QUrl::FullyEncoded);
    const QString value = QString::fromLatin1(QUrl::toPercentEncoding(searchText));
    if (query.endsWith(u'='))
        query += value;
    else
        query += (query.isEmpty() ? QString() : QStringLiteral("&")) + QStringLiteral("q=") + value;
    url.setQuery(query, QUrl::StrictMode);
    return url;
}

// ---------------------------------------------------------------------------
// The pane.

LiveLogPane::LiveLogPane(LiveLogHost& host, Flavour flavour, QWidget* parent)
    : QWidget(parent), m_host(host), m_flavour(flavour)
{
    setObjectName(QStringLiteral("picLogWindowPane"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_barArea = new QFrame(this);
    m_barArea->setObjectName(QStringLiteral("picLogWindow"));
    m_barArea->setFrameShape(QFrame::NoFrame);
    auto* barLayout = new QVBoxLayout(m_barArea);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->setSpacing(0);
    // The bars belong to the pane, so that their key bindings stay on while
    // the bar area is hidden; their host stands in the bar area.
    m_bars = new CommandBars(this, QStringLiteral("cbrLogWindow"));
    m_barsHost = m_bars->Host();
    barLayout->addWidget(m_barsHost);
    layout->addWidget(m_barArea);

    m_list = new LiveLogList(this);
    m_list->setObjectName(QStringLiteral("lvwLogWindow"));
    m_list->setModel(&m_model);
    m_list->Delegate = new LiveLogDelegate(m_list);
    m_list->setItemDelegate(m_list->Delegate);
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setUniformRowHeights(true);
    m_list->setHeaderHidden(true);
    m_list->header()->setSectionsClickable(false);
    m_list->header()->setStretchLastSection(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setAllColumnsShowFocus(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setContextMenuPolicy(Qt::PreventContextMenu);
    m_list->setMouseTracking(true);
    m_list->viewport()->setMouseTracking(true);
    // The selection stays visible while the list has no focus.
    QPalette palette = m_list->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    m_list->setPalette(palette);
    layout->addWidget(m_list, 1);

    connect(m_bars, &CommandBars::Execute, this, &LiveLogPane::cbrLogWindow_Execute);
    connect(m_bars, &CommandBars::Resize, this, &LiveLogPane::cbrLogWindow_Resize);
    connect(m_bars, &CommandBars::ToolBarContextMenu, this, &LiveLogPane::cbrLogWindow_ToolBarContextMenu);
    m_barsHost->installEventFilter(this);
    m_barsHost->menuBar()->installEventFilter(this);

    m_flushTimer.setSingleShot(true);
    connect(&m_flushTimer, &QTimer::timeout, this, &LiveLogPane::FlushRows);
}

LiveLogPane::~LiveLogPane()
{
    m_ToolTip.Destroy();
    m_barsHost->removeEventFilter(this);
    m_barsHost->menuBar()->removeEventFilter(this);
}

QTreeView* LiveLogPane::lvwLogWindow() const { return m_list; }

void LiveLogPane::LogWindow_Init()
{
    TrapErrors(QStringLiteral("LogWindow_Init"), kModule, [this] {
        {
            RedrawOff off(m_list);
            m_flushTimer.stop();
            m_model.Clear();
            m_list->header()->setSectionHidden(LiveLogModel::DurationColumn, true);
        }
        const bool dark = DarkModeOn();
        QPalette palette = m_list->palette();
        const QColor back = dark ? ColorFromWin(DarkModeColors().DarkBackColor) : QColor(Qt::white);
        const QColor text = dark ? ColorFromWin(DarkModeColors().DarkTextColor) : QColor(Qt::black);
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, QPalette::Base, back);
            palette.setColor(group, QPalette::Window, back);
            palette.setColor(group, QPalette::Text, text);
        }
        m_list->setPalette(palette);
        if (dark) {
            SetWindowThemeDarkExplorer(m_list);
            SetControlBackColor(m_barArea, DarkModeColors().DarkBackColor);
        }
        m_list->Delegate->GridLines = !dark;
        m_list->viewport()->update();
    });
}

void LiveLogPane::LogWindow_InitToolbar(int iconSize)
{
    TrapErrors(QStringLiteral("LogWindow_InitToolbar"), kModule, [this, iconSize] {
        m_iconSize = iconSize;
        const bool main = m_flavour == Flavour::MainWindow;

        CommandBar* heading = m_bars->ActiveMenuBar();
        heading->RemoveAll();
        heading->SetBarId(100);
        heading->SetTitle(TL(2485, QStringLiteral("Überschrift anzeigen")));
        const QString title = TL(40, QStringLiteral("Protokoll")).toUpper();
        AddControl(heading, xtpControlLabel, 0, title, 9999, false, title, 0, kControls, false, 0, QString(), true, true,
                   false, false, QString(), false, false);
        QFont headingFont = m_barsHost->menuBar()->font();
        headingFont.setBold(true);
        m_barsHost->menuBar()->setFont(headingFont);

        CommandBar* toolbar = m_bars->Bar(2);
        if (!toolbar) {
            toolbar = m_bars->Add(TL(5670, QStringLiteral("Symbolleiste 'Protokoll'")), 0);
            toolbar->Widget()->installEventFilter(this);
        }
        toolbar->RemoveAll();
        toolbar->SetBarId(110);
        // A stored 16 shows 24-pixel icons; a size no toolbar is made for (0,
        // 255, a damaged value) shows 32, the size command 50000 would give.
        const int shown = iconSize == 16 || iconSize == 24 ? 24 : 32;
        toolbar->SetIconSize(shown, shown);

        struct Button {
            int id;
            long text;
            const char* german;
            int icon;
            bool group;
        };
        QList<Button> buttons;
        buttons.append({LiveLogCommand::Maximise, 3318, "Protokollansicht maximieren", 117, false});
        if (main)
            buttons.append({LiveLogCommand::Position, 6171, "Position ändern",
                            m_host.MainSplitterOrientation() == 1 ? 87 : 158, false});
        buttons.append({LiveLogCommand::FitColumns, 2489, "Spaltenbreite anpassen", 167, true});
        buttons.append({LiveLogCommand::Clear, 3938, "Inhalt der Protokollansicht löschen", 136, false});
        if (main) {
            buttons.append({LiveLogCommand::Durations, 1010,
                            "Für jede einzelne Aktion im Protokoll die Dauer berechnen", 132, true});
            buttons.append({LiveLogCommand::ProgramOptions, 92, "Optionen", 54, true});
        } else {
            buttons.append({LiveLogCommand::SchedulerOptions, 92, "Optionen", 6, true});
        }
        buttons.append({LiveLogCommand::ErrorHelp, 3155, "Liste bekannter Fehlermeldungen anzeigen", 114, true});
        buttons.append({LiveLogCommand::ErrorLog, 3704, "Fehlerprotokoll anzeigen", 108, false});
        buttons.append({LiveLogCommand::Help, 98, "Hilfe", main ? 58 : 8, true});
        for (const Button& b : buttons) {
            const QString text = TL(b.text, QString::fromUtf8(b.german));
            CommandBarControl* control = AddControl(toolbar, xtpControlButton, b.id, text, b.icon, b.group, text, 0,
                                                    kControls, false, 0, QString(), true, true, false, false,
                                                    QString(), true, false);
            if (control && (b.id == LiveLogCommand::Durations || b.id == LiveLogCommand::Maximise))
                control->setCheckable(true);
        }
        if (CommandBarControl* maximise = ToolbarControl(LiveLogCommand::Maximise))
            maximise->SetChecked(!m_maximiseTag.isEmpty());
        if (CommandBarControl* durations = ToolbarControl(LiveLogCommand::Durations))
            durations->SetChecked(DurationShown());
        m_bars->RecalcLayout();
        cbrLogWindow_Resize();
    });
}

void LiveLogPane::SetImages(CommandBarsImageManager* images) { m_bars->SetIcons(images); }

void LiveLogPane::SetLogFont(const QString& family, double pointSize)
{
    const QFont current = m_list->font();
    if (current.family() == family && qFuzzyCompare(current.pointSizeF(), pointSize))
        return;
    RedrawOff off(m_list);
    QFont font = current;
    font.setFamily(family);
    if (pointSize > 0)
        font.setPointSizeF(pointSize);
    m_list->setFont(font);
    ListView_AutosizeColumns(m_list, window(), false, true, false, false);
}

void LiveLogPane::AddRow(const LiveLogRow& row)
{
    m_model.Append(row);
    ScheduleFlush();
}

void LiveLogPane::ScheduleFlush()
{
    if (!m_flushTimer.isActive())
        m_flushTimer.start(m_flushDelayMs);
}

void LiveLogPane::FlushRows()
{
    m_flushTimer.stop();
    if (m_model.PendingCount() == 0)
        return;
    // The view lays out every row when it learns of new ones; the next
    // rows wait for a multiple of the time that took, so that a long log
    // spends most of its time being written, not laid out.
    QElapsedTimer took;
    took.start();
    m_model.ShowPendingRows();
    m_list->scrollToBottom();
    m_flushDelayMs = int(qBound<qint64>(0, took.elapsed() * 3, qint64(500)));
    Q_EMIT RowsShown();
}

void LiveLogPane::LogWindow_Disable()
{
    TrapErrors(QStringLiteral("LogWindow_Disable"), kModule, [this] {
        for (int id : {LiveLogCommand::Clear, LiveLogCommand::ErrorLog})
            if (CommandBarControl* control = m_bars->FindControl(id))
                control->SetEnabled(false);
    });
}

void LiveLogPane::LogWindow_Enable()
{
    TrapErrors(QStringLiteral("LogWindow_Enable"), kModule, [this] { m_bars->SetBarEnabled(2, true, 0); });
}

void LiveLogPane::LogWindow_ResizeColumns()
{
    TrapErrors(QStringLiteral("LogWindow_ResizeColumns"), kModule,
               [this] { ListView_AutosizeColumns(m_list, window(), true, true, false, true); });
}

void LiveLogPane::LogWindow_SelectAll()
{
    TrapErrors(QStringLiteral("LogWindow_SelectAll"), kModule, [this] {
        WaitCursor wait;
        FlushRows();
        RedrawOff off(m_list);
        m_list->selectAll();
    });
}

QVector<int> LiveLogPane::SelectedRows() const
{
    QVector<int> rows;
    const QItemSelectionModel* selection = m_list->selectionModel();
    if (!selection || !selection->hasSelection())
        return rows;
    for (const QItemSelectionRange& range : selection->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.append(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

bool LiveLogPane::DurationShown() const
{
    const QHeaderView* header = m_list->header();
    return !header->isSectionHidden(LiveLogModel::DurationColumn)
        && header->sectionSize(LiveLogModel::DurationColumn) > 0;
}

bool LiveLogPane::Maximised() const { return !m_maximiseTag.isEmpty(); }

void LiveLogPane::LogWindow_CopySelectedToClipboard()
{
    TrapErrors(QStringLiteral("LogWindow_CopySelectedToClipboard"), kModule, [this] {
        const QVector<int> rows = SelectedRows();
        if (rows.isEmpty())
            return;
        ClipboardSetText(m_model.Store().CopyText(rows, DurationShown()));
    });
}

CommandBarControl* LiveLogPane::ToolbarControl(int id) const
{
    CommandBar* toolbar = m_bars->Bar(2);
    if (!toolbar)
        return nullptr;
    for (CommandBarControl* control : toolbar->Controls())
        if (control->Id() == id)
            return control;
    return nullptr;
}

void LiveLogPane::BuildMenu(CommandBar* bar, const QList<LiveLogMenuEntry>& entries)
{
    for (const LiveLogMenuEntry& e : entries) {
        CommandBarControl* control = AddControl(bar, e.Type, e.Id, e.Caption, e.IconId, e.BeginGroup, QString(), 0,
                                                kControls, true, 0, QString(), true, true, e.Checked, false,
                                                e.Parameter, false, false);
        if (!control)
            continue;
        if (!e.Files.isEmpty())
            control->setData(e.Files);
        if (!e.Children.isEmpty() && control->CommandBarPopup())
            BuildMenu(control->CommandBarPopup(), e.Children);
    }
}

void LiveLogPane::ShowLogKontextMenu(const QString& line, const QPoint& screenPos)
{
    TrapErrors(QStringLiteral("ShowLogKontextMenu"), kModule, [this, &line, &screenPos] {
        if (!m_menu) {
            m_menu = m_bars->AddContextMenu(kContextMenuId, QStringLiteral("Protokoll"));
        } else {
            m_menu->Menu()->hide();
            m_menu->RemoveAll();
        }
        LiveLogMenuInput input;
        input.RowSelected = m_list->selectionModel() && m_list->selectionModel()->hasSelection();
        input.Line = line;
        input.Scheduler = m_flavour == Flavour::Scheduler;
        const CommandBar* heading = m_bars->Bar(1);
        const CommandBar* toolbar = m_bars->Bar(2);
        input.BarsHidden = (heading && !heading->Visible()) || (toolbar && !toolbar->Visible());
        input.Maximised = Maximised();
        input.FileExists = [](const QString& path) { return xExistFile_W(path); };
        BuildMenu(m_menu, LiveLogMenuEntries(input));
        m_menu->ShowPopup(screenPos);
    });
}

void LiveLogPane::cbrLogWindow_Execute(int id, CommandBarControl* control)
{
    TrapErrors(QStringLiteral("cbrLogWindow_Execute"), kWindow, [this, id, control] {
        if (control && !control->Enabled())
            return;
        // A key binding reaches here with the first control of its id, or none.
        if (CommandBarControl* first = m_bars->FindControl(id, true); first && !first->Enabled())
            return;
        if (id == LiveLogCommand::LargeIcons) {
            m_iconSize = m_iconSize == 32 ? 16 : 32;
            if (CommandBar* toolbar = m_bars->Bar(2))
                toolbar->SetIconSize(m_iconSize, m_iconSize);
            m_bars->RecalcLayout();
            Q_EMIT IconSizeChanged(m_iconSize);
            return;
        }
        if (control)
            LogWindow_MenuAktionen(id, control->Caption(), control->Parameter(), control->data().toStringList());
        else
            LogWindow_MenuAktionen(id);
    });
}

void LiveLogPane::cbrLogWindow_Resize()
{
    TrapErrors(QStringLiteral("cbrLogWindow_Resize"), kWindow, [this] {
        // The bars' host lays its visible bars out in rows, bars docked side
        // by side in one row; its smallest height is the height of those rows.
        // Inside the host's own layout request the layout is already due to
        // be redone; invalidating it there would post the next request, and
        // the host would lay itself out for ever.
        QLayout* layout = m_barsHost->layout();
        if (!m_inLayoutRequest)
            layout->invalidate();
        const int height = layout->totalMinimumSize().height();
        if (m_barArea->minimumHeight() != height || m_barArea->maximumHeight() != height)
            m_barArea->setFixedHeight(height);
        if (m_barArea->isHidden() != (height == 0))
            m_barArea->setVisible(height != 0);
    });
}

void LiveLogPane::cbrLogWindow_ToolBarContextMenu(CommandBar* bar, CommandBar* popup)
{
    TrapErrors(QStringLiteral("cbrLogWindow_ToolBarContextMenu"), kWindow, [this, bar, popup] {
        if (!bar || !popup)
            return;
        // The layer's own entries: each bar shown or hidden by its title.
        for (int index : {1, 2}) {
            CommandBar* target = m_bars->Bar(index);
            if (!target)
                continue;
            CommandBarControl* toggle = popup->Add(xtpControlButton, 0, target->Title());
            toggle->setCheckable(true);
            toggle->SetChecked(target->Visible());
            connect(toggle, &QAction::triggered, this, [this, index] {
                if (CommandBar* b = m_bars->Bar(index)) {
                    b->SetVisible(!b->Visible());
                    cbrLogWindow_Resize();
                }
            });
        }
        CommandBarControl* large = AddControl(popup, xtpControlButton, LiveLogCommand::LargeIcons,
                                              TL(5485, QStringLiteral("Große Symbole")), -1, true, QString(), 0,
                                              kControls, false, 0, QString(), true, true, false, false, QString(),
                                              false, false);
        if (large) {
            large->setCheckable(true);
            large->SetChecked(m_iconSize == 32);
        }
    });
}

void LiveLogPane::ToggleDurations()
{
    CommandBarControl* button = ToolbarControl(LiveLogCommand::Durations);
    QHeaderView* header = m_list->header();
    if (button ? button->Checked() : DurationShown()) {
        if (button)
            button->SetChecked(false);
        header->setSectionHidden(LiveLogModel::DurationColumn, true);
        return;
    }
    FlushRows();
    bool written = false;
    {
        RedrawOff off(m_list);
        written = m_model.FillDurations();
    }
    if (!written)
        return;
    if (button)
        button->SetChecked(true);
    header->setSectionHidden(LiveLogModel::DurationColumn, false);
    LogWindow_ResizeColumns();
}

void LiveLogPane::ToggleMaximise()
{
    CommandBarControl* button = ToolbarControl(LiveLogCommand::Maximise);
    if (m_maximiseTag.isEmpty()) {
        m_maximiseTag = QString::number(m_host.MainSplitterPosition());
        if (button)
            button->SetChecked(true);
        m_host.SetMainSplitterPosition(m_host.MainSplitterControl1MinSize());
    } else {
        bool ok = false;
        const int position = m_maximiseTag.toInt(&ok);
        m_maximiseTag.clear();
        if (button)
            button->SetChecked(false);
        if (ok)
            m_host.SetMainSplitterPosition(position);
    }
}

void LiveLogPane::TogglePosition()
{
    const bool below = m_host.MainSplitterOrientation() == 1;
    m_host.SetMainSplitterOrientation(below ? 2 : 1);
    if (CommandBarControl* button = m_bars->FindControl(LiveLogCommand::Position, true))
        button->SetIconId(below ? 158 : 87);
}

void LiveLogPane::LogWindow_MenuAktionen(int id, const QString& caption, const QString& parameter,
                                         const QStringList& files)
{
    TrapErrors(QStringLiteral("LogWindow_MenuAktionen"), kModule, [&] {
        switch (id) {
        case LiveLogCommand::Durations:
            ToggleDurations();
            break;
        case LiveLogCommand::ProgramOptions:
            m_host.ShowProgramOptions(kLogOptionsPage);
            break;
        case LiveLogCommand::SchedulerOptions:
            m_host.ShowSchedulerOptions();
            break;
        case LiveLogCommand::Clear: {
            m_flushTimer.stop();
            {
                RedrawOff off(m_list);
                m_model.Clear();
            }
            LogWindow_ResizeColumns();
            break;
        }
        case LiveLogCommand::CopyRows:
            LogWindow_CopySelectedToClipboard();
            break;
        case LiveLogCommand::CopySourcePath:
        case LiveLogCommand::CopyTargetPath:
        case LiveLogCommand::CopySourceFolder:
        case LiveLogCommand::CopyTargetFolder:
            ClipboardSetText(caption);
            break;
        case LiveLogCommand::OpenSourceFolder:
        case LiveLogCommand::OpenTargetFolder:
            xOpenFolderInExplorer(caption, true);
            break;
        case LiveLogCommand::FileLockSource:
        case LiveLogCommand::FileLockTarget:
            m_host.ShowFileLock(caption, QString());
            break;
        case LiveLogCommand::FileLockBoth:
            if (files.size() == 2)
                m_host.ShowFileLock(files[0], files[1]);
            break;
        case LiveLogCommand::ErrorHelp:
            ShowHelpTopic(parameter.isEmpty() ? QStringLiteral("referenz_fehlermeldungen.htm")
                                              : QStringLiteral("referenz_fehlermeldungen.htm#e") + parameter);
            break;
        case LiveLogCommand::WebSearch:
            if (!parameter.isEmpty())
                DesktopUrlOpener()(LiveLogSearchUrl(m_searchAddress, parameter));
            break;
        case LiveLogCommand::ShowBars:
            m_bars->SetBarVisible(1, true);
            m_bars->SetBarVisible(2, true);
            cbrLogWindow_Resize();
            break;
        case LiveLogCommand::Position:
            TogglePosition();
            break;
        case LiveLogCommand::Maximise:
            ToggleMaximise();
            break;
        case LiveLogCommand::ErrorLog:
            m_host.ShowErrorLog();
            break;
        case LiveLogCommand::FitColumns:
            LogWindow_ResizeColumns();
            break;
        case LiveLogCommand::Help:
            ShowHelpTopic(QStringLiteral("protokoll.htm"));
            break;
        default:
            break;
        }
    });
}

void LiveLogPane::lvwLogWindow_MouseUp(Qt::MouseButton button, const QPoint& viewportPos)
{
    TrapErrors(QStringLiteral("lvwLogWindow_MouseUp"), kWindow, [&] {
        if (m_host.LiveLogLocked() || button != Qt::RightButton)
            return;
        const QModelIndex hit = m_list->indexAt(viewportPos);
        QString line;
        if (hit.isValid()) {
            int selected = 0;
            if (const QItemSelectionModel* selection = m_list->selectionModel())
                for (const QItemSelectionRange& range : selection->selection()) {
                    selected += range.height();
                    if (selected > 1)
                        break;
                }
            if (selected == 1)
                line = m_model.Store().At(hit.row()).Text;
        }
        ShowLogKontextMenu(line, m_list->viewport()->mapToGlobal(viewportPos));
    });
}

void LiveLogPane::lvwLogWindow_MouseMove(Qt::MouseButtons buttons, const QPoint& viewportPos)
{
    TrapErrors(QStringLiteral("lvwLogWindow_MouseMove"), kWindow, [&] {
        if (m_host.LiveLogLocked())
            return;
        const QModelIndex hit = m_list->indexAt(viewportPos);
        QString tip;
        if (hit.isValid()) {
            if (buttons == Qt::NoButton) {
                if (hit.column() == LiveLogModel::TextColumn) {
                    tip = m_model.Store().At(hit.row()).Text;
                    if (tip.size() < 100)
                        tip.clear();
                }
            } else if (buttons == Qt::LeftButton) {
                QItemSelectionModel* selection = m_list->selectionModel();
                if (selection && !selection->isRowSelected(hit.row(), QModelIndex()))
                    selection->select(hit, QItemSelectionModel::Select | QItemSelectionModel::Rows);
            }
        }
        if (!tip.isEmpty()) {
            if (tip != m_ToolTip.TipText || hit.row() != m_ToolTipIndex) {
                m_ToolTip.Multiline = true;
                m_ToolTipIndex = hit.row();
                SetToolTipText(m_list->viewport(), m_ToolTip, tip, QString(), false);
            }
        } else if (m_ToolTipIndex != -1) {
            m_ToolTip.TipText.clear();
            m_ToolTipIndex = -1;
            m_ToolTip.Destroy();
        }
    });
}

void LiveLogPane::lvwLogWindow_KeyUp(int key, Qt::KeyboardModifiers modifiers)
{
    TrapErrors(QStringLiteral("lvwLogWindow_KeyUp"), kWindow, [&] {
        if (!ctrlOnly(modifiers))
            return;
        if (key == Qt::Key_A)
            LogWindow_SelectAll();
        else if (key == Qt::Key_C)
            LogWindow_CopySelectedToClipboard();
    }, {key, int(modifiers)});
}

bool LiveLogPane::eventFilter(QObject* watched, QEvent* event)
{
    // A bar shown, hidden or laid out again: the bar area follows its bars.
    switch (event->type()) {
    case QEvent::LayoutRequest:
        // The bars' host is about to lay out bars that came, went or moved.
        if (watched == m_barsHost) {
            m_inLayoutRequest = true;
            cbrLogWindow_Resize();
            m_inLayoutRequest = false;
        }
        break;
    case QEvent::Show:
    case QEvent::Hide:
        if (!m_resizeQueued) {
            m_resizeQueued = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_resizeQueued = false;
                    cbrLogWindow_Resize();
                },
                Qt::QueuedConnection);
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
