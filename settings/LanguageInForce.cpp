#include "settings/LanguageInForce.h"
#include "settings/StringCollection.h"

namespace {

constexpr long kGerman = 7;

} // namespace

long& LanguageId()
{
    static long id = kGerman;
    return id;
}

CStringCollection& LanguageTexts()
{
    static CStringCollection texts;
    return texts;
}
