#pragma once
// The check at start-up that the program's own components lie in the folder
// "dep" beside the program file. The build lays that folder out; which files
// belong in it is the build's list (RequiredComponentFiles), so an installed
// or built program passes and a broken install stops with a clear message.
#include <QString>
#include <QStringList>

// The component files in the order they are checked.
QStringList RequiredComponentFiles();

// Empty when programFolder + "/dep" holds every file; else the message of the
// first fault: "Folder 'dep' is missing!" when the folder itself is missing,
// else "File '" + the file's path + "' is missing!" for the first missing file.
QString CheckRequiredComponents(const QString& programFolder, const QStringList& files);
