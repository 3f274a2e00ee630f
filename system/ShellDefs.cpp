#include "system/ShellDefs.h"
#include "platform/NativeName.h"

#include "core/LongPath.h"
#include "settings/Log.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

void* ShellMalloc::Alloc(std::size_t bytes) { return std::malloc(bytes ? bytes : 1); }
void ShellMalloc::Free(void* block) { std::free(block); }

ShellMalloc& GetShellMalloc()
{
    static ShellMalloc malloc;
    return malloc;
}

namespace {

std::uint16_t readSize(const std::uint8_t* p)
{
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

void writeSize(std::uint8_t* p, std::uint16_t v) { std::memcpy(p, &v, 2); }

} // namespace

std::optional<ShellFolder> ShellFolder::BindToObject(const std::uint8_t* item) const
{
    const std::uint16_t size = GetItemIDSize(item);
    if (size <= 2)
        return std::nullopt;
    const QByteArray name(reinterpret_cast<const char*>(item) + 2, size - 2);
    const QString child = (Path.endsWith(u'/') ? Path : Path + u'/') + NativeNameText(name);
    struct stat st {};
    if (::stat(NativeNameBytes(child).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return ShellFolder{child};
}

bool IsDesktopItemIDList(const std::uint8_t* list) { return list && readSize(list) == 0; }

std::uint16_t GetItemIDSize(const std::uint8_t* item) { return item ? readSize(item) : 0; }

const std::uint8_t* GetNextItemID(const std::uint8_t* item)
{
    const std::uint16_t size = GetItemIDSize(item);
    return size == 0 ? nullptr : item + size;
}

int GetItemIDCount(const std::uint8_t* list)
{
    int count = 0;
    for (const std::uint8_t* p = list; p && GetItemIDSize(p) != 0; p = GetNextItemID(p))
        ++count;
    return count;
}

ItemIDList CopyItemIDList(const std::uint8_t* list, int n)
{
    const int count = GetItemIDCount(list);
    if (n == -1 || n > count)
        n = count;
    const std::uint8_t* item = list;
    for (int i = 1; i < n && item; ++i)
        item = GetNextItemID(item);
    const std::uint16_t size = count == 0 ? 0 : GetItemIDSize(item);
    auto* copy = static_cast<std::uint8_t*>(GetShellMalloc().Alloc(std::size_t(size) + 2));
    if (!copy)
        return nullptr;
    if (size)
        std::memcpy(copy, item, size);
    writeSize(copy + size, 0);
    return copy;
}

ItemIDList GetPIDLFromPath(const QString& path)
{
    const QByteArray native = NativeNameBytes(path);
    struct stat st {};
    if (!path.startsWith(u'/') || ::lstat(native.constData(), &st) != 0) {
        const long error = path.startsWith(u'/') ? Win32ErrorFromErrno(errno) : 123; // bad name
        LogDebug(QStringLiteral("SHParseDisplayName: ") + GetWin32ErrorText(error), {path});
        return nullptr;
    }
    const QList<QByteArray> parts = native.split('/');
    std::size_t total = 2;
    for (const QByteArray& p : parts)
        if (!p.isEmpty())
            total += std::size_t(p.size()) + 2;
    auto* list = static_cast<std::uint8_t*>(GetShellMalloc().Alloc(total));
    if (!list)
        return nullptr;
    std::uint8_t* out = list;
    for (const QByteArray& p : parts) {
        if (p.isEmpty())
            continue;
        if (p.size() > 0xFFFD) { // cannot be an item of its own
            GetShellMalloc().Free(list);
            return nullptr;
        }
        writeSize(out, std::uint16_t(p.size() + 2));
        std::memcpy(out + 2, p.constData(), std::size_t(p.size()));
        out += p.size() + 2;
    }
    writeSize(out, 0);
    return list;
}

std::optional<ShellFolder> GetParentShellFolder(const std::uint8_t* list)
{
    if (!list)
        return std::nullopt;
    const int count = GetItemIDCount(list);
    ShellFolder current{QStringLiteral("/")};
    for (int i = 1; i <= count - 1; ++i) {
        ItemIDList item = CopyItemIDList(list, i);
        if (!item)
            return current;
        std::optional<ShellFolder> next = current.BindToObject(item);
        GetShellMalloc().Free(item);
        if (!next)
            return std::nullopt;
        current = *next;
    }
    return current;
}
