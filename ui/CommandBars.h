#pragma once
// The command-bar layer every window builds its menus, toolbars and context
// menus on. A CommandBars object sits on one window's QMainWindow (a window
// that is no main window gets an embedded one, `Host()`, to place in its
// layout) and holds:
//   - its bars by 1-based index: 1 the menu bar, then the toolbars in the
//     order added; context menus by id; the pop-up bars of pop-up controls;
//   - controls of types 1 (button), 2 (pop-up), 3 (button with a drop-down
//     list that only opens the list), 4 (split button: its own command and a
//     drop-down list), 6 (edit box) and 8 (label), each a QAction carrying
//     its command id; any other type is refused; in a menu, where an entry
//     with a sub-menu only opens it, a split button offers its own command as
//     the first entry of its list;
//   - one registry of all its controls, in the order added, through which
//     every window finds a control by its command id (`FindControl`) and
//     dispatches: a control's trigger, and a key binding, emit `Execute` with
//     the id; a key binding fires even when no visible control carries it;
//   - the icons of an image store that several objects may share;
//   - a visual theme number (a built-in look with its special colours 0 to
//     57), a font size and the process-wide skin (a style sheet), applied to
//     every bar and pop-up;
//   - the layout of its bars (places, visibility) as bytes, which
//     ui/CommandBarSetup keeps in a state file.
// A control's checked state changes only when code sets it: triggering a
// checked control leaves it as it was, so a handler decides.
#include <QColor>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QWidgetAction>

class CommandBar;
class CommandBars;
class QMainWindow;
class QMenu;
class QMenuBar;
class QShortcut;
class QStatusBar;
class QToolBar;

// Control types.
enum CommandBarControlType {
    xtpControlButton = 1,
    xtpControlPopup = 2,
    xtpControlButtonPopup = 3,
    xtpControlSplitButtonPopup = 4,
    xtpControlEdit = 6,
    xtpControlLabel = 8,
};

// Modifier flags of a key binding (as the accelerator tables number them).
enum KeyBindingFlags {
    FVIRTKEY = 1,
    FSHIFT = 4,
    FCONTROL = 8,
    FALT = 16,
};

// The icon store: icons by id. Several command-bars objects may show the
// icons of one store; a changed icon reaches all of them.
class CommandBarsImageManager : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void SetIcon(int id, const QIcon& icon);
    QIcon Icon(int id) const;
    bool Contains(int id) const { return m_icons.contains(id); }
    int Count() const { return int(m_icons.size()); }

Q_SIGNALS:
    void Changed();

private:
    QHash<int, QIcon> m_icons;
};

// One control. Its QAction text is the caption; the command id, parameter
// text, description, category, style and the rest are kept beside it.
class CommandBarControl : public QWidgetAction {
    Q_OBJECT
public:
    int Type() const { return m_type; }
    int Id() const { return m_id; }
    void SetId(int id) { m_id = id; }
    CommandBar* Parent() const { return m_bar; }
    // The pop-up bar of a pop-up or drop-down button; nullptr for the others.
    CommandBar* CommandBarPopup() const { return m_popup; }

    bool BeginGroup() const { return m_beginGroup; }
    void SetBeginGroup(bool begin);
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    // The tooltip as set (QAction shows the caption for an empty one).
    QString TooltipText() const { return m_tooltip; }
    void SetTooltipText(const QString& tip)
    {
        m_tooltip = tip;
        setToolTip(tip);
    }
    QString DescriptionText() const { return m_description; }
    void SetDescriptionText(const QString& text);
    QString Parameter() const { return m_parameter; }
    void SetParameter(const QString& text) { m_parameter = text; }
    QString Category() const { return m_category; }
    void SetCategory(const QString& text) { m_category = text; }
    int Style() const { return m_style; }
    void SetStyle(int style) { m_style = style; }
    int IconId() const { return m_iconId; }
    void SetIconId(int id);
    bool Visible() const { return isVisible(); }
    void SetVisible(bool visible) { setVisible(visible); }
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool enabled);
    bool Checked() const { return m_checked; }
    void SetChecked(bool checked);
    // Members 17 and 24: kept, no effect of their own.
    bool Flag17() const { return m_flag17; }
    void SetFlag17(bool on) { m_flag17 = on; }
    bool Flag24() const { return m_flag24; }
    void SetFlag24(bool on) { m_flag24 = on; }
    // Edit boxes: the field's width in pixels and its text.
    int EditWidth() const { return m_editWidth; }
    void SetEditWidth(int width);
    QString EditText() const { return m_editText; }
    void SetEditText(const QString& text);

    // Shows the icon of the owning object's image store for IconId again.
    void RefreshIcon();
    // In a menu, a button with a drop-down list: the first entry of its list,
    // which carries out the button's own command; nullptr elsewhere.
    QAction* OwnEntry() const;

