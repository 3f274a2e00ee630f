#pragma once
// Reads the folder trees of a pair ahead of the progress count and the walk.
// A few helper threads per side list the folders in the walk's depth-first
// order (each takes the first folder the walk will come to that no one has
// read yet), and look at each entry once (links are not followed, nothing
// is opened for reading or changed), as the walk's own listing
// (FolderListing) would. Source and target are read at the same time.
//
// What the helpers read is kept, up to a bound of memory, for the count and
// the walk to use instead of reading again: the count looks at a kept
// folder, the walk takes it (it is handed over once and then forgotten).
// At the bound the helpers wait until the walk has taken enough to go on,
// so they keep ahead of the walk through trees of any size; meanwhile they
// read only a folder the walk asks for, while the count lists what is not
// kept itself. While another side still has folders to read, each side
// keeps no more than its share of the bound: a side far ahead never holds
// the memory that the folder the walk needs next on the other side takes. A folder too large for the bound alone is read by whoever
// asks for it; what lies below it is still read ahead. A folder a helper is
// reading is waited for; one that no helper has read or will read (it
// could not be read, was handed over already) is read by the one asking,
// with its own errors. So what a run does never depends on how far the
// helpers got. The two passes of a two-way run both use what was read,
// where the first pass changed nothing (KeepPrefetchedFolders), and the
// helpers read what it changed again when the second pass begins; the memory
// of what is kept for both never comes free, so once it would pass the
// bound the keeping is given up: what the first pass took is let go, the
// helpers read on for the first pass alone, and the second pass reads the
// trees again with helpers of its own (ReadAheadForSecondPass).
//
// Only one read-ahead is active at a time: the look-ups below ask the one
// started last, from the thread that runs the walk.
#include "filesystem/FindData.h"
#include "filesystem/TreeWalk.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

// One folder as a helper read it: the entries FolderListing keeps, and for
// the progress count the device and inode of the folder and what the
// listing leaves out (the temporary files of copies). The entries are held
// packed one after the other (a few bytes for each number, a time stored as
// its distance from the one before, the names beside them), so that the
// bound keeps as many as it can; they are read back in order with a Cursor.
class PrefetchedFolder {
public:
    size_t Count() const { return m_count; }
    // The bytes of memory the folder takes.
    size_t Bytes() const;

    // Reads the entries in their order.
    class Cursor {
    public:
        explicit Cursor(const PrefetchedFolder& folder) : m_at(folder.m_data.data()), m_end(m_at + folder.m_data.size()) {}
        // Steps to the next entry; false after the last.
        bool Next();
        quint32 Attributes() const { return m_entry.Attributes; }
        qint64 Size() const { return m_entry.Size; }
        QString Name() const;
        // The name's bytes as the folder listed them.
        QByteArrayView NameBytes() const { return QByteArrayView(m_name, m_nameLength); }
        // The whole entry, its name included.
        FindData Entry() const;

    private:
        const char* m_at;
        const char* m_end;
        const char* m_name = nullptr;
        qsizetype m_nameLength = 0;
        FindData m_entry; // without its name
    };

    FolderId Id;
    qint32 LeftOutFiles = 0;
    qint64 LeftOutBytes = 0;
    bool LeftOutFolder = false; // a left-out entry may be a folder

    // What the entries will take at least, for a folder of that many
    // entries whose names take nameBytes together.
    static size_t LeastBytes(size_t entries, size_t nameBytes);
    void Add(const FindData& data, const QByteArray& name);
    // Gives back what was reserved beyond the entries added.
    void Finish();

private:
    std::string m_data;
    size_t m_count = 0;
    qint64 m_lastWrite = 0; // the last-write second of the entry added last
};

class TreePrefetch {
public:
    // byteBound: what the kept folders may take together.
    explicit TreePrefetch(size_t byteBound = kDefaultBound);
    ~TreePrefetch(); // stops the helpers and forgets what they read
    TreePrefetch(const TreePrefetch&) = delete;
    TreePrefetch& operator=(const TreePrefetch&) = delete;

    // Reads the trees below the roots; with subfolders false only the roots.
    void Start(const QStringList& roots, bool subfolders = true);
    // Stops the helpers and forgets everything kept: what the walk changes
    // from now on would make it stale.
    void Stop();

    static constexpr size_t kDefaultBound = size_t(8) << 20;
    // The bound beside other data of the run that grows with the trees (the
    // reference list): both keep within one budget together, so the bound
    // shrinks from kDefaultBound once the other data pass kMemoryBudget less
    // kDefaultBound, down to kLeastBound, which still reads ahead of the
    // walk. A read-ahead that serves both passes of a two-way run
    // (bothPasses) holds what it read until the second pass, and every
    // folder it holds is one the second pass does not read again: it takes
    // the whole budget beside the other data.
    static constexpr size_t kMemoryBudget = size_t(16) << 20;
    static constexpr size_t kLeastBound = size_t(2) << 20;
    static size_t BoundBeside(size_t otherBytes, bool bothPasses = false);

    struct Shared;

private:
    friend bool ReadAheadForSecondPass();
    size_t m_bound;
    QStringList m_roots;
    bool m_subfolders = true;
    std::shared_ptr<Shared> m_shared;
};

// Stops the active read-ahead and forgets what it read (TreePrefetch::Stop).
void StopTreePrefetch();

// While on, taking a folder leaves it kept, for a second walk over the same
// trees; whoever changes a folder meanwhile must forget it.
void KeepPrefetchedFolders(bool keep);
bool PrefetchedFoldersKept();
// At the start of a two-way run's second pass: the read-ahead that kept what
// the first pass took serves the second pass with it, and its helpers read
// again, ahead of the walk, the folders the first pass changed (forgotten);
// where it gave up keeping, it starts again over the same trees. False when
// none is active.
bool ReadAheadForSecondPass();
// While on, only the side of that root (a trailing "/" is allowed) reads
// ahead freely; the others read only what is asked for. The progress count
// of one side so has the whole bound. An empty root ends it.
void PrefetchOnlySide(const QString& root);

// Forgets the folder (a trailing "/" is allowed): whoever asks for it next
// reads it.
void ForgetPrefetchedFolder(const QString& folderPath);

// The folder (a trailing "/" is allowed) as the active read-ahead read it,
// waiting while a helper is at it; null when none is kept or coming. Take
// hands it over: it is forgotten.
std::shared_ptr<const PrefetchedFolder> PeekPrefetchedFolder(const QString& folderPath);
std::shared_ptr<const PrefetchedFolder> TakePrefetchedFolder(const QString& folderPath);
// Whether the active read-ahead found that the folder (a trailing "/" is
// allowed) it opened was another than its listing of the folder above saw
// (another process moved one into its place between the two), and what that
// listing saw; waits while a helper is at the folder.
bool PrefetchFoundFolderChanged(const QString& folderPath, FolderId& listed);
