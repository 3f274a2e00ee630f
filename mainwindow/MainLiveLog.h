#pragma once
// The live log pane in the main window: the pane of ui/LiveLogPane.h with the
// main window's button set, standing as the second side of splMain below (or
// beside) the upper area. It fills the pane places of the window's order:
//   - its list's columns and colours as soon as it exists, again in dark
//     mode;
//   - its bars with [Toolbar] "LogWindowIconSize" once splMain has its
//     orientation (button 206 shows it), the layout state "DoraderLog" and
//     [KeyShortcuts] bar 3;
//   - the list's font ([Font] "LogFont", "LogFontSize"), whether the live
//     log is shown at all ([Options] "HideLog") and the address of the web
//     search for an error ([Internet] "LogWebSearch", a search engine's
//     query address ending in its parameter) with the options;
//   - the icon size the toolbar's context menu chooses, kept in the options
//     for the exit save.
// The window's side of the pane: its busy flag, splMain, the error log of
// the log manager, the options dialog, and the file-lock analyzer with the
// log line's file or files.
#include "mainwindow/MainWindowPane.h"
#include "ui/LiveLogPane.h"

#include <QPointer>

class frmMain;
struct MainWindowCallTable;

class MainLiveLog : public MainWindowPane, public LiveLogHost {
public:
    explicit MainLiveLog(frmMain& window);
    ~MainLiveLog() override;

    LiveLogPane* Pane() const { return m_pane; }

    // ---- MainWindowPane ----
    QWidget* Widget() override;
    void InitToolbars(CommandBarsImageManager* images) override;
    CommandBars* Host() override;
    QString LayoutStateName() const override { return QStringLiteral("DoraderLog"); }
    int ShortcutBar() const override { return 3; }
    void ApplyDarkMode() override;
    void ApplyOptions(bool fromOptionsDialog) override;

    // ---- LiveLogHost ----
    bool LiveLogLocked() const override;
    int MainSplitterOrientation() const override;
    void SetMainSplitterOrientation(int orientation) override;
    int MainSplitterPosition() const override;
    void SetMainSplitterPosition(int position) override;
    int MainSplitterControl1MinSize() const override;
    void ShowProgramOptions(int page) override;
    void ShowFileLock(const QString& file1, const QString& file2) override;
    void ShowErrorLog() override;

private:
    frmMain& m_window;
    QPointer<LiveLogPane> m_pane;
    bool m_resizeConnected = false;
};

// The live log pane of a main window, when it has one.
LiveLogPane* MainLiveLogPane(frmMain& window);

// The window's live log entries of its call table: a log row, the pane's
// commands off and on around a run, and a maximised pane put back before
// the layout is saved.
void InstallLiveLogCalls(MainWindowCallTable& table);
