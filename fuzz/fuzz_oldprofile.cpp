// A profile of the old program versions: any byte string as "Fuzz.pvd" in a
// folder named "profile", read on its own and then imported the way the
// profile import does it (read, converted, saved as a current profile).
// Beyond not crashing: the import handles the one profile as imported or as
// one error, agrees with the reader on whether the file reads, never changes
// the old file, and the profile it saved loads again through the loader.
#include "FuzzSupport.h"
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileFile.h"
#include "settings/Ini.h"
#include "tools/importexport/OldProfileFile.h"
#include "tools/importexport/ProfileImport.h"

#include <QDir>
#include <QFile>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_support::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString oldFolder = fuzz_support::ScratchFolder() + QStringLiteral("profile/");
    const QString newFolder = fuzz_support::ScratchFolder() + QStringLiteral("new/");
    QDir().mkpath(oldFolder);
    QDir().mkpath(newFolder);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString oldPath = oldFolder + QStringLiteral("Fuzz.pvd");
    {
        QFile file(oldPath);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }

    OldProfileRecord record;
    QString errorText;
    const bool reads = Profil3Laden(oldPath, record, errorText);
    FUZZ_CHECK(reads || !errorText.isEmpty());

    const OldProfileNode root = BuildOldProfileTree(oldFolder);
    FUZZ_CHECK(root.Children.size() == 1);
    ProfileImportOptions options;
    options.ProfileFolder = newFolder;
    const ProfileImportCounts counts = ImportProfiles(root, options, [](const QString&) {});
    FUZZ_CHECK(counts.Handled == 1);
    FUZZ_CHECK(counts.Imported + counts.Errors == 1);
    FUZZ_CHECK(reads || counts.Imported == 0);
    if (counts.Imported == 1) {
        SettingsDictionary dic;
        FUZZ_CHECK(ProfilLaden(newFolder + QStringLiteral("Fuzz.v4p"), dic));
    }
    QFile file(oldPath);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly) && file.readAll() == bytes);

    CurrentProfile() = ProfileRecord{};
    fuzz_support::EndInput();
    return 0;
}
