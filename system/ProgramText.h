#pragma once
// The program's own path, name and command line as UTF-16 text, text escaped
// for rich-text boxes and web addresses, and whether the user is an
// administrator. None keeps state, none needs a window.
#include <QString>
#include <QStringList>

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
