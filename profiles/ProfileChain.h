#pragma once
// A profile may name one other profile that is started after it
// ([ProfileChain]). The reference is the path below the profile folder with
// a leading backslash and without ".v4p" ("\Work\Daily"), in whatever letter
// case other writers stored it.
//
// The next profile of a chain is found by its real path on disk: the stored
// reference is matched exactly first and, where that finds nothing, name by
// name without regard to letter case; a lower-cased path is never opened. A
// chain that is switched off is not followed and raises no message; a chain
// that leads back to a profile already in the run is stopped with a message.
#include "profiles/ProfileChainSettings.h"

#include <QString>
#include <QStringList>

class SettingsDictionary;
struct ProfileRecord;
struct ProfileLoadContext;
struct ProfileSaveContext;

// Reads [ProfileChain] of the given profile file into CurrentProfile(). A
// value that is not a number from 0 to 255 goes to the central error
// handler; the fields read before it keep their values, the rest their
// reset values.
void LoadProfilVerkettung(const QString& profilePath);

// The full path of the profile that follows CurrentProfile() now, or empty
// when the chain is off, not to be followed for this kind of start, its
// profile is missing (logged) or already ran in this run (logged).
// profilesInRun: the profile files started so far in this run; the current
// profile always counts as one of them.
QString GetNextProfilVerkettung(bool isPreview, const QStringList& profilesInRun = {});

// The profile file a chain reference names below the profile folder, by its
// real path, or empty when there is none (or more than one that differ only
// in letter case).
QString ResolveChainReference(const QString& profileFolder, const QString& reference);

void LoadProfileChain(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext& ctx);
void SaveProfileChain(const ProfileRecord& p, SettingsDictionary& dic, ProfileSaveContext& ctx);
