#pragma once
// Helpers that keep text in UTF-16 from end to end: the program's own path and
// name, its command line, dropped file names, window captions, the clipboard,
// the pixel width of a text, and text escaped for rich-text boxes and web
// addresses; and whether the user is an administrator. None keeps state.
#include <QString>
#include <QStringList>

class QFont;
class QMimeData;
class QWidget;

// The program file: its folder (no trailing separator; empty when the path
// holds none), its name without folder and extension, its full path.
QString GetAppPathUnicode();
QString GetAppExeNameUnicode();
QString GetAppFullPathUnicode();

// The program's arguments as one text, without the program path: each
// argument quoted the Windows way where it needs it, so that the program's
// Windows-style command-line splitter gets the arguments back exactly.
QString CommandW2();
// That joining for a given argument list (program path not included).
QString JoinWindowsCommandLine(const QStringList& arguments);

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

// The text escaped for a rich-text box: \\ \{ \}, CR (LF) as "\line ",
// controls and 128-255 as \'hh, others as \uN? (N signed 16-bit). With
// addHeader wrapped in "{\rtf1\uc1 " ... "}", or in the font-table wrapper
// when the text holds Thai.
QString GetRtfUnicodeEscapedString2(const QString& text, bool addHeader = true);

// Each UTF-16 unit's UTF-8 bytes; ASCII letters and digits stay, every other
// byte becomes "%" and two upper-case hexadecimal digits.
QString URLEncodeUTF8(const QString& text);

// True for root and for members of an administrators' group (sudo, wheel,
// admin), whether or not the rights are in use.
bool IsAdministrator();
