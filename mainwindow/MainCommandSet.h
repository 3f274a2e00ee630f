#pragma once
// The main window's command set, tray and keyboard shortcuts, put together
// for frmMain: one object, a child of the window, that builds the menu bar,
// context menus and main toolbar into the window's cbrMain and icon store,
// hands the commands carried out here and the window's own views to the
// window's dispatcher, binds [KeyShortcuts] to the window's command sets
// (cbrMain and the panes' hosts by their bar numbers), and lets the tray
// follow the window's state and the run's animation.
//
// InstallMainCommandCalls fills the window's call table with these steps.
#include "mainwindow/MainCommands.h"
#include "mainwindow/MainShortcuts.h"
#include "mainwindow/MainTray.h"

#include <QObject>
#include <memory>

class frmMain;
struct MainWindowCallTable;

class MainCommandSet : public QObject, public MainCommandHost, public MainTrayHost {
    Q_OBJECT
public:
    explicit MainCommandSet(frmMain& window);
    ~MainCommandSet() override;
    // The set of the window; nullptr before BuildMainCommands.
    static MainCommandSet* Of(frmMain& window);

    MainCommands& Commands() { return *m_commands; }
    MainTray& Tray() { return *m_tray; }
    MainShortcuts& Shortcuts() { return m_shortcuts; }

    // Builds the bars and registers the commands with the window.
    void Build();
    // Binds the keys to cbrMain and the panes' hosts.
    void LoadShortcuts();
    // The four sets by bar number: cbrMain, then the hosts of the profile
    // list, the report and the live log (null where the pane is missing).
    std::array<CommandBars*, 4> ShortcutSets() const;

    // MainCommandHost.
    bool RunInProgress() const override;
    bool RestartRequested() const override;
    void SetRestartRequested(bool restart) override;
    void UnloadMainWindow() override;
    bool Unloading() const override { return m_unloadRequested; }
    void ShowStatusText(const QString& text) override;
    // MainTrayHost.
    bool RunActive() const override { return RunInProgress(); }
    QString RunningProfileText() const override;
    QString OwnCaption() const override;

private:
    frmMain& m_window;
    MainCommands* m_commands = nullptr;
    MainTray* m_tray = nullptr;
    MainShortcuts m_shortcuts{{}};
    bool m_unloadRequested = false;
};

// Puts the set's steps into the table: BuildMainCommands, LoadShortcuts,
// WindowStateChanged, TrayAnimation, TrayToolTip and FormUnload (the tray
// icon removed).
void InstallMainCommandCalls(MainWindowCallTable& table);
