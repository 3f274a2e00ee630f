#pragma once
#include <QStringList>

// The program entry: records the start, chooses the run mode, lays out the
// data folders, loads the language and opens the mode's window.
int SubMain(int argc, char** argv);

// The start once the application object is there (SubMain's own second
// half): the command line without the program's name; the exit code.
int RunProgram(const QStringList& args);

// The start's language step, once the data folders are laid out: the
// language files shipped in shippedLanguageFolder ("lang" beside the
// program) that the data folder's language folder lacks are put there, then
// the language is chosen from the settings ([General] "UseLangTxt" asks for
// the translators' "lang.txt") and the global words are read in it.
void StartLanguage(const QString& shippedLanguageFolder);
