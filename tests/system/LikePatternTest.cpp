// A typed wildcard pattern is refused when it opens a character list it
// never closes; what the match makes of every other pattern stays as it was.
#include "system/LikePattern.h"

#include <gtest/gtest.h>

TEST(LikePattern, AListThatIsNeverClosedMakesNoPattern)
{
    struct Case {
        const char16_t* pattern;
        bool wellFormed;
    };
    const Case cases[] = {
        {u"*.tmp", true},      {u"file[0-9].txt", true}, {u"[!a]*", true}, {u"[[]x", true},
        {u"a]b", true},        {u"", true},              {u"file[0-9", false}, {u"[a]b[c", false},
        {u"report[", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LikePatternWellFormed(QStringView(c.pattern)), c.wellFormed) << QString::fromUtf16(c.pattern).toStdString();
    // The match itself takes an unclosed "[" literally.
    EXPECT_TRUE(LikeMatch(u"report[", u"report["));
    EXPECT_TRUE(LikeMatch(u"file7.txt", u"file[0-9].txt"));
}
