#pragma once
// The helpers every window builds and keeps its command bars with:
//   - AddControl adds one control to a bar and sets all its attributes,
//     with an optional key binding, in one call;
//   - Save_Toolbar_State and Load_Toolbar_State keep the layout of one
//     command-bars object in "<state name>.bin" of the data folder from one
//     run to the next, through ExchangeState;
//   - Commandbar_LockRedraw stops and resumes the drawing of the bars.
// A state file is written in one piece (a new file replaces the old one only
// once complete) and carries a header: a magic text, the format version, the
// state name and a check sum of the layout. A file that is missing, short,
// damaged, of another version or of another state name is not applied at
// all, and the bars built in code stay as they are.
// Failures go to the central error handler (module "modControls").
#include <QByteArray>
#include <QString>
#include <QStyle>
#include <functional>
#include <initializer_list>
#include <span>

class QBoxLayout;
class QWidget;
class CommandBar;
class CommandBarControl;
class CommandBars;
class CommandBarsImageManager;
struct CommandBarsStateOptions;

CommandBarControl* AddControl(CommandBar* controls, int type, int id, const QString& caption, int iconId,
                              bool beginGroup, const QString& tooltip, int style, const QString& category,
                              bool tooltipFromCaption, int keyFlags, const QString& shortcut, bool enabled,
                              bool visible, bool checked, bool flag17, const QString& parameter,
                              bool descriptionFromTooltip, bool flag24);

// The virtual-key code of a shortcut text: "F1" to "F12" give 112 to 123,
// any other text the code of its first character in upper case; 0 for none.
int ShortcutVirtualKey(const QString& shortcut);

// The first control with the id on the bar or in its pop-ups at any depth;
// nullptr when there is none.
CommandBarControl* FindControlInBar(const CommandBar* bar, int id);
// The same on the bar at the position of the set.
CommandBarControl* FindControlOnBar(const CommandBars* bars, int barPosition, int id);
// Sets the check mark of that control on each of the bars that has one.
void SetCheckedOnBars(const CommandBars* bars, std::initializer_list<int> barPositions, int id, bool checked);

// The data folder's state file of a state name.
QString ToolbarStatePath(const QString& stateName);

void Save_Toolbar_State(CommandBars* bars, const QString& stateName);
// True when a layout was applied.
bool Load_Toolbar_State(CommandBars* bars, const QString& stateName);

// A property exchange on a state file: opened for loading it holds the file's
// sections once the whole file proved sound; opened for saving it collects
// sections and writes them when closed.
class CommandBarsStateExchange {
public:
    // Loading: false (and nothing to read) when the file is no sound state
    // file of `stateName`.
    bool Open(bool loading, const QString& path, const QString& stateName);
    bool Loading() const { return m_loading; }
    QByteArray Section(const QString& name) const;
    void SetSection(const QString& name, const QByteArray& bytes);
    // Saving: writes the file; raises AppError when it cannot.
    void Close();

    static QByteArray Encode(const QString& stateName, const QByteArray& layout);
    // The layout of a state file's bytes; empty when they are not sound.
    static QByteArray Decode(const QByteArray& file, const QString& stateName);

private:
    bool m_loading = true;
    QString m_path;
    QString m_stateName;
    QByteArray m_layout;
};

// Exchanges the layout with an open exchange in its direction; true when a
// loaded layout was applied.
bool ExchangeState(CommandBarsStateExchange& exchange, CommandBars* bars, const QString& stateName);

void Commandbar_LockRedraw(CommandBars* bars, bool lock);

// One picture behind an icon id: a freedesktop icon name, and the toolkit's
// standard icon where the desktop theme has none.
struct ThemedIconRow {
    int Id;
    const char* ThemeName;
    QStyle::StandardPixmap Fallback;
};
// Puts the pictures of the rows into the icon store under their ids.
void SetThemedIcons(CommandBarsImageManager* images, std::initializer_list<ThemedIconRow> rows);
void SetThemedIcons(CommandBarsImageManager* images, std::span<const ThemedIconRow> rows);

// A tool window's main command bars ("cbrMain"), put at the top of its
// layout, drawing their pictures from images; every command they run goes to
// execute with its id.
CommandBars* AddMainCommandBars(QWidget* window, QBoxLayout* layout, CommandBarsImageManager* images,
                                std::function<void(int)> execute);
