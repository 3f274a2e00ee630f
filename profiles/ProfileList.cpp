/*
 * Keeps the profile list as a tree of rows and fills it from disk. Each parent owns its children,
 * while the pointers to parent, current row and flat row list merely refer to them. Every change
 * of shape calls changed(), which marks the flat list as stale; rows() rebuilds it, with each
 * row's index and position, at the next question. Code that alters m_children without calling
 * changed() would leave wrong indexes and possibly pointers to deleted rows.
 */
#include "profiles/ProfileList.h"
#include "profiles/ProfileFolderOps.h"
#include "settings/DarkModeColors.h"
#include "settings/ProgramOptions.h"

#include <algorithm>

int ProfileListNode::Index() const
{
    if (!m_list)
        return -1;
    // Called for its side effect: it brings m_index up to date if the shape has changed.
    m_list->rows();
    return m_index;
}

int ProfileListNode::Position() const
{
    if (!m_list)
        return 0;
    m_list->rows();
    return m_position;
}

int ProfileListNode::Level() const
{
    int level = 0;
    for (const ProfileListNode* p = m_parent; p; p = p->m_parent)
        ++level;
    return level;
}

ProfileListNode* ProfileListNode::NextSibling() const
{
    if (!m_parent)
        return nullptr;
    const auto& siblings = m_parent->m_children;
    const size_t next = size_t(Position()) + 1;
    return next < siblings.size() ? siblings[next].get() : nullptr;
}

ProfileListNode* ProfileListNode::LastSibling() const
{
    // The root row has no siblings and counts as its own last one. For other rows the parent's
    // list holds at least this row, so back() is valid.
    if (!m_parent)
        return const_cast<ProfileListNode*>(this);
    return m_parent->m_children.back().get();
}

bool ProfileListNode::IsWithin(const ProfileListNode* other) const
{
    // The walk starts at the row itself, so a row is within itself. RemoveRow and MoveRow rely on
    // that.
    for (const ProfileListNode* p = this; p; p = p->m_parent)
        if (p == other)
            return true;
    return false;
}

// Makes a root row at once, because rows() uses m_root without a null test.
ProfileList::ProfileList() { Reset(QString(), QString()); }
ProfileList::~ProfileList() = default;

ProfileListNode* ProfileList::Reset(const QString& profileFolder, const QString& rootName)
{
    // Deletes the old tree, so row pointers held from before are no longer valid; m_current is
    // cleared below for that reason.
    m_root = std::make_unique<ProfileListNode>();
    m_root->m_list = this;
    m_root->SetCell(QStringLiteral("fo"), ProfileRowKind::Root);
    m_root->SetPath(profileFolder);
    m_root->SetCell(QStringLiteral("name"), rootName);
    m_root->Text = rootName;
    m_current = nullptr;
    changed();
    return m_root.get();
}

const std::vector<ProfileListNode*>& ProfileList::rows() const
{
    if (!m_rowsValid) {
        m_rows.clear();
        m_root->m_position = 0;
        std::vector<ProfileListNode*> stack{m_root.get()};
        while (!stack.empty()) {
            ProfileListNode* n = stack.back();
            stack.pop_back();
            n->m_index = int(m_rows.size());
            m_rows.push_back(n);
            // Children are pushed last to first so that the first is popped next, which gives tree
            // order. A root with A and B, where A holds A1, yields root 0, A 1, A1 2 and B 3, with
            // B at position 1 among its siblings.
            for (size_t i = n->m_children.size(); i-- > 0;) {
                n->m_children[i]->m_position = int(i);
                stack.push_back(n->m_children[i].get());
            }
        }
        m_rowsValid = true;
    }
    return m_rows;
}

ProfileListNode* ProfileList::Row(int index) const
{
    const auto& r = rows();
    return index >= 0 && index < int(r.size()) ? r[size_t(index)] : nullptr;
}

int ProfileList::SelectedCount() const
{
    const auto& r = rows();
    return int(std::count_if(r.begin(), r.end(), [](const ProfileListNode* n) { return n->Selected; }));
}

int ProfileList::FirstSelectedIndex() const
{
    const auto& r = rows();
    for (size_t i = 0; i < r.size(); ++i)
        if (r[i]->Selected)
            return int(i);
    return -1;
}

void ProfileList::ClearSelection()
{
    for (ProfileListNode* n : rows())
        n->Selected = false;
}

// Null clears both the selection and the current row.
void ProfileList::Select(ProfileListNode* row)
{
    ClearSelection();
    if (row)
        row->Selected = true;
    m_current = row;
}

ProfileListNode* ProfileList::AddChild(ProfileListNode* parent)
{
    auto node = std::make_unique<ProfileListNode>();
    node->m_list = this;
    node->m_parent = parent;
    // The node stays where it is when it is moved into the parent's list or that list grows, so
    // the returned pointer holds until the row is removed or the list is reset.
    ProfileListNode* raw = node.get();
    parent->m_children.push_back(std::move(node));
    changed();
    return raw;
}

void ProfileList::RemoveRow(int index)
{
    ProfileListNode* row = Row(index);
    if (!row || !row->m_parent)
        return;
    // Done before the erase, while the branch can still be walked; otherwise m_current could point
    // to a deleted row.
    if (m_current && m_current->IsWithin(row))
        m_current = nullptr;
    auto& siblings = row->m_parent->m_children;
    siblings.erase(siblings.begin() + row->Position());
    changed();
}

