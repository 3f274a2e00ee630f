#pragma once
// The reference list of a copy run held compactly: the same entries as the
// list of ReferenceList.h (keys are exact full paths, a folder's key ends
// with "/", a file carries its last-write time as a local date value, every
// entry a tag from 0 to 127, the range the run's states use), read and
// changed by key without any call to the file system.
//
// A key is split at the first of the given roots it begins with (the roots
// in the order the list file numbers them when saved: target and source of
// the first pair, then of the second, ...). Each pair's two sides share one
// record per relative path, and a file's name is kept once for both; a key
// below none of the roots is held by its full path. The time of the second
// side is only kept apart where it differs from the first, as it rarely does
// after a synchronisation. Storage grows in blocks and never moves what it
// holds, so filling the table never needs twice its size.
//
// A record is its name's place in one block of names, its date and its two
// tags: a few bytes beside the name. Each folder knows its records as runs
// of consecutive record numbers (a list file gives a folder's records one
// after the other, so a folder mostly has one or two), and a name is found
// through an index of the folder's records alone, made when the folder is
// first asked for and kept for the few folders asked for last; the walk asks
// for one folder after another, so no index of the whole table is ever held.
//
// A table loaded from a list file keeps that file open and holds no copy of
// the names and dates it read there: a record keeps where its name stands in
// the file (its date's line stands just before it), and the names and dates
// of a folder are read again, all at once, when the folder is first asked
// for (held for the few folders asked for last, within a bound of memory,
// beside their indexes). What the file held at loading is checked each time:
// names or dates that read back otherwise count as lost, their records as
// missing, and the table as no longer fit to be saved (NamesLost()); so does
// a change of the file in its place that its change time shows. Names
// added later, and names the file stores in their "/" form, are held here;
// so are the dates of such records and those a run changed, by record while
// they are few, else every record's.
//
// The table knows whether it still holds just what the list file it was
// loaded from holds (SavesAsLoaded()), so that a run that changed nothing
// keeps that file without encoding its records or reading it again.
//
// Successive keys of the same folder find that folder without looking it up
// again (the walk asks for the entries of one folder on each side in turn),
// and a folder's next name is first looked for in the record after the one
// found last there: a folder lists its entries in the order of the run that
// made its records, so most names are found without their hash.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ReferenceTable {
public:
    ReferenceTable();
    ~ReferenceTable();
    ReferenceTable(const ReferenceTable&) = delete;
    ReferenceTable& operator=(const ReferenceTable&) = delete;

    // Empties the table and splits keys by these roots from now on (each
    // ends with "/"; an empty one matches nothing).
    void Reset(const QStringList& roots);
    void Clear() { Reset(m_roots); }

    // The number of entries held.
    qint64 Count() const { return m_count; }
    // About the bytes of memory the table takes.
    size_t Bytes() const;

    bool Has(QStringView key) const;
    qint32 Tag(QStringView key) const; // -1 when missing
    // A file's date; none for a folder or a missing key.
    std::optional<double> Date(QStringView key) const;
    // Changes nothing for a missing key.
    void SetTag(QStringView key, qint32 tag);
    // Adds a file (with its date) or a folder (a key ending with "/", no
    // date); false, changing nothing, when the key is there already.
    bool Add(QStringView key, std::optional<double> date, qint32 tag);
    // A folder's key (ending with "/") found once for adding many files of
    // it, as a list file lists them.
    struct FolderRef {
        QString Key;
        int Root = -1;
        qint64 Folder = -1;
    };
    FolderRef FolderOf(const QString& folderKey);
    // Add for a file given by its folder and its name. fileAt, when not
    // negative, is where the name stands in the list file given to
    // ReadNamesFrom, in UTF-16 code units from its start (as its own line,
    // not in the "/" form), and dateText the line just before it, which
    // gives the date: both are then read from there when needed.
    bool AddFile(const FolderRef& folder, QStringView name, double date, qint32 tag, qint64 fileAt = -1,
                 QStringView dateText = {});
    // The open list file the table is being loaded from (the table keeps a
    // descriptor of its own until it is emptied) with what gives the date of
    // a date's line (the same date for the same line, as long as the table
    // holds it), and the end of its loading.
    using DateOfText = std::function<bool(QStringView text, double& date)>;
    void ReadNamesFrom(int fd, DateOfText dateOf);
    // The end of a load that read every record of the list file; asSaved
    // tells whether a save of the same entries writes that file's records
    // (its roots are the ones a save writes, in their order, and no record
    // was left out of the table).
    void LoadDone(bool asSaved = false);
    // Whether names kept in the list file did not read back as they were
    // loaded (the file changed or could not be read): the records concerned
    // count as missing, and the table must not be saved.
    bool NamesLost() const { return m_namesLost; }

    // What tells the list file apart from another one, or from itself
    // changed: the device, inode, size and change and modification times.
    struct FileIdentity {
        quint64 Device = 0;
        quint64 Inode = 0;
        qint64 Size = 0;
        qint64 ChangeSeconds = 0, ChangeNanoseconds = 0;
        qint64 ModifySeconds = 0, ModifyNanoseconds = 0;
        bool operator==(const FileIdentity&) const = default;
    };
    static std::optional<FileIdentity> IdentityOf(int fd);
    // Whether the list file the table was loaded from, still the file at the
    // list's path (atPath, the file standing there now), changed in its
    // place since (seen on the descriptor the table keeps): the table then
    // counts its names as lost (NamesLost()). A file put in the list's place
    // leaves the loaded one as it was, which the names read back then tell.
    bool LoadedFileChanged(const std::optional<FileIdentity>& atPath) const;
    // Whether a save would give the list file the table was loaded from,
    // standing at the list's path with this identity, nothing it does not
    // hold already: it is the file loaded, unchanged, and no entry was added,
    // removed or given another date since, none of its records was left out
    // of the table, and, where dropLoaded, no entry is still tagged 1. A
    // file changed within the granularity of its change time at loading
    // cannot be told from one changed later, so it never counts as unchanged.
    bool SavesAsLoaded(const FileIdentity& atPath, bool dropLoaded) const;
    // A record of the list file being loaded that a save of the table would
    // not write as it stands there.
    void NoteLeftOut();
    // Gives a file the date, and tag 0; adds it when missing.
    void Upsert(QStringView key, double date);
    void Remove(QStringView key);
    // Whether any key is longer than the prefix and begins with it.
    bool HasEntriesBelow(QStringView prefix) const;

    // Every entry, those of one folder together (the folder's own entry
    // first): its key, tag and, for a file, its date. The visitor returns
    // false to stop.
    void ForEach(const std::function<bool(const QString& key, qint32 tag, std::optional<double> date)>& visit) const;

