#pragma once
// Ready-made folder texts the user can pick instead of typing a path.
//
// Folder templates: texts confirmed somewhere in the program before, kept in
// section [FolderTemplates] of the main settings file as "F0", "F1", ... in
// the order added; the list ends at the first number that is missing or
// empty. "Deactivate" stops the listing and "Lock" stops the adding, both as
// the option loader last read them (ProgramOptions). Texts are stored and
// compared exactly as entered (placeholders stay unexpanded; two texts that
// differ in case are two folders).
//
// Special folders: the user's known folders, the browsers' and the mail
// program's profile folders and download folders, and the libraries, each
// with a display name, built afresh on every call. Windows-only places
// (Windows Mail, calendar, address book, fax, the Outlook stores) have no
// counterpart here and are left out.
#include "filesystem/WinLibraries.h"
#include "settings/Ini.h"

#include <QString>
#include <optional>

class QComboBox;

// Appends one item per template, in number order, without clearing the box
// first. Without a dictionary the main settings file is loaded into a new
// one, which is handed back; a given one is used as it is.
void GetAllFolderTemplates(QComboBox* list, std::optional<SettingsDictionary>& settings);

// Lists the templates in the template box of the program's folder picker
// (SetFolderTemplateLister, ui/frmSelectFileFolderDialog.h).
void InstallFolderTemplateLister();

// Adds the folder text at the first free number and saves the main settings
// file (a failed save is not reported); with addToList also appends it to
// the box. False when the text is listed already, adding is locked or an
// error occurred.
bool AddNewFolderTemplate(const QString& folder, QComboBox* list, bool addToList);

// Appends the special folders to the table (column 2 the name, column 3 the
// folder, column 4 "3" on the libraries) at count and counts up.
void GetAllSpecialFolders(SpecialFolderTable& table, qint32& count);

// The folders of the mail program's data files, separated by NUL
// characters: none here, so always empty.
QString GetOutlookPath();
