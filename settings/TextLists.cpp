/*
 * Sorts a list of texts in place without regard to case.
 */
#include "settings/TextLists.h"

#include <algorithm>

void SortCollection(QStringList& items)
{
    if (items.size() < 2)
        return;
    // Storing the lower-case forms converts each text once, not at every comparison.
    QList<std::pair<QString, QString>> keyed; // lower-case form, text
    keyed.reserve(items.size());
    for (const QString& s : items)
        keyed.append({s.toLower(), s});
    // Stability keeps equal keys in order: "b", "A", "a" becomes "A", "a", "b".
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList sorted;
    sorted.reserve(keyed.size());
    for (const auto& k : keyed)
        sorted.append(k.second);
    items = std::move(sorted);
}
