#pragma once
// The language files the build lays into "lang" beside the test programs, as
// beside the program: their paths, their texts by id, and a scope that puts
// one of them in force as the start does.
#include "settings/GlobalWords.h"
#include "settings/Language.h"
#include "settings/StringCollection.h"

#include <QCoreApplication>
#include <QString>

namespace testing_support {

inline QString ShippedLanguageFolder() { return QCoreApplication::applicationDirPath() + QStringLiteral("/lang"); }

inline QString ShippedLanguageFile(long languageId)
{
    return ShippedLanguageFolder() + u'/' + LanguageFileName(languageId);
}

// The text a shipped file gives an id, or the German text where it has none
// (TL's rule).
inline QString ShippedText(const CStringCollection& texts, int id, const QString& german)
{
    const QString key = QStringLiteral("T") + QString::number(id);
    return texts.ExistKey(key) && !texts.Item(key).isEmpty() ? texts.Item(key) : german;
}

// The shipped file of a language in force for one scope, with the global
// words in that language; the built-in German texts afterwards.
class ShippedLanguageScope {
public:
    explicit ShippedLanguageScope(long languageId) : saved_(LanguageId())
    {
        LoadLanguageFile(ShippedLanguageFile(languageId), LanguageTexts());
        LanguageId() = languageId;
        Init_GlobalWords();
    }
    ~ShippedLanguageScope()
    {
        LanguageTexts().Clear();
        LanguageId() = saved_;
        Init_GlobalWords();
    }
    ShippedLanguageScope(const ShippedLanguageScope&) = delete;
    ShippedLanguageScope& operator=(const ShippedLanguageScope&) = delete;

private:
    long saved_;
};

} // namespace testing_support
