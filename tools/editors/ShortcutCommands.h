#pragma once
// The command list of the keyboard-shortcut editor: CollectCommands walks one
// of the main window's four command-bar sets and appends, in the order of
// the walk, a header entry above the commands of each toolbar or menu and
// one entry per command. An entry's item is the control id as decimal text
// ("-1" for a header), its key the shown text (a header's with a leading
// "T"), its tag the bar number. The collection allows equal keys, so equal
// texts stay separate entries.
//
// The walk skips the panes' search toolbars and the report's filter,
// filter-action and progress toolbars by their translated titles (exact
// comparison). Buttons are commands; pop-ups are walked one level down
// (their sub-menus one more, without a header of their own); the entries of
// a button with a drop-down are commands, the button itself not; a split
// button is a command and so are its entries; labels in drop-downs are left
// out; a control without a caption is listed under its description unless
// that is empty or ends with ":" (the label of a field). Hidden and disabled
// controls are listed like the others.
#include "settings/StringCollection.h"

#include <QString>

class CommandBars;

// The four titles a walked bar must not have, in the current language.
QStringList ExcludedShortcutBarTitles();

// Appends the entries of one set; prefix is put before every header text
// with " -> " (none when empty).
void CollectCommands(CStringCollection& list, const CommandBars* set, const QString& prefix, int bar);
