#pragma once
// The user's interface language as the language identifier the program keeps
// in its settings: the primary language in the low 10 bits, the sub-language
// (the region variant) above it, so Portuguese as spoken in Brazil is 1046 and
// its primary language 22. The language comes from the first of the user's
// interface languages (LANGUAGE, LC_MESSAGES, LANG); a language without an
// identifier here, and the C locale, answer 0.
#include <QLocale>
#include <optional>

long LanguageIdFromLocale(const QLocale& locale);

// The locale of a language identifier's primary language (Portuguese of the
// first sub-language as spoken in Brazil); the C locale for an identifier
// without a language here.
QLocale LocaleFromLanguageId(long languageId);

// The identifier of the user's interface language.
long GetUserDefaultLangID();

// Puts a locale in place of the user's interface language (tests); nullopt
// goes back to the real one.
void SetUserLanguageOverride(std::optional<QLocale> locale);
