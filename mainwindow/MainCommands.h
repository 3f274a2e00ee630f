#pragma once
// The main window's command set: it builds the icon store `imMa`, the main
// command bars `cbrMain` (menu bar, language entries, the context menus 1000,
// 1100 and 1120, the main toolbar with "Fenster") from the tables of
// MainCommandTables, sets up every command-bar host of the window alike, and
// dispatches every command of `cbrMain` by its id alone.
//
// A command is ignored while a run holds the window (the busy flag), when
// the control that fired is disabled, or when the first control carrying the
// id is disabled (so a key binding obeys that control). The window registers
// a handler for each command it carries out itself (views, runs, closing);
// the commands that are logic of their own are carried out here: folders,
// desktop tools, help topics, web pages, the scheduler and service tool
// starts, the language change, dark mode, the window docking, the toolbar's
// icon size and captions and the notification-area entries. A command whose
// window is not part of the program yet reaches its entry point, which says
// so in the status bar and changes nothing; registering a handler replaces
// the entry point. After every command a requested restart unloads the
// window unless the command already did.
#include <QHash>
#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class CommandBar;
class CommandBarControl;
class CommandBars;
class CommandBarsImageManager;
class MainTray;
struct CommandRow;

// What the command set needs of the window it serves.
class MainCommandHost {
public:
    virtual ~MainCommandHost() = default;
    // The busy flag: 1 while a run, a preview or its processing holds the
    // window.
    virtual bool RunInProgress() const = 0;
    // The restart request (m_bDoraderNeuStarten).
    virtual bool RestartRequested() const = 0;
    virtual void SetRestartRequested(bool restart) = 0;
    // Unloads the window through its normal closing path; true once the
    // window is gone or going, so that it is not unloaded twice.
    virtual void UnloadMainWindow() = 0;
    virtual bool Unloading() const = 0;
    // A text in the status bar.
    virtual void ShowStatusText(const QString& text) = 0;
};

// The entry point of the profile assistant, which no command id names (the
// start page's button 2).
constexpr int kEntryProfileAssistant = -1;

class MainCommands : public QObject {
    Q_OBJECT
public:
    // Makes the window's cbrMain and icon store and dispatches their
    // commands itself.
    MainCommands(QMainWindow* window, MainCommandHost* host, QObject* parent = nullptr);
    // Works on the window's own cbrMain and icon store (filled here); the
    // window dispatches and takes the commands carried out here through
    // RegisterWith.
    MainCommands(QMainWindow* window, CommandBars* cbrMain, CommandBarsImageManager* imMa, MainCommandHost* host,
                 QObject* parent = nullptr);
    ~MainCommands() override;

    // Hands every command carried out here (and every entry point) to the
    // window's dispatcher; each ends with the restart check of a command.
    void RegisterWith(const std::function<void(int id, std::function<void()>)>& setHandler);
    // The ids carried out here: the built-in actions and the entry points.
    std::vector<int> CarriedOutIds() const;

    QMainWindow* Window() const { return m_window; }
    CommandBarsImageManager* imMa() const { return m_images; }
    CommandBars* cbrMain() const { return m_cbrMain; }
    void SetTray(MainTray* tray) { m_tray = tray; }
    // How a help topic is shown (ShowHelpTopic unless set).
    void SetHelpViewer(std::function<void(const QString& topic)> viewer) { m_helpViewer = std::move(viewer); }

    // The common set-up of the window's hosts: cbrMain first, then the
    // given ones in order; `noIcons` (the report legend) gets no icons.
    void Init_Commandbar(const std::vector<CommandBars*>& hosts, CommandBars* noIcons = nullptr);
    // The menu bar with its pop-ups and the three context menus.
    void Init_MenuMain();
    // The language entries below the pop-up of "Sprache".
    void Init_Menu_Add_Languages(CommandBarControl* popup);
    // The main toolbar, from [Toolbar] "MainShowCaption" and [Options]
    // "ShowPL" of the main settings file.
    void Init_ToolbarMain();
    // The states the window's lock may have changed and that the commands
    // keep: 100 disabled, a desktop tool that is not installed disabled with
    // its reason as tooltip. The window calls it after the lock is released.
    void ReapplyFixedStates();

    // The window's own handler of a command; replaces the built-in action
    // or the entry point.
    void SetHandler(int id, std::function<void()> handler);
    bool HasHandler(int id) const { return m_handlers.contains(id); }

    // The dispatcher of cbrMain (its Execute signal arrives here).
    void cbrMain_Execute(int id, CommandBarControl* control);
    // Carries out a command by id without the guards (the start page's
    // buttons share the actions of these ids).
    void RunCommand(int id);
    // The start page's button arrays.
    void btnProfil_Click(int index);
    void btnExtras_Click(int index);
    // The start page's language box chose a language.
    void cbrMainWindow_Execute(int id, long selectedLanguageNumber);

    // Stores the language and restarts; nothing for the language in force
    // or a number no language change accepts. True when a restart follows.
    bool ChangeLanguage(long languageNumber);
    void Show_Scheduler();
    void Show_SchedulerService(bool asAdmin);
    void Show_Website();
    void Show_Supportforum();
    // Processes the preview in the report after the question, or at once
    // with [Options] "StartCopyNoConfirm"; nothing without a preview.
    void Ask_Report_Abarbeiten();
    // How the preview is processed (the run control's processing unless
    // set).
    void SetProcessing(std::function<void()> process) { m_processing = std::move(process); }
    bool HasProcessing() const { return bool(m_processing); }
    // The toolbar context menu of cbrMain (50000, 50001).
    void cbrMain_ToolBarContextMenu(CommandBar* bar, CommandBar* popup);

    // The ids whose windows are not part of the program yet, with the name
    // the status bar gives them.
    static const std::vector<std::pair<int, const char*>>& UnavailableWindows();
    // The status text of an entry point.
    static QString NotAvailableText(const QString& windowName);
    // The question after a change of dark mode, which takes effect at the
    // next start: true when the user wants the restart now (OK).
    static bool AskDarkModeRestart(QWidget* owner);

    // Addresses (left to the settings): [Internet] "Website", "WebsiteGerman".
    static QString WebsiteAddress(long languageNumber);
    static QString SupportForumAddress(long languageNumber);

Q_SIGNALS:
    // After a command ran (for the window's own bookkeeping and tests).
    void CommandDone(int id);

private:
    void Connect(bool dispatch);
    void AddRows(CommandBar* bar, const std::vector<CommandRow>& rows, bool toolbar);
    void Act(int id);
    void ToggleDarkMode();
    void SwitchIconSize();
    void SwitchCaptions();
    void ToggleTrayNotice();
    void NotAvailable(int id);

    QPointer<QMainWindow> m_window;
    MainCommandHost* m_host;
    CommandBarsImageManager* m_images = nullptr;
    CommandBars* m_cbrMain = nullptr;
    MainTray* m_tray = nullptr;
    QHash<int, std::function<void()>> m_handlers;
    std::function<void(const QString&)> m_helpViewer;
    std::function<void()> m_processing;
    bool m_btnProfilBusy = false;
};
