#include "copyrun/ReferenceTable.h"

#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint8 kAbsent = -128;
// The tag of an entry loaded and not met again by the run (ReferenceList.h).
constexpr qint8 kTagLoaded = 1;
constexpr int kNameBlockShift = 20;
constexpr qint64 kNameBlockSize = qint64(1) << kNameBlockShift;

bool sameDate(double a, double b) { return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b); }

// The folders whose indexes are held: those of the keys asked for last (the
// walk's folders on the way down, on both sides, and the one a list file is
// read into), as many as the way down is deep, within a bound of memory that
// only the index of a larger folder alone passes.
constexpr size_t kIndexedFolders = 32;
constexpr size_t kIndexSlots = size_t(1) << 20;

// A name reference with this bit set is the place of the name in the list
// file, in code units; without it, the place in the table's own name blocks.
constexpr quint32 kInFile = 0x80000000u;
// A folder's names are read back from the file as one piece, from its first
// name to its last: a name that would stand further than this behind the
// folder's last one (in code units) is held in the table instead, so that the
// piece holds little but the folder's own records.
constexpr qint64 kFileGap = 256;
// The folders whose names read from the file are held, within this bound of
// code units (that of a larger folder alone aside).
constexpr size_t kTextFolders = 32;
constexpr size_t kTextUnits = size_t(1) << 20;

// Makes room among the entries held for one of this size: those used
// longest ago give their places while more than count are held, or more
// than bound together with it. Returns the last one dropped (or an empty
// one), whose memory the new one may take over.
template <typename T, typename SizeOf>
T makeRoom(std::vector<T>& held, size_t size, size_t count, size_t bound, SizeOf sizeOf)
{
    T dropped{};
    size_t total = size;
    for (const T& other : held)
        total += sizeOf(other);
    while (!held.empty() && (held.size() >= count || total > bound)) {
        auto oldest = held.begin();
        for (auto other = held.begin(); other != held.end(); ++other)
            if (other->LastUse < oldest->LastUse)
                oldest = other;
        total -= sizeOf(*oldest);
        std::swap(*oldest, held.back());
        dropped = std::move(held.back());
        held.pop_back();
    }
    return dropped;
}

quint64 checkOf(quint64 hash, qint64 record) { return hash ^ (quint64(record) * 0x9e3779b97f4a7c15ULL); }

class UnitHash {
public:
    void Add(char16_t unit)
    {
        m_h ^= unit;
        m_h *= 0x100000001b3ULL;
    }
    quint64 Value() const { return m_h ^ (m_h >> 31); }

private:
    quint64 m_h = 0xcbf29ce484222325ULL;
};

quint64 hashOf(QStringView name)
{
    UnitHash h;
    for (const QChar c : name)
        h.Add(c.unicode());
    return h.Value();
}

// What a record kept in the list file holds there, its date's line and its
// name's, from the hashes of the two.
quint64 fileHashOf(quint64 dateHash, quint64 nameHash)
{
    return (dateHash * 0x100000001b3ULL) ^ std::rotl(nameHash, 29);
}

// Dates the list file does not give (those of names added or held here, and
// those a run changed) are held by record up to this many, or a share of the
// records; beyond that every record holds its own.
constexpr qsizetype kHeldDates = 65536;

} // namespace

// An array that grows block by block: what it holds never moves, and a block
// is only allocated once something is written into it.
template <typename T>
class ReferenceTable::Blocks {
public:
    static constexpr int kShift = 12;
    static constexpr qint64 kSize = qint64(1) << kShift;

    bool Allocated(qint64 i) const
    {
        const size_t b = size_t(i >> kShift);
        return b < m_blocks.size() && m_blocks[b];
    }
    T Get(qint64 i) const { return m_blocks[size_t(i >> kShift)][i & (kSize - 1)]; }
    T& At(qint64 i)
    {
        const size_t b = size_t(i >> kShift);
        if (b >= m_blocks.size())
            m_blocks.resize(b + 1);
        if (!m_blocks[b])
            m_blocks[b].reset(new T[kSize]());
        return m_blocks[b][i & (kSize - 1)];
    }
    size_t Bytes() const
    {
        size_t bytes = m_blocks.capacity() * sizeof(m_blocks[0]);
        for (const auto& block : m_blocks)
            if (block)
                bytes += size_t(kSize) * sizeof(T);
        return bytes;
    }

private:
    std::vector<std::unique_ptr<T[]>> m_blocks;
};

struct ReferenceTable::Folder {
    int Pair = 0;
    QString Relative; // below the pair's roots, with "/" ("" for the roots)
    qint8 Tags[2] = {kAbsent, kAbsent};
    // The folder's records, in the order they were made: runs of record
    // numbers, each from its first to before its end.
    std::vector<std::pair<quint32, quint32>> Runs;
    quint32 Records = 0;
    mutable qint64 Next = -1; // the record after the one found last in the folder
    // The names kept in the list file: how many, the code units from the
    // date's line of the first one to the end of the last one, and what the
    // hashes of their lines and their records give together, to see them
    // read back unchanged.
    quint32 FileNames = 0;
    qint64 FileFirst = 0;
    qint64 FileEnd = 0;
    quint64 FileCheck = 0;
};

// A folder's names as read back from the list file: the code units from
// the date's line of its first name in the file (First) on, up to the line
// end of the last name.
struct ReferenceTable::FolderText {
    quint32 Folder = 0;
    qint64 First = 0;
    std::vector<char16_t> Text;
    quint64 LastUse = 0;
    bool Ok = false;
};

// The names of one folder's records by their hash: record number + 1 in a
// slot, 0 free; at most half full.
struct ReferenceTable::FolderIndex {
    quint32 Folder = 0;
    std::vector<quint32> Slots;
    quint32 Count = 0;
    quint64 LastUse = 0;

