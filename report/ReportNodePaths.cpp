/*
 * Finds out what a report node stands for by walking from it towards the level-0 node. Paths come
 * from the names met on the way, while the profile and folder-pair lookups share markedAncestor()
 * and differ in the action code and the cell they read. A node that is not valid is turned away
 * before its cells are read.
 */
#include "report/ReportNodePaths.h"

#include "copyrun/ReportAktion.h"

namespace {

// Appends a name to a path with one "/" between them.
void join(QString& path, QStringView name)
{
    // "/a" and "b" give "/a/b", while "/" and "x" give "/x"; an empty path gets no leading slash.
    if (!path.isEmpty() && !path.endsWith(u'/'))
        path += u'/';
    path += name;
}

// The node or its nearest ancestor whose action is the code; the level-0
// node when none is.
int markedAncestor(const ReportGrid& grid, int node, qint32 code)
{
    const ReportModel& model = grid.Model();
    if (node <= 0 || !model.IsValid(node))
        return 0;
    int h = node;
    // The level test ends the walk at level 0 even without a match, so a caller cannot tell a
    // found node from this fallback.
    while (grid.Aktion(h) != code && model.Level(h) > 0)
        h = model.Parent(h);
    return h;
}

} // namespace

QString Report_GetFullpathOfNode(const ReportGrid& grid, int node, bool folderSlash, bool withoutName)
{
    const ReportModel& model = grid.Model();
    if (node <= 0 || !model.IsValid(node))
        return QString();
    // The ancestors from level 1 down, then the node.
    QVector<int> chain;
    // Stops before level 0, whose name is not part of a path; prepending turns the upward walk
    // into top-down order.
    for (int h = model.Parent(node); h > 0 && model.Level(h) >= 1; h = model.Parent(h))
        chain.prepend(h);
    QString path;
    for (int h : chain)
        join(path, grid.NameView(h));
    if (withoutName) {
        // Without ancestors the path stays empty here instead of turning into "/".
        if (!path.isEmpty() && !path.endsWith(u'/'))
            path += u'/';
    } else {
        join(path, grid.NameView(node));
    }
    if (folderSlash && grid.Fo(node) == 1 && !path.endsWith(u'/'))
        path += u'/';
    return path;
}

int Report_GetProfil(const ReportGrid& grid, int node) { return markedAncestor(grid, node, AktionProfile); }

QString Report_GetProfilPath(const ReportGrid& grid, int node)
{
    const int root = Report_GetProfil(grid, node);
    // Root is 0 only for an invalid node.
    return root ? grid.Cell(root, QStringLiteral("profile_path")).toString() : QString();
}

QString Report_GetQuellordnerFromNode(const ReportGrid& grid, int node)
{
    const int h = markedAncestor(grid, node, AktionSourceRoot);
    return h ? grid.NameView(h).toString() : QString();
}

QString Report_GetZielordnerFromNode(const ReportGrid& grid, int node)
{
    const int h = markedAncestor(grid, node, AktionTargetRoot);
    return h ? grid.NameView(h).toString() : QString();
}

bool Report_NodeIsFolderOrFile(const ReportGrid& grid, int node)
{
    if (node <= 0 || !grid.Model().IsValid(node))
        return false;
    const qint16 fo = grid.Fo(node);
    return fo == 1 || fo == 2;
}
