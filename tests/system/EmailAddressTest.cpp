#include "system/EmailAddress.h"

#include "TestSupport.h"
#include <gtest/gtest.h>

namespace {

TEST(IsValidEmail, ChecksTheShapeOnly)
{
    const struct {
        const char* address;
        bool valid;
    } cases[] = {
        {"anna@example.org", true},
        {"a@b.c", true},             // the point may follow the first domain letter
        {"@example.org", true},      // nothing is required before the "@"
        {".anna@example.org", true},
        {"anna.berg@mail.example.org", true},
        {"anna@example", false},
        {"anna@e.", false},          // a final point
        {"anna@.example.org", false},
        {"anna.@example.org", false},
        {"anna@@example.org", false},
        {"anna@ex@ample.org", false},
        {"anna.example.org", false},
        {"anna @example.org", false},
        {"anna@example..org", false},
        {"anna@b..org", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidEmail(QString::fromUtf8(c.address)), c.valid) << c.address;
}

} // namespace