    void Put(qint64 record, quint64 hash)
    {
        const size_t mask = Slots.size() - 1;
        size_t s = size_t(hash) & mask;
        while (Slots[s] != 0)
            s = (s + 1) & mask;
        Slots[s] = quint32(record + 1);
        ++Count;
    }
};

ReferenceTable::ReferenceTable() { Reset({}); }

ReferenceTable::~ReferenceTable() { dropFileNames(); }

void ReferenceTable::dropFileNames()
{
    if (m_file >= 0)
        ::close(m_file);
    m_file = -1;
    m_dateOfText = nullptr;
    m_lastFileDateRecord = -1;
    m_namesLost = false;
    m_load = LoadNames{};
    m_texts.clear();
}

void ReferenceTable::ReadNamesFrom(int fd, DateOfText dateOf)
{
    if (m_file >= 0)
        ::close(m_file);
    m_file = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    m_dateOfText = std::move(dateOf);
    m_loadedFile = m_file >= 0 ? IdentityOf(m_file) : std::nullopt;
    m_loadedFileTold = m_loadedFile && changeTimeTells(*m_loadedFile);
    m_loading = true;
    m_asLoaded = true;
}

void ReferenceTable::LoadDone(bool asSaved)
{
    m_load = LoadNames{};
    m_asLoaded = m_asLoaded && m_loading && asSaved;
    m_loading = false;
}

std::optional<ReferenceTable::FileIdentity> ReferenceTable::IdentityOf(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return FileIdentity{quint64(st.st_dev),        quint64(st.st_ino),         qint64(st.st_size),
                        qint64(st.st_ctim.tv_sec), qint64(st.st_ctim.tv_nsec), qint64(st.st_mtim.tv_sec),
                        qint64(st.st_mtim.tv_nsec)};
}

bool ReferenceTable::changeTimeTells(const FileIdentity& file)
{
    // A change gives the file the clock's time as the file system keeps it:
    // in ticks of the coarse clock, or, where the times stand on whole
    // milliseconds, in steps that may be as long as two seconds. A file
    // changed less than two such steps before now could be changed again
    // within the same step, and keep its change time.
    timespec now = {};
    timespec tick = {};
    if (::clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0 || ::clock_getres(CLOCK_REALTIME_COARSE, &tick) != 0)
        return false;
    constexpr qint64 kSecond = 1000000000;
    const qint64 step = file.ChangeNanoseconds % 1000000 == 0 ? 2 * kSecond : tick.tv_sec * kSecond + tick.tv_nsec;
    const qint64 since = (qint64(now.tv_sec) - file.ChangeSeconds) * kSecond + (now.tv_nsec - file.ChangeNanoseconds);
    return since > 2 * step;
}

bool ReferenceTable::LoadedFileChanged(const std::optional<FileIdentity>& atPath) const
{
    if (m_file < 0 || !m_loadedFile || !atPath || atPath->Device != m_loadedFile->Device
        || atPath->Inode != m_loadedFile->Inode)
        return false;
    const std::optional<FileIdentity> now = IdentityOf(m_file);
    if (now && *now == *m_loadedFile)
        return false;
    m_namesLost = true;
    return true;
}

bool ReferenceTable::SavesAsLoaded(const FileIdentity& atPath, bool dropLoaded) const
{
    if (!m_asLoaded || m_loading || m_namesLost || !m_loadedFileTold || atPath != *m_loadedFile || !m_outside.isEmpty()
        || LoadedFileChanged(atPath))
        return false;
    if (!dropLoaded)
        return true;
    // The save leaves out what is still tagged as loaded: a file's record,
    // and a folder's where no file of it stays to need it.
    for (const Folder& f : m_folders) {
        for (int side = 0; side < 2; ++side) {
            bool files = false;
            for (const auto& [first, end] : f.Runs) {
                for (qint64 record = first; record < qint64(end); ++record) {
                    const qint8 tag = m_tags->Get(2 * record + side);
                    if (tag == kTagLoaded)
                        return false;
                    files = files || tag != kAbsent;
                }
            }
            if (f.Tags[side] == kTagLoaded && !files)
                return false;
        }
    }
    return true;
}

void ReferenceTable::NoteLeftOut() { m_asLoaded = false; }

void ReferenceTable::changed()
{
    if (!m_loading)
        m_asLoaded = false;
}

void ReferenceTable::leftOut()
{
    if (m_loading)
        m_asLoaded = false;
}

void ReferenceTable::Reset(const QStringList& roots)
{
    m_roots = roots;
    m_folders.clear();
    m_folderIndex.clear();
    m_recordName = std::make_unique<Blocks<quint32>>();
    m_firstDate = std::make_unique<Blocks<double>>();
    m_heldDates.clear();
    m_allDatesHeld = false;
    m_secondDate = std::make_unique<Blocks<double>>();
    m_tags = std::make_unique<Blocks<qint8>>();
    m_ownSecondDate = std::make_unique<Blocks<quint8>>();
    m_heldSecondDates.clear();
    m_allSecondDatesHeld = false;
    m_nameBlocks.clear();
    m_nameUsed = m_nameCapacity = m_nameBytes = 0;
    m_records = 0;
    m_lastAdded = -1;
    m_lastFound = -1;
    m_indexes.clear();
    m_indexes.reserve(kIndexedFolders);
    m_outside.clear();
    m_count = 0;
    dropFileNames();
    m_loadedFile.reset();
    m_loadedFileTold = false;
    m_loading = false;
    m_asLoaded = false;
    m_texts.reserve(kTextFolders);
    for (Recent& r : m_recent)
        r = Recent{};
    forgetLastKeys();
}

