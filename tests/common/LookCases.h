#pragma once
// The looks a window test goes through: German (the built-in texts, 0) and
// shipped languages, each light and dark, with the language's file and the
// mode in force for the body. The case's name ("de-light", "en-dark") names
// its screenshots.
#include "DarkModeScope.h"
#include "ShippedLanguage.h"

#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>

namespace testing_support {

inline QString LookCaseName(long language, bool dark)
{
    const char* code = language == 0 ? "de" : language == 9 ? "en" : language == 12 ? "fr" : language == 10 ? "es"
                       : language == 16                                              ? "it"
                                                                                     : "nl";
    return QStringLiteral("%1-%2").arg(QLatin1String(code), dark ? QStringLiteral("dark") : QStringLiteral("light"));
}

inline void ForEachLook(std::initializer_list<long> languages, const std::function<void(const QString& name)>& body)
{
    for (const long language : languages) {
        std::optional<ShippedLanguageScope> shipped;
        if (language != 0)
            shipped.emplace(language);
        for (const bool dark : {false, true}) {
            const QString name = LookCaseName(language, dark);
            SCOPED_TRACE(name.toStdString());
            const DarkModeScope mode(dark);
            body(name);
        }
    }
}

} // namespace testing_support
