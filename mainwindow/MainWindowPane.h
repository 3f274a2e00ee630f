#pragma once
// How a pane plugs into the main window. The main window owns the order of
// its loading, its options, its exit save and its lock; a pane fills fixed
// places in that order through this interface and adds no steps of its own:
//   - its bars and controls, built where the window builds the panes' bars
//     (InitToolbars), over the window's one image store;
//   - its command-bar host with the name of its layout state file and its
//     bar number in [KeyShortcuts] (1 the profile list, 2 the report; 0 and
//     3 are the window's own);
//   - its state read back from the main settings dictionary at loading,
//     and its share of applying the options;
//   - its rows of the exit save, written through ExitRows into the one
//     dictionary the window saves (block A only when window positions are
//     kept, block B always); a pane never saves the dictionary itself;
//   - its share of the window lock during a run;
//   - the widget that fills its slot (a side of a splitter or a view of the
//     work area).
// Every member has a do-nothing default, so a pane overrides only its places.
#include <QString>

class CommandBars;
class CommandBarsImageManager;
class QWidget;
class SettingsDictionary;

// The places of the main window a pane can fill.
enum class PaneSlot {
    ProfileList,  // picProfilliste, the left side of splTop
    Legend,       // picLegende, below the profile list
    StartPage,    // the start page in scHmenu
    RozodUzar,    // the RozodUzar pane
    LogManager,   // picLogs
    Report,       // splReport, the report view
    LiveLog,      // splLog, the second side of splMain
};
constexpr int PaneSlotCount = 7;

// The exit rows of a pane. A key that the settings store cannot hold (a
// "=", "|" or line break in the section or key name) would make the store
// refuse the whole file, so such a row is left out and logged; the other
// rows are written.
class ExitRows {
public:
    explicit ExitRows(SettingsDictionary& dic) : m_dic(dic) {}
    // False when the row was left out.
    bool Set(const QString& section, const QString& key, const QString& value);
    void RemoveSection(const QString& section);
    // The value as the dictionary holds it now.
    QString Get(const QString& section, const QString& key, const QString& defaultValue) const;
    // Whether a section and key name can be stored.
    static bool KeyStorable(const QString& section, const QString& key);

private:
    SettingsDictionary& m_dic;
};

class MainWindowPane {
public:
    virtual ~MainWindowPane() = default;

    // The widget for the pane's slot; the window takes it into its layout.
    virtual QWidget* Widget() = 0;

    // Loading: the pane's bars and controls, with the window's image store.
    virtual void InitToolbars(CommandBarsImageManager* images) { (void)images; }
    // The pane's command-bar host, the name of its layout state file and its
    // [KeyShortcuts] bar number (-1: the pane takes no key bindings).
    virtual CommandBars* Host() { return nullptr; }
    virtual QString LayoutStateName() const { return {}; }
    virtual int ShortcutBar() const { return -1; }
    // Loading in dark mode: the pane's lists and text boxes get the dark
    // look before the window is translated.
    virtual void ApplyDarkMode() {}
    // Loading, after the main settings file was read: what the pane keeps
    // between runs of the program.
    virtual void RestoreState(const SettingsDictionary& dic) { (void)dic; }
    // The pane's share of applying the loaded options (OptionenLadenMain);
    // fromOptionsDialog after the options dialog saved.
    virtual void ApplyOptions(bool fromOptionsDialog) { (void)fromOptionsDialog; }
    // The pane's rows of the exit save.
    virtual void SaveExitBlockA(ExitRows& rows) { (void)rows; }
    virtual void SaveExitBlockB(ExitRows& rows) { (void)rows; }
    // The pane's share of the window lock: its commands off during a run
    // (showStop: a long report operation keeps its stop command) and on
    // again afterwards.
    virtual void SetLocked(bool locked, bool showStop) { (void)locked; (void)showStop; }
    // The window shows the pane's view now (the pane lays itself out).
    virtual void Shown() {}
    // The width the pane's bars ask for in the interface's language; 0 for
    // none. The window gives the pane at least that where no width of it
    // was stored.
    virtual int PreferredWidth() const { return 0; }
};