size_t ReferenceTable::Bytes() const
{
    // A string of the heap costs its code units and a header; an entry of a
    // hash about as much again as what it holds.
    constexpr size_t kStringCost = 32;
    size_t bytes = m_recordName->Bytes() + m_firstDate->Bytes() + m_secondDate->Bytes() + m_tags->Bytes()
        + m_ownSecondDate->Bytes();
    bytes += size_t(m_nameBytes);
    bytes += m_folders.capacity() * sizeof(Folder);
    for (const Folder& f : m_folders) // the relative path, the index's key of it, the runs
        bytes += 2 * (kStringCost + size_t(f.Relative.size()) * 2) + 16 + f.Runs.capacity() * sizeof(f.Runs[0]);
    for (const FolderIndex& index : m_indexes)
        bytes += index.Slots.capacity() * sizeof(quint32);
    for (auto it = m_outside.constBegin(); it != m_outside.constEnd(); ++it)
        bytes += kStringCost + size_t(it.key().size()) * 2 + 48;
    for (const FolderText& text : m_texts)
        bytes += text.Text.capacity() * sizeof(char16_t);
    bytes += m_load.Starts.capacity() * sizeof(quint32) + m_load.Text.capacity() * sizeof(char16_t)
        + m_load.Dates.capacity() * sizeof(double);
    bytes += size_t(m_heldDates.capacity() + m_heldSecondDates.capacity()) * 24;
    return bytes;
}

bool ReferenceTable::locate(QStringView key, Where& where, bool create) const
{
    // The name is short: the last "/" is found from the end, unit by unit.
    qsizetype cut = key.size();
    while (cut > 0 && key[cut - 1] != u'/')
        --cut;
    const QStringView folderKey = key.left(cut);
    where.Name = key.mid(cut);
    for (const Recent& r : m_recent) {
        if (r.root >= -1 && !r.folderKey.isNull() && r.folderKey == folderKey && (r.folder >= 0 || !create)) {
            where.Root = r.root;
            where.Folder = r.folder;
            return true;
        }
    }
    where.Root = -1;
    where.Folder = -1;
    for (int i = 0; i < m_roots.size(); ++i) {
        if (!m_roots[i].isEmpty() && folderKey.startsWith(m_roots[i])) {
            where.Root = i;
            break;
        }
    }
    if (where.Root >= 0) {
        const int pair = where.Root / 2;
        const QString index = QString::number(pair) + u'|' + folderKey.mid(m_roots[where.Root].size()).toString();
        const auto found = m_folderIndex.constFind(index);
        if (found != m_folderIndex.constEnd()) {
            where.Folder = *found;
        } else if (create) {
            auto* self = const_cast<ReferenceTable*>(this);
            where.Folder = qint64(m_folders.size());
            self->m_folders.push_back(Folder{pair, folderKey.mid(m_roots[where.Root].size()).toString(), {kAbsent, kAbsent}});
            self->m_folderIndex.insert(index, quint32(where.Folder));
            // A folder that was not there is now.
            for (Recent& r : m_recent)
                if (r.folder < 0)
                    r = Recent{};
            forgetLastKeys();
        }
    }
    Recent& slot = m_recent[m_nextRecent];
    m_nextRecent = (m_nextRecent + 1) % 2;
    slot.folderKey = folderKey.toString();
    slot.root = where.Root;
    slot.folder = where.Folder;
    return true;
}

const char* ReferenceTable::nameData(quint32 folder, qint64 record, qsizetype& length, bool& utf16) const
{
    const quint32 ref = m_recordName->Get(record);
    if (ref & kInFile) {
        utf16 = true;
        if (m_load.Active && m_load.Folder == folder && record >= m_load.First) {
            const size_t i = size_t(record - m_load.First);
            length = qsizetype(m_load.Starts[i + 1] - m_load.Starts[i]);
            return reinterpret_cast<const char*>(m_load.Text.data() + m_load.Starts[i]);
        }
        const FolderText* text = textOf(folder);
        if (!text) {
            length = 0;
            return "";
        }
        // A name kept in the file ends at the CR of its line, which the
        // check of the folder's names found there.
        const char16_t* begin = text->Text.data() + (qint64(ref & ~kInFile) - text->First);
        const char16_t* end = begin;
        while (*end != u'\r')
            ++end;
        length = end - begin;
        return reinterpret_cast<const char*>(begin);
    }
    const char* p = m_nameBlocks[ref >> kNameBlockShift].get() + (ref & (kNameBlockSize - 1));
    quint64 header = 0;
    int shift = 0;
    for (;;) {
        const quint8 b = quint8(*p++);
        header |= quint64(b & 0x7f) << shift;
        shift += 7;
        if (!(b & 0x80))
            break;
    }
    length = qsizetype(header >> 1);
    utf16 = header & 1;
    return p;
}

QString ReferenceTable::nameOf(quint32 folder, qint64 record) const
{
    qsizetype length = 0;
    bool utf16 = false;
    const char* p = nameData(folder, record, length, utf16);
    if (utf16) {
        QString name(length, Qt::Uninitialized);
        std::memcpy(name.data(), p, size_t(length) * 2);
        return name;
    }
    return QString::fromLatin1(p, length);
}

void ReferenceTable::appendName(quint32 folder, qint64 record, QString& text) const
{
    qsizetype length = 0;
    bool utf16 = false;
    const char* p = nameData(folder, record, length, utf16);
    const qsizetype at = text.size();
    text.resize(at + length);
    char16_t* out = reinterpret_cast<char16_t*>(text.data()) + at;
    if (utf16) {
        std::memcpy(out, p, size_t(length) * 2);
    } else {
        for (qsizetype i = 0; i < length; ++i)
            out[i] = quint8(p[i]);
    }
}