protected:
    QWidget* createWidget(QWidget* parent) override;

private:
    friend class CommandBar;
    friend class CommandBars;
    CommandBarControl(CommandBar* bar, int type, int id, const QString& caption);
    void AddOwnEntry();

    CommandBar* m_bar;
    CommandBar* m_popup = nullptr;
    QAction* m_ownEntry = nullptr;
    QAction* m_separator = nullptr;
    int m_type;
    int m_id;
    bool m_beginGroup = false;
    bool m_checked = false;
    bool m_flag17 = false;
    bool m_flag24 = false;
    int m_style = 0;
    int m_iconId = -1;
    int m_editWidth = 100;
    QString m_tooltip;
    QString m_description;
    QString m_parameter;
    QString m_category;
    QString m_editText;
};

// One bar: the menu bar, a toolbar, a context menu or the pop-up bar of a
// pop-up control. Its controls collection is the bar itself.
class CommandBar : public QObject {
    Q_OBJECT
public:
    enum class Kind { MenuBar, ToolBar, Popup };

    Kind BarKind() const { return m_kind; }
    CommandBars* Parent() const { return m_owner; }
    // The widget that shows the bar: a QMenuBar, QToolBar or QMenu.
    QWidget* Widget() const;
    QMenu* Menu() const;
    QToolBar* ToolBar() const;

    // The controls collection: add (refused types raise AppError 5), the
    // controls in order, remove all.
    CommandBarControl* Add(int type, int id, const QString& caption);
    const QList<CommandBarControl*>& Controls() const { return m_controls; }
    int Count() const { return int(m_controls.size()); }
    void RemoveAll();
    // Removes one control of this bar with its drop-down; nothing for a
    // control of another bar.
    void Remove(CommandBarControl* control);
    // The first control with the id on this bar or in its drop-downs.
    CommandBarControl* FindControl(int id) const;

    QString Title() const;
    void SetTitle(const QString& title);
    bool Visible() const;
    void SetVisible(bool visible);
    int BarId() const { return m_barId; }
    void SetBarId(int id) { m_barId = quint16(id); }
    void SetIconSize(int width, int height);
    QSize IconSize() const;
    void SetShowTextBelowIcons(bool below);
    bool ShowTextBelowIcons() const { return m_textBelow; }
    // Docking flags: 1 top, 2 bottom, 4 left, 8 right, 16 floating.
    void SetEnableDocking(int flags);
    int EnableDocking() const { return m_dockingFlags; }
    // The window style bits; kept for whoever reads them.
    void ModifyStyle(int remove, int add) { m_styleBits = (m_styleBits & ~remove) | add; }
    int StyleBits() const { return m_styleBits; }
    // The bar's place on the screen.
    QRect WindowRect() const;
    // A pop-up bar opens at a screen position (it does not wait).
    void ShowPopup(const QPoint& screenPos);

    // Enables or disables every control of the bar and, down to `depth`
    // levels of pop-ups (0: the bar's own controls only), of its pop-ups.
    void SetControlsEnabled(bool enabled, int depth);

private:
    friend class CommandBars;
    friend class CommandBarControl;
    CommandBar(CommandBars* owner, Kind kind, QWidget* widget);

    CommandBars* m_owner;
    Kind m_kind;
    QPointer<QWidget> m_widget;
    QList<CommandBarControl*> m_controls;
    quint16 m_barId = 0;
    int m_dockingFlags = 1 | 2 | 4 | 8 | 16;
    int m_styleBits = 0;
    bool m_textBelow = false;
};

// What a layout exchange covers; the switches are kept for whoever asks and
// the layout holds the bars' places and visibility whatever they say.
struct CommandBarsStateOptions {
    bool Switches[8] = {}; // 1 to 7
};

