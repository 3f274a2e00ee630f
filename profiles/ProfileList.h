#pragma once
// The rows of the main window's profile list, kept headless: one root row for
// the profile folder, one row per sub-folder and one per profile file, in the
// tree order the list shows. The list window draws these rows; every
// operation that changes the profile folder tree changes them here in the
// same call, so a row's "pfad" always names its folder or file on disk.
//
// Cells are addressed by name. "fo" is the kind of row (0 root, 1 folder,
// 2 profile), "aktion" is 1 on folder rows, "pfad" the row's full native
// path (a folder's ending in "/", a profile's in its ".v4p" file name) in
// the letter case found on disk, "name" the shown name (a profile's without
// ".v4p"). "copymode", "laststart" and "notes" hold the profile information.
//
// Row indexes count the rows in tree order, the root row being 0; they
// change when rows are added, removed or moved. The indexes and each row's
// place among its siblings are worked out in one pass after a change of
// shape, so asking a row for them costs nothing per row.
//
// A row's check value is a whole number: 1 is ticked, 0 not; a restored
// other value (a folder's "2") is kept until the row is changed, and every
// reader takes exactly 1 as ticked.
#include "core/HookSlots.h"
#include "core/RgbColor.h"
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ProfileList;
class QObject;

namespace ProfileRowKind {
constexpr int Root = 0;
constexpr int Folder = 1;
constexpr int Profile = 2;
} // namespace ProfileRowKind

// The icon a row shows, named as data: a key of the list's folder or profile
// images, or the profile's own icon file with its bytes as read when the row
// took it. The window side draws it (controls/ProfileListImages.h).
struct ProfileRowIconData {
    enum Kind { None, FolderImage, ProfileImage, OwnIconFile };
    Kind From = None;
    QString Key; // the image's key; for an own icon file its path
    QByteArray Bytes; // an own icon file's bytes
    bool IsNull() const { return From == None; }
    friend bool operator==(const ProfileRowIconData&, const ProfileRowIconData&) = default;
};

// The pictures the rows' icons name. The window side holds them and installs
// them in the list; a list without them (a process without windows) takes no
// icon from a profile file.
class ProfileListPictures {
public:
    virtual ~ProfileListPictures() = default;
    // True when the icon gives a picture.
    virtual bool CanDraw(const ProfileRowIconData& icon) const = 0;
};

class ProfileListNode {
public:
    // Named cells; a cell never set reads as an invalid value.
    QVariant Cell(const QString& name) const { return m_cells.value(name); }
    void SetCell(const QString& name, const QVariant& value) { m_cells.insert(name, value); }
    // Takes the other row's cells and grid columns (a snapshot copy of a row).
    void CopyCellsFrom(const ProfileListNode& other)
    {
        m_cells = other.m_cells;
        m_columns = other.m_columns;
    }

    int Kind() const { return m_cells.value(QStringLiteral("fo")).toInt(); }
    QString Path() const { return m_cells.value(QStringLiteral("pfad")).toString(); }
    QString Name() const { return m_cells.value(QStringLiteral("name")).toString(); }
    void SetPath(const QString& path) { SetCell(QStringLiteral("pfad"), path); }

    int Index() const;
    // The row's place among its parent's children (0 for the root row).
    int Position() const;
    int Level() const;
    ProfileListNode* Parent() const { return m_parent; }
    int ChildCount() const { return int(m_children.size()); }
    ProfileListNode* Child(int i) const { return m_children[size_t(i)].get(); }
    ProfileListNode* FirstChild() const { return m_children.empty() ? nullptr : m_children.front().get(); }
    ProfileListNode* NextSibling() const;
    ProfileListNode* LastSibling() const;
    // True when this row is the other row or lies below it.
    bool IsWithin(const ProfileListNode* other) const;

    // The shown text and the grid columns 2 to 4 (copy mode, last start,
    // notes); column 1 is the shown text.
    QString Text;
    QString ColumnText(int column) const { return m_columns.value(column); }
    void SetColumnText(int column, const QString& text) { m_columns.insert(column, text); }

    ProfileRowIconData Icon; // none: the list's default picture
    std::optional<RgbColor> ForeColor; // none: the list's own text colour
    bool Bold = false;
    bool Selected = false;
    int CheckValue = 0;
    bool IsChecked() const { return CheckValue == 1; }
    bool Expanded = false;

private:
    friend class ProfileList;
    ProfileList* m_list = nullptr;
    ProfileListNode* m_parent = nullptr;
    std::vector<std::unique_ptr<ProfileListNode>> m_children;
    QHash<QString, QVariant> m_cells;
    QHash<int, QString> m_columns;
    mutable int m_index = -1;
    mutable int m_position = 0;
};