bool ReferenceTable::sameName(quint32 folder, qint64 record, QStringView name) const
{
    qsizetype length = 0;
    bool utf16 = false;
    const char* p = nameData(folder, record, length, utf16);
    if (length != name.size())
        return false;
    if (utf16)
        return std::memcmp(p, name.utf16(), size_t(name.size()) * 2) == 0;
    return name == QLatin1StringView(p, length);
}

qint64 ReferenceTable::findRecord(quint32 folder, QStringView name, std::optional<quint64>* hash) const
{
    // The two sides of a pair share their record, and the walk asks for both
    // in turn: the record found last is tried before the name is hashed. A
    // folder lists its entries in the order of the run before, which made
    // its records in that order: next the record after the one found last
    // in the folder is tried (its first record at first).
    if (m_lastFound >= 0 && m_lastFoundFolder == folder && sameName(folder, m_lastFound, name))
        return m_lastFound;
    const Folder& f = m_folders[folder];
    const qint64 next = f.Next >= 0 ? f.Next : f.Runs.empty() ? -1 : qint64(f.Runs.front().first);
    if (next >= 0 && next < m_records && inFolder(next, folder) && sameName(folder, next, name))
        return found(folder, next);
    const FolderIndex& index = indexOf(folder);
    const size_t mask = index.Slots.size() - 1;
    const quint64 h = hashOf(name);
    if (hash)
        *hash = h;
    for (size_t s = size_t(h) & mask;; s = (s + 1) & mask) {
        const quint32 entry = index.Slots[s];
        if (entry == 0)
            return -1;
        const qint64 record = qint64(entry) - 1;
        if (sameName(folder, record, name))
            return found(folder, record);
    }
}

qint64 ReferenceTable::found(quint32 folder, qint64 record) const
{
    m_lastFound = record;
    m_lastFoundFolder = folder;
    m_folders[folder].Next = record + 1;
    return record;
}

ReferenceTable::FolderIndex& ReferenceTable::indexOf(quint32 folder) const
{
    for (FolderIndex& index : m_indexes) {
        if (index.Folder == folder) {
            index.LastUse = ++m_indexUses;
            return index;
        }
    }
    const Folder& f = m_folders[folder];
    size_t size = 16;
    while (size < 2 * size_t(f.Records) + 2)
        size *= 2;
    // The folders asked for longest ago give their places.
    FolderIndex dropped =
        makeRoom(m_indexes, size, kIndexedFolders, kIndexSlots, [](const FolderIndex& i) { return i.Slots.size(); });
    FolderIndex* index = &m_indexes.emplace_back();
    if (dropped.Slots.capacity() <= 2 * size)
        index->Slots = std::move(dropped.Slots);
    index->Folder = folder;
    index->LastUse = ++m_indexUses;
    index->Count = 0;
    index->Slots.assign(size, 0);
    for (const auto& [first, end] : f.Runs)
        for (quint32 record = first; record < end; ++record)
            index->Put(record, storedHash(folder, record));
    return *index;
}

