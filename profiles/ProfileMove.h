#pragma once
// Moving a profile (with its companion files) or a profile folder (with all
// it holds) to another folder of the profile folder tree, and the three
// rewrites that follow every change of place: the row paths below a folder,
// the chain references of all profiles and the profile references of all
// task files.
//
// A profile is named in three forms, for a profile Tag in the folder Büro:
// its row path (the profile folder, "Büro/Tag.v4p"), its chain reference
// ([ProfileChain] "Profil" = "\büro\tag") and its task reference ([Profiles]
// "P0", "P1", ... = "büro\tag"). References are stored with "\" and in lower
// case, so that they read the same on every system, and compared in lower
// case. A reference is rewritten only when it names the moved profile
// itself, or lies inside the moved folder: "\büro\" takes along "\büro\tag"
// but never "\bürox\tag", and the profile "\büro\tag" never "\büro\tag2".
//
// A move never replaces what is at the target: a profile or folder of the
// same name there, in any letter case, refuses the move; a folder is never
// moved into itself or below itself.
#include <QString>

class ProfileList;
class ProfileListNode;

// The files that move with a profile <name>.v4p, in the order they move.
extern const char* const kProfileCompanionEndings[6];

// Moves the companion files of the profile <oldStem>.v4p to <newStem> with
// their endings; a companion that cannot move stays with a log line, and a
// file at the target is never replaced.
void MoveProfileCompanions(const QString& oldStem, const QString& newStem);

// Moves the profile of row R into the folder of row T (a folder row or the
// root row). True when the profile file was moved; the caller then places
// the row under T. Refused (false) with a notice when a profile of that name
// is in T; a failed move is logged and gives false. A companion that cannot
// move stays behind with a log line and the move still counts.
bool MoveProfil(ProfileList& list, ProfileListNode* R, ProfileListNode* T);

// Moves the folder of row F into the folder of row T, rows included.
// Nothing happens without a selection, for a profile row as T, or when T is
// F's parent already; a folder of that name in T brings a notice; a move into
// F itself or below it, and a failed move, are logged and change nothing.
void Profilliste_MoveOrdner(ProfileList& list, ProfileListNode* F, ProfileListNode* T);

// Gives every row below R a path beginning with newKey (R's coming path,
// ending in "/") in place of R's present one. R's own path is left for the
// caller to set afterwards.
void Profilliste_NodekeysUmbenennenR(ProfileListNode* R, const QString& newKey);

// Rewrites the chain references of every profile row of the list from the
// place O to the place N (row paths: a folder's ending in "/", a profile's
// in ".v4p"; base is the profile folder with its trailing "/").
void CheckVerkettungForProfilnames(ProfileList& list, const QString& O, const QString& N, bool isFolder,
                                   const QString& base);

// The same for the profile references of every task file of the task folder
// (files named by a number, ending in ".v4t" in any letter case).
void CheckTasksForProfilnames(const QString& O, const QString& N, bool isFolder, const QString& base,
                              const QString& taskFolder = QString());

// The chain and task reference forms of a row path below base ("\büro\tag"
// and "büro\tag" for base + "Büro/Tag.v4p", "\büro\" and "büro\" for the
// folder base + "Büro/"); empty when the path does not lie below base.
QString ProfileChainReference(const QString& path, bool isFolder, const QString& base);
QString ProfileTaskReference(const QString& path, bool isFolder, const QString& base);
