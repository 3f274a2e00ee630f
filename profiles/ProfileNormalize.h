#pragma once
// Brings CurrentProfile() into a consistent state before it is used or
// saved: the copy rules a copy mode fixes are forced, the settings of
// features the copy mode does not use are cleared, empty names and values out
// of range are repaired, and protection options that need the protection
// folder are switched off. The loader runs it last, the saver first; the
// values it sets stay in the record.
#include <QString>
#include <optional>

struct ProfileRecord;

// The copy rules one copy mode fixes; an empty value keeps the record's.
// DontCreateEmptyFolders keeps its value in every mode.
struct CopyRuleTableRow {
    std::optional<bool> CopyNonExistData;
    std::optional<bool> DeleteDestData;
    std::optional<bool> DeleteFilteredDestData;
    std::optional<quint8> CopyFileRule;
    std::optional<bool> DeleteSourceData;
    std::optional<bool> ZipDestFile;
    std::optional<bool> CopyFileRule2;
    std::optional<quint8> CopyFileRule2Type;
};

// The row of a copy mode (0 to 5).
const CopyRuleTableRow& CopyRulesOfMode(quint8 copyMode);

// The name template of a backup folder or archive that is empty in mode 5.
QString RepairedBackupNameTemplate();

// Normalises the given record.
void NormaliseProfile(ProfileRecord& p);
// Normalises CurrentProfile(); a failure goes to the central error handler
// and leaves the remaining steps undone.
void ProfilLadenÜberprüfen();
