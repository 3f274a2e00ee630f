#pragma once
// Item-ID lists: a path as a block of items, each a 16-bit size (counting the
// whole item with its size field) followed by the item's data, ended by a
// 16-bit zero. The empty list stands for the root of the name space (the
// desktop). Here an item's data is the native bytes of one path component,
// and a shell folder is the folder those components lead to. Lists are
// allocated with the shell allocator and freed by their callers through it.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>

using ItemIDList = std::uint8_t*;

// The allocator every list of this module comes from; fetched once.
class ShellMalloc {
public:
    void* Alloc(std::size_t bytes);
    void Free(void* block);
};
ShellMalloc& GetShellMalloc();

// A folder of the name space that items can be bound to.
struct ShellFolder {
    QString Path; // "/" for the desktop
    // The folder of one item below this one; none when it is not a folder.
    std::optional<ShellFolder> BindToObject(const std::uint8_t* item) const;
};

bool IsDesktopItemIDList(const std::uint8_t* list);
std::uint16_t GetItemIDSize(const std::uint8_t* item);
const std::uint8_t* GetNextItemID(const std::uint8_t* item);
int GetItemIDCount(const std::uint8_t* list);
// A new one-item list with a copy of item n (1-based; -1 or beyond the count
// the last item, 0 the first); null when no memory could be had.
ItemIDList CopyItemIDList(const std::uint8_t* list, int n);
// The list of an existing absolute path (owned by the caller), or null.
ItemIDList GetPIDLFromPath(const QString& path);
// The folder holding the list's last item: the desktop for the empty list or
// a list of one item; none for a null list or when a bind fails.
std::optional<ShellFolder> GetParentShellFolder(const std::uint8_t* list);
