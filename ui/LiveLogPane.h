#pragma once
// The live log pane: the program log while it happens, one row per line,
// newest at the bottom, under a heading bar and a toolbar, with a context
// menu that reads the clicked line. The main window and the scheduler window
// embed it; each gives it the few things of its own it needs through
// LiveLogHost, so the pane knows neither window.
//
//   picLogWindow  the bar area: the command bars cbrLogWindow, bar 1 the
//                 heading ("PROTOKOLL"), bar 2 the toolbar; the area is
//                 always exactly as high as its visible bars (0: hidden);
//   lvwLogWindow  the list: a QTreeView over LiveLogModel, columns
//                 "logtime", "logdiff" (hidden until the durations are
//                 shown) and "logtext", header hidden, several rows
//                 selectable.
//
// The log writer appends rows through AddRow in constant time; the list
// learns of new rows once per turn of the event loop and then scrolls to the
// newest row. Since the view lays out all its rows when it learns of new
// ones, a long log is shown at most as often as a fraction of the time that
// layout takes, so the writer never waits on the view.
//
// The commands (LogWindow_MenuAktionen) act on the id alone; an id the pane
// does not know does nothing. The windows of other subsystems (options, file
// lock analyser, error log) and the host's main splitter are the host's.
#include "settings/LiveLog.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QFont>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <QWidget>
#include <functional>

#include "ui/Tooltip.h"

class CommandBar;
class CommandBarControl;
class CommandBars;
class CommandBarsImageManager;
class QFrame;
class QMainWindow;

// Command ids of the pane.
namespace LiveLogCommand {
constexpr int Durations = 1;          // show or hide the duration column
constexpr int ProgramOptions = 2;     // the options on page "Protokolle"
constexpr int Clear = 3;              // remove all rows
constexpr int SchedulerOptions = 4;   // the scheduler's options
constexpr int CopyRows = 190;         // copy the selected rows
constexpr int OpenFolderMenu = 191;
constexpr int ErrorHelp = 193;        // help on error messages
constexpr int ShowBars = 194;         // show the pane's bars again
constexpr int Maximise = 196;         // the pane fills the window, or back
constexpr int ErrorLog = 197;
constexpr int FitColumns = 198;
constexpr int WebSearch = 199;
constexpr int CopySourcePath = 200;
constexpr int CopyTargetPath = 201;
constexpr int OpenSourceFolder = 202;
constexpr int OpenTargetFolder = 203;
constexpr int CopySourceFolder = 204;
constexpr int CopyTargetFolder = 205;
constexpr int Position = 206;         // the pane below or beside the rest
constexpr int FileLockSource = 208;
constexpr int FileLockTarget = 209;
constexpr int FileLockMenu = 210;
constexpr int Help = 211;
constexpr int FileLockBoth = 212;
constexpr int LargeIcons = 50000;     // toolbar context menu: 16 or 32 pixels
} // namespace LiveLogCommand

// The options page the program options open at for the log (command 2).
constexpr int kLogOptionsPage = 10;
// The search address the web search (199) uses until the host gives one: a
// search engine's query address that ends in its query parameter.
inline const char* const kDefaultLogWebSearchAddress = "https://duckduckgo.com/?q=";

// What the pane needs of the window that embeds it.
class LiveLogHost {
public:
    virtual ~LiveLogHost() = default;
    // The window's busy flag: while set, the list shows no context menu, no
    // tooltip and takes no drag selection.
    virtual bool LiveLogLocked() const = 0;
    // The window's main splitter, whose second side is the pane:
    // orientation 1 the pane below the rest, 2 beside it; the bar's position
    // and the smallest size of its first side.
    virtual int MainSplitterOrientation() const = 0;
    virtual void SetMainSplitterOrientation(int orientation) = 0;
    virtual int MainSplitterPosition() const = 0;
    virtual void SetMainSplitterPosition(int position) = 0;
    virtual int MainSplitterControl1MinSize() const = 0;
    // The windows the commands open.
    virtual void ShowProgramOptions(int page) = 0;                          // 2
    virtual void ShowSchedulerOptions() {}                                  // 4
    virtual void ShowFileLock(const QString& file1, const QString& file2) = 0; // 208, 209, 212
    virtual void ShowErrorLog() = 0;                                        // 197
};

// The rows of the list: the store behind three columns. Rows appended reach
// the views when ShowPendingRows tells them.
class LiveLogModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { TimeColumn = 0, DurationColumn = 1, TextColumn = 2 };
    // Roles beside the display texts: the moment (a date value, 0 none) and
    // whether the text is bold.
    enum Role { MomentRole = Qt::UserRole + 1, BoldRole };

    using QAbstractTableModel::QAbstractTableModel;

    const LiveLogStore& Store() const { return m_store; }
    void Append(LiveLogRow row);
    // Rows appended that the views do not show yet.
    int PendingCount() const { return m_store.Count() - m_shown; }
    // Tells the views of the pending rows; false when there were none.
    bool ShowPendingRows();
    void Clear();
    // The duration pass of the store, the views told of the new texts.
    bool FillDurations();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    LiveLogStore m_store;
    int m_shown = 0;
};

// One entry of the pane's context menu; a pop-up holds its entries in
// Children. Files carries the two paths of "Beide Dateien überprüfen" apart,
// since a file name may hold any character.
struct LiveLogMenuEntry {
    int Id = 0;
    int Type = 1; // control type of the command-bar layer
    QString Caption;
    int IconId = 9999;
    bool BeginGroup = false;
    QString Parameter;
    QStringList Files;
    bool Checked = false;
    QList<LiveLogMenuEntry> Children;
};

