#pragma once
// What the main window's panes share around their command bars: the wait
// cursor for one scope, the test every pane's dispatcher makes before it
// acts, the title strip, and the two entries of a toolbar's context menu
// ("Große Symbole" 50000, "Symbolbeschriftung anzeigen" 50001) with what
// they switch.
#include <QString>
#include <QtGlobal>

class CommandBar;
class CommandBarControl;
class CommandBars;

// The wait cursor over the application while it lives, on every way out.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Whether a command of the bars may act: no run holds the window
// (RunInProgress), and neither the triggered control nor the first control
// that carries the id is disabled.
bool PaneCommandAllowed(const CommandBars* bars, int id, const CommandBarControl* control);

// The menu bar of the bars as a title strip (bar id 100) with one label.
void BuildPaneTitleStrip(CommandBars* bars, const QString& caption);

// Empties the offered pop-up and adds 50000, checked for large icons, and
// 50001, checked while the bar shows its captions.
void OfferIconAndCaptionEntries(CommandBar* popup, bool largeIcons, bool captions);
// 50000: the icon-size option switched (32 becomes 16, any other value 32)
// and the bar given that size; 50001: the bar's captions shown or hidden.
void SwitchPaneIconSize(quint8& iconSizeOption, CommandBar* bar);
void SwitchPaneCaptions(CommandBar* bar);
