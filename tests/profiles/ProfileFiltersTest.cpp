// The [Filter] section: both key forms, where the row list ends, failures
// that leave no rows, and the save that writes the current form and keeps the
// rows after a gap.
#include "profiles/ProfileFilters.h"
#include "core/AppError.h"
#include "settings/Ini.h"
#include "TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

constexpr qint32 kToday = 45000;

// Builds a dictionary holding one [Filter] section. Each pair ends up under the key "Filter|" plus
// its name, which is the spelling dic.Contains needs further down.
SettingsDictionary dicOf(std::initializer_list<std::pair<const char*, const char*>> keys)
{
    SettingsDictionary dic;
    dic.SetCaseInsensitive(true);
    for (const auto& [k, v] : keys)
        ProfileSaveItemDIC(QStringLiteral("Filter"), QString::fromUtf8(k), QString::fromUtf8(v), dic);
    return dic;
}

ProfileFilterSettings load(const SettingsDictionary& dic)
{
    ProfileFilterSettings s;
    LoadProfileFilters(dic, s, kToday);
    return s;
}

TEST(ProfileFilters, CurrentFormReadsTwelveFieldsAndStopsAtTheFirstGap)
{
    // There is no F3Text, so F4 must stay unread. F1 has nonzero values in fields 1, 6, 10 and 11
    // only, which ties those positions to Activated, TimeUnit, UseWith and IgnoreCase.
    const SettingsDictionary dic = dicOf({
        {"F1Text", "*.tmp|*.bak"}, {"F1Param", "1|0|0|0|0|3|0|0|0|2|1|0"}, {"F1Notes", "scratch files"},
        {"F2Text", "Cache"},       {"F2Param", "-1|1|8|1|2|3|44000|44100|33|1|0|1|99"},
        {"F4Text", "never read"},  {"F4Param", "1|0|0|0|0|0|0|0|0|0|0|0"},
        {"ShowFilteredFoldersAtCopyPreview", "1"}, {"FilterUsage", "1"},
    });
    const ProfileFilterSettings s = load(dic);
    const ProfileFilterList& l = s.Filters;
    ASSERT_EQ(l.Count, 2);
    // Rows count from 1 and slot 0 is a filler, so two rows make a list of three entries.
    ASSERT_EQ(l.Text.size(), 3);
    EXPECT_EQ(l.Text[1], QStringLiteral("*.tmp|*.bak"));
    EXPECT_EQ(l.Notes[1], QStringLiteral("scratch files"));
    EXPECT_TRUE(l.Activated[1]);
    EXPECT_EQ(l.UseWith[1], 2);
    EXPECT_EQ(l.IgnoreCase[1], 1);
    // "-1" is true as well; the thirteenth field is ignored.
    EXPECT_TRUE(l.Activated[2]);
    // F2 pins the order of the remaining fields: Action, Target, Type, SizeUnit, then after
    // TimeUnit come Value1, Value2, Attributes, UseWith, IgnoreCase and MatchPartial.
    EXPECT_EQ(l.Action[2], 1);
    EXPECT_EQ(l.Target[2], 8);
    EXPECT_EQ(l.Type[2], 1);
    EXPECT_EQ(l.SizeUnit[2], 2);
    EXPECT_EQ(l.Value1[2], 44000);
    EXPECT_EQ(l.Value2[2], 44100);
    EXPECT_EQ(l.Attributes[2], 33);
    EXPECT_EQ(l.MatchPartial[2], 1);
    EXPECT_EQ(l.Notes[2], QString());
    EXPECT_EQ(s.ShowFilteredFoldersAtCopyPreview, 1);
    EXPECT_EQ(s.FilterUsage, 1);
}

TEST(ProfileFilters, AnEmptyTextEndsTheList)
{
    // F2Text is present but empty, with a valid F2Param beside it. That counts as a gap just like
    // a missing key, so F3 is not reached.
    const ProfileFilterSettings s = load(dicOf({
        {"F1Text", "a"}, {"F1Param", "1|0|0|0|0|0|0|0|0|0|0|0"},
        {"F2Text", ""},  {"F2Param", "1|0|0|0|0|0|0|0|0|0|0|0"},
        {"F3Text", "c"}, {"F3Param", "1|0|0|0|0|0|0|0|0|0|0|0"},
    }));
    EXPECT_EQ(s.Filters.Count, 1);
    // A missing FilterUsage gives 0, whereas one that is present but empty fails the load.
    EXPECT_EQ(s.FilterUsage, 0);
}

