#include "profiles/ProfileDisplay.h"

#include "profiles/CurrentProfile.h"
#include "profiles/ProfileValues.h"
#include "settings/Ini.h"

namespace {

const QString kOptions = QStringLiteral("Options");

struct DisplayFlag {
    const char* key;
    bool ProfileDisplayOptions::*field;
    bool def;
};

// The run-display, size and preview clean-up flags in the record's order.
const DisplayFlag kRunDisplayFlags[] = {
    {"DetermineFolderSize", &ProfileDisplayOptions::DetermineFolderSize, false},
    {"CompareFolderSize", &ProfileDisplayOptions::CompareFolderSize, false},
    {"DetermineFolderSizeUseFilter", &ProfileDisplayOptions::DetermineFolderSizeUseFilter, false},
    {"ShowCopyProgress", &ProfileDisplayOptions::ShowCopyProgress, true},
    {"CreateNoReport", &ProfileDisplayOptions::CreateNoReport, true},
    {"DetermineFreeSpace", &ProfileDisplayOptions::DetermineFreeSpace, false},
    {"cpUseActions", &ProfileDisplayOptions::cpUseActions, false},
    {"cpRemoveItemsNoActions", &ProfileDisplayOptions::cpRemoveItemsNoActions, false},
    {"cpRemoveIdenticalItems", &ProfileDisplayOptions::cpRemoveIdenticalItems, false},
    {"cpRemoveFilteredItems", &ProfileDisplayOptions::cpRemoveFilteredItems, false},
    {"cpRemoveFilteredItemsNoDelete", &ProfileDisplayOptions::cpRemoveFilteredItemsNoDelete, false},
};

const QString kRemoveHardware = QStringLiteral("ProfilEndRemoveHardware");

} // namespace

void LoadEndOfProfile(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext&)
{
    p.ProfilEndRemoveHardware = ProfileReadFlag(dic, kOptions, kRemoveHardware, false);
}

void LoadRunDisplay(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext&)
{
    for (const DisplayFlag& f : kRunDisplayFlags)
        p.*f.field = ProfileReadFlag(dic, kOptions, QString::fromLatin1(f.key), f.def);
}

void SaveDisplay(const ProfileRecord& p, SettingsDictionary& dic, ProfileSaveContext&)
{
    ProfileWriteFlag(dic, kOptions, kRemoveHardware, p.ProfilEndRemoveHardware);
    for (const DisplayFlag& f : kRunDisplayFlags)
        ProfileWriteFlag(dic, kOptions, QString::fromLatin1(f.key), p.*f.field);
}
