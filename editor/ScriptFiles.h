#pragma once
// The scripts folder as the script dialog manages it: the "*.vbs" files it
// holds (they hold JavaScript, the run's script host executes them), and the
// file operations, each one reporting what went wrong and never replacing a
// file that is there: a new script and a copied-in one are created only
// when no file has the name, a rename never moves onto an existing name.
// Names are plain file names; one holding a "/" (or a NUL, or "." / "..")
// is refused before anything touches the disk.
#include <QString>
#include <QStringList>

// The pattern of the script files, also the one the data backup stores.
inline constexpr char kScriptFilePattern[] = "*.vbs";

// The ".vbs" files of the folder (the ending compared ignoring case, folders
// left out), sorted; empty for a folder that is missing or unreadable.
QStringList ListScriptFiles(const QString& folder);
// A name a script file can have in the folder.
bool ScriptNameAcceptable(const QString& fileName);
// Reads the whole script; false with the error text in text otherwise.
bool ReadScriptFile(const QString& path, QString& text);
// Replaces the script's content (UTF-16LE behind its byte-order mark; an
// empty text gives an empty file). Empty on success, else the error text.
QString SaveScriptFile(const QString& path, const QString& text);
// Creates folder + fileName with the text; fails when a file of that name
// is there. Empty on success, else the error text.
QString CreateScriptFile(const QString& folder, const QString& fileName, const QString& text);
// Renames within the folder; fails when the new name is taken.
QString RenameScriptFile(const QString& folder, const QString& from, const QString& to);
// Copies the file into the folder under its own name; fails when the name
// is taken.
QString CopyScriptIntoFolder(const QString& source, const QString& folder);