// The keys of an image list in the list's fixed order: by the number after
// the letter ("k1", "k2", ... "k10"), keys of equal number by their text.
QStringList ImageKeysInOrder(QStringList keys);

// What the main window does when the rows change in a way it must follow.
struct ProfileListHooks {
    // Sets the enabled state of the profile commands for the selection.
    std::function<void()> InitMenuToolbar;
    // Builds the whole list again from the profile folder on disk.
    std::function<void()> InitProfilliste;
    // Called when drawing resumes after rows changed.
    std::function<void()> Redraw;
};
// Every slot by name (core/HookSlots.h).
inline constexpr auto kProfileListHookSlots = ListHookSlots(
    HookSlotOf("InitMenuToolbar", &ProfileListHooks::InitMenuToolbar),
    HookSlotOf("InitProfilliste", &ProfileListHooks::InitProfilliste),
    HookSlotOf("Redraw", &ProfileListHooks::Redraw));
static_assert(ListsEveryMember<ProfileListHooks>(kProfileListHookSlots));

class ProfileList {
public:
    ProfileList();
    ~ProfileList();
    ProfileList(const ProfileList&) = delete;
    ProfileList& operator=(const ProfileList&) = delete;

    // Drops every row and makes a new root row for the profile folder.
    ProfileListNode* Reset(const QString& profileFolder, const QString& rootName);
    ProfileListNode* Root() const { return m_root.get(); }

    int Count() const { return int(rows().size()); }
    // The row at an index, null outside the list.
    ProfileListNode* Row(int index) const;

    int SelectedCount() const;
    // -1 when no row is selected.
    int FirstSelectedIndex() const;
    ProfileListNode* FirstSelected() const { return Row(FirstSelectedIndex()); }
    // Makes the row the only selected one and the current row.
    void Select(ProfileListNode* row);
    void ClearSelection();

    // The current row's index, -1 for none.
    int ListIndex() const { return m_current ? m_current->Index() : -1; }
    void SetListIndex(int index) { m_current = Row(index); }

    // A new last child of the parent.
    ProfileListNode* AddChild(ProfileListNode* parent);
    // Removes the row and its branch; the root row stays.
    void RemoveRow(int index);
    // Makes the row the last child of the new parent, its branch with it. A
    // row cannot go below itself or take the root row's place.
    bool MoveRow(ProfileListNode* row, ProfileListNode* newParent);
    // Orders a row's children as the list shows them: folders before
    // profiles, each group by name without regard to case.
    void SortChildren(ProfileListNode* parent);
    // Counts changes of shape (rows added, removed, moved or reordered), so
    // a view over the rows can tell that it must map them again.
    quint64 ShapeVersion() const { return m_shapeVersion; }

    void SuspendDrawing() { ++m_suspended; }
    void ResumeDrawing();
    bool DrawingSuspended() const { return m_suspended > 0; }

    // The pictures of the rows' icons (shared by the copies of the rows).
    std::shared_ptr<ProfileListPictures> Pictures;
    ProfileListHooks Hooks;
    QObject* Owner = nullptr; // the window that owns the list's boxes

private:
    friend class ProfileListNode;
    const std::vector<ProfileListNode*>& rows() const;
    void changed()
    {
        m_rowsValid = false;
        ++m_shapeVersion;
    }

    std::unique_ptr<ProfileListNode> m_root;
    ProfileListNode* m_current = nullptr;
    int m_suspended = 0;
    mutable std::vector<ProfileListNode*> m_rows;
    mutable bool m_rowsValid = false;
    quint64 m_shapeVersion = 0;
};

// Suspends the list's drawing for one scope.
class ProfileListDrawingPause {
public:
    explicit ProfileListDrawingPause(ProfileList& list) : m_list(list) { m_list.SuspendDrawing(); }
    ~ProfileListDrawingPause() { m_list.ResumeDrawing(); }
    ProfileListDrawingPause(const ProfileListDrawingPause&) = delete;
    ProfileListDrawingPause& operator=(const ProfileListDrawingPause&) = delete;

private:
    ProfileList& m_list;
};

// Sets the cells, text, icon and colour of a folder row.
void SetFolderRowCells(ProfileList& list, ProfileListNode* row, const QString& path, const QString& name);

// Fills the list from the profile folder on disk: the root row, then each
// folder's sub-folders and profile files (".v4p" in any letter case), each
// group sorted by name without regard to case, sub-folders before profiles.
// Entries that are symbolic links are left out, so the walk cannot go
// round and every row names a real folder or file. Checked and expanded states are the list's defaults.
void Profilliste_FillFromFolder(ProfileList& list, const QString& profileFolder, const QString& rootName);
