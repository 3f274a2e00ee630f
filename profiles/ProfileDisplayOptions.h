#pragma once
// The display group of the profile record, read and written by
// profiles/ProfileDisplay.h.

struct ProfileDisplayOptions {
    bool ProfilEndRemoveHardware = false;
    bool DetermineFolderSize = false;
    bool CompareFolderSize = false;
    bool DetermineFolderSizeUseFilter = false;
    bool ShowCopyProgress = false;
    bool CreateNoReport = false;
    bool DetermineFreeSpace = false;
    bool cpUseActions = false;
    bool cpRemoveItemsNoActions = false;
    bool cpRemoveIdenticalItems = false;
    bool cpRemoveFilteredItems = false;
    bool cpRemoveFilteredItemsNoDelete = false;
};
