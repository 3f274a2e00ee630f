#pragma once
// What the text viewer does without its window: the search over the shown
// text (forward with an optional wrap to the start, backward without wrap,
// match case and whole words), the numbers of its settings in their stored
// form, the save dialog's filter, and reading and writing a file in the
// encoding it came in.
//
// A file is read by the program's reading rules (filesystem/TextFile.h): a
// byte-order mark is no part of the text, and the form found is kept so that
// a save writes the file back as it was (a file of the program's own form,
// UTF-16LE without mark, stays so). Every save goes through QSaveFile: a
// failed save leaves the file on disk as it was.
#include "filesystem/TextFile.h"

#include <QString>

struct TextSearchOptions {
    bool MatchCase = false; // 1103
    bool WholeWord = false; // 1104
    bool WrapAround = false; // 1105: a forward search from a selection starts again at the top
};

// A selection of the text box: start and length in UTF-16 units; length 0
// is the caret alone.
struct TextSelection {
    qsizetype Start = 0;
    qsizetype Length = 0;
};

// One search step. True with the match as the new selection; false leaves
// the selection as it was (nothing found, an empty search text, a backward
// search from the very start).
bool SearchTextStep(const QString& text, const QString& searchText, bool forward, const TextSearchOptions& options,
                    TextSelection& selection);

// The stored form of "ZoomFactor" and "FontSize": the shortest decimal form,
// "." as decimal point, no leading zero below 1 (".5", "1", "9.75").
QString StoredNumberText(double value);
// The zoom a stored text gives: its leading number when the text box can
// show it (above 0, up to 64), else 1.
double ZoomFromStoredText(const QString& text);
// The font size a stored text gives: its leading number when it lies from 1
// to 1638 points, else the fallback (the box's current size).
double FontSizeFromStoredText(const QString& text, double fallback);

// The save dialog's filter for the shown file: "(*.<ext>)|*.<ext>" with the
// text after the name's last "." (empty when the name has none); without a
// file, or for a path without a name, "(*.txt)|*.txt".
QString SaveAsFilterOf(const QString& path);

// The text box holds line breaks as LF. The line end a text is written back
// with: LF for a text whose breaks are all LF, else CR LF (the program's own
// form, also for a text without breaks).
QString LineEndOf(const QString& text);
// The box's text with its LF breaks written as the line end.
QString TextWithLineEnds(const QString& boxText, const QString& lineEnd);

struct LoadedTextFile {
    QString Text;
    TextFileForm Form = TextFileForm::Utf16LE;
};
// Reads the whole file (to its end, whatever size the system gives for it),
// another process may read and write it meanwhile.
// False with the system's text of the failure in `reason`.
bool LoadTextFile(const QString& path, LoadedTextFile& loaded, QString& reason);

// Writes the text as the whole file in the form, replacing the file only
// once the new content is complete. Empty on success, else the system's text
// of the failure. A text ISO 8859-1 cannot hold is written as UTF-8 instead,
// which the reading rules find again; `form` then tells the new form.
QString SaveTextFile(const QString& path, const QString& text, TextFileForm& form);
