#pragma once
// The folder level of the profile folder tree: creating, deleting and
// renaming a profile folder from the main window's profile list, the display
// path of a list row, and the overlap test of two folder paths. Each
// operation that changes the disk changes the list rows in the same call;
// a refused or failed step shows its message and leaves disk and rows as
// they were at that step.
//
// The operations work on the list they are handed (the main window's) and
// act on its first selected row; their boxes are owned by the list's owner
// window. A folder name that is already taken in any letter case is refused,
// because chain and task references do not tell letter case apart.
#include <QString>

class ProfileList;
class ProfileListNode;

// True when the two folders overlap: equal, or one lies inside the other.
// One trailing "/" is ignored and the comparison keeps letter case; "/"
// overlaps every absolute path. A drive form ("C:...", kept for paths from
// other systems) of three characters overlaps every path beginning with the
// same three characters.
bool Check_Ordner_Pfad(const QString& a, const QString& b);

// Asks for a name and creates a sub-folder of the selected folder (of the
// selected profile's folder, of the profile folder for the root row).
void Profilliste_OrdnerNeuAnlegen(ProfileList& list);
// Deletes the selected folder row's folder after asking (an empty folder
// without asking when [ProfileList] "DeleteProfilNoConfirm" is set).
void Profilliste_OrdnerLöschen(ProfileList& list);
// Asks for a new name of the selected folder row and renames the folder,
// with the keys below it and every chain and task reference into it.
void Profilliste_OrdnerUmbenennen(ProfileList& list);

// "Büro\Daten\Tag" for a profile Tag in Daten below Büro: the shown names
// from below the root row down to the row, joined by "\". Empty for an
// index outside the list.
QString Profilliste_GetFullpathOfNode(const ProfileList& list, int index);

// Entries for a single profile; they change nothing and show nothing.
void Profil_Neu(ProfileList& list, bool withAssistant);
void Profil_Löschen(ProfileList& list);
void Profil_Umbenennen(ProfileList& list);

// Sets the cells, text, icon and colour of a folder row.
void SetFolderRowCells(ProfileList& list, ProfileListNode* row, const QString& path, const QString& name);
