#pragma once
// The file side of the language-file editor, without a window: which files it
// opens and how it reads them, how it saves them, how it makes "lang.txt"
// from the English file and which language files the folder holds, and the
// entries of its log (colour, boldness, separator lines, log file line).
//
// A language file is UTF-16LE with CR LF line ends (settings/Language.h
// reads it). The editor opens a file that begins with the mark FF FE or
// passes the mark-less UTF-16LE test, holds more than the mark alone, has an
// even number of bytes and decodes to text (no NUL, no lone surrogate), so
// that saving an opened file unchanged never loses a byte. A save replaces
// the file in one step (a failed save leaves the old file whole) and begins
// with the mark, so a saved file passes the open test again.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// One entry of the editor's log, as the callers hand it over.
struct LangLogEntry {
    QString Text;
    bool Fehlermeldung = false; // an error message (drawn in the error style)
    long TextColor = 0;         // COLORREF: 0 black, 255 red, 0xFF0000 blue
    bool TextBold = false;
    QString TagValue;           // "|" and four id characters, or empty
};
using LangLogSink = std::function<void(const LangLogEntry&)>;

namespace LangColor {
constexpr long Black = 0;
constexpr long Red = 255;
constexpr long Blue = 0xFF0000;
} // namespace LangColor

// The look and text of a log row: error messages red and bold (in dark mode
// the caller's colour, or the dark error colour for 0, not bold); other
// messages in the caller's style (in dark mode white); "$x" becomes 75 and
// "%x" 50 copies of x in messages that are no error message.
LangLogEntry ComposeLogLangEntry(const LangLogEntry& entry, bool darkMode);
// The editor's own log file: "langeditor.txt" in the log folder.
QString LangEditorLogPath();
// Appends "time stamp - text" to the editor's log file; a failed write goes
// to the error log (text 1937). True when written.
bool AppendLangEditorLog(const QString& timeStamp, const QString& text);

// Why a file was not opened.
enum class LangOpenResult {
    Loaded,
    Missing,         // no regular file under the path (6412)
    NoUnicodeHeader, // neither the mark nor mark-less UTF-16LE (6444)
    OnlyMark,        // two bytes or less: nothing to open, nothing said
    OddLength,       // an odd number of bytes: no UTF-16 text
    NotText,         // NUL characters or lone surrogates: binary data
    Unreadable,      // the file could not be read
};

struct LangFileText {
    LangOpenResult Result = LangOpenResult::Missing;
    QString Text;      // without the mark; lines apart by CR LF as in the file
    QString ErrorText; // the system's reason for Unreadable
};

// Reads a file by the open rules above.
LangFileText ReadLangFileForEditing(const QString& path);
// The log entry that reports a refused open (none for Loaded and OnlyMark).
bool LangOpenFailureEntry(const LangFileText& read, const QString& path, LangLogEntry* entry);

// Writes the text (lines apart by CR LF) as FF FE and UTF-16LE, replacing the
// file atomically. False with the system's reason when it could not.
bool WriteLangFile(const QString& path, const QString& text, QString* errorText);

// The outcome of making "lang.txt" from "lang_eng.txt".
enum class LangCreateResult { Created, EnglishMissing, CopyFailed };
// Copies the folder's lang_eng.txt to lang.txt (replacing one that is there)
// and makes the copy writable. The caller asks before an existing lang.txt
// is replaced.
LangCreateResult CreateLangTxt(const QString& languageFolder, QString* errorText);

// The names of the folder's files "lang_" + three characters + ".txt", each
// followed by "|", in the order the folder lists them.
QString GetAllLangFiles(const QString& languageFolder);