bool ProfileList::MoveRow(ProfileListNode* row, ProfileListNode* newParent)
{
    // The root stays put, and a row cannot go below itself: moving A under its own child A1 would
    // cut both off from the root.
    if (!row || !newParent || !row->m_parent || newParent->IsWithin(row))
        return false;
    auto& siblings = row->m_parent->m_children;
    auto it = siblings.begin() + row->Position();
    // The row is taken out before it is appended because both parents may be the same. Appending
    // first could reallocate the list and invalidate the iterator.
    std::unique_ptr<ProfileListNode> owned = std::move(*it);
    siblings.erase(it);
    row->m_parent = newParent;
    newParent->m_children.push_back(std::move(owned));
    changed();
    return true;
}

void ProfileList::SortChildren(ProfileListNode* parent)
{
    if (!parent)
        return;
    std::stable_sort(parent->m_children.begin(), parent->m_children.end(), [](const auto& a, const auto& b) {
        // Anything that is not a profile sorts as a folder. Names equal but for case are then
        // ordered by exact text, so the order does not depend on how the rows were added. Deeper
        // levels are not touched.
        const bool af = a->Kind() != ProfileRowKind::Profile;
        const bool bf = b->Kind() != ProfileRowKind::Profile;
        if (af != bf)
            return af;
        const int c = a->Name().compare(b->Name(), Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a->Name() < b->Name();
    });
    changed();
}

void ProfileList::ResumeDrawing()
{
    // Pauses can be nested: the redraw comes when the last one ends. A call without a pause does
    // nothing.
    if (m_suspended > 0 && --m_suspended == 0 && Hooks.Redraw)
        Hooks.Redraw();
}

namespace {

// Uses the same name order as SortChildren, so sorting a freshly filled folder does not move its
// rows.
bool lessByName(const ProfileFolderEntry& a, const ProfileFolderEntry& b)
{
    const int c = a.Name.compare(b.Name, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a.Name < b.Name;
}

// Adds the entries of the folder of parentRow below it, walking into every
// sub-folder.
void Init_ProfillisteR(ProfileList& list, ProfileListNode* parentRow)
{
    QList<ProfileFolderEntry> entries;
    ListProfileFolder(parentRow->Path(), entries);
    std::sort(entries.begin(), entries.end(), lessByName);
    // Two passes over one sorted list put sub-folders before profiles. Each sub-folder is filled
    // completely before the next one is added.
    for (const ProfileFolderEntry& e : entries) {
        if (!e.IsFolder)
            continue;
        ProfileListNode* row = list.AddChild(parentRow);
        SetFolderRowCells(list, row, parentRow->Path() + e.Name + u'/', e.Name);
        Init_ProfillisteR(list, row);
    }
    for (const ProfileFolderEntry& e : entries) {
        if (e.IsFolder || e.IsLink || !e.Name.endsWith(QLatin1String(".v4p"), Qt::CaseInsensitive))
            continue;
        ProfileListNode* row = list.AddChild(parentRow);
        // The test above guarantees four characters to cut. "Copy.V4P" is shown as "Copy", while
        // the path keeps the spelling on disk.
        const QString name = e.Name.chopped(4);
        row->SetCell(QStringLiteral("fo"), ProfileRowKind::Profile);
        row->SetCell(QStringLiteral("aktion"), 8);
        row->SetPath(parentRow->Path() + e.Name);
        row->SetCell(QStringLiteral("name"), name);
        row->Text = name;
    }
}

} // namespace

void Profilliste_FillFromFolder(ProfileList& list, const QString& profileFolder, const QString& rootName)
{
    QString base = profileFolder;
    // Child paths are made by appending names to the parent's path, so it has to end in a slash.
    if (!base.endsWith(u'/'))
        base += u'/';
    // Holds the redraw back until the whole tree is in place; the destructor ends the pause even
    // if filling throws.
    ProfileListDrawingPause pause(list);
    Init_ProfillisteR(list, list.Reset(base, rootName));
}

QStringList ImageKeysInOrder(QStringList keys)
{
    std::sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) {
        // Comparing numbers puts "k2" before "k10", which a text comparison would reverse. A key
        // without a number after its first character counts as 0.
        const int na = a.mid(1).toInt(), nb = b.mid(1).toInt();
        return na != nb ? na < nb : a < b;
    });
    return keys;
}

void SetFolderRowCells(ProfileList&, ProfileListNode* row, const QString& path, const QString& name)
{
    row->SetCell(QStringLiteral("fo"), ProfileRowKind::Folder);
    row->SetCell(QStringLiteral("aktion"), 1);
    row->SetPath(path);
    row->SetCell(QStringLiteral("name"), name);
    row->Text = name;
    QString iconKey = Options().FolderIcon;
    // An option that is not a key starting with "k" falls back to k21.
    if (!iconKey.startsWith(u'k'))
        iconKey = QStringLiteral("k21");
    row->Icon = {ProfileRowIconData::FolderImage, iconKey, {}};
    row->Bold = false;
    // Folder names read as clearly as profile names: a grey of their own
    // would look like a row that cannot be used.
    row->ForeColor.reset();
    if (Options().ThemeDarkMode)
        row->ForeColor = RgbFromWin(DarkModeColors().DarkTextColor);
}
