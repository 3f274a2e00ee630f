// The reference list: any byte string as a profile's ".v4r". A list that
// loads is written back by the saver, and what the saver wrote loads again
// without damage; a damaged list is moved aside (and removed with the
// scratch folder).
#include "FuzzSupport.h"
#include "copyrun/FolderPairs.h"
#include "copyrun/ReferenceList.h"
#include "core/RunState.h"
#include "profiles/CurrentProfile.h"
#include "settings/StringCollection.h"

#include <QFile>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_support::Initialize(argc, argv);
    return 0;
}

namespace {

// Two pairs, the second with a target that holds a placeholder.
FolderPairs fuzzPairs()
{
    FolderPair first;
    first.SourceFolder = first.SourceFolderStored = QStringLiteral("/srv/Quelle");
    first.TargetFolder = first.TargetFolderStored = QStringLiteral("/mnt/Backup/Ziel");
    FolderPair second;
    second.SourceFolder = second.SourceFolderStored = QStringLiteral("/srv/Quelle");
    second.TargetFolderStored = QStringLiteral("%FUZZ_ROOT%/Zwei");
    second.TargetFolder = QStringLiteral("/mnt/Zwei");
    FolderPairs pairs;
    pairs.Pairs = {first, second};
    return pairs;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ProfileRecord& p = CurrentProfile();
    p = ProfileRecord{};
    p.ProfileFolder = fuzz_support::ScratchFolder();
    p.ProfileName = QStringLiteral("Fuzz");
    CurrentFolderPairs() = fuzzPairs();
    RunState() = RunStateRunning;
    fuzz_support::WriteInput(QStringLiteral("Fuzz.v4r"), data, size);

    // The preview loads the same records with other tags; the last byte picks.
    const bool preview = size > 0 && (data[size - 1] & 0x10);
    CStringCollection list;
    ReferenzlisteLaden(CurrentProfile(), CurrentFolderPairs(), list, preview);
    if (list.Count() > 0) {
        // Every entry kept: a profile that was stopped keeps what it loaded.
        RunState() = RunStateStopProfile;
        ReferenzlisteSpeichern(CurrentProfile(), CurrentFolderPairs(), RunState(), list, false);
        const QString path = ReferenceListPath(CurrentProfile());
        if (QFile::exists(path)) {
            CStringCollection again;
            ReferenzlisteLaden(CurrentProfile(), CurrentFolderPairs(), again, preview);
            FUZZ_CHECK(QFile::exists(path)); // not moved aside as damaged
        }
    }
    RunState() = RunStateRunning;
    CurrentFolderPairs() = FolderPairs{};
    CurrentProfile() = ProfileRecord{};
    fuzz_support::EndInput();
    return 0;
}