// The options object of a command-bars object.
struct CommandBarsOptions {
    int FontSize = 10;
    // The back and text colour of the edit boxes on the bars (Windows colour
    // values); -1 leaves them to the look.
    long EditBackColor = -1;
    long EditTextColor = -1;
};

class CommandBars : public QObject {
    Q_OBJECT
public:
    // On a QMainWindow the layer uses it; on any other window it makes an
    // embedded QMainWindow (Host()) for the caller to place. Without a window
    // the host is a window of its own that the object deletes.
    explicit CommandBars(QWidget* window, const QString& name = QString());
    ~CommandBars() override;

    QWidget* Window() const { return m_window; }
    QMainWindow* Host() const { return m_host; }

    // Bars by 1-based index (1 the menu bar); nullptr outside 1..Count.
    CommandBar* Bar(int index) const;
    int Count() const { return int(m_bars.size()); }
    CommandBar* ActiveMenuBar() const { return Bar(1); }
    // Adds a toolbar (position 0 top, 1 bottom, 2 left, 3 right).
    CommandBar* Add(const QString& title, int position = 0);
    // Context menus by id.
    CommandBar* AddContextMenu(int id, const QString& title);
    CommandBar* FindContextMenu(int id) const;

    // The first control with the id in the order added; without sub-menus
    // only the controls standing on the bars themselves.
    CommandBarControl* FindControl(int id, bool searchSubMenus = true) const;
    // Every control of this object in the order added.
    const QList<CommandBarControl*>& Registry() const { return m_registry; }

    // Key bindings: modifier flags, virtual-key code, command id.
    void AddKeyBinding(int flags, int virtualKey, int id);
    // A binding of any key sequence (keypad keys included); an empty one
    // binds nothing.
    void AddKeyBinding(const QKeySequence& sequence, int id);
    int KeyBindingCount() const { return int(m_shortcuts.size()); }
    // The command id bound to the key sequence; 0 for none.
    int KeyBindingId(const QKeySequence& sequence) const;
    // Removes every key binding; the controls no longer name a key.
    void RemoveKeyBindings();
    // The key sequence a binding stands for; empty for a code without a key.
    static QKeySequence KeySequenceOf(int flags, int virtualKey);

    // The area of the host the bars leave free, in host coordinates.
    QRect GetClientRect() const;
    // With wrapping on, the bars at the top start a new row wherever the
    // host's width ends, so that every bar stays whole and in reach; the
    // rows the bars had when wrapping was switched on stay.
    void SetWrapBars(bool wrap);
    // With wrapping on and a font size of at least `fromFontSize`, the bars
    // (toolbars at the top, in the order added) share the row of the first
    // of them, each shortened with its own extension arrow, instead of
    // taking a row each: a larger font makes every row taller, and the rows
    // of a narrow window would leave little room below them.
    void SetSharedRow(const QList<CommandBar*>& bars, int fromFontSize);
    QStatusBar* StatusBar() const;
    CommandBarsOptions& Options() { return m_options; }

    void SetIcons(CommandBarsImageManager* images);
    CommandBarsImageManager* Icons() const { return m_images; }

    // The visual theme (a built-in look) and the font of the options; both
    // take effect with RecalcLayout.
    void SetVisualTheme(int theme);
    int VisualTheme() const { return m_theme; }
    // Special colour n (0 to 57) of the look in force; black outside.
    long GetSpecialColor(int n) const { return SpecialColorOfTheme(m_theme, n); }
    // Special colour n of a theme's look with the skin in force.
    static long SpecialColorOfTheme(int theme, int n);
    // Lays the bars out again with the look, font and icon sizes in force.
    // Between BeginUpdate and EndUpdate it only notes that a layout is due.
    void RecalcLayout();
    // While a window builds and themes its bars: the layouts asked for, and
    // the look each new bar would take, wait for the last EndUpdate, which
    // lays the bars out once (when anything asked for it). Pairs nest.
    void BeginUpdate() { ++m_updating; }
    void EndUpdate();
    bool IsUpdating() const { return m_updating > 0; }
    // The style sheet the bars draw with now.
    QString EffectiveStyleSheet() const;

    // Enables or disables a bar's controls (see CommandBar) and shows or
    // hides a bar by index.
    void SetBarEnabled(int index, bool enabled, int depth);
    void SetBarVisible(int index, bool visible);

