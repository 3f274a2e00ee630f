#pragma once
// The filter preview's headless half: the roots it shows for the editor's
// unsaved folder lists and options, the tree model its two views show, and
// the reading of one folder's subfolders into that model.
//
// Roots. Every checked source is a root of the source tree; the target tree
// holds, per source, the roots of its targets (the n-th checked target only
// under the 1:1 assignment). A target root is the target itself, or, with
// "Automatische Erstellung des Quellordners im Zielordner", the target
// followed by the part of the source the run creates there (the run's own
// GetSourceFolderNameAtDest on the options shown). Paths are expanded as the
// run expands them and lose one trailing separator ("/" stays "/").
//
// Model. A node is a root (a full path, level 0) or a folder name; a node's
// path is its root's path joined with the names below it. A folder the rules
// keep and that holds subfolders gets one placeholder child (empty text)
// until it is read; reading replaces the placeholder by the subfolders. A
// root that does not exist is shown grey and never gets children. The root's
// children are sorted by name; below, folders stand in the order the file
// system lists them.
//
// Reading lists through the path layer, so a name that is not UTF-8 keeps
// its bytes; hidden folders are shown like the others; a symbolic link is
// no folder here and is left out, as the run enters none. Before a folder's
// entries are tested the relative-path base of the tree's side
// (SourceRootLength or TargetRootLength) is set from the node's root. A
// folder that cannot be listed shows no subfolders. While a folder is read
// the caller's event step runs at least once per interval, and the stop
// request is asked before every entry.
#include <QAbstractItemModel>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// The pictures of the preview's nodes.
enum class FilterPreviewImage : int {
    Placeholder = 1,
    Kept = 6,
    Excluded = 10,
    Missing = 11,
};

// What the roots are made from: the checked rows' paths in list order (as
// typed, placeholders unexpanded) and the folder options shown.
struct FilterPreviewFolders {
    QStringList Sources;
    QStringList Targets;
    bool OneToOne = false;             // "1:1-Zuordnung aller Quell- und Zielordner"
    bool CreateSourceFolder = false;   // "Automatische Erstellung des Quellordners im Zielordner"
    int CreateSourceFolderType = 0;    // 0 the last folder name, 1 the whole path
    bool WithDrive = false;            // "Inklusive Laufwerksbuchstabe oder Computername"
};

struct FilterPreviewRootSet {
    QStringList Sources;
    QStringList Targets;
};

// The roots of both trees, in the order they are shown.
FilterPreviewRootSet FilterPreviewRoots(const FilterPreviewFolders& folders);
// The root of target `target` for source `source` (both expanded).
QString FilterPreviewTargetRoot(const QString& target, const QString& source, const FilterPreviewFolders& folders);

class FilterPreviewModel : public QAbstractItemModel {
    Q_OBJECT
public:
    // side 0 the source tree, 1 the target tree.
    explicit FilterPreviewModel(int side, QObject* parent = nullptr);
    ~FilterPreviewModel() override;

    int Side() const { return m_side; }
    void Clear();
    // Adds a root; an existing folder gets a placeholder, a missing one the
    // grey picture.
    QModelIndex AddRoot(const QString& path);

    QString TextOf(const QModelIndex& index) const;
    QString PathOf(const QModelIndex& index) const;
    // 0 for a root.
    int LevelOf(const QModelIndex& index) const;
    FilterPreviewImage ImageOf(const QModelIndex& index) const;
    QModelIndex RootOf(const QModelIndex& index) const;
    // True when the node's only child is the placeholder.
    bool NeedsReading(const QModelIndex& index) const;
    // Every node the model holds now, from the last added to the first.
    QList<QPersistentModelIndex> NodesLastFirst() const;
    // Shows a folder excluded: the excluded picture, no children.
    void MarkExcluded(const QModelIndex& index);

    // One subfolder found while reading.
    struct Found {
        QString Name;
        bool Excluded = false;
        bool HasSubfolders = false;
    };
    // Replaces the node's placeholder (or children) by the found folders;
    // openExcluded gives excluded ones with subfolders a placeholder too.
    void SetChildren(const QModelIndex& index, std::vector<Found> children, bool openExcluded = false);

    // Pictures by FilterPreviewImage; the model shows them.
    void SetIcons(const QHash<int, QIcon>& icons);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;

    struct Node;

private:
    Node* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(Node* node) const;
    void removeChildren(const QModelIndex& index);

    int m_side;
    std::unique_ptr<Node> m_root;
    QHash<int, QIcon> m_icons;
};

// What a read asks of its caller.
struct FilterPreviewReadCalls {
    // The preview's own stop request.
    std::function<bool()> StopRequested;
    // The status text ("Ordner: <path>...").
    std::function<void(const QString&)> ShowStatus;
    // Lets the window handle input and repaint.
    std::function<void()> ProcessEvents;
    // Milliseconds between two event steps.
    int IntervalMs = 1000;
    // Excluded folders keep a placeholder when they hold subfolders, and
    // everything below an excluded folder is shown excluded.
    bool ShowFilteredContent = false;
};

// Read_SubFolders: reads the subfolders of the node into the model, tests
// each against the compiled folder rules (level = the node's level + 1) and
// replaces the node's placeholder. False when the folder could not be listed
// (the node then has no children) or when the stop request came while it was
// read (the node then stays unread, its placeholder kept).
bool Read_SubFolders(FilterPreviewModel& model, const QModelIndex& node, const FilterPreviewReadCalls& calls);
