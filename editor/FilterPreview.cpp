/*
 * Works out the root folders of both preview trees, keeps each tree as a node model and fills it
 * one folder at a time. AddRoot creates a top node with a placeholder; Read_SubFolders lists that
 * folder, tests its subfolders against the folder rules and hands them to SetChildren, which gives
 * the next level its own placeholders. Thus a branch is read level by level as it is asked for.
 * Reading relies on the folder rules being compiled beforehand and writes the global
 * SourceRootLength or TargetRootLength, so reads of one side share that value.
 */
#include "editor/FilterPreview.h"

#include "copyrun/TargetPaths.h"
#include "filesystem/FileTimes.h"
#include "filesystem/FindData.h"
#include "filesystem/Folders.h"
#include "filesystem/PathParts.h"
#include "filesystem/TreeWalk.h"
#include "platform/NativeName.h"
#include "profiles/FilterMatch.h"
#include "profiles/FilterRules.h"
#include "profiles/Placeholders.h"
#include "settings/Translate.h"

#include <QCollator>
#include <QElapsedTimer>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// One entry as the kernel hands it over.
struct linux_dirent64 {
    // getdents64 fills a raw buffer that is read through this struct, so the order and size of the
    // fields must match the kernel's record. The name has no fixed length; d_reclen tells where
    // the next record starts.
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

namespace {

// One trailing separator off; the file-system root stays itself.
QString withoutTrailingSeparator(const QString& path)
{
    if (path.size() > 1 && path.endsWith(u'/'))
        return path.left(path.size() - 1);
    return path;
}

QString expandedRoot(const QString& typed) { return withoutTrailingSeparator(ReplaceSystemvariablen(typed, false)); }

QString joined(const QString& folder, const QString& name)
{
    // Avoids a doubled separator below the file-system root: "/" and "home" give "/home".
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// Closes a folder handle on every way out.
struct Fd {
    // Negative means nothing to close. The struct owns the descriptor, so it must not be copied:
    // each copy would close the same number again.
    int Value = -1;
    ~Fd()
    {
        if (Value >= 0)
            ::close(Value);
    }
};

bool isFolderEntry(int dirFd, const FolderEntry& e)
{
    if (e.Type == DT_DIR)
        return true;
    // Some file systems do not report a type, and only then is the extra stat call spent. Links
    // count as no folder on both ways: DT_LNK returns here, and the stat call does not follow
    // them.
    if (e.Type != DT_UNKNOWN)
        return false;
    struct stat st {};
    return ::fstatat(dirFd, e.Name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

// Whether the folder `name` inside dirFd holds a subfolder (no link to
// one): the listing stops at the first, read in small pieces without the
// buffer of a directory stream.
bool holdsSubfolder(int dirFd, const char* name)
{
    // A folder that cannot be opened counts as having no subfolders, so its node gets no
    // placeholder.
    const int fd = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The records start with 64-bit fields and are read in place, hence the alignment.
    alignas(8) char buffer[4096];
    bool found = false;
    for (;;) {
        const long n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        // Zero is the end of the folder and a negative value an error; both end the search with
        // what was found so far.
        if (n <= 0)
            break;
        for (long at = 0; at < n && !found;) {
            const auto* d = reinterpret_cast<const linux_dirent64*>(buffer + at);
            // Moves on before any test, so that the continue below cannot hit the same record
            // again.
            at += d->d_reclen;
            const char* entry = d->d_name;
            // Every folder lists itself and its parent as folders; counted, they would make each
            // one seem to hold a subfolder.
            if (entry[0] == '.' && (entry[1] == 0 || (entry[1] == '.' && entry[2] == 0)))
                continue;
            if (d->d_type == DT_DIR) {
                found = true;
            } else if (d->d_type == DT_UNKNOWN) {
                struct stat st {};
                found = ::fstatat(fd, entry, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
            }
        }
        if (found)
            break;
    }
    ::close(fd);
    return found;
}

} // namespace

// ---- roots ----

QString FilterPreviewTargetRoot(const QString& target, const QString& source, const FilterPreviewFolders& folders)
{
    if (!folders.CreateSourceFolder)
        return target;
    const QString part = withoutTrailingSeparator(GetSourceFolderNameAtDest(
        xWithBackslash(source), true, folders.CreateSourceFolderType, folders.WithDrive));
    // Nothing to append, for instance when the part is just the root; the target is then its own
    // root. Otherwise target "/mnt/backup" with part "data" becomes "/mnt/backup/data".
    if (part.isEmpty() || part == u"/")
        return target;
    return withoutTrailingSeparator(xWithBackslash(target) + part);
}

FilterPreviewRootSet FilterPreviewRoots(const FilterPreviewFolders& folders)
{
    FilterPreviewRootSet roots;
    QStringList targets;
    for (const QString& t : folders.Targets)
        targets << expandedRoot(t);
    // With 3 sources and 2 targets the 1:1 assignment gives 2 target roots, the third source
    // having no partner. Without it there are 6, grouped by source: both targets for the first
    // source, then both for the second, and so on.
    for (int i = 0; i < folders.Sources.size(); ++i) {
        const QString source = expandedRoot(folders.Sources.at(i));
        roots.Sources << source;
        if (folders.OneToOne) {
            if (i < targets.size())
                roots.Targets << FilterPreviewTargetRoot(targets.at(i), source, folders);
            continue;
        }
        for (const QString& target : targets)
            roots.Targets << FilterPreviewTargetRoot(target, source, folders);
    }
    return roots;
}

// ---- the model ----

struct FilterPreviewModel::Node {
    QString Text;
    FilterPreviewImage Image = FilterPreviewImage::Kept;
    int Level = 0;
    Node* Parent = nullptr;
    // Position in the parent's Children. It stays right because children are appended or cleared
    // as a whole, never taken out singly.
    int Row = 0;
    // Held by pointer so that a node keeps its address when the vector grows; model indexes carry
    // that address.
    std::vector<std::unique_ptr<Node>> Children;

    Node* add(const QString& text, FilterPreviewImage image)
    {
        auto child = std::make_unique<Node>();
        child->Text = text;
        child->Image = image;
        child->Parent = this;
        // The hidden top node has no parent, so its children, the visible roots, get level 0 and
        // the folders below them 1, 2 and so on.
        child->Level = Parent ? Level + 1 : 0;
        child->Row = int(Children.size());
        Children.push_back(std::move(child));
        return Children.back().get();
    }
    void addPlaceholder() { add(QString(), FilterPreviewImage::Placeholder); }
};

FilterPreviewModel::FilterPreviewModel(int side, QObject* parent)
    : QAbstractItemModel(parent), m_side(side), m_root(std::make_unique<Node>())
{
}

FilterPreviewModel::~FilterPreviewModel() = default;

void FilterPreviewModel::Clear()
{
    // The old nodes are freed between the two calls; the reset tells the views to drop indexes
    // that still point to them.
    beginResetModel();
    m_root = std::make_unique<Node>();
    endResetModel();
}

QModelIndex FilterPreviewModel::AddRoot(const QString& path)
{
    const bool exists = xExistFolder_W(path);
    const int row = int(m_root->Children.size());
    beginInsertRows({}, row, row);
    Node* node = m_root->add(path, exists ? FilterPreviewImage::Kept : FilterPreviewImage::Missing);
    // Added before endInsertRows, so the root shows up together with its placeholder and needs no
    // second insert notice.
    if (exists)
        node->addPlaceholder();
    endInsertRows();
    return createIndex(row, 0, node);
}

FilterPreviewModel::Node* FilterPreviewModel::nodeOf(const QModelIndex& index) const
{
    // An invalid index stands for the hidden top node, as Qt's models do. Methods that need a real
    // node therefore test the index themselves.
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : m_root.get();
}

QModelIndex FilterPreviewModel::indexOf(Node* node) const
{
    return node && node != m_root.get() ? createIndex(node->Row, 0, node) : QModelIndex();
}

QString FilterPreviewModel::TextOf(const QModelIndex& index) const { return index.isValid() ? nodeOf(index)->Text : QString(); }

QString FilterPreviewModel::PathOf(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    QStringList parts;
    const Node* n = nodeOf(index);
    // Climbs to the visible root, whose text is a full path, collecting the names on the way.
    // Below root "/data", node b inside a gives the parts a, b and the path "/data/a/b".
    for (; n->Parent && n->Parent != m_root.get(); n = n->Parent)
        parts.prepend(n->Text);
    QString path = n->Text;
    for (const QString& p : parts)
        path = joined(path, p);
    return path;
}

int FilterPreviewModel::LevelOf(const QModelIndex& index) const { return index.isValid() ? nodeOf(index)->Level : -1; }

FilterPreviewImage FilterPreviewModel::ImageOf(const QModelIndex& index) const
{
    return index.isValid() ? nodeOf(index)->Image : FilterPreviewImage::Kept;
}

QModelIndex FilterPreviewModel::RootOf(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    Node* n = nodeOf(index);
    while (n->Parent && n->Parent != m_root.get())
        n = n->Parent;
    return indexOf(n);
}

bool FilterPreviewModel::NeedsReading(const QModelIndex& index) const
{
    const Node* n = nodeOf(index);
    // Tells an unread folder from one that was read and found empty: the latter has no children at
    // all.
    return index.isValid() && n->Children.size() == 1 && n->Children.front()->Image == FilterPreviewImage::Placeholder;
}

QList<QPersistentModelIndex> FilterPreviewModel::NodesLastFirst() const
{
    // Depth first in the order added, then turned round.
    QList<QPersistentModelIndex> all;
    std::vector<const Node*> stack;
    // Pushed in reverse so that the first child is popped first. Roots A (with A1 and A2) and B
    // are visited as A, A1, A2, B and returned as B, A2, A1, A, each folder after everything below
    // it.
    for (auto it = m_root->Children.rbegin(); it != m_root->Children.rend(); ++it)
        stack.push_back(it->get());
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        if (n->Image == FilterPreviewImage::Placeholder)
            continue;
        // Persistent, because a caller may change the model while working through the list: an
        // index whose row is removed turns invalid instead of pointing to a freed node.
        all.append(QPersistentModelIndex(createIndex(n->Row, 0, const_cast<Node*>(n))));
        for (auto it = n->Children.rbegin(); it != n->Children.rend(); ++it)
            stack.push_back(it->get());
    }
    std::reverse(all.begin(), all.end());
    return all;
}

void FilterPreviewModel::removeChildren(const QModelIndex& index)
{
    Node* n = nodeOf(index);
    // Without children the last row would be -1, which beginRemoveRows does not accept.
    if (n->Children.empty())
        return;
    beginRemoveRows(index, 0, int(n->Children.size()) - 1);
    n->Children.clear();
    endRemoveRows();
}

void FilterPreviewModel::MarkExcluded(const QModelIndex& index)
{
    Node* n = nodeOf(index);
    if (!index.isValid())
        return;
    // Takes away the placeholder as well, so the folder can no longer be opened or count as
    // unread.
    removeChildren(index);
    n->Image = FilterPreviewImage::Excluded;
    Q_EMIT dataChanged(index, index, {Qt::DecorationRole});
}

void FilterPreviewModel::SetChildren(const QModelIndex& index, std::vector<Found> children, bool openExcluded)
{
    Node* n = nodeOf(index);
    if (!index.isValid())
        return;
    // The old rows go in a step of their own, before the insert, so that each change is announced
    // with correct row numbers.
    removeChildren(index);
    if (!n->Parent || n->Parent == m_root.get()) {
        // A root's subfolders are sorted by name.
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(children.begin(), children.end(),
                         [&](const Found& a, const Found& b) { return collator.compare(a.Name, b.Name) < 0; });
    }
    // Reached after the removal, so an empty list still turns an unread node into a leaf that
    // NeedsReading no longer reports.
    if (children.empty())
        return;
    beginInsertRows(index, 0, int(children.size()) - 1);
    n->Children.reserve(children.size());
    for (Found& f : children) {
        Node* c = n->add(f.Name, f.Excluded ? FilterPreviewImage::Excluded : FilterPreviewImage::Kept);
        // The placeholder is what makes a folder expandable. An excluded one gets it only on
        // request, and one without subfolders never.
        if (f.HasSubfolders && (!f.Excluded || openExcluded))
            c->addPlaceholder();
    }
    endInsertRows();
}

void FilterPreviewModel::SetIcons(const QHash<int, QIcon>& icons)
{
    m_icons = icons;
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DecorationRole});
}

QModelIndex FilterPreviewModel::index(int row, int column, const QModelIndex& parent) const
{
    const Node* p = nodeOf(parent);
    if (column != 0 || row < 0 || row >= int(p->Children.size()))
        return {};
    return createIndex(row, 0, p->Children[size_t(row)].get());
}

QModelIndex FilterPreviewModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    return indexOf(nodeOf(child)->Parent);
}

int FilterPreviewModel::rowCount(const QModelIndex& parent) const
{
    // By Qt's convention only column 0 has children.
    if (parent.column() > 0)
        return 0;
    return int(nodeOf(parent)->Children.size());
}

int FilterPreviewModel::columnCount(const QModelIndex&) const { return 1; }

// A placeholder counts, so a view can offer to expand a folder before its contents have been read.
bool FilterPreviewModel::hasChildren(const QModelIndex& parent) const { return !nodeOf(parent)->Children.empty(); }

QVariant FilterPreviewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Node* n = nodeOf(index);
    if (role == Qt::DisplayRole)
        return n->Text;
    // The enum's number is the key into the icons; a number without an icon gives an empty one,
    // and the placeholder shows no picture.
    if (role == Qt::DecorationRole && n->Image != FilterPreviewImage::Placeholder)
        return m_icons.value(int(n->Image));
    return {};
}

