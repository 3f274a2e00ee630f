// The profile file through ProfilLaden: any byte string as a ".v4p". A
// profile that loads saves, the saved file loads, and saving that again
// gives the same bytes.
#include "FuzzSupport.h"
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileFile.h"
#include "settings/Ini.h"

#include <QDir>
#include <QFile>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_support::Initialize(argc, argv);
    return 0;
}

namespace {

// The same profile name in a folder of its own for each generation.
QString profilePath(const char* folder)
{
    const QString dir = fuzz_support::ScratchFolder() + QLatin1String(folder);
    QDir().mkpath(dir);
    return dir + QStringLiteral("/Fuzz.v4p");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz_support::WriteInput(QStringLiteral("Fuzz.v4p"), data, size);
    SettingsDictionary dic;
    if (ProfilLaden(path, dic)) {
        const QString first = profilePath("first");
        if (ProfilSpeichern(first, dic)) {
            SettingsDictionary again;
            FUZZ_CHECK(ProfilLaden(first, again));
            const QString second = profilePath("second");
            FUZZ_CHECK(ProfilSpeichern(second, again));
            FUZZ_CHECK(fuzz_support::ReadFile(first) == fuzz_support::ReadFile(second));
        }
    }
    CurrentProfile() = ProfileRecord{};
    fuzz_support::EndInput();
    return 0;
}
