/*
 * Shows folders, files, drives or network computers as a tree, reading the disk one level at a
 * time. The model owns a tree of nodes and puts their raw pointers into its indexes; a folder is
 * read when the view or a path lookup first needs it, and is then marked as listed. A reload
 * builds a second tree, carries the read and checked paths over and swaps it in. The widget joins
 * the model to a tree view and restores expansion and selection by path, because a model reset
 * drops both.
 */
#include "ui/ShellTree.h"

#include "core/LongPath.h"
#include "filesystem/DriveInfo.h"
#include "filesystem/FileOps.h"
#include "filesystem/TreeWalk.h"
#include "platform/NativeName.h"
#include "platform/NetworkComputers.h"
#include "settings/Translate.h"
#include "system/SystemInfo.h"
#include "ui/FolderPickerLogic.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QScopeGuard>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The static is returned by reference, so the setter below writes the same object that the lookup
// reads.
NetworkComputerSource& computerSource()
{
    static NetworkComputerSource source;
    return source;
}

QStringList networkComputers()
{
    return computerSource() ? computerSource()() : BrowseNetworkComputers();
}

QString joinPath(const QString& folder, const QString& name)
{
    // The root already ends in a slash: "/" and "etc" give "/etc", while "/home" and "ann" give
    // "/home/ann".
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

bool pathExists(const QString& path)
{
    // lstat does not follow links, so a link whose target is gone still counts as a taken name.
    struct stat st {};
    return ::lstat(NativeNameBytes(MakeLongPath(path)).constData(), &st) == 0;
}

// The mount points that stand for drives, the system drive first.
QStringList driveRoots() { return PickerDrivePlaces(AllDriveRoots(), GetCurrentUserNameWIDE()); }

// The user's home folder as a place of its own; empty where there is none.
QString homePlace()
{
    const QString home = QDir::homePath();
    return home != QDir::rootPath() && QFileInfo(home).isDir() ? home : QString();
}

QString driveText(const QString& mountPoint)
{
    QString error;
    quint32 flags = 0;
    const QString label = xGetDriveLabelW(mountPoint, error, flags);
    return label.isEmpty() ? mountPoint : label + QStringLiteral(" (") + mountPoint + u')';
}

} // namespace

// Takes effect when a tree is next built; an empty function brings back the real network browse.
void SetNetworkComputerSource(NetworkComputerSource source) { computerSource() = std::move(source); }

// A node owns its children; parent is a plain back pointer, and the places at the top point to the
// invisible top node. row must equal the node's position in its parent's children, since indexes
// are made from it. Nodes sit behind unique_ptr, so moving the vector leaves their addresses, and
// the indexes holding them, valid.
struct ShellTreeModel::Node {
    enum Kind { Folder, File, Drive, Computer };
    Kind kind = Folder;
    QString name;
    QString text; // shown; the name unless a drive has a label
    QString path;
    Node* parent = nullptr;
    int row = 0;
    // Tells an unread folder from an empty one: both have no children.
    bool listed = false;
    Qt::CheckState check = Qt::Unchecked;
    std::vector<std::unique_ptr<Node>> children;

    bool isFolder() const { return kind != File; }
    // Files and computers are never read for children, and drives are not when only drives are
    // wanted.
    bool mayHold(bool onlyDrives) const
    {
        return (kind == Folder || kind == Drive) && !(onlyDrives && kind == Drive);
    }
};

ShellTreeModel::ShellTreeModel(QObject* parent)
    : QAbstractItemModel(parent), m_top(std::make_unique<Node>())
{
    // Looked up in the icon theme once per process, and kept to its end
    // (never destroyed after the application object).
    static const QIcon* icons = [] {
        const QFileIconProvider provider;
        return new QIcon[4]{provider.icon(QFileIconProvider::Folder), provider.icon(QFileIconProvider::File),
                            provider.icon(QFileIconProvider::Drive), provider.icon(QFileIconProvider::Computer)};
    }();
    m_folderIcon = icons[0];
    m_fileIcon = icons[1];
    m_driveIcon = icons[2];
    m_computerIcon = icons[3];
}

// Defaulted here because unique_ptr needs the complete Node type to destroy the tree.
ShellTreeModel::~ShellTreeModel() = default;

void ShellTreeModel::SetRoot(const QString& root)
{
    m_root = root;
    Reload();
}

