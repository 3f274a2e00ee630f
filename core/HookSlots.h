#pragma once
// The slots of a hook table by name, listed once beside the table's
// declaration, so the program's start-up check can walk every slot of every
// table. A table's list is checked against the table itself:
//
//     inline constexpr auto kFooSlots = ListHookSlots(HookSlotOf("A", &Foo::A),
//     HookSlotOf("B", &Foo::B));
//     static_assert(ListsEveryMember<Foo>(kFooSlots));
//
// The assertion holds only while the listed members fill the whole table, so
// a slot added to the table without its line in the list stops the build.
// Members that are not hooks (a pointer the window sets) are named by their
// bytes in the assertion's second argument.
#include <cstddef>
#include <tuple>

template <class Table, class Member>
struct HookSlot {
    const char* Name;
    Member Table::*Field;
};

template <class Table, class Member>
constexpr HookSlot<Table, Member> HookSlotOf(const char* name, Member Table::*field)
{
    return {name, field};
}

template <class Table, class... Members>
struct HookSlotList {
    std::tuple<HookSlot<Table, Members>...> Slots;
    static constexpr std::size_t Count = sizeof...(Members);
    static constexpr std::size_t Bytes = (std::size_t(0) + ... + sizeof(Members));

    // f(name, member) for every slot of the table, in the list's order.
    template <class F>
    void ForEach(Table& table, F&& f) const
    {
        std::apply([&](const auto&... slot) { (f(slot.Name, table.*slot.Field), ...); }, Slots);
    }
};

template <class Table, class... Members>
constexpr HookSlotList<Table, Members...> ListHookSlots(HookSlot<Table, Members>... slots)
{
    return {{slots...}};
}

// True when the list names every member of the table (besides the other
// members' bytes).
template <class Table, class... Members>
constexpr bool ListsEveryMember(const HookSlotList<Table, Members...>& list, std::size_t otherBytes = 0)
{
    return sizeof(Table) == list.Bytes + otherBytes;
}
