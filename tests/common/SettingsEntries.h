#pragma once
// Settings files for tests: a list of entries written through the store, and
// any option value as text so that rows of different types compare alike.
#include "settings/Ini.h"
#include "settings/ProgramOptionKeys.h"

#include <gtest/gtest.h>
#include <type_traits>
#include <vector>

namespace testing_support {

struct Entry {
    QString section;
    QString key;
    QString value;
};
using Entries = std::vector<Entry>;

inline void writeSettings(const QString& path, const Entries& entries)
{
    SettingsDictionary dic;
    for (const Entry& e : entries)
        ProfileSaveItemDIC(e.section, e.key, e.value, dic);
    QString error;
    ASSERT_TRUE(ProfileSaveDIC(dic, path, error)) << error.toStdString();
}

inline QString valueText(const OptionTarget& target)
{
    return std::visit(
        [](auto* p) -> QString {
            using T = std::remove_pointer_t<decltype(p)>;
            if constexpr (std::is_same_v<T, QString>)
                return *p;
            else if constexpr (std::is_same_v<T, bool>)
                return *p ? QStringLiteral("1") : QStringLiteral("0");
            else
                return QString::number(*p, 'g', 15);
        },
        target);
}

} // namespace testing_support
