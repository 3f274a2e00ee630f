/*
 * Converts between Qt locales and numeric language identifiers through one table, searched by
 * language one way and by primary number the other. The user's identifier comes from a stored
 * override when there is one, else from the system's interface languages. Not every locale
 * survives the way there and back, since some languages share a number and most region variants
 * are dropped.
 */
#include "platform/UserLanguage.h"

#include <QStringList>

namespace {

std::optional<QLocale>& languageOverride()
{
    static std::optional<QLocale> locale;
    return locale;
}

// Row order matters where languages share a number: the reverse search takes the first row, so
// 0x14 gives NorwegianBokmal and 0x1a gives Croatian.
struct LanguageCode {
    QLocale::Language language;
    long primary;
};

// Primary language identifiers as the settings files store them.
constexpr LanguageCode kPrimary[] = {
    {QLocale::Arabic, 0x01},     {QLocale::Bulgarian, 0x02},  {QLocale::Catalan, 0x03},
    {QLocale::Chinese, 0x04},    {QLocale::Czech, 0x05},      {QLocale::Danish, 0x06},
    {QLocale::German, 0x07},     {QLocale::Greek, 0x08},      {QLocale::English, 0x09},
    {QLocale::Spanish, 0x0a},    {QLocale::Finnish, 0x0b},    {QLocale::French, 0x0c},
    {QLocale::Hebrew, 0x0d},     {QLocale::Hungarian, 0x0e},  {QLocale::Icelandic, 0x0f},
    {QLocale::Italian, 0x10},    {QLocale::Japanese, 0x11},   {QLocale::Korean, 0x12},
    {QLocale::Dutch, 0x13},      {QLocale::NorwegianBokmal, 0x14}, {QLocale::NorwegianNynorsk, 0x14},
    {QLocale::Polish, 0x15},     {QLocale::Portuguese, 0x16}, {QLocale::Romansh, 0x17},
    {QLocale::Romanian, 0x18},   {QLocale::Russian, 0x19},    {QLocale::Croatian, 0x1a},
    {QLocale::Serbian, 0x1a},    {QLocale::Bosnian, 0x1a},    {QLocale::Slovak, 0x1b},
    {QLocale::Albanian, 0x1c},   {QLocale::Swedish, 0x1d},    {QLocale::Thai, 0x1e},
    {QLocale::Turkish, 0x1f},    {QLocale::Urdu, 0x20},       {QLocale::Indonesian, 0x21},
    {QLocale::Ukrainian, 0x22},  {QLocale::Belarusian, 0x23}, {QLocale::Slovenian, 0x24},
    {QLocale::Estonian, 0x25},   {QLocale::Latvian, 0x26},    {QLocale::Lithuanian, 0x27},
    {QLocale::Persian, 0x29},    {QLocale::Vietnamese, 0x2a}, {QLocale::Luxembourgish, 0x6e},
};

} // namespace

long LanguageIdFromLocale(const QLocale& locale)
{
    long primary = 0;
    for (const LanguageCode& code : kPrimary) {
        if (code.language == locale.language()) {
            primary = code.primary;
            break;
        }
    }
    if (primary == 0)
        return 0;
    long sub = 1; // the language's main variant
    // Portugal and every other territory but Brazil get 2: (2 << 10) | 0x16 = 2070.
    if (locale.language() == QLocale::Portuguese && locale.territory() != QLocale::Brazil)
        sub = 2;
    // Traditional script keeps 1 (1028); any other script gets 2 (2052).
    if (locale.language() == QLocale::Chinese && locale.script() != QLocale::TraditionalChineseScript)
        sub = 2;
    return (sub << 10) | primary;
}

QLocale LocaleFromLanguageId(long languageId)
{
    const long primary = languageId & 0x3ff;
    for (const LanguageCode& code : kPrimary) {
        if (code.primary != primary)
            continue;
        // Only here does the sub-language count: 1046 >> 10 is 1, so Brazil. For Chinese, 1028 and
        // 2052 give the same locale.
        if (code.language == QLocale::Portuguese && (languageId >> 10) == 1)
            return QLocale(QLocale::Portuguese, QLocale::Brazil);
        return QLocale(code.language);
    }
    return QLocale::c();
}

long GetUserDefaultLangID()
{
    // An override whose language has no row answers 0; the system is not asked then.
    if (languageOverride())
        return LanguageIdFromLocale(*languageOverride());
    const QLocale system = QLocale::system();
    const QStringList ui = system.uiLanguages();
    return LanguageIdFromLocale(ui.isEmpty() ? system : QLocale(ui.first()));
}

void SetUserLanguageOverride(std::optional<QLocale> locale) { languageOverride() = std::move(locale); }