void ShellTreeModel::Reload()
{
    // What was read and checked before, to read and check it again.
    QSet<QString> listed, checked;
    // Paths are kept rather than nodes, since the old nodes are destroyed when the new tree takes
    // over.
    std::function<void(const Node*)> remember = [&](const Node* n) {
        for (const auto& c : n->children) {
            if (c->listed)
                listed.insert(c->path);
            if (c->check != Qt::Unchecked)
                checked.insert(c->path);
            remember(c.get());
        }
    };
    remember(m_top.get());

    // The new tree is read in full before it replaces the shown one, so a
    // read that fails leaves the tree as it was.
    auto top = std::make_unique<Node>();
    // The top node has no path to read; marked as listed, it is never offered for fetching.
    top->listed = true;
    int checkedCount = 0;
    build(top.get());
    std::function<void(Node*)> restore = [&](Node* n) {
        for (auto& c : n->children) {
            // A path shown twice (below the home folder's place and below
            // "/") is checked once.
            if (checked.remove(c->path)) {
                c->check = Qt::Checked;
                ++checkedCount;
            }
            // Reading comes before the descent, so the new children are matched too: with "/a" and
            // "/a/b" remembered, "/a" is read, and only then can "b" be found and read.
            if (!c->listed && listed.contains(c->path) && c->mayHold(OnlyDrives))
                list(c.get());
            restore(c.get());
        }
    };
    restore(top.get());
    // Destroying the old tree invalidates each index handed out before, so the swap must lie
    // between the two reset calls. The count is the newly made one, without checked paths that
    // have vanished.
    beginResetModel();
    m_top = std::move(top);
    m_checkedCount = checkedCount;
    endResetModel();
}

void ShellTreeModel::build(Node* top) const
{
    auto add = [top](Node::Kind kind, const QString& path, const QString& text) {
        auto n = std::make_unique<Node>();
        n->kind = kind;
        n->path = path;
        n->name = n->text = text;
        n->parent = top;
        n->row = int(top->children.size());
        top->children.push_back(std::move(n));
        return top->children.back().get();
    };
    if (m_root == kNetworkFolder) {
        for (const QString& name : networkComputers())
            add(Node::Computer, QStringLiteral("//") + name, name);
    } else if (m_root.isEmpty()) {
        // Home and drives are added with an empty name and get only their shown text afterwards;
        // neither can be renamed, so the name is not needed for editing.
        if (const QString home = homePlace(); !home.isEmpty() && !OnlyDrives)
            add(Node::Folder, home, QString())->text = TL(8660, QStringLiteral("Persönlicher Ordner (%1)"), home);
        for (const QString& root : driveRoots())
            add(Node::Drive, root, QString())->text = driveText(root);
    } else {
        // A single root folder is read at once, so its contents are there when SetRoot expands it.
        list(add(Node::Folder, m_root, m_root));
    }
}

// Sends no row signals, so it is only for nodes of a tree the view does not yet know; fetchMore
// does the same for the shown tree.
void ShellTreeModel::list(Node* node) const
{
    node->children = readFolder(node);
    node->listed = true;
}

