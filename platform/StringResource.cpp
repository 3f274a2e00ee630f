/*
 * Finds one string of a Windows library in a read-only mapping of the file. LoadLibraryString has
 * findResources locate the resource directory and collect the section table, then descends three
 * levels with findEntry to the data entry of a block of sixteen strings. Directory offsets count
 * from the resource directory, but the data entry holds an address in the loaded image, which
 * fileOffsetOfRva turns into a file position.
 */
#include "platform/StringResource.h"

#include <QFile>

namespace {

constexpr quint32 kStringTableType = 6; // RT_STRING
constexpr quint32 kSubdirectoryFlag = 0x80000000u;

// Bounds-checked little-endian reads over the mapped file; every read past
// the end gives nothing, so a damaged file is simply "no string".
class Image {
public:
    Image(const uchar* data, qint64 size) : data_(data), size_(size) {}

    std::optional<quint32> u16(qint64 at) const
    {
        if (at < 0 || at + 2 > size_)
            return std::nullopt;
        return quint32(data_[at]) | quint32(data_[at + 1]) << 8;
    }
    std::optional<quint32> u32(qint64 at) const
    {
        if (at < 0 || at + 4 > size_)
            return std::nullopt;
        return quint32(data_[at]) | quint32(data_[at + 1]) << 8 | quint32(data_[at + 2]) << 16
             | quint32(data_[at + 3]) << 24;
    }
    // Unchecked, unlike u16 and u32: compare the offset with size() first.
    const uchar* at(qint64 offset) const { return data_ + offset; }
    qint64 size() const { return size_; }

private:
    const uchar* data_;
    qint64 size_;
};

// Where a section lies in the loaded image (VirtualAddress, Extent) and in the file (RawOffset,
// RawSize).
struct Section {
    quint32 VirtualAddress = 0;
    quint32 Extent = 0;
    quint32 RawOffset = 0;
    quint32 RawSize = 0;
};

struct ResourceSection {
    qint64 FileOffset = -1; // where the resource directory starts in the file
    QList<Section> Sections;

    std::optional<qint64> fileOffsetOfRva(quint32 rva) const
    {
        // Subtracting after the comparison cannot wrap, while VirtualAddress + Extent could. With
        // VirtualAddress 0x3000 and RawOffset 0x1200, address 0x3010 gives 0x1210.
        for (const Section& s : Sections)
            if (rva >= s.VirtualAddress && rva - s.VirtualAddress < s.Extent) {
                const quint32 inSection = rva - s.VirtualAddress;
                // Past RawSize the loaded image holds only zero fill, which has no bytes in the
                // file.
                if (inSection >= s.RawSize)
                    return std::nullopt;
                return qint64(s.RawOffset) + inSection;
            }
        return std::nullopt;
    }
};

std::optional<ResourceSection> findResources(const Image& img)
{
    // 0x40 bytes are the least that hold the four-byte field at 0x3C, and they cover the two
    // unchecked reads here.
    if (img.size() < 0x40 || img.at(0)[0] != 'M' || img.at(0)[1] != 'Z')
        return std::nullopt;
    const auto peOffset = img.u32(0x3C);
    if (!peOffset || !img.u32(*peOffset) || *img.u32(*peOffset) != 0x00004550u) // "PE\0\0"
        return std::nullopt;
    const qint64 coff = qint64(*peOffset) + 4;
    const auto sectionCount = img.u16(coff + 2);
    const auto optionalSize = img.u16(coff + 16);
    const qint64 optional = coff + 20;
    const auto magic = img.u16(optional);
    if (!sectionCount || !optionalSize || !magic)
        return std::nullopt;
    qint64 directories = 0, directoryCount = 0;
    // The 64-bit header (0x20B) has wider fields before the directory count, so the count and the
    // directories lie 16 bytes further than in the 32-bit one.
    if (*magic == 0x10B) {
        directoryCount = optional + 92;
        directories = optional + 96;
    } else if (*magic == 0x20B) {
        directoryCount = optional + 108;
        directories = optional + 112;
    } else {
        return std::nullopt;
    }
    const auto count = img.u32(directoryCount);
    // The resource directory is the entry with index 2, at eight bytes an entry, so at least three
    // must be present.
    const auto resourceRva = img.u32(directories + 2 * 8);
    if (!count || *count < 3 || !resourceRva || *resourceRva == 0)
        return std::nullopt;

    ResourceSection res;
    const qint64 table = optional + *optionalSize;
    for (quint32 i = 0; i < *sectionCount; ++i) {
        const qint64 h = table + qint64(i) * 40;
        const auto virtualSize = img.u32(h + 8), va = img.u32(h + 12), rawSize = img.u32(h + 16),
                   rawOffset = img.u32(h + 20);
        if (!virtualSize || !va || !rawSize || !rawOffset)
            return std::nullopt;
        res.Sections.append({*va, std::max(*virtualSize, *rawSize), *rawOffset, *rawSize});
    }
    const auto start = res.fileOffsetOfRva(*resourceRva);
    if (!start)
        return std::nullopt;
    res.FileOffset = *start;
    return res;
}

// The entry of a resource directory with the given id; language == nullopt
// picks the neutral language (0) when there, else the first entry.
std::optional<quint32> findEntry(const Image& img, qint64 directory, std::optional<quint32> id)
{
    const auto named = img.u16(directory + 12);
    const auto ids = img.u16(directory + 14);
    if (!named || !ids)
        return std::nullopt;
    std::optional<quint32> first;
    for (quint32 i = 0; i < *named + *ids; ++i) {
        const qint64 entry = directory + 16 + qint64(i) * 8;
        const auto name = img.u32(entry);
        const auto target = img.u32(entry + 4);
        if (!name || !target)
            return std::nullopt;
        if (*name & kSubdirectoryFlag)
            continue; // entries named by text never hold what we look for
        if (id) {
            if (*name == *id)
                return *target;
        } else {
            if (*name == 0)
                return *target;
            if (!first)
                first = *target;
        }
    }
    // With an id given, first was never set, so an id not found gives nothing.
    return first;
}

} // namespace

