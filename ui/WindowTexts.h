#pragma once
// Helpers that keep text in UTF-16 from end to end in the windows: dropped
// file names, window captions, the clipboard and the pixel width of a text
// (the program's path, command line and escaped texts: system/ProgramText.h).
// None keeps state.
#include "system/ProgramText.h"

#include <QString>
#include <QStringList>

class QFont;
class QMimeData;
class QWidget;

// Replaces `files` with the local file names of a drop, in their order.
// False, `files` untouched, when the drop holds no file names.
bool GetDroppedFileNames(const QMimeData* data, QStringList& files);

// Sets the window's caption; with store also the window's property
// "m_sCaption".
void SetFormCaptionW(QWidget* form, const QString& caption, bool store);

// Puts the text on the clipboard; false for an empty text (the clipboard
// stays as it was) and whenever the clipboard did not take it.
bool ClipboardSetText(const QString& text, bool emptyFirst = true);

// The pixel width of the whole text in the window's font (or the given
// font); 0 for an empty text.
int GetTextWidthW(const QString& text, const QWidget* window);
int GetTextWidthW(const QString& text, const QFont& font);
// The pixel width of the widest of the texts in the font (0 for none).
// Meant for sizing a column over thousands of rows: a text is shaped only
// while the sum of its characters' advances could still make it the widest.
int WidestTextWidth(const QStringList& texts, const QFont& font);