// What the context menu is built from.
struct LiveLogMenuInput {
    bool RowSelected = false; // at least one row is selected
    QString Line;             // the clicked line when exactly one row is selected
    bool Scheduler = false;   // the scheduler window's icons
    bool BarsHidden = false;  // the heading bar or the toolbar is hidden
    bool Maximised = false;   // the toolbar's 196 is checked
    std::function<bool(const QString&)> FileExists; // the target file's test
};
QList<LiveLogMenuEntry> LiveLogMenuEntries(const LiveLogMenuInput& input);

// The search address with the search text as the value of its last query
// parameter (one named "q" when the address ends in none).
QUrl LiveLogSearchUrl(const QString& address, const QString& searchText);

class LiveLogList;

class LiveLogPane : public QWidget {
    Q_OBJECT
public:
    // The main window's pane (buttons 206, 1 and 2, its icons) or the
    // scheduler window's (button 4 in place of those, its icons, its error
    // log).
    enum class Flavour { MainWindow, Scheduler };

    LiveLogPane(LiveLogHost& host, Flavour flavour, QWidget* parent = nullptr);
    ~LiveLogPane() override;

    CommandBars* cbrLogWindow() const { return m_bars; }
    QTreeView* lvwLogWindow() const;
    QFrame* picLogWindow() const { return m_barArea; }
    LiveLogModel& Rows() { return m_model; }
    Flavour PaneFlavour() const { return m_flavour; }

    // Set-up: the list's columns and colours, then the bars with the stored
    // icon size (16 and 24 show 24-pixel icons, any other 32); the images
    // are the host's store.
    void LogWindow_Init();
    void LogWindow_InitToolbar(int iconSize);
    void SetImages(CommandBarsImageManager* images);
    // The list's font; when it changes the columns are fitted to it.
    void SetLogFont(const QString& family, double pointSize);
    void SetWebSearchAddress(const QString& address) { m_searchAddress = address; }

    // The log writer's row; shown at the next turn of the event loop.
    void AddRow(const LiveLogRow& row);
    // Shows the pending rows now and scrolls to the newest.
    void FlushRows();

    // Around a run: the clear and error-log buttons off, then every toolbar
    // button on again.
    void LogWindow_Disable();
    void LogWindow_Enable();

    void LogWindow_ResizeColumns();
    void LogWindow_SelectAll();
    void LogWindow_CopySelectedToClipboard();
    // The context menu for the line (empty: none), built afresh and opened
    // at the screen position; the built menu stays readable until the next.
    void ShowLogKontextMenu(const QString& line, const QPoint& screenPos);
    CommandBar* ContextMenu() const { return m_menu; }
    // Carries out one command; the caption and parameter are the chosen
    // entry's, files the two paths of 212.
    void LogWindow_MenuAktionen(int id, const QString& caption = {}, const QString& parameter = {},
                                const QStringList& files = {});

    // The command-bar events of the pane.
    void cbrLogWindow_Execute(int id, CommandBarControl* control);
    void cbrLogWindow_Resize();
    void cbrLogWindow_ToolBarContextMenu(CommandBar* bar, CommandBar* popup);

    // The toolbar's icon size as the host stores it (16 or 32).
    int IconSize() const { return m_iconSize; }
    // The toolbar's 196 is checked: the pane fills the window.
    bool Maximised() const;
    bool DurationShown() const;
    // The rows selected, in ascending order.
    QVector<int> SelectedRows() const;

    // The list's mouse and key handling, also reachable for the host's own
    // events: the right button's release, a move, a key's release.
    void lvwLogWindow_MouseUp(Qt::MouseButton button, const QPoint& viewportPos);
    void lvwLogWindow_MouseMove(Qt::MouseButtons buttons, const QPoint& viewportPos);
    void lvwLogWindow_KeyUp(int key, Qt::KeyboardModifiers modifiers);
    // The tooltip's row, -1 for none.
    int ToolTipIndex() const { return m_ToolTipIndex; }
    CTooltip& ToolTip() { return m_ToolTip; }

Q_SIGNALS:
    // Pending rows reached the list.
    void RowsShown();
    // Command 50000 changed the icon size.
    void IconSizeChanged(int size);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenu(CommandBar* bar, const QList<LiveLogMenuEntry>& entries);
    CommandBarControl* ToolbarControl(int id) const;
    void ToggleDurations();
    void ToggleMaximise();
    void TogglePosition();
    void ScheduleFlush();

    LiveLogHost& m_host;
    Flavour m_flavour;
    LiveLogModel m_model;
    CommandBars* m_bars = nullptr;
    QMainWindow* m_barsHost = nullptr;
    QFrame* m_barArea = nullptr;
    LiveLogList* m_list = nullptr;
    CommandBar* m_menu = nullptr;
    CTooltip m_ToolTip;
    int m_ToolTipIndex = -1;
    int m_iconSize = 32;
    QString m_maximiseTag; // the main splitter's position while maximised
    QString m_searchAddress = QString::fromLatin1(kDefaultLogWebSearchAddress);
    QTimer m_flushTimer;
    int m_flushDelayMs = 0;
    bool m_resizeQueued = false;
    bool m_inLayoutRequest = false;
};
