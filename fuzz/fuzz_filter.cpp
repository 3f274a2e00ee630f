// The filter compiler and matcher: any byte string as a profile file whose
// [Filter] section is read, compiled into the rule tables and asked about a
// few files and folders, among them entries named like the rows' own texts.
#include "FuzzSupport.h"
#include "filesystem/FindData.h"
#include "profiles/FilterMatch.h"
#include "profiles/FilterRules.h"
#include "profiles/ProfileFilters.h"
#include "settings/Ini.h"

#include <stdexcept>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_support::Initialize(argc, argv);
    return 0;
}

namespace {

const QString kSourceRoot = QStringLiteral("/srv/Quelle/");
const QString kTargetRoot = QStringLiteral("/mnt/Ziel/");
constexpr qint32 kToday = 45500; // the day the clock of the fuzz targets shows
constexpr int kMaxRowNames = 8;

void ask(const QString& name, const QString& below, int level, qint64 size, double date)
{
    FindData find;
    find.Attributes = quint32(size) & 0x3FFF;
    find.Size = size;
    find.Name = name;
    for (const bool source : {true, false}) {
        const QString path = (source ? kSourceRoot : kTargetRoot) + below + name;
        qint32 attributes = -1;
        CheckFilterDatei(source, path, name, date, size, date - 1, find, date + 1, level, attributes);
        attributes = -1;
        Check_Filtertext_Ordner(source, name, path + u'/', date, date, find, 0, level, attributes);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz_support::WriteInput(QStringLiteral("Fuzz.v4p"), data, size);
    SettingsDictionary dic;
    ProfileLoadDIC(path, dic);
    ProfileFilterSettings filters;
    bool loaded = true;
    try {
        LoadProfileFilters(dic, filters, kToday);
    } catch (const std::exception&) {
        loaded = false;
    }
    if (loaded) {
        FilterRuleTable files;
        FolderFilterRuleTable folders;
        QString error;
        const bool compiled = CompileFilterRules(filters.Filters, files, folders, &error);
        FUZZ_CHECK(Init_All_Filters(filters, size % 3 == 0) == compiled);
        SourceRootLength = qint32(kSourceRoot.size());
        TargetRootLength = qint32(kTargetRoot.size());

        ask(QStringLiteral("Bericht.txt"), QString(), 1, 1234, 45000.25);
        ask(QStringLiteral("archiv.ZIP"), QStringLiteral("Sub/Tief/"), 3, 5000000000, 45499.9);
        ask(QStringLiteral("~$Grüße 2024.docx"), QStringLiteral("Sub/"), 2, 0, 100.5);
        ask(QStringLiteral(".hidden"), QString(), 1, 1, -700.75);
        const ProfileFilterList& rows = filters.Filters;
        for (int n = 1; n <= rows.Count && n <= kMaxRowNames; ++n)
            ask(rows.Text[n], rows.Notes[n], n, n * 1000, 45000.5 + n);
    }
    // The tables of no rows for the next input.
    Init_All_Filters(ProfileFilterSettings{}, false);
    SourceRootLength = TargetRootLength = 0;
    fuzz_support::EndInput();
    return 0;
}
