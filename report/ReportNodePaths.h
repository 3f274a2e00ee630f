#pragma once
// What a node of a report grid stands for, from its cells, its level and its
// parents alone: its full path, its profile root and that root's profile
// file, the folder of its folder pair, and whether it is a folder or file.
// Nothing here changes the report.
//
// Paths are Linux paths: the names of the node's ancestors from its folder
// pair (level 1, whose name is the pair's root folder) down are joined with
// "/", and a separator is never doubled, so a pair root "/" gives "/" for
// itself and "/x" for its children. A "\" inside a name is an ordinary
// character.
#include "copyrun/ReportModel.h"

#include <QString>

// The node's path; with folderSlash a folder's path (cell "fo" 1) ends with
// "/"; with withoutName the node's own name is left out and the path ends
// with "/" (a pair root then gives the empty text, or "/" with folderSlash).
QString Report_GetFullpathOfNode(const ReportGrid& grid, int node, bool folderSlash, bool withoutName);
// The node itself when it is a profile root (action 8), else its nearest
// profile root above; the level-0 node when there is none. 0 for no node.
int Report_GetProfil(const ReportGrid& grid, int node);
// Cell "profile_path" of that profile root.
QString Report_GetProfilPath(const ReportGrid& grid, int node);
// Cell "name" of the node's folder-pair node in the source grid (action 11)
// or the target grid (action 12); the level-0 node's name when there is none.
QString Report_GetQuellordnerFromNode(const ReportGrid& grid, int node);
QString Report_GetZielordnerFromNode(const ReportGrid& grid, int node);
// True for folders, files and folder-pair nodes (cell "fo" 1 or 2).
bool Report_NodeIsFolderOrFile(const ReportGrid& grid, int node);