    // Layout exchange: the bars' places and visibility.
    CommandBarsStateOptions CreateStateOptions() const { return {}; }
    QByteArray SaveLayout(const CommandBarsStateOptions& options) const;
    // False when the bytes are no layout of these bars; nothing changes then.
    bool RestoreLayout(const QByteArray& layout, const CommandBarsStateOptions& options);

    // Every command-bars object of the process, oldest first.
    static QList<CommandBars*> All();

Q_SIGNALS:
    // A control was triggered or a key binding pressed; `control` is the
    // triggered control, or the first control with the id, or nullptr.
    void Execute(int id, CommandBarControl* control);
    void Resize();
    // A right click on a bar (nullptr: elsewhere on the bars' area); what the
    // handler adds to `popup` is shown.
    void ToolBarContextMenu(CommandBar* bar, CommandBar* popup);
    void CommandBarKeyDown(CommandBar* bar, int keyCode, int shift);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class CommandBar;
    friend class CommandBarControl;
    friend class CommandBarsLookHold;
    CommandBar* NewPopup(const QString& title);
    void Register(CommandBarControl* control);
    void Unregister(CommandBarControl* control);
    void Dispatch(CommandBarControl* control);
    // The look of the bars on a bar or menu: now, or when a hold ends.
    void ApplyLook(QWidget* widget) const;
    void SetSheet(QWidget* widget) const;
    void ShowBarContextMenu(CommandBar* bar, const QPoint& globalPos);
    void RefreshIcons();
    void ShowKeyBinding(CommandBarControl* control) const;
    void WrapBars();

    QPointer<QWidget> m_window;
    QMainWindow* m_host = nullptr;
    QList<CommandBar*> m_bars;
    QList<CommandBar*> m_popups;
    QHash<int, CommandBar*> m_contextMenus;
    QList<CommandBarControl*> m_registry;
    QList<QPointer<QShortcut>> m_shortcuts;
    QPointer<CommandBarsImageManager> m_images;
    CommandBarsOptions m_options;
    int m_theme = 0;
    int m_updating = 0;
    bool m_layoutDue = false;
    mutable bool m_lookDue = false;
    bool m_wrapBars = false;
    bool m_wrapping = false;
    QList<QToolBar*> m_fixedBreaks;
    QList<QPointer<QToolBar>> m_sharedRow;
    int m_sharedRowFromFontSize = 0;
};

// BeginUpdate for the scope's life, EndUpdate when it ends (also when the
// building code throws).
class CommandBarsUpdateScope {
public:
    explicit CommandBarsUpdateScope(CommandBars* bars) : m_bars(bars) { m_bars->BeginUpdate(); }
    ~CommandBarsUpdateScope() { m_bars->EndUpdate(); }
    CommandBarsUpdateScope(const CommandBarsUpdateScope&) = delete;
    CommandBarsUpdateScope& operator=(const CommandBarsUpdateScope&) = delete;

private:
    CommandBars* m_bars;
};

// While a window builds its bars and then themes them, each bar would
// parse and apply a style sheet for the first look and again for the
// themed one. For the scope's life no command-bars object of the process
// sets a style sheet; the layouts go on as asked. When the last hold ends,
// every object that skipped a sheet is laid out once with the look then in
// force. Holds nest.
class CommandBarsLookHold {
public:
    CommandBarsLookHold();
    ~CommandBarsLookHold();
    CommandBarsLookHold(const CommandBarsLookHold&) = delete;
    CommandBarsLookHold& operator=(const CommandBarsLookHold&) = delete;
};

// The process-wide settings of the command-bar layer: the loaded skin.
// A skin is a style sheet in a file; loading one applies it to every
// command-bars object of the process whose theme draws with a skin (6, 12,
// 14, 15, 16), now and later. A file that cannot be read raises AppError 53
// and keeps the skin in force.
void CommandBarsLoadSkin(const QString& sheetPath);
QString CommandBarsSkinSheet();
QString CommandBarsSkinPath();

// A backstage button: a push button with a style number and a back colour.
class BackstageButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(int Style READ Style WRITE SetStyle)
    Q_PROPERTY(long BackColor READ BackColor WRITE SetBackColor)
public:
    using QPushButton::QPushButton;
    int Style() const { return m_style; }
    void SetStyle(int style);
    long BackColor() const { return m_backColor; }
    void SetBackColor(long color);

private:
    void Restyle();
    int m_style = 0;
    long m_backColor = 0xF0F0F0;
};