// ---- reading ----

bool Read_SubFolders(FilterPreviewModel& model, const QModelIndex& node, const FilterPreviewReadCalls& calls)
{
    if (!node.isValid())
        return false;
    const bool isSource = model.Side() == 0;
    const QString folder = model.PathOf(node);
    // The length set below is the offset just behind the root's separator: 6 for "/data" and 1 for
    // "/", so "/data/a" and "/a" both leave "a". Roots differ, so each read sets it anew.
    const QString root = model.PathOf(model.RootOf(node));
    // The relative-path rules measure from the root of this branch.
    const qint32 rootLength = qint32((root == u"/" ? 0 : root.size()) + 1);
    (isSource ? SourceRootLength : TargetRootLength) = rootLength;

    const QString status = TL(3128, QStringLiteral("Ordner:")) + u' ';
    if (calls.ShowStatus)
        calls.ShowStatus(status + folder + QStringLiteral("..."));

    Fd dir;
    // Links are followed here, unlike in holdsSubfolder, so a root that is itself a link to a
    // folder can be read.
    dir.Value = ::open(NativeNameBytes(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::vector<FolderEntry> entries;
    if (dir.Value < 0 || !ListFolder(dir.Value, entries)) {
        // Removes the placeholder, so a folder that cannot be read is not tried over and over.
        model.SetChildren(node, {});
        return false;
    }
    const int level = model.LevelOf(node) + 1;
    const bool anyRules = FolderFilterRules().AnyRules;
    // Everything below an excluded folder takes over its state without asking the rules.
    const bool insideExcluded = model.ImageOf(node) == FilterPreviewImage::Excluded;
    std::vector<FilterPreviewModel::Found> found;
    QElapsedTimer tick;
    tick.start();
    for (const FolderEntry& e : entries) {
        if (tick.elapsed() >= calls.IntervalMs) {
            // Handlers run in the middle of the read, while node is a plain index that is used
            // again after the loop; they must not reset the model or remove this node. Asking for
            // the stop afterwards lets a request made in a handler take effect before the next
            // entry.
            if (calls.ProcessEvents)
                calls.ProcessEvents();
            tick.restart();
        }
        // Stopped inside the folder: it stays unread (its placeholder kept),
        // so a later pass reads it whole instead of showing part of it.
        if (calls.StopRequested && calls.StopRequested())
            return false;
        if (!isFolderEntry(dir.Value, e))
            continue;
        FilterPreviewModel::Found f;
        // The text form is for display and rules; calls on the open folder keep using the raw
        // bytes of e.Name.
        f.Name = NativeNameText(e.Name);
        const QString path = joined(folder, f.Name);
        if (insideExcluded) {
            f.Excluded = true;
        } else if (anyRules) {
            FindData data;
            // An entry whose data cannot be read, for instance because it was deleted since the
            // listing, is left out.
            if (!FindEntryAt(dir.Value, e.Name.constData(), data))
                continue;
            qint32 attributes = -1;
            f.Excluded = Check_Filtertext_Ordner(isSource, f.Name, path, xGetCreationDateByWFD(data, path),
                                                 xGetModifiedDateByWFD(data, path), data,
                                                 xGetAccessDateByWFD(data, path), level, attributes);
        }
        // Looking inside costs another open and listing, so it is skipped where SetChildren would
        // give no placeholder anyway.
        if (!f.Excluded || calls.ShowFilteredContent)
            f.HasSubfolders = holdsSubfolder(dir.Value, e.Name.constData());
        found.push_back(std::move(f));
    }
    if (calls.ShowStatus && !found.empty())
        calls.ShowStatus(status + joined(folder, found.back().Name) + QStringLiteral("..."));
    // The children go in at once, after the whole folder was read, so the tree does not show a
    // half-read folder.
    model.SetChildren(node, std::move(found), calls.ShowFilteredContent);
    return true;
}
