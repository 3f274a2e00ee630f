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

// "Büro/Daten/Tag" for a profile Tag in Daten below Büro: the shown names
// from below the root row down to the row, joined by "/" as a path of this
// system is. Empty for an index outside the list.
QString Profilliste_GetFullpathOfNode(const ProfileList& list, int index);

// Single profiles. Each asks its name checked as a file name; a name taken
// in the target folder in any letter case is refused with text 307; a
// refusal or a cancel leaves disk and rows as they were.
// A new profile (without the assistant; with it nothing happens here: the
// assistant makes its own) in the selected profile's folder, or in the
// profile folder when nothing or the root row is selected; from
// template.v4p when there is one, else with [General] "CopyMode" "0". The
// new row is selected. The new file's path, empty when nothing was made (a
// folder row selected, a cancel, a refusal).
QString Profil_Neu(ProfileList& list, bool withAssistant);
// Renames the selected profile's file and its companions without replacing
// anything, and rewrites the chain and task references to it.
void Profil_Umbenennen(ProfileList& list);
// A new profile in the selected profile's folder with its settings but
// without its run history, reference list or log; forRozodUzar: a copy of
// RozodUzar.v4p in the profile folder. The new file's path, empty when
// nothing was made.
QString Profil_KopierenAls(ProfileList& list, bool forRozodUzar);
// After asking, moves the selected profile and its companions to the trash.
void Profil_Löschen(ProfileList& list);
