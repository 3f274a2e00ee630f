#include "settings/Language.h"

long& LanguageId()
{
    static long id = 7;
    return id;
}

void Init_Sprache(const QString&, const QString&, bool) {}
QString Lang_GetFileNameFromCurrentLanguage() { return {}; }
void FreeLanguageLibrary() {}
