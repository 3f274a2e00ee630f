#pragma once
// The report nodes a copy run adds to the main window's report (the walk
// state's Report, grid 0 the source side, grid 1 the target side), the
// colours of a node's action, and the name and class of a profile's copy
// mode. The
// preview and the report editing use the colours and the mode name too.
//
// Nodes are only kept for a run hosted by the main window whose profile
// wants a report. In the reverse pass of a two-way folder pair the sides are
// exchanged, so the profile's source stays in grid 0. A folder that is
// already under its parent, by exactly the same name, is used again as it
// is. Otherwise the node fills the empty placeholder of the pair that the
// run made for the same entry on the other side under the same parent pair
// (a moved file's source node and its copy's target node), or comes as a new
// pair whose other node is an empty placeholder; a file and a folder of one
// name are never one pair.
#include "copyrun/ReportModel.h"

#include <QString>
#include <QtGlobal>

struct ProfileRecord;
struct RunStatistics;
struct WalkState;

// A node of a report grid; no grid stands for "no node".
struct ReportNodeRef {
    ReportGrid* Grid = nullptr;
    int Index = 0;
};

// Adds (or, for a folder, finds) the node of an entry under the parent node
// of the side's grid of the run's report and returns its index; 0 when no
// report is kept (the state's start mode and profile tell). path
// is only reported with an error. aktion is the report action code, which is
// also the node's picture.
qint32 NodeHinzufuegen(const WalkState& state, int side, qint32 parentIndex, bool isFile, const QString& path,
                       const QString& name, qint32 aktion);

// True for a folder node ("fo" 1).
bool Node_IsFolder(const ReportNodeRef& node);

// Gives the node the back and text colour of its action code (1 to 26, from
// the program options), with withSelected also as the colours it shows while
// selected; otherNode, when given, gets the colours of its own code. A code
// outside 1 to 26 is reported to the central error handler and changes
// nothing.
void Node_SetColorAndFont(const ReportNodeRef& node, const ReportNodeRef& otherNode, bool withSelected);

// The name of the profile's copy mode; sets the copy-mode class of the run
// statistics (0 one-way, 1 two-way, 2 backup). An unknown mode gives an
// empty name and keeps the class.
QString GetKopiermodusName(const ProfileRecord& profile, RunStatistics& statistics);
