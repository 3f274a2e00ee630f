// The language file: any byte string as a language file, read into the text
// store the program looks its texts up in (every text it holds then fetched
// with parameters) and read the way the language-file editor checks it.
#include "FuzzSupport.h"
#include "core/AppError.h"
#include "settings/Language.h"
#include "settings/StringCollection.h"
#include "settings/Translate.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_support::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz_support::WriteInput(QStringLiteral("lang_fuzz.txt"), data, size);
    CStringCollection& texts = LanguageTexts();
    texts.Clear();
    LanguageId() = 9;
    LoadLanguageFile(path, texts);
    const QStringList params{QStringLiteral("eins"), QStringLiteral("%2"), QString()};
    for (qint32 i = 1; i <= texts.Count() && i <= 64; ++i) {
        const long id = texts.Key(i).mid(1).toLong();
        TLv(id, QStringLiteral("Deutsch %1"), params);
    }
    texts.Clear();
    LanguageId() = 7;

    CStringCollection forCompare;
    try {
        LoadLanguageFileForCompare(path, forCompare);
    } catch (const AppError&) {
        // A line whose id is no number, an id given twice or an empty file.
    }
    fuzz_support::EndInput();
    return 0;
}