// Returns the children sorted and numbered but does not attach them, so the caller can announce
// the rows first. A folder that cannot be opened gives an empty list.
std::vector<std::unique_ptr<ShellTreeModel::Node>> ShellTreeModel::readFolder(Node* parent) const
{
    std::vector<std::unique_ptr<Node>> nodes;
    const int fd = ::open(NativeNameBytes(MakeLongPath(parent->path)).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return nodes;
    // The descriptor has to stay open through the loop below, where fstatat resolves each entry
    // name against it.
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    std::vector<FolderEntry> entries;
    ListFolder(fd, entries); // what could be read is shown
    // "*.*" means all files here, so a name without a dot such as "README" passes too.
    const bool allFiles = FileFilter.isEmpty() || FileFilter == QLatin1String("*.*") || FileFilter == QLatin1String("*");
    const QString filter = FileFilter.toLower();
    nodes.reserve(entries.size());
    for (const FolderEntry& e : entries) {
        bool folder = e.Type == DT_DIR;
        // Links, and entries whose type the file system does not report, are looked up with links
        // followed: a link to a folder can be expanded, a broken link counts as a file.
        if (e.Type == DT_LNK || e.Type == DT_UNKNOWN) {
            struct stat st {};
            folder = ::fstatat(fd, e.Name.constData(), &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        if (!folder && !ShowFiles)
            continue;
        const QString name = NativeNameText(e.Name);
        // Folders skip the filter; otherwise "*.txt" would hide the folders that lead to the
        // matching files.
        if (!folder && !allFiles && !xWildcardMatch(name.toLower(), filter))
            continue;
        auto n = std::make_unique<Node>();
        n->kind = folder ? Node::Folder : Node::File;
        n->name = n->text = name;
        n->path = joinPath(parent->path, name);
        n->parent = parent;
        nodes.push_back(std::move(n));
    }
    // Folders first, then by name ignoring case; each name is folded once.
    std::vector<std::pair<QString, size_t>> keys;
    keys.reserve(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
        keys.emplace_back(nodes[i]->name.toCaseFolded(), i);
    // The comparison reads nodes by their index, so nodes must not move until the sort is done.
    // The exact name settles equal folded names: folder "b" and files "a" and "A" come out as b,
    // A, a.
    std::sort(keys.begin(), keys.end(), [&nodes](const auto& a, const auto& b) {
        const Node& x = *nodes[a.second];
        const Node& y = *nodes[b.second];
        if (x.isFolder() != y.isFolder())
            return x.isFolder();
        const int c = QString::compare(a.first, b.first);
        return c != 0 ? c < 0 : x.name < y.name;
    });
    std::vector<std::unique_ptr<Node>> sorted;
    sorted.reserve(nodes.size());
    for (const auto& key : keys)
        sorted.push_back(std::move(nodes[key.second]));
    nodes = std::move(sorted);
    for (size_t i = 0; i < nodes.size(); ++i)
        nodes[i]->row = int(i);
    return nodes;
}

// An invalid index stands for the invisible top node, as Qt's model interface expects; indexOf
// turns it back.
ShellTreeModel::Node* ShellTreeModel::nodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : m_top.get();
}

QModelIndex ShellTreeModel::indexOf(Node* node) const
{
    return !node || node == m_top.get() ? QModelIndex() : createIndex(node->row, 0, node);
}

// Walks down from a top place, reading unread folders on the way, so it can insert rows. With
// nearest, a path that ends early gives the deepest node reached; exact is true only if every part
// was found.
QModelIndex ShellTreeModel::IndexOfPath(const QString& path, bool nearest, bool* exact)
{
    if (exact)
        *exact = false;
    Node* best = nullptr;
    for (const auto& top : m_top->children) {
        const QString& p = top->path;
        // The slash test keeps "/home/ann2" from counting as below "/home/ann". The character at
        // p.size() exists, because path starts with p and is not equal to it.
        const bool under = path == p || (path.startsWith(p) && (p.endsWith(u'/') || path.at(p.size()) == u'/'));
        // The longest place wins: "/home/ann/x" is looked up below "/home/ann" rather than below
        // "/".
        if (under && (!best || p.size() > best->path.size()))
            best = top.get();
    }
    if (!best)
        return {};
    Node* node = best;
    const QStringList parts = path.mid(best->path.size()).split(u'/', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (!node->mayHold(OnlyDrives))
            return nearest ? indexOf(node) : QModelIndex();
        if (!node->listed)
            fetchMore(indexOf(node));
        auto it = std::find_if(node->children.begin(), node->children.end(),
                               [&](const auto& c) { return c->name == part; });
        if (it == node->children.end())
            return nearest ? indexOf(node) : QModelIndex();
        node = it->get();
    }
    if (exact)
        *exact = true;
    return indexOf(node);
}

QString ShellTreeModel::PathOf(const QModelIndex& index) const
{
    return index.isValid() ? nodeOf(index)->path : QString();
}

bool ShellTreeModel::IsFolder(const QModelIndex& index) const
{
    return index.isValid() && nodeOf(index)->isFolder();
}

// Lists parents before their children; a path checked in two places appears once.
QStringList ShellTreeModel::CheckedPaths() const
{
    QStringList paths;
    std::function<void(const Node*)> walk = [&](const Node* n) {
        for (const auto& c : n->children) {
            if (c->check != Qt::Unchecked && !paths.contains(c->path))
                paths.append(c->path);
            walk(c.get());
        }
    };
    walk(m_top.get());
    return paths;
}

QModelIndex ShellTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const Node* p = nodeOf(parent);
    if (column != 0 || row < 0 || size_t(row) >= p->children.size())
        return {};
    return createIndex(row, 0, p->children[size_t(row)].get());
}

QModelIndex ShellTreeModel::parent(const QModelIndex& child) const
{
    return child.isValid() ? indexOf(nodeOf(child)->parent) : QModelIndex();
}

int ShellTreeModel::rowCount(const QModelIndex& parent) const { return int(nodeOf(parent)->children.size()); }

int ShellTreeModel::columnCount(const QModelIndex&) const { return 1; }

// An unread folder claims to have children, so the view draws an expander without touching the
// disk; once read, the real number decides.
bool ShellTreeModel::hasChildren(const QModelIndex& parent) const
{
    const Node* n = nodeOf(parent);
    return n->listed ? !n->children.empty() : n->mayHold(OnlyDrives);
}

bool ShellTreeModel::canFetchMore(const QModelIndex& parent) const
{
    const Node* n = nodeOf(parent);
    return !n->listed && n->mayHold(OnlyDrives);
}

void ShellTreeModel::fetchMore(const QModelIndex& parent)
{
    Node* n = nodeOf(parent);
    if (n->listed || !n->mayHold(OnlyDrives))
        return;
    auto children = readFolder(n);
    // Set even when nothing was found, so an empty or unreadable folder is not read again at each
    // request, and before the signals, so that slots already see it as read.
    n->listed = true;
    if (children.empty()) {
        Q_EMIT dataChanged(parent, parent); // the expander goes
        return;
    }
    // The last row is inclusive: three children are announced as 0 to 2.
    beginInsertRows(parent, 0, int(children.size()) - 1);
    n->children = std::move(children);
    endInsertRows();
}

QVariant ShellTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Node* n = nodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
        return n->text;
    case Qt::EditRole:
        return n->name;
    case Qt::ToolTipRole:
        return n->path;
    case Qt::DecorationRole:
        switch (n->kind) {
        case Node::Folder:
            return m_folderIcon;
        case Node::File:
            return m_fileIcon;
        case Node::Drive:
            return m_driveIcon;
        case Node::Computer:
            return m_computerIcon;
        }
        return {};
    case Qt::CheckStateRole:
        // An empty value, unlike Unchecked, makes the view draw no check box.
        return Checkboxes ? QVariant(int(n->check)) : QVariant();
    default:
        return {};
    }
}

