#pragma once
// The user-interface language: chosen once at start-up, its language file read
// into the text store that TL looks texts up in.
//
// A language file is UTF-16LE text, one text per CR LF line: four digits of
// text id, "=" and the text ("0536=..."); lines beginning with "#" are
// comments. The byte-order mark is kept as the first character of the first
// line, so that line is never a text line. An id given twice keeps the later
// text. The id must be four decimal digits.
#include "settings/LanguageInForce.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>

class CStringCollection;

// Chooses the language from [General] "Lang" of the main settings file (0:
// the user's language), the "-tl" command line or the lang.txt request, sets
// the help file, reads the language file and, with save, stores the choice.
// With shippedFolder, the chosen language's file (and English's where the
// chosen one is still missing) is first brought up to the one shipped there
// (InstallShippedLanguageFiles); the other languages' files are not looked at.
void Init_Sprache(const QString& helpFileName, const QString& langTxtRequest, bool save,
                  const QString& shippedFolder = QString());

// The locale that dates shown in the windows are written in: the desktop's
// (the program's default locale), unless that is the C locale, which names
// no language; then the interface language's. The C locale stays under an
// English interface and the translators' working file.
QLocale DateLocale();

// The file name of the language in force; empty for German and unknown ids.
QString Lang_GetFileNameFromCurrentLanguage();
// The file name of a language id; empty for German and unknown ids.
QString LanguageFileName(long languageId);

// Reads the file into the collection under "T" and the id. A file that cannot
// be opened leaves the collection as it was; so does an empty one, which is
// reported as an error.
void LoadLanguageFile(const QString& path, CStringCollection& texts);

// Reads the file for the language-file editor's checks: every line with "="
// as fifth character (a line of only the id and "=" included) is entered
// under "T" and the id as "P-B|" and the whole line, P the number of distinct
// placeholders %1..%9 in the text, B the number of "%0" (at most 15). Returns
// the number of lines whose text holds "%"; 0 when the file cannot be opened.
// A line whose id is not a number (13), an id given twice (8) and an empty
// file (62) raise AppError to the caller; the entries read before stay.
qint32 LoadLanguageFileForCompare(const QString& path, CStringCollection& texts);

// The loader's id test: true when the line's first four characters are four
// ASCII digits, their value in id. Every check of a language file uses this
// test, so that it accepts exactly the ids the loader reads.
bool LanguageTextId(QStringView line, long& id);

// Puts every language file ("lang_" and a name, ".txt") of the folder the
// program ships them in into the language folder where that folder lacks it,
// or where the file there has a lower "# Version" header number than the
// shipped one (a program update with new texts). A replaced file is kept as
// "<name>.bak"; a file of the same or a higher version stays as it is, so a
// translator's edited file is not replaced by the same release. A file that
// cannot be copied is left out with a debug-log line. Returns the names
// copied. With only, just those names are looked at (a name the folder
// does not ship is left out).
QStringList InstallShippedLanguageFiles(const QString& shippedFolder, const QString& languageFolder,
                                        const QStringList& only = {});

// Kept for the windows' unload handlers; the text store needs no release.
void FreeLanguageLibrary();
