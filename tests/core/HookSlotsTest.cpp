// A hook table's list of slots passes its check only while it names every
// member once.
#include "core/HookSlots.h"

#include <gtest/gtest.h>

namespace {

struct Table {
    void (*A)() = nullptr;
    void (*B)() = nullptr;
    int (*C)(int) = nullptr;
};

TEST(HookSlots, TheListMustNameEveryMemberOnce)
{
    constexpr auto whole = ListHookSlots(HookSlotOf("A", &Table::A), HookSlotOf("B", &Table::B),
                                         HookSlotOf("C", &Table::C));
    static_assert(ListsEveryMember<Table>(whole));
    EXPECT_TRUE(ListsEveryMember<Table>(whole));

    // B left out, A named twice: the bytes still add up.
    constexpr auto twice = ListHookSlots(HookSlotOf("A", &Table::A), HookSlotOf("A2", &Table::A),
                                         HookSlotOf("C", &Table::C));
    static_assert(sizeof(Table) == twice.Bytes);
    EXPECT_FALSE(ListsEveryMember<Table>(twice));

    // Every member, one name given twice: the start-up check finds slots by name.
    constexpr auto sameName = ListHookSlots(HookSlotOf("A", &Table::A), HookSlotOf("A", &Table::B),
                                            HookSlotOf("C", &Table::C));
    EXPECT_FALSE(ListsEveryMember<Table>(sameName));

    // B left out and not made up for.
    constexpr auto missing = ListHookSlots(HookSlotOf("A", &Table::A), HookSlotOf("C", &Table::C));
    EXPECT_FALSE(ListsEveryMember<Table>(missing));
    EXPECT_TRUE(ListsEveryMember<Table>(missing, sizeof(Table::B)));
}

} // namespace