bool ShellTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid())
        return false;
    Node* n = nodeOf(index);
    if (role == Qt::EditRole)
        return rename(n, value.toString());
    if (role != Qt::CheckStateRole || !Checkboxes)
        return false;
    // Counts the change between unchecked and anything else: Unchecked to Checked adds 1, Checked
    // to PartiallyChecked adds 0.
    auto apply = [&](Qt::CheckState state) {
        m_checkedCount += (state != Qt::Unchecked) - (n->check != Qt::Unchecked);
        n->check = state;
    };
    const Qt::CheckState asked = Qt::CheckState(value.toInt());
    if (asked == n->check)
        return true;
    // Applied before the signal, so a handler that asks for CheckedPaths already sees the new
    // state.
    apply(asked);
    Qt::CheckState state = asked;
    // Whatever the handler does, the item shows the state it ends with.
    const auto shown = qScopeGuard([&] {
        if (state != asked)
            apply(state);
        Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    });
    // state goes out by reference: a handler may set it back to refuse the change, and the guard
    // above then applies that value.
    Q_EMIT CheckChange(n->path, n->isFolder(), state);
    return true;
}

// Renames on disk first and touches the node only after that succeeded. The node keeps its row, so
// the sort order is not renewed until the next reload.
bool ShellTreeModel::rename(Node* n, const QString& name)
{
    if ((n->kind != Node::Folder && n->kind != Node::File) || n->parent == m_top.get() || name == n->name)
        return false;
    // A slash would turn the rename into a move to another folder, and the two dot names are
    // reserved for the folder itself and its parent.
    if (name.isEmpty() || name.contains(u'/') || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    const QString target = joinPath(n->parent->path, name);
    // rename() replaces an existing file without asking, so a taken name is refused beforehand.
    if (pathExists(target))
        return false;
    if (::rename(NativeNameBytes(MakeLongPath(n->path)).constData(), NativeNameBytes(MakeLongPath(target)).constData())
        != 0)
        return false;
    const QModelIndex at = indexOf(n);
    // The children's paths still contain the old folder name, so they are dropped. Checked nodes
    // among them leave the count as well: with two checked below the folder it falls by 2, while
    // the folder's own check stays.
    if (!n->children.empty()) {
        std::function<void(const Node*)> uncount = [&](const Node* c) {
            for (const auto& k : c->children) {
                m_checkedCount -= k->check != Qt::Unchecked;
                uncount(k.get());
            }
        };
        beginRemoveRows(at, 0, int(n->children.size()) - 1);
        uncount(n);
        n->children.clear();
        endRemoveRows();
    }
    // Lets the folder be read afresh from its new path when it is next expanded.
    n->listed = false;
    n->name = n->text = name;
    n->path = target;
    Q_EMIT dataChanged(at, at);
    return true;
}

Qt::ItemFlags ShellTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Node* n = nodeOf(index);
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (Checkboxes)
        f |= Qt::ItemIsUserCheckable;
    // Same condition as in rename, so the view offers no editor where the rename would be refused.
    if (AllowRename && (n->kind == Node::Folder || n->kind == Node::File) && n->parent != m_top.get())
        f |= Qt::ItemIsEditable;
    return f;
}