TEST(ProfileFilters, OlderFormReadsOneKeyPerFieldWithItsDefaults)
{
    // Without an FnParam key the row is read field by field. Several names differ from the members
    // they fill: Check sets Activated, CompareWith sets Target, TextCase sets IgnoreCase, and
    // TypeDate1 and TypeDate2 set Value1 and Value2.
    const ProfileFilterSettings s = load(dicOf({
        {"F1Text", "*.log"}, {"F1Check", "-1"}, {"F1Action", "1"}, {"F1CompareWith", "6"}, {"F1Type", "5"},
        {"F1TextCase", "1"}, {"F1UseWith", "1"},
        {"F2Text", "big"},   {"F2TypeSizeUnit", "1"}, {"F2TypeDate1", "40000"}, {"F2TypeAttributes", "32"},
        {"F2MatchPartial", "1"}, {"F2TypeTimeUnit", "7"}, {"F2TypeDate2", "40010"},
    }));
    const ProfileFilterList& l = s.Filters;
    ASSERT_EQ(l.Count, 2);
    EXPECT_TRUE(l.Activated[1]);
    EXPECT_EQ(l.Action[1], 1);
    EXPECT_EQ(l.Target[1], 6);
    EXPECT_EQ(l.Type[1], 5);
    EXPECT_EQ(l.SizeUnit[1], 2);     // MB when missing
    EXPECT_EQ(l.TimeUnit[1], 3);     // days when missing
    EXPECT_EQ(l.Value1[1], kToday);  // today when missing
    EXPECT_EQ(l.Value2[1], kToday);
    EXPECT_EQ(l.IgnoreCase[1], 1);
    EXPECT_EQ(l.UseWith[1], 1);
    // F2Check is missing, and a missing check means inactive.
    EXPECT_FALSE(l.Activated[2]);
    EXPECT_EQ(l.SizeUnit[2], 1);
    EXPECT_EQ(l.TimeUnit[2], 7);
    EXPECT_EQ(l.Value1[2], 40000);
    EXPECT_EQ(l.Value2[2], 40010);
    EXPECT_EQ(l.Attributes[2], 32);
    EXPECT_EQ(l.MatchPartial[2], 1);
}

TEST(ProfileFilters, AValueThatDoesNotConvertFailsTheLoadAndLeavesNoRows)
{
    // Each case adds one bad value to a dictionary whose first row is good, so the failure comes
    // after a row could already have been read. In the FilterUsage case both rows are readable and
    // still none may remain.
    const struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"F2Param", "1|0|0|0|0|0|0|0|0|0|0"},          // eleven fields
        {"F2Param", "1|0|x|0|0|0|0|0|0|0|0|0"},        // a field that is no number
        {"F2Param", "1|0|0|0|0|0|99999999999|0|0|0|0|0"}, // beyond 32 bits
        {"F2Param", "1|0|0|0|0|0|1.5|0|0|0|0|0"},      // no whole number
        {"F2Type", "zero"},                            // older form
        {"FilterUsage", ""},
    };
    for (const auto& c : cases) {
        SettingsDictionary dic = dicOf({{"F1Text", "a"}, {"F1Param", "1|0|0|0|0|0|0|0|0|0|0|0"}, {"F2Text", "b"}});
        ProfileSaveItemDIC(QStringLiteral("Filter"), QString::fromUtf8(c.key), QString::fromUtf8(c.value), dic);
        ProfileFilterSettings s;
        // A row present before the call shows that a failed load also drops what the caller's list
        // held.
        s.Filters.AddRow();
        EXPECT_THROW(LoadProfileFilters(dic, s, kToday), AppError) << c.key << "=" << c.value;
        EXPECT_EQ(s.Filters.Count, 0) << c.key << "=" << c.value;
        // Only the filler slot 0 is left, so the arrays are reset along with Count.
        EXPECT_EQ(s.Filters.Text.size(), 1) << c.key << "=" << c.value;
    }
}

