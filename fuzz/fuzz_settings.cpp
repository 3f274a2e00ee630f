// The settings store: any byte string as a settings file. What loads must
// save, when the store accepts its keys, and load again as the same entries;
// the two direct readers take the same file.
#include "FuzzSupport.h"
#include "settings/Ini.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_support::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz_support::WriteInput(QStringLiteral("in.data"), data, size);
    SettingsDictionary dic;
    ProfileLoadDIC(path, dic);

    // A few of the keys through the readers that look one value up.
    int asked = 0;
    for (const auto& e : dic.Entries()) {
        if (++asked > 3)
            break;
        const qsizetype bar = e.key.indexOf(u'|');
        const QString section = e.key.left(bar);
        const QString key = e.key.mid(bar + 1);
        ProfileGetItemWide(section, key, QStringLiteral("-"), path);
        ProfileGetItemWideOLD(section, key, QString(), path);
        FUZZ_CHECK(ProfileGetItemDIC(section, key, QString(), dic) == e.value);
    }

    if (dic.State() == SettingsDictionary::LoadState::Loaded && !dic.IsEmpty()) {
        const QString copy = fuzz_support::ScratchFolder() + QStringLiteral("copy.data");
        QString error;
        if (ProfileSaveDIC(dic, copy, error)) {
            SettingsDictionary again;
            ProfileLoadDIC(copy, again);
            FUZZ_CHECK(again.Count() == dic.Count());
            for (auto it = dic.Entries().cbegin(); it != dic.Entries().cend(); ++it) {
                const auto found = again.Entries().constFind(it.key());
                FUZZ_CHECK(found != again.Entries().cend());
                FUZZ_CHECK(found->key == it->key && found->value == it->value);
            }
        }
    }
    fuzz_support::EndInput();
    return 0;
}