// Remembers the earlier state instead of just switching updates on at the end, so locks can be
// nested: an inner one leaves updates off. The widget must outlive the lock.
RedrawLock::RedrawLock(QWidget* widget) : m_widget(widget), m_wasEnabled(widget->updatesEnabled())
{
    m_widget->setUpdatesEnabled(false);
}

RedrawLock::~RedrawLock() { m_widget->setUpdatesEnabled(m_wasEnabled); }

ucShellTree::ucShellTree(QWidget* parent)
    : QWidget(parent), m_view(new QTreeView(this)), m_model(new ShellTreeModel(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setObjectName(QStringLiteral("tvwShellTree"));
    m_view->setHeaderHidden(true);
    m_view->setUniformRowHeights(true);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setModel(m_model);
    // setModel creates the selection model, so this must come after it. currentChanged also
    // reports keyboard moves and OpenPath; the invalid index that a cleared selection gives is
    // passed over.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    Q_EMIT ItemClick(m_model->PathOf(current), m_model->IsFolder(current));
            });
    // Must stay direct: setData reads state as soon as the signal returns, so an answer given
    // later would be lost.
    connect(m_model, &ShellTreeModel::CheckChange, this,
            [this](const QString& path, bool isFolder, Qt::CheckState& state) {
                Q_EMIT CheckChange(path, isFolder, state);
            }, Qt::DirectConnection);
}

QString ucShellTree::SelectedPath() const { return m_model->PathOf(m_view->currentIndex()); }

bool ucShellTree::SelectedIsFolder() const { return m_model->IsFolder(m_view->currentIndex()); }

void ucShellTree::SetRoot(const QString& root)
{
    m_model->SetRoot(root);
    // Only a root of its own is a single top row; the list of places and the network list stay
    // collapsed.
    if (!root.isEmpty() && root != kNetworkFolder)
        m_view->expand(m_model->index(0, 0));
}

// Both parts are needed: the model's flag makes items editable, the triggers let a key or a click
// start the editor.
void ucShellTree::SetAllowRename(bool on)
{
    m_model->AllowRename = on;
    m_view->setEditTriggers(on ? QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked
                               : QAbstractItemView::NoEditTriggers);
}

void ucShellTree::SetColors(const QColor& back, const QColor& text)
{
    QPalette p = m_view->palette();
    p.setColor(QPalette::Base, back);
    p.setColor(QPalette::Window, back);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::WindowText, text);
    m_view->setPalette(p);
}

// Remembers paths, because the reload invalidates all indexes. The walk enters only expanded rows,
// so a folder left open inside a collapsed one is not noted.
void ucShellTree::Refresh()
{
    const QString current = SelectedPath();
    QStringList expanded;
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int r = 0; r < m_model->rowCount(parent); ++r) {
            const QModelIndex i = m_model->index(r, 0, parent);
            if (m_view->isExpanded(i)) {
                expanded.append(m_model->PathOf(i));
                walk(i);
            }
        }
    };
    walk({});
    m_model->Reload();
    // Parents were noted before their children and are expanded first. A path that is gone gives
    // an invalid index, which expand ignores.
    for (const QString& path : std::as_const(expanded))
        m_view->expand(m_model->IndexOfPath(path));
    // If the selected entry has vanished, the selection falls back to the nearest folder still
    // there.
    if (!current.isEmpty())
        OpenPath(current);
}

// False does not mean that nothing happened: when "/a/b/c" is missing, "/a/b" is still revealed
// and, with select, made current.
bool ucShellTree::OpenPath(const QString& path, bool select)
{
    bool exact = false;
    const QModelIndex at = m_model->IndexOfPath(path, true, &exact);
    if (!at.isValid())
        return false;
    // Starts at the parent, so the target itself is shown but not expanded.
    for (QModelIndex p = at.parent(); p.isValid(); p = p.parent())
        m_view->expand(p);
    if (select) {
        m_view->setCurrentIndex(at);
        m_view->scrollTo(at, QAbstractItemView::PositionAtCenter);
    }
    return exact;
}

// Sets the present root again, which reads the tree with the options as they stand now; ShowFiles,
// FileFilter and OnlyDrives act during that reading and are to be set before.
void ucShellTree::StartUp() { SetRoot(m_model->Root()); }
