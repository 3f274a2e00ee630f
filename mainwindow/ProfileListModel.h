#pragma once
// The item model of the profile grid over the main window's one ProfileList:
// the root row is the only top-level item, each row's children are its
// items, and an index maps straight to its row by parent and position, so
// no lookup walks the rows. Five columns: 0 empty, 1 the name with the tree,
// picture and check box, 2 copy mode, 3 last start, 4 notes.
//
// The rows stay the truth: the model reads them and, when the rows changed
// shape (ShapeVersion), is reset once by Sync. A click on a check box is not
// written by the model; it goes to the CheckClicked handler, which decides.
#include <QAbstractItemModel>
#include <QFont>
#include <QIcon>
#include <functional>

class ProfileList;
class ProfileListNode;

class ProfileListModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit ProfileListModel(ProfileList& list, QObject* parent = nullptr);

    ProfileList& List() const { return m_list; }
    ProfileListNode* Node(const QModelIndex& index) const;
    QModelIndex IndexOf(const ProfileListNode* node, int column = 1) const;

    // Resets the model when the rows changed shape since the last call;
    // true when it did.
    bool Sync();
    // The rows' texts and states changed (no shape change).
    void RowsChanged();

    // The check box images (ticked, not ticked), the folder font and the
    // header texts of columns 1 to 4.
    QIcon CheckedIcon;
    QIcon UncheckedIcon;
    QIcon ProfileIcon; // a profile without an icon of its own
    QFont FolderFont;
    QString Headers[5];
    bool DarkMode = false;
    std::function<void(ProfileListNode* row)> CheckClicked;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    ProfileList& m_list;
    quint64 m_version = ~quint64(0);
};
