#pragma once
// Turns an old profile (OldProfileRecord) into CurrentProfile(): the old keys
// become the keys of the current profile file, which the profile loader's
// own section readers then take in, so the result holds exactly what a load
// of the saved ".v4p" file gives. Keys no old key feeds keep the current
// loader's defaults (the Linux data-protection folder, copier and temporary
// folder, where the old file held none); the old Windows folders and
// programs the file does hold are kept as they stand.
#include <QString>

struct OldProfileRecord;
class SettingsDictionary;

// The current profile file's keys for the old record.
void ConvertProfilToDictionary(const OldProfileRecord& old, SettingsDictionary& dic);
// Clears CurrentProfile() and fills it from the old record. False, with the
// loader's reason in errorText, when a carried value is out of the current
// range (the profile must then not be saved).
bool ConvertProfil(const OldProfileRecord& old, QString& errorText);