private:
    template <typename T>
    class Blocks;
    struct Folder;
    // The place of a key.
    struct Where {
        int Root = -1; // -1: below no root
        qint64 Folder = -1; // -1: not in the table
        QStringView Name; // empty for a folder's key
    };

    struct FolderIndex;
    struct FolderText;

    // The place of a key: its root, folder node and name.
    bool locate(QStringView key, Where& where, bool create) const;
    // The place of a key that is looked for, not added, and the record of
    // its name (-1 for none, and for a folder's key).
    qint64 lookUp(QStringView key, Where& where) const;
    void forgetLastKeys() const;
    // hash, where given, takes the hash of the name when it was made.
    qint64 findRecord(quint32 folder, QStringView name, std::optional<quint64>* hash = nullptr) const;
    // Notes the record findRecord found, and returns it.
    qint64 found(quint32 folder, qint64 record) const;
    qint64 addRecord(quint32 folder, QStringView name, double date, qint64 fileAt = -1, QStringView dateText = {},
                     std::optional<quint64> hash = {});
    // Gives a new record its place in the folder.
    qint64 placeRecord(quint32 folder, qint64 record, quint64 nameHash);
    // The index of the folder's names, made when it is not held.
    FolderIndex& indexOf(quint32 folder) const;
    bool inFolder(qint64 record, quint32 folder) const;
    bool sideTaken(qint64 record, int side) const;
    // Whether a change of the file from now on gives it another change time.
    static bool changeTimeTells(const FileIdentity& file);
    // A change to the entries after the load; a record the load left out.
    void changed();
    void leftOut();
    double dateOf(quint32 folder, qint64 record, int side) const;
    void setDate(quint32 folder, qint64 record, int side, double date);
    // The record's own date (the second side's where the first has none,
    // and where it has its own, the first side's), as held or as the file
    // gives it.
    double baseDate(quint32 folder, qint64 record) const;
    void setBaseDate(quint32 folder, qint64 record, double date);
    bool dateInFile(qint64 record) const;
    double fileDate(quint32 folder, qint64 record) const;
    void holdAllDates();
    bool secondDate(qint64 record, double& date) const;
    void setSecondDate(qint64 record, double date);
    void dropSecondDate(qint64 record);
    void setTag(qint64 record, int side, qint32 tag);
    qint32 tagOf(qint64 record, int side) const;
    // A record's name: its code units, as Latin-1 bytes or UTF-16.
    const char* nameData(quint32 folder, qint64 record, qsizetype& length, bool& utf16) const;
    QString nameOf(quint32 folder, qint64 record) const;
    void appendName(quint32 folder, qint64 record, QString& text) const;
    bool sameName(quint32 folder, qint64 record, QStringView name) const;
    quint64 storedHash(quint32 folder, qint64 record) const;
    // The names of a folder read from the list file (none once they are
    // lost).
    const FolderText* textOf(quint32 folder) const;
    void dropFileNames();

    QStringList m_roots;
    std::vector<Folder> m_folders;
    QHash<QString, quint32> m_folderIndex; // pair number, "|" and relative folder
    std::unique_ptr<Blocks<quint32>> m_recordName;
    // The record's own date where the list file does not give it: by record
    // while few are, else every record's in its place.
    QHash<quint32, double> m_heldDates;
    std::unique_ptr<Blocks<double>> m_firstDate;
    bool m_allDatesHeld = false;
    // The second side's date where it differs from the record's own: by
    // record while few do, else in a place of each record.
    QHash<quint32, double> m_heldSecondDates;
    bool m_allSecondDatesHeld = false;
    std::unique_ptr<Blocks<double>> m_secondDate;
    std::unique_ptr<Blocks<qint8>> m_tags;        // two a record; kAbsent for a side not held
    std::unique_ptr<Blocks<quint8>> m_ownSecondDate;
    std::vector<std::unique_ptr<char[]>> m_nameBlocks;
    qint64 m_nameUsed = 0;     // in the last name block
    qint64 m_nameCapacity = 0; // of the last name block
    qint64 m_nameBytes = 0;    // of all name blocks
    qint64 m_records = 0;
    qint64 m_lastAdded = -1; // the record AddFile met last
    mutable qint64 m_lastFound = -1; // the record findRecord found last (records are never removed)
    mutable quint32 m_lastFoundFolder = 0;
    mutable std::vector<FolderIndex> m_indexes; // of the folders asked for last
    mutable quint64 m_indexUses = 0;
    QHash<QString, std::pair<qint32, std::optional<double>>> m_outside; // keys below no root
    // The list file the names of loaded records are read from.
    int m_file = -1;
    DateOfText m_dateOfText;
    mutable qint64 m_lastFileDateRecord = -1; // the record whose date the file gave last
    mutable double m_lastFileDate = 0;
    mutable bool m_namesLost = false;
    // The list file as loaded, where its change time tells it from a later
    // change; whether the table still holds what a save of it writes.
    std::optional<FileIdentity> m_loadedFile;
    bool m_loadedFileTold = false;
    bool m_loading = false;
    bool m_asLoaded = false;
    // While loading, the names of the folder whose records the file gives
    // now: from record First on, every record is the folder's, its name in
    // Text from Starts[record - First] to Starts[record - First + 1].
    struct LoadNames {
        bool Active = false;
        quint32 Folder = 0;
        qint64 First = 0;
        std::vector<quint32> Starts;
        std::vector<char16_t> Text;
        std::vector<double> Dates; // each record's own date
    } m_load;
    mutable std::vector<FolderText> m_texts; // of the folders asked for last
    mutable size_t m_lastText = 0;           // the place in it of the folder asked for last
    mutable quint64 m_textUses = 0;
    qint64 m_count = 0;
    // The folders of the last keys asked for.
    struct Recent {
        QString folderKey;
        int root = -1;
        qint64 folder = -1; // -1: not in the table
    };
    mutable Recent m_recent[2];
    mutable int m_nextRecent = 0;
    // The keys asked for last, with their places (a record once found keeps
    // its number: records are never removed).
    struct KeyPlace {
        QString Key;
        Where Place;
        qint64 Record = -1;
        bool Held = false;
    };
    mutable KeyPlace m_lastKeys[2];
    mutable size_t m_nextLastKey = 0;
};
