#include "copyrun/ReportModel.h"

#include <stdexcept>

namespace {
const QString kCellName = QStringLiteral("name");
const QString kCellAktion = QStringLiteral("aktion");
const QString kCellFo = QStringLiteral("fo");
} // namespace

ReportGrid::ReportGrid() { Clear(); }

void ReportGrid::Clear()
{
    m_nodes.clear();
    m_nodes.append(ReportNodeData{});
    m_firstByName.clear();
    m_live = 0;
}

bool ReportGrid::IsValid(int index) const
{
    return index >= 0 && index < m_nodes.size() && !m_nodes[index].Removed;
}

const ReportNodeData& ReportGrid::Node(int index) const
{
    if (!IsValid(index))
        throw std::out_of_range("report node index");
    return m_nodes[index];
}

ReportNodeData& ReportGrid::node(int index)
{
    if (!IsValid(index))
        throw std::out_of_range("report node index");
    return m_nodes[index];
}

int ReportGrid::Add(int parent, const QString& caption)
{
    if (!IsValid(parent))
        return 0;
    ReportNodeData n;
    n.Parent = parent;
    n.Indent = m_nodes[parent].Indent + 1;
    n.Caption = caption;
    const int index = int(m_nodes.size());
    m_nodes.append(std::move(n));
    m_nodes[parent].Children.append(index);
    ++m_live;
    return index;
}

int ReportGrid::ChildrenCount(int index) const { return int(Node(index).Children.size()); }
int ReportGrid::Indent(int index) const { return Node(index).Indent; }

int ReportGrid::FindChildByName(int parent, const QString& name) const
{
    return m_firstByName.value({parent, name}, 0);
}

void ReportGrid::forgetName(int index)
{
    const ReportNodeData& n = m_nodes[index];
    const auto key = std::pair<int, QString>(n.Parent, n.Name);
    if (m_firstByName.value(key, 0) != index)
        return;
    m_firstByName.remove(key);
    // A later sibling of the same name becomes the first.
    for (int sibling : m_nodes[n.Parent].Children) {
        if (sibling != index && !m_nodes[sibling].Removed && m_nodes[sibling].Name == n.Name) {
            m_firstByName.insert(key, sibling);
            break;
        }
    }
}

void ReportGrid::rememberName(int index)
{
    const ReportNodeData& n = m_nodes[index];
    const auto key = std::pair<int, QString>(n.Parent, n.Name);
    const int first = m_firstByName.value(key, 0);
    if (first == 0) {
        m_firstByName.insert(key, index);
        return;
    }
    // Renaming an older sibling can make it the first of its new name.
    const QVector<int>& children = m_nodes[n.Parent].Children;
    if (children.last() != index && children.indexOf(index) < children.indexOf(first))
        m_firstByName.insert(key, index);
}

void ReportGrid::SetName(int index, const QString& name)
{
    ReportNodeData& n = node(index);
    if (index == 0)
        return;
    forgetName(index);
    n.Name = name;
    rememberName(index);
}

void ReportGrid::SetCaption(int index, const QString& caption) { node(index).Caption = caption; }
void ReportGrid::SetImage(int index, int image) { node(index).Image = image; }
void ReportGrid::SetAktion(int index, qint32 aktion) { node(index).Aktion = aktion; }
void ReportGrid::SetFo(int index, qint16 fo) { node(index).Fo = fo; }
void ReportGrid::SetColors(int index, const ReportNodeColors& colors) { node(index).Colors = colors; }
void ReportGrid::SetSelectedColors(int index, const ReportNodeColors& colors) { node(index).SelectedColors = colors; }

QVariant ReportGrid::Cell(int index, const QString& cell) const
{
    const ReportNodeData& n = Node(index);
    if (cell == kCellName)
        return n.Name;
    if (cell == kCellAktion)
        return n.Aktion;
    if (cell == kCellFo)
        return n.Fo;
    return n.Cells.value(cell);
}

void ReportGrid::SetCell(int index, const QString& cell, const QVariant& value)
{
    if (cell == kCellName)
        SetName(index, value.toString());
    else if (cell == kCellAktion)
        SetAktion(index, value.toInt());
    else if (cell == kCellFo)
        SetFo(index, qint16(value.toInt()));
    else
        node(index).Cells.insert(cell, value);
}

void ReportGrid::RemoveItem(int index)
{
    if (index == 0 || !IsValid(index))
        return;
    ReportNodeData& parent = m_nodes[m_nodes[index].Parent];
    forgetName(index);
    parent.Children.removeOne(index);
    // The subtree goes with it; its names are looked up under its own nodes,
    // which nobody can reach any more.
    QVector<int> pending{index};
    while (!pending.isEmpty()) {
        const int i = pending.takeLast();
        ReportNodeData& n = m_nodes[i];
        for (int child : n.Children)
            m_firstByName.remove({i, m_nodes[child].Name});
        pending += n.Children;
        n.Children.clear();
        n.Cells.clear();
        n.Removed = true;
        --m_live;
    }
}

ReportModel& RunReport()
{
    static ReportModel model;
    return model;
}
