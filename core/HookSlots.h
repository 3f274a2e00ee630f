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
#include <string_view>
#include <tuple>
#include <type_traits>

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

template <class Table, class A, class B>
constexpr bool SameSlot(const HookSlot<Table, A>& a, const HookSlot<Table, B>& b)
{
    if (std::string_view(a.Name) == std::string_view(b.Name))
        return true;
    if constexpr (std::is_same_v<A, B>)
        return a.Field == b.Field;
    else
        return false;
}

template <class Table, class Member, class... Members>
constexpr int TimesListed(const HookSlot<Table, Member>& slot, const HookSlotList<Table, Members...>& list)
{
    return std::apply([&](const auto&... other) { return (0 + ... + int(SameSlot(slot, other))); }, list.Slots);
}

// True when no member and no name is listed twice.
template <class Table, class... Members>
constexpr bool ListsEachSlotOnce(const HookSlotList<Table, Members...>& list)
{
    return std::apply([&](const auto&... slot) { return (true && ... && (TimesListed(slot, list) == 1)); },
                      list.Slots);
}

// True when the list names every member of the table (besides the other
// members' bytes), each once: a member listed twice would make up for the
// bytes of another of its type left out.
template <class Table, class... Members>
constexpr bool ListsEveryMember(const HookSlotList<Table, Members...>& list, std::size_t otherBytes = 0)
{
    return sizeof(Table) == list.Bytes + otherBytes && ListsEachSlotOnce(list);
}