TEST(ProfileFilters, SaveWritesTheCurrentFormOnlyAndReadsBackTheSame)
{
    // The form is chosen per row: F1 is in the older form, F2 in the current one, and F4 lies
    // behind the gap at F3.
    SettingsDictionary dic = dicOf({
        {"F1Text", "*.log"}, {"F1Check", "-1"}, {"F1CompareWith", "2"},
        {"F2Text", "x"},     {"F2Param", "0|1|3|3|1|0|0|0|0|0|0|0"},
        {"F4Text", "kept"},  {"F4Param", "1|0|0|0|0|0|0|0|0|0|0|0"},
    });
    // A key in another section, to show that saving filters leaves it alone.
    ProfileSaveItemDIC(QStringLiteral("Options"), QStringLiteral("Other"), QStringLiteral("kept"), dic);
    const ProfileFilterSettings first = load(dic);
    SaveProfileFilters(first, dic);

    // F1 converted: "-1" becomes 1, CompareWith 2 lands in the third field, and the defaults are
    // written out as units 2 and 3 and both dates as 45000. The saved row therefore no longer
    // follows the current day.
    EXPECT_EQ(ProfileGetItemDIC(QStringLiteral("Filter"), QStringLiteral("F1Param"), {}, dic),
              QStringLiteral("1|0|2|0|2|3|%1|%1|0|0|0|0").arg(kToday));
    EXPECT_EQ(ProfileGetItemDIC(QStringLiteral("Filter"), QStringLiteral("F2Param"), {}, dic),
              QStringLiteral("0|1|3|3|1|0|0|0|0|0|0|0"));
    for (const char* gone : {"F1Check", "F1CompareWith"})
        EXPECT_FALSE(dic.Contains(QStringLiteral("Filter|") + QLatin1String(gone))) << gone;
    // The row after the gap is not loaded, but it is not lost either.
    EXPECT_EQ(ProfileGetItemDIC(QStringLiteral("Filter"), QStringLiteral("F4Text"), {}, dic), QStringLiteral("kept"));
    EXPECT_EQ(ProfileGetItemDIC(QStringLiteral("Filter"), QStringLiteral("F4Param"), {}, dic),
              QStringLiteral("1|0|0|0|0|0|0|0|0|0|0|0"));
    // Notes are written even for a row that had none.
    EXPECT_TRUE(dic.Contains(QStringLiteral("Filter|F1Notes")));
    EXPECT_EQ(ProfileGetItemDIC(QStringLiteral("Filter"), QStringLiteral("FilterUsage"), {}, dic), QStringLiteral("0"));
    EXPECT_EQ(ProfileGetItemDIC(QStringLiteral("Options"), QStringLiteral("Other"), {}, dic), QStringLiteral("kept"));

    // Through a real file: texts and notes keep their blanks and bars.
    ProfileFilterSettings edited = first;
    // The bar also separates the fields of FnParam, and blanks at either end are easily lost in an
    // ini file, so the text has both.
    edited.Filters.Text[2] = QStringLiteral(" *.tmp | *.bak ");
    edited.Filters.Notes[2] = QStringLiteral(" a note ");
    edited.FilterUsage = 1;
    SaveProfileFilters(edited, dic);
    const QString path = QDir(testing_support::DataFolder()).filePath(QStringLiteral("filters.v4p"));
    QString error;
    ASSERT_TRUE(ProfileSaveDIC(dic, path, error)) << error.toStdString();
    // A fresh dictionary, so the values compared below can only have come from the file.
    SettingsDictionary reread;
    ProfileLoadDIC(path, reread);
    const ProfileFilterSettings second = load(reread);
    ASSERT_EQ(second.Filters.Count, 2);
    EXPECT_EQ(second.Filters.Text[2], edited.Filters.Text[2]);
    EXPECT_EQ(second.Filters.Notes[2], edited.Filters.Notes[2]);
    EXPECT_EQ(FilterParamText(second.Filters, 1), FilterParamText(first.Filters, 1));
    EXPECT_EQ(second.FilterUsage, 1);
}

TEST(ProfileFilters, AttributeDisplayText)
{
    const struct {
        qint32 mask;
        const char* text;
    } cases[] = {
        {0, ""}, {0x21, "AR"}, {0x2016, "DHIS"}, {0x8, ""}, {0x40000 | 0x8, ""}, {0x10000 | 0x80, "NV"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Filter_Get_Attributes_DisplayText(c.mask), QString::fromUtf8(c.text)) << c.mask;
}

} // namespace
