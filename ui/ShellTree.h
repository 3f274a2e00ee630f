#pragma once
// The picker's tree of drives, folders, files or network computers, with
// optional check boxes. The model reads folders itself through the
// file-system layer, so a name that is not valid UTF-8 keeps its bytes (as
// lone surrogates in the text, see platform/NativeName.h) and every path the
// tree hands out reaches the same entry again.
//
// The top of the tree is one of:
//   - the drives: the mounted volumes, "/" (the system drive) first;
//   - a folder (its own item, then what it holds);
//   - kNetworkFolder: the network's computers, each as "//name", from one
//     source that tests replace.
// Folders are read when they are first opened; files are listed only when
// shown and then only those the filter ("*.*" all, else a pattern of "*"
// and "?" compared ignoring case) lets through. Check boxes of different
// items are independent of one another.
#include <QAbstractItemModel>
#include <QIcon>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QTreeView;

// The computers of the network, by name. The default browses the network
// (platform/NetworkComputers.h); an empty function restores it.
using NetworkComputerSource = std::function<QStringList()>;
// A seam for test doubles only; the program keeps the system's own.
void SetNetworkComputerSource(NetworkComputerSource source);

class ShellTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit ShellTreeModel(QObject* parent = nullptr);
    ~ShellTreeModel() override;

    bool ShowFiles = false;
    bool Checkboxes = false;
    bool OnlyDrives = false;
    bool AllowRename = false;
    QString FileFilter = QStringLiteral("*.*");

    // Empty: the drives. Builds the tree afresh.
    void SetRoot(const QString& root);
    QString Root() const { return m_root; }
    // Builds the tree again from the disk: the folders read before are read
    // again, check marks stay on the items that are still there. When the
    // reading fails (the network source throws), the tree stays as it was.
    void Reload();

    // The item of a path, reading the folders down to it; with nearest the
    // deepest item on the way when the path itself is not there.
    QModelIndex IndexOfPath(const QString& path, bool nearest = false, bool* exact = nullptr);
    QString PathOf(const QModelIndex& index) const;
    bool IsFolder(const QModelIndex& index) const;
    // The checked items' paths in the tree's order, and their number.
    QStringList CheckedPaths() const;
    int CheckedCount() const { return m_checkedCount; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

Q_SIGNALS:
    // A check box was toggled; the handler may set the state back to
    // unchecked to refuse the change. The checked count already includes it.
    void CheckChange(const QString& path, bool isFolder, Qt::CheckState& state);

private:
    struct Node;
    Node* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(Node* node) const;
    void build(Node* top) const;
    void list(Node* node) const;
    std::vector<std::unique_ptr<Node>> readFolder(Node* parent) const;
    bool rename(Node* node, const QString& name);

    std::unique_ptr<Node> m_top; // invisible; its children are the top items
    QString m_root;
    int m_checkedCount = 0;
    QIcon m_folderIcon, m_fileIcon, m_driveIcon, m_computerIcon;
};

// Keeps a widget from drawing while it lives (the redraw lock of a window);
// the widget draws again when the lock ends, whatever way the scope is left.
class RedrawLock {
public:
    explicit RedrawLock(QWidget* widget);
    ~RedrawLock();
    RedrawLock(const RedrawLock&) = delete;
    RedrawLock& operator=(const RedrawLock&) = delete;

private:
    QWidget* m_widget;
    bool m_wasEnabled;
};

// The tree control: the model in a tree view, with the members the picker
// uses.
class ucShellTree : public QWidget {
    Q_OBJECT
public:
    explicit ucShellTree(QWidget* parent = nullptr);

    QTreeView* View() const { return m_view; }
    ShellTreeModel* Model() const { return m_model; }

    QString SelectedPath() const;
    bool SelectedIsFolder() const;
    QStringList CheckedItems() const { return m_model->CheckedPaths(); }
    int CheckedCount() const { return m_model->CheckedCount(); }
    void SetRoot(const QString& root);
    QString FileFilter() const { return m_model->FileFilter; }
    void SetFileFilter(const QString& filter) { m_model->FileFilter = filter; }
    bool ShowFiles() const { return m_model->ShowFiles; }
    void SetShowFiles(bool on) { m_model->ShowFiles = on; }
    bool Checkboxes() const { return m_model->Checkboxes; }
    void SetCheckboxes(bool on) { m_model->Checkboxes = on; }
    bool OnlyDrives() const { return m_model->OnlyDrives; }
    void SetOnlyDrives(bool on) { m_model->OnlyDrives = on; }
    // The top of the tree is always the computer's drives here.
    bool ComputerAsRoot = false;
    bool AllowRename() const { return m_model->AllowRename; }
    void SetAllowRename(bool on);
    void SetColors(const QColor& back, const QColor& text);

    // Reads the tree again, keeping the opened folders and the selection.
    void Refresh();
    // Selects the item of the path, opening the folders down to it; when the
    // path is not there, the nearest folder above it. False when the path
    // itself was not found.
    bool OpenPath(const QString& path, bool select = true);
    // Builds the tree once all options are set.
    void StartUp();

Q_SIGNALS:
    void ItemClick(const QString& path, bool isFolder);
    void CheckChange(const QString& path, bool isFolder, Qt::CheckState& state);

private:
    QTreeView* m_view;
    ShellTreeModel* m_model;
};