const ReferenceTable::FolderText* ReferenceTable::textOf(quint32 folder) const
{
    // Mostly the folder asked for last.
    if (m_lastText >= m_texts.size() || m_texts[m_lastText].Folder != folder) {
        m_lastText = 0;
        while (m_lastText < m_texts.size() && m_texts[m_lastText].Folder != folder)
            ++m_lastText;
    }
    if (m_lastText < m_texts.size()) {
        FolderText& text = m_texts[m_lastText];
        text.LastUse = ++m_textUses;
        return text.Ok ? &text : nullptr;
    }
    const Folder& f = m_folders[folder];
    // The piece of the file from the first name to the CR after the last.
    const size_t units = size_t(f.FileEnd - f.FileFirst) + 1;
    FolderText dropped =
        makeRoom(m_texts, units, kTextFolders, kTextUnits, [](const FolderText& t) { return t.Text.size(); });
    m_lastText = m_texts.size();
    FolderText& text = m_texts.emplace_back();
    text.Folder = folder;
    text.First = f.FileFirst;
    text.LastUse = ++m_textUses;
    // The memory of the folder dropped serves again, unless it is far
    // larger; what stands behind this folder's piece in it is never read.
    if (dropped.Text.size() >= units && dropped.Text.size() <= std::max<size_t>(2 * units, 32768))
        text.Text = std::move(dropped.Text);
    else
        text.Text.resize(units);
    char* bytes = reinterpret_cast<char*>(text.Text.data());
    const size_t size = units * sizeof(char16_t);
    size_t got = 0;
    while (m_file >= 0 && got < size) {
        const ssize_t n = ::pread(m_file, bytes + got, size - got, off_t(f.FileFirst * 2 + qint64(got)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += size_t(n);
    }
    text.Ok = got == size;
    if (text.Ok) {
        qFromLittleEndian<quint16>(text.Text.data(), qsizetype(units), text.Text.data());
        // Every name kept in the file ends with a CR within the piece and
        // hashes as it did at loading.
        quint64 check = 0;
        quint32 names = 0;
        for (const auto& [first, end] : f.Runs) {
            for (quint32 record = first; record < end && text.Ok; ++record) {
                const quint32 ref = m_recordName->Get(record);
                if (!(ref & kInFile))
                    continue;
                const qint64 at = qint64(ref & ~kInFile);
                if (at < f.FileFirst || at > f.FileEnd) {
                    text.Ok = false;
                    break;
                }
                // The date's line ends with the CR LF before the name and
                // begins behind the LF before it, or where the piece does.
                const char16_t* piece = text.Text.data();
                const char16_t* name = piece + (at - f.FileFirst);
                if (name - piece < 3 || name[-2] != u'\r' || name[-1] != u'\n') {
                    text.Ok = false;
                    break;
                }
                const char16_t* p = name - 2;
                while (p > piece && p[-1] != u'\n')
                    --p;
                UnitHash date;
                for (; p < name - 2; ++p)
                    date.Add(*p);
                UnitHash h;
                const char16_t* last = piece + units;
                for (p = name; p < last && *p != u'\r'; ++p)
                    h.Add(*p);
                text.Ok = p < last;
                check ^= checkOf(fileHashOf(date.Value(), h.Value()), record);
                ++names;
            }
        }
        text.Ok = text.Ok && names == f.FileNames && check == f.FileCheck;
    }
    if (!text.Ok) {
        m_namesLost = true;
        text.Text = std::vector<char16_t>();
        return nullptr;
    }
    return &text;
}

bool ReferenceTable::inFolder(qint64 record, quint32 folder) const
{
    const auto& runs = m_folders[folder].Runs;
    // The last run whose first record is not beyond it.
    const auto run = std::upper_bound(runs.begin(), runs.end(), record,
                                      [](qint64 r, const std::pair<quint32, quint32>& x) { return r < qint64(x.first); });
    return run != runs.begin() && record < qint64(std::prev(run)->second);
}

quint64 ReferenceTable::storedHash(quint32 folder, qint64 record) const
{
    qsizetype length = 0;
    bool utf16 = false;
    const char* p = nameData(folder, record, length, utf16);
    UnitHash h;
    for (qsizetype i = 0; i < length; ++i) {
        if (utf16) {
            char16_t unit;
            std::memcpy(&unit, p + 2 * i, 2);
            h.Add(unit);
        } else {
            h.Add(char16_t(quint8(p[i])));
        }
    }
    return h.Value();
}

qint64 ReferenceTable::addRecord(quint32 folder, QStringView name, double date, qint64 fileAt, QStringView dateText,
                                 std::optional<quint64> hash)
{
    // A key asked for before may name the new record.
    forgetLastKeys();
    if (!hash)
        hash = hashOf(name);
    Folder& f = m_folders[folder];
    // A name that stands in the list file is read from there, if the folder's
    // names stand close together there: those given while the folder's
    // records are loaded one after the other.
    if (m_load.Active && m_load.Folder != folder)
        m_load = LoadNames{};
    const qint64 dateAt = fileAt - 2 - dateText.size();
    const bool inFile = fileAt >= 0 && !dateText.isEmpty() && dateAt >= 0 && fileAt + name.size() < qint64(kInFile)
        && m_file >= 0 && m_dateOfText
        && (f.FileNames == 0 ? !m_load.Active
                             : m_load.Active && fileAt >= f.FileEnd && fileAt - f.FileEnd <= kFileGap);
    if (inFile && !m_load.Active) {
        m_load.Active = true;
        m_load.Folder = folder;
        m_load.First = m_records;
        m_load.Starts.assign(1, 0);
    }
    if (m_load.Active) {
        m_load.Text.insert(m_load.Text.end(), name.utf16(), name.utf16() + name.size());
        m_load.Starts.push_back(quint32(m_load.Text.size()));
        m_load.Dates.push_back(date);
    }
    if (inFile) {
        const qint64 record = m_records++;
        m_recordName->At(record) = kInFile | quint32(fileAt);
        if (f.FileNames == 0)
            f.FileFirst = dateAt;
        f.FileEnd = fileAt + name.size();
        f.FileCheck ^= checkOf(fileHashOf(hashOf(dateText), *hash), record);
        ++f.FileNames;
        return placeRecord(folder, record, *hash);
    }
    bool latin1 = true;
    for (const QChar c : name)
        latin1 = latin1 && c.unicode() < 256;
    const qint64 bytes = latin1 ? name.size() : name.size() * 2;
    quint64 header = (quint64(name.size()) << 1) | (latin1 ? 0 : 1);
    char head[10];
    int headLength = 0;
    do {
        quint8 b = quint8(header & 0x7f);
        header >>= 7;
        if (header)
            b |= 0x80;
        head[headLength++] = char(b);
    } while (header);
    const qint64 need = headLength + bytes;
    if (m_nameUsed + need > m_nameCapacity) {
        // Blocks grow from a small one, as most names of a loaded list stay
        // in its file.
        m_nameCapacity = qMax(need, qMin(kNameBlockSize, qMax<qint64>(m_nameCapacity * 2, 16384)));
        m_nameBlocks.emplace_back(new char[size_t(m_nameCapacity)]);
        m_nameBytes += m_nameCapacity;
        m_nameUsed = 0;
    }
    char* p = m_nameBlocks.back().get() + m_nameUsed;
    std::memcpy(p, head, size_t(headLength));
    p += headLength;
    if (latin1) {
        for (qsizetype i = 0; i < name.size(); ++i)
            p[i] = char(name[i].unicode());
    } else {
        std::memcpy(p, name.utf16(), size_t(bytes));
    }
    const qint64 record = m_records++;
    m_recordName->At(record) = quint32(((m_nameBlocks.size() - 1) << kNameBlockShift) | size_t(m_nameUsed));
    m_nameUsed += need;
    return placeRecord(folder, record, *hash);
}

qint64 ReferenceTable::placeRecord(quint32 folder, qint64 record, quint64 nameHash)
{
    m_tags->At(2 * record) = kAbsent;
    m_tags->At(2 * record + 1) = kAbsent;
    Folder& f = m_folders[folder];
    if (!f.Runs.empty() && f.Runs.back().second == quint32(record))
        ++f.Runs.back().second;
    else
        f.Runs.emplace_back(quint32(record), quint32(record + 1));
    ++f.Records;
    // A held index takes the name, or is made anew once it would be more
    // than half full.
    for (FolderIndex& index : m_indexes) {
        if (index.Folder != folder)
            continue;
        if (size_t(index.Count + 1) * 2 > index.Slots.size()) {
            std::swap(index, m_indexes.back());
            m_indexes.pop_back();
        } else {
            index.Put(record, nameHash);
        }
        break;
    }
    return record;
}

bool ReferenceTable::sideTaken(qint64 record, int side) const { return m_tags->Get(2 * record + side) != kAbsent; }

qint32 ReferenceTable::tagOf(qint64 record, int side) const { return m_tags->Get(2 * record + side); }

void ReferenceTable::setTag(qint64 record, int side, qint32 tag)
{
    Q_ASSERT(tag > kAbsent && tag <= 127);
    m_tags->At(2 * record + side) = qint8(tag);
}

bool ReferenceTable::dateInFile(qint64 record) const { return m_recordName->Get(record) & kInFile; }

double ReferenceTable::fileDate(quint32 folder, qint64 record) const
{
    if (m_load.Active && m_load.Folder == folder && record >= m_load.First)
        return m_load.Dates[size_t(record - m_load.First)];
    // A pair's two sides and the change of a date ask for the same record
    // one after the other.
    if (record == m_lastFileDateRecord)
        return m_lastFileDate;
    const FolderText* text = textOf(folder);
    if (!text)
        return 0; // the record counts as missing
    // The date's line ends with the CR LF before the name, which the check
    // of the folder's names found there.
    const char16_t* piece = text->Text.data();
    const char16_t* end = piece + (qint64(m_recordName->Get(record) & ~kInFile) - text->First) - 2;
    const char16_t* begin = end;
    while (begin > piece && begin[-1] != u'\n')
        --begin;
    double date = 0;
    if (!m_dateOfText(QStringView(begin, end), date)) {
        // A line that gave a date at loading and hashes as it did then gives
        // it again; this one does not.
        m_namesLost = true;
        return 0;
    }
    m_lastFileDateRecord = record;
    m_lastFileDate = date;
    return date;
}

double ReferenceTable::baseDate(quint32 folder, qint64 record) const
{
    if (m_allDatesHeld)
        return m_firstDate->Get(record);
    if (!m_heldDates.isEmpty()) {
        const auto held = m_heldDates.constFind(quint32(record));
        if (held != m_heldDates.constEnd())
            return *held;
    }
    return dateInFile(record) ? fileDate(folder, record) : 0;
}

void ReferenceTable::setBaseDate(quint32 folder, qint64 record, double date)
{
    if (m_allDatesHeld) {
        m_firstDate->At(record) = date;
        return;
    }
    if (dateInFile(record) && sameDate(fileDate(folder, record), date)) {
        if (!m_heldDates.isEmpty())
            m_heldDates.remove(quint32(record));
        return;
    }
    m_heldDates.insert(quint32(record), date);
    if (m_heldDates.size() > std::max<qsizetype>(kHeldDates, qsizetype(m_records / 16)))
        holdAllDates();
}

void ReferenceTable::holdAllDates()
{
    // Many dates are not the file's: from now on every record holds its own
    // in a place of its number, as in a table that no list file filled.
    for (size_t folder = 0; folder < m_folders.size(); ++folder)
        for (const auto& [first, end] : m_folders[folder].Runs)
            for (qint64 record = first; record < qint64(end); ++record)
                m_firstDate->At(record) = baseDate(quint32(folder), record);
    m_allDatesHeld = true;
    m_heldDates = QHash<quint32, double>();
}

bool ReferenceTable::secondDate(qint64 record, double& date) const
{
    if (m_allSecondDatesHeld) {
        if (!m_ownSecondDate->Allocated(record) || !m_ownSecondDate->Get(record))
            return false;
        date = m_secondDate->Get(record);
        return true;
    }
    if (m_heldSecondDates.isEmpty())
        return false;
    const auto held = m_heldSecondDates.constFind(quint32(record));
    if (held == m_heldSecondDates.constEnd())
        return false;
    date = *held;
    return true;
}

void ReferenceTable::setSecondDate(qint64 record, double date)
{
    if (!m_allSecondDatesHeld) {
        m_heldSecondDates.insert(quint32(record), date);
        if (m_heldSecondDates.size() <= std::max<qsizetype>(kHeldDates, qsizetype(m_records / 16)))
            return;
        // Many sides differ: each record has a place for its second date.
        for (auto it = m_heldSecondDates.constBegin(); it != m_heldSecondDates.constEnd(); ++it) {
            m_secondDate->At(it.key()) = *it;
            m_ownSecondDate->At(it.key()) = 1;
        }
        m_heldSecondDates = QHash<quint32, double>();
        m_allSecondDatesHeld = true;
        return;
    }
    m_secondDate->At(record) = date;
    m_ownSecondDate->At(record) = 1;
}

void ReferenceTable::dropSecondDate(qint64 record)
{
    if (!m_allSecondDatesHeld) {
        if (!m_heldSecondDates.isEmpty())
            m_heldSecondDates.remove(quint32(record));
    } else if (m_ownSecondDate->Allocated(record)) {
        m_ownSecondDate->At(record) = 0;
    }
}

double ReferenceTable::dateOf(quint32 folder, qint64 record, int side) const
{
    double second = 0;
    if (side == 1 && secondDate(record, second))
        return second;
    return baseDate(folder, record);
}

void ReferenceTable::setDate(quint32 folder, qint64 record, int side, double date)
{
    double second = 0;
    const bool ownSecond = secondDate(record, second);
    if (side == 0) {
        // The second side reads the first side's date unless it has its own.
        if (sideTaken(record, 1) && !ownSecond) {
            const double was = baseDate(folder, record);
            if (!sameDate(was, date))
                setSecondDate(record, was);
        }
        setBaseDate(folder, record, date);
        return;
    }
    if (!sideTaken(record, 0)) {
        setBaseDate(folder, record, date);
        if (ownSecond)
            dropSecondDate(record);
    } else if (sameDate(baseDate(folder, record), date)) {
        if (ownSecond)
            dropSecondDate(record);
    } else {
        setSecondDate(record, date);
    }
}

qint64 ReferenceTable::lookUp(QStringView key, Where& where) const
{
    // The walk asks for the same key several times in a row (whether the
    // list holds it, its tag, its date, then its change), and for its twin
    // on the other side in between.
    for (KeyPlace& k : m_lastKeys) {
        if (k.Held && k.Key.size() == key.size() && QStringView(k.Key) == key) {
            where = k.Place;
            where.Name = key.right(k.Place.Name.size());
            return k.Record;
        }
    }
    locate(key, where, false);
    const qint64 record = where.Root >= 0 && where.Folder >= 0 && !where.Name.isEmpty()
        ? findRecord(quint32(where.Folder), where.Name)
        : -1;
    KeyPlace& k = m_lastKeys[m_nextLastKey];
    m_nextLastKey = (m_nextLastKey + 1) % std::size(m_lastKeys);
    k.Key.resize(key.size());
    std::copy(key.begin(), key.end(), k.Key.begin());
    k.Place = where;
    k.Place.Name = QStringView(k.Key).right(where.Name.size());
    k.Record = record;
    k.Held = true;
    return record;
}

void ReferenceTable::forgetLastKeys() const
{
    for (KeyPlace& k : m_lastKeys)
        k.Held = false;
}

bool ReferenceTable::Has(QStringView key) const
{
    Where w;
    const qint64 looked = lookUp(key, w);
    if (w.Root < 0)
        return m_outside.contains(key.toString());
    if (w.Folder < 0)
        return false;
    const int side = w.Root % 2;
    if (w.Name.isEmpty())
        return m_folders[size_t(w.Folder)].Tags[side] != kAbsent;
    const qint64 record = looked;
    return record >= 0 && sideTaken(record, side);
}

qint32 ReferenceTable::Tag(QStringView key) const
{
    Where w;
    const qint64 looked = lookUp(key, w);
    if (w.Root < 0) {
        const auto found = m_outside.constFind(key.toString());
        return found == m_outside.constEnd() ? -1 : found->first;
    }
    if (w.Folder < 0)
        return -1;
    const int side = w.Root % 2;
    if (w.Name.isEmpty()) {
        const qint8 tag = m_folders[size_t(w.Folder)].Tags[side];
        return tag == kAbsent ? -1 : tag;
    }
    const qint64 record = looked;
    if (record < 0 || !sideTaken(record, side))
        return -1;
    return tagOf(record, side);
}

std::optional<double> ReferenceTable::Date(QStringView key) const
{
    Where w;
    const qint64 looked = lookUp(key, w);
    if (w.Root < 0) {
        const auto found = m_outside.constFind(key.toString());
        return found == m_outside.constEnd() ? std::nullopt : found->second;
    }
    if (w.Folder < 0 || w.Name.isEmpty())
        return std::nullopt;
    const qint64 record = looked;
    const int side = w.Root % 2;
    if (record < 0 || !sideTaken(record, side))
        return std::nullopt;
    return dateOf(quint32(w.Folder), record, side);
}

void ReferenceTable::SetTag(QStringView key, qint32 tag)
{
    Where w;
    const qint64 looked = lookUp(key, w);
    if (w.Root < 0) {
        const auto found = m_outside.find(key.toString());
        if (found != m_outside.end())
            found->first = tag;
        return;
    }
    if (w.Folder < 0)
        return;
    const int side = w.Root % 2;
    if (w.Name.isEmpty()) {
        qint8& t = m_folders[size_t(w.Folder)].Tags[side];
        if (t != kAbsent)
            t = qint8(tag);
        return;
    }
    const qint64 record = looked;
    if (record >= 0 && sideTaken(record, side))
        setTag(record, side, tag);
}

bool ReferenceTable::Add(QStringView key, std::optional<double> date, qint32 tag)
{
    Where w;
    locate(key, w, true);
    if (w.Root < 0) {
        // A save writes nothing below no root.
        m_asLoaded = false;
        const QString k = key.toString();
        if (m_outside.contains(k))
            return false;
        m_outside.insert(k, {tag, w.Name.isEmpty() ? std::nullopt : date});
        ++m_count;
        return true;
    }
    const int side = w.Root % 2;
    if (w.Name.isEmpty()) {
        qint8& t = m_folders[size_t(w.Folder)].Tags[side];
        if (t != kAbsent) {
            leftOut();
            return false;
        }
        t = qint8(tag);
        ++m_count;
        changed();
        return true;
    }
    std::optional<quint64> hash;
    qint64 record = findRecord(quint32(w.Folder), w.Name, &hash);
    if (record < 0)
        record = addRecord(quint32(w.Folder), w.Name, date.value_or(0), -1, {}, hash);
    else if (sideTaken(record, side)) {
        leftOut();
        return false;
    }
    setDate(quint32(w.Folder), record, side, date.value_or(0));
    setTag(record, side, tag);
    ++m_count;
    changed();
    return true;
}

ReferenceTable::FolderRef ReferenceTable::FolderOf(const QString& folderKey)
{
    Where w;
    locate(folderKey, w, true);
    return FolderRef{folderKey, w.Root, w.Folder};
}

bool ReferenceTable::AddFile(const FolderRef& folder, QStringView name, double date, qint32 tag, qint64 fileAt,
                             QStringView dateText)
{
    if (folder.Root < 0) {
        // The folder's key ends with "/", so the name follows it directly.
        QString key;
        key.reserve(folder.Key.size() + name.size());
        key.append(folder.Key);
        key.append(name);
        return Add(key, date, tag);
    }
    const int side = folder.Root % 2;
    // The files of the second side mostly follow in the order of the first
    // side's: the record after the last one is tried first.
    qint64 record = m_lastAdded + 1;
    std::optional<quint64> hash;
    if (record >= m_records || !inFolder(record, quint32(folder.Folder))
        || !sameName(quint32(folder.Folder), record, name))
        record = findRecord(quint32(folder.Folder), name, &hash);
    if (record < 0)
        record = addRecord(quint32(folder.Folder), name, date, fileAt, dateText, hash);
    else if (sideTaken(record, side)) {
        leftOut();
        return false;
    }
    m_lastAdded = record;
    setDate(quint32(folder.Folder), record, side, date);
    setTag(record, side, tag);
    ++m_count;
    changed();
    return true;
}

void ReferenceTable::Upsert(QStringView key, double date)
{
    Where w;
    const qint64 looked = lookUp(key, w);
    if (w.Root < 0) {
        const auto found = m_outside.find(key.toString());
        if (found != m_outside.end()) {
            *found = {0, w.Name.isEmpty() ? std::nullopt : std::optional<double>(date)};
            changed();
            return;
        }
    } else if (w.Folder >= 0) {
        const int side = w.Root % 2;
        if (w.Name.isEmpty()) {
            qint8& t = m_folders[size_t(w.Folder)].Tags[side];
            if (t != kAbsent) {
                t = 0;
                return;
            }
        } else {
            const qint64 record = looked;
            if (record >= 0 && sideTaken(record, side)) {
                if (m_asLoaded && !sameDate(dateOf(quint32(w.Folder), record, side), date))
                    changed();
                setDate(quint32(w.Folder), record, side, date);
                setTag(record, side, 0);
                return;
            }
        }
    }
    Add(key, date, 0);
}

void ReferenceTable::Remove(QStringView key)
{
    Where w;
    const qint64 looked = lookUp(key, w);
    if (w.Root < 0) {
        if (m_outside.remove(key.toString())) {
            --m_count;
            changed();
        }
        return;
    }
    if (w.Folder < 0)
        return;
    const int side = w.Root % 2;
    if (w.Name.isEmpty()) {
        qint8& t = m_folders[size_t(w.Folder)].Tags[side];
        if (t != kAbsent) {
            t = kAbsent;
            --m_count;
            changed();
        }
        return;
    }
    const qint64 record = looked;
    if (record < 0 || !sideTaken(record, side))
        return;
    changed();
    if (side == 0 && sideTaken(record, 1)) {
        // The second side keeps its date where the first one held it.
        const double second = dateOf(quint32(w.Folder), record, 1);
        setBaseDate(quint32(w.Folder), record, second);
        dropSecondDate(record);
    }
    m_tags->At(2 * record + side) = kAbsent;
    --m_count;
}

bool ReferenceTable::HasEntriesBelow(QStringView prefix) const
{
    for (auto it = m_outside.constBegin(); it != m_outside.constEnd(); ++it)
        if (it.key().size() > prefix.size() && it.key().startsWith(prefix))
            return true;
    // Whether the key of an entry, its root, relative folder and name, is
    // longer than the prefix and begins with it; the name is only asked for
    // where the prefix reaches into it.
    auto below = [&](int root, const QString& relative, bool named, const std::function<QString()>& name) {
        const QString& r = m_roots[root];
        if (r.size() >= prefix.size())
            return r.startsWith(prefix) && (r.size() > prefix.size() || !relative.isEmpty() || named);
        if (!prefix.startsWith(r))
            return false;
        const QStringView rest = prefix.mid(r.size());
        if (relative.size() >= rest.size())
            return relative.startsWith(rest) && (relative.size() > rest.size() || named);
        if (!named || !rest.startsWith(relative))
            return false;
        const QString n = name();
        const QStringView inName = rest.mid(relative.size());
        return n.size() > inName.size() && n.startsWith(inName);
    };
    for (const Folder& f : m_folders)
        for (int side = 0; side < 2; ++side)
            if (f.Tags[side] != kAbsent && below(2 * f.Pair + side, f.Relative, false, {}))
                return true;
    for (size_t folder = 0; folder < m_folders.size(); ++folder) {
        const Folder& f = m_folders[folder];
        for (const auto& [first, end] : f.Runs)
            for (qint64 record = first; record < qint64(end); ++record)
                for (int side = 0; side < 2; ++side)
                    if (sideTaken(record, side)
                        && below(2 * f.Pair + side, f.Relative, true,
                                 [&] { return nameOf(quint32(folder), record); }))
                        return true;
    }
    return false;
}

void ReferenceTable::ForEach(
    const std::function<bool(const QString& key, qint32 tag, std::optional<double> date)>& visit) const
{
    // The records of each folder, in the order they were made. A file's key
    // is written behind its folder's in one buffer, which the visitor only
    // reads.
    QString key;
    for (size_t f = 0; f < m_folders.size(); ++f) {
        const Folder& folder = m_folders[f];
        for (int side = 0; side < 2; ++side) {
            const QString folderKey = m_roots[2 * folder.Pair + side] + folder.Relative;
            if (folder.Tags[side] != kAbsent && !visit(folderKey, folder.Tags[side], std::nullopt))
                return;
            for (const auto& [first, end] : folder.Runs) {
                for (qint64 record = first; record < qint64(end); ++record) {
                    if (!sideTaken(record, side))
                        continue;
                    key.resize(folderKey.size());
                    std::copy(folderKey.cbegin(), folderKey.cend(), key.begin());
                    appendName(quint32(f), record, key);
                    if (!visit(key, tagOf(record, side), dateOf(quint32(f), record, side)))
                        return;
                }
            }
        }
    }
    for (auto it = m_outside.constBegin(); it != m_outside.constEnd(); ++it)
        if (!visit(it.key(), it->first, it->second))
            return;
}
