#pragma once
// The text form of a keyboard shortcut, as [KeyShortcuts] of the main
// settings file stores it: the held modifiers "Ctrl+", "Alt+" and "Shift+"
// in this order, then the key's name. ShortcutKeyText makes the text of a
// pressed key (the shortcut editor's key capture), ShortcutKeySequence reads
// any stored text back into the key combination the command bars bind, so a
// captured text always reads back to the key that was pressed.
//
// [KeyShortcuts] numbers its entries from 0 without gaps, each with the keys
// "ID<n>" (a command id, or several separated by ","), "Key<n>" (the text)
// and "Bar<n>" (the command-bar set, 0 to 3). The main window and the
// shortcut editor read them through ReadStoredShortcuts; the editor writes
// them through WriteStoredShortcut.
#include <QKeySequence>
#include <QList>
#include <QString>
#include <Qt>

class SettingsDictionary;

// The key combination of a key text: the modifiers "Ctrl+", "Alt+" and
// "Shift+", then the key: "F1" to "F24", "NUM 0" to "NUM 9", "Space", "Del",
// "Backspace", "Enter", "Ins", "Num +", "Num *", "Separator", "Num -",
// "Num .", "Num /", "Pause", "Print", "Scrl Lock", or one character. An empty
// sequence when the text is none of these.
QKeySequence ShortcutKeySequence(const QString& keyText);

// The text of a pressed key with its modifiers (Meta is not one of them);
// empty for a key that cannot be a shortcut: F1, Enter, Esc, Tab, the arrow
// and paging keys, Print Screen, a modifier on its own and every key outside
// the letters, the digits, the keypad's digits and * + - . /, F2 to F16,
// "Space", "Backspace", "Ins", "Del", "Pause" and "Scrl Lock". The keypad's
// keys are told by Qt::KeypadModifier.
QString ShortcutKeyText(int qtKey, Qt::KeyboardModifiers modifiers);

// One entry of [KeyShortcuts] that has a key text and a bar.
struct StoredShortcut {
    int Number = 0;
    QString Ids;     // as stored
    QString Key;
    int Bar = -1;
    QString Skipped; // why the entry cannot be used (its bar is no number); empty when it can
};

inline constexpr char kKeyShortcutsSection[] = "KeyShortcuts";

// The entries up to the first whose ID is missing or "stop", in order; an
// entry without a key text or with the bar -1 (or none) is left out, one
// whose bar is no number comes with Skipped set, so the entries after it are
// still read.
QList<StoredShortcut> ReadStoredShortcuts(const SettingsDictionary& dic);
// Sets the three keys of entry n.
void WriteStoredShortcut(SettingsDictionary& dic, int n, const QString& ids, const QString& key, int bar);
