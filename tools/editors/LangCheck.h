#pragma once
// The language-file editor's checks and corrections, without a window: they
// work on the lines of a text and report every finding as log entries, and
// the check can run on a file by its path.
//
// The check accepts exactly the lines the program's loader reads
// (settings/Language.h): the id is four ASCII digits at the very start of the
// line (the loader's own test; leading blanks or a byte-order mark in front
// make a line unreadable), followed by "=" and more text. It also reports
// ids given twice, a placeholder %1..%9 used twice, and, against the English
// reference file, missing or surplus placeholders, lines the reference lacks
// and reference lines the file lacks.
#include "tools/editors/LangFiles.h"

#include <QString>
#include <QStringList>

// The format of one line, its trailing blanks removed: the id's four
// characters (empty when they are no id) and the text; false when well
// formed, else the message of the fault in errorText.
bool Lang_CheckTextFormat(const QString& line, QString* id, QString* text, QString* errorText);

// Checks the lines. afterMark: the first line follows a byte-order mark in
// the file (always so for a file the editor saves), so the loader can never
// read it as a text line. englishPath: the reference file to compare with;
// empty for none. A reference line whose id is no number, or an id it gives
// twice, raises AppError after the first entry. True when a fault was found.
bool Lang_CheckLangLines(const QStringList& lines, bool afterMark, const QString& fileName,
                         const QString& englishPath, const LangLogSink& log);

// Whether a file of that name is compared with the English file of its
// folder: all but "lang_deu.txt" and "lang_eng.txt", when that file exists.
QString LangEnglishReferenceFor(const QString& fileName, const QString& languageFolder);

// Reads a language file as the loader reads it (UTF-16LE, lines apart by
// CR LF) and checks it against the English file of its own folder. False
// with a log entry when the file cannot be read as a language file.
bool CheckLanguageFile(const QString& path, const LangLogSink& log, bool* faults);

// Corrects the lines in place: leading blanks removed, a missing "=" after
// the id added, characters between the id and the first "=" removed. True
// when a line changed; the all-clear entry when none did.
bool Lang_AutoCorrectLines(QStringList& lines, const QString& fileName, const LangLogSink& log);