std::optional<QString> LoadLibraryString(const QString& libraryPath, quint32 number)
{
    // String numbers are 16 bits wide. Blocks hold sixteen strings and count from 1: number 1000
    // is in block (1000 >> 4) + 1 = 63, at slot 1000 & 15 = 8.
    if (number > 0xFFFF)
        return std::nullopt;
    QFile file(libraryPath);
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0)
        return std::nullopt;
    const uchar* data = file.map(0, file.size());
    if (!data)
        return std::nullopt;
    const Image img(data, file.size());
    const auto res = findResources(img);
    if (!res)
        return std::nullopt;

    // Type, then the block of sixteen strings, then the language.
    const std::optional<quint32> path[] = {kStringTableType, (number >> 4) + 1, std::nullopt};
    qint64 directory = res->FileOffset;
    quint32 leaf = 0;
    for (int level = 0; level < 3; ++level) {
        const auto target = findEntry(img, directory, path[level]);
        if (!target)
            return std::nullopt;
        // The first two levels must lead to a further directory, the third to a data entry.
        const bool subdirectory = *target & kSubdirectoryFlag;
        if (subdirectory != (level < 2))
            return std::nullopt;
        if (level < 2)
            directory = res->FileOffset + (*target & ~kSubdirectoryFlag);
        else
            leaf = *target;
    }
    const qint64 dataEntry = res->FileOffset + leaf;
    const auto blockRva = img.u32(dataEntry);
    const auto blockSize = img.u32(dataEntry + 4);
    if (!blockRva || !blockSize)
        return std::nullopt;
    const auto blockStart = res->fileOffsetOfRva(*blockRva);
    if (!blockStart)
        return std::nullopt;
    const qint64 blockEnd = std::min(*blockStart + qint64(*blockSize), img.size());

    qint64 pos = *blockStart;
    // Slots have no index: each is a length in UTF-16 units followed by that many units, so the
    // earlier ones are stepped over. Length 5 moves pos by 12 bytes, an empty slot by 2.
    for (quint32 i = 0; i < (number & 15); ++i) {
        const auto length = img.u16(pos);
        if (!length)
            return std::nullopt;
        pos += 2 + qint64(*length) * 2;
    }
    const auto length = img.u16(pos);
    // An empty slot and an absent string look the same in the table, so length 0 gives nothing.
    // The end check keeps the reads below inside the file, so their results can be dereferenced
    // untested.
    if (!length || *length == 0 || pos + 2 + qint64(*length) * 2 > blockEnd)
        return std::nullopt;
    QString text(qsizetype(*length), Qt::Uninitialized);
    for (quint32 i = 0; i < *length; ++i)
        text[qsizetype(i)] = QChar(char16_t(*img.u16(pos + 2 + qint64(i) * 2)));
    return text;
}
