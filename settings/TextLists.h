#pragma once
// Lists of texts: whether one was ever filled, and the case-blind stable
// sort.
#include <QStringList>
#include <iterator>

// True when the list was never filled.
template <typename List>
bool IsArrayEmpty(const List& list)
{
    return std::empty(list);
}

// Sorts the texts by their lower-case form, compared code unit by code unit;
// equal texts keep their order.
void SortCollection(QStringList& items);
