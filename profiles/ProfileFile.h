#pragma once
// Moving a profile between its ".v4p" file and CurrentProfile().
//
// A load either gives the whole profile or fails with a clear message: a file
// that exists but cannot be read or decoded, or a present value that does not
// convert, fails the load (the record is then partly filled and must not be
// saved). A save is atomic, a new profile file is readable by its owner only,
// and keys the program does not know survive a load and a save: without a
// dictionary the saver starts from the file's current content. A file whose
// content cannot be read is never written over by a save without a dictionary
// or with the dictionary of its failed load.
//
// Each section of the file has a reader and a writer of the form
//   void Load<Section>(const SettingsDictionary&, ProfileRecord&, ProfileLoadContext&)
//   void Save<Section>(const ProfileRecord&, SettingsDictionary&, ProfileSaveContext&)
// which raise ProfileValueError (or any AppError) for a value that fails; the
// frame calls them in a fixed order and reports the failure.
#include <QString>

class SettingsDictionary;
struct ProfileRecord;
struct ProfileLoadContext;

// Loads the file into CurrentProfile(); the dictionary, when given, holds the
// file's content afterwards. False when the file does not exist (the record
// is left as it was) or the load failed (logged).
bool ProfilLaden(const QString& path);
bool ProfilLaden(const QString& path, SettingsDictionary& dic);

// The section readers of ProfilLaden over a dictionary that holds a profile
// file's keys, into the given record (identity, reset and normalising are
// the caller's). Raises AppError for a value that fails, as the load does.
void ProfileRecordFromDictionary(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext& ctx);

// Normalises CurrentProfile() and writes it to the file. The dictionary of
// the preceding load keeps the keys the saver does not write. Failures are
// logged, not returned; the result says whether the file was written.
bool ProfilSpeichern(const QString& path);
bool ProfilSpeichern(const QString& path, SettingsDictionary& dic);
// The logged text of the last failed save (text 576 with the store's
// reason); empty after a save that succeeded.
QString ProfileLastSaveError();

// "\ Work \ Daily \ " for a profile folder below the profile root, else empty.
QString ProfileDisplayPathFor(const QString& profileFolder, const QString& profileRoot);
