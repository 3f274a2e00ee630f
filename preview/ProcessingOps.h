#pragma once
// The single operations with which the processing of a copy preview carries
// out the action of one node pair: counting a folder pair, the check of the
// other side before a delete, creating and deleting folders, copying a file
// to the other side, the conflict copies and renames, and deleting a file.
// All file work goes through the copy engine's own operations
// (Datei_Kopieren, DateiLöschen, OrdnerLöschen, xCreatePathDorader,
// QZ_umbenennen), so data protection, retries, copy methods, moving and
// durability hold as in a direct run. Each operation reports and counts its
// own failures and marks the node that failed (13 a file, 14 a folder); the
// walk goes on.
//
// Promises beyond the engine's:
// - Nothing is deleted unless both roots of the pair were just found there
//   and readable (Abarbeiten_CheckQuelleZiel, before every delete).
// - A name a conflict template makes is used only when it names an entry in
//   the file's own folder; otherwise it is refused, logged and counted.
// - The source's letter case goes over by a rename of the twin's own name
//   only, when the two names differ in case alone, and never replaces
//   another entry.
// - A folder counts as made only when a folder stands under its name.
//
// Nodes are handles in RunReport(): one handle names a node pair, so the
// node that carries the action and its twin are the same handle seen from
// the two grids. side 0 is the source grid, 1 the target grid; a copy's
// direction is 0 from the source to the target, 1 the other way.
#include "settings/StringCollection.h"

#include <QString>
#include <QtGlobal>

struct WalkState;

// The whole seconds from one date value to another as the processing counts
// them for its copy rules: the difference of the two, rounded.
qint64 ProcessingSeconds(double from, double to);

// The full path of a node of a side's grid: the name of its folder-pair node
// (the root without its trailing "/") and the names of every folder down to
// it; with withSlash a "/" at the end.
QString Report_GetFullpathOfNode(int side, int node, bool withSlash = false);

// Counts the pair's nodes and the bytes of its file nodes on both sides into
// Processing() (NodesTotal, BytesTotal), before the walk. Pairs hidden by
// the report's filter are removed from both grids first.
void Abarbeiten_GetTotals(WalkState& w, int& node);

// Checks, before a delete, that both roots of the pair are there and can be
// read. A root that is gone ends the profile (RunState 4, the stop reason of
// its side). Returns RunState after the check.
int Abarbeiten_CheckQuelleZiel(WalkState& w, int node);

// Creates the folder of the node on the side (0 in the source, 1 in the
// target), level by level after its counterpart.
void Abarbeiten_Ordner_Erstellen(WalkState& w, int node, int side);
// Deletes the folder of the node on the side through the data protection.
void Abarbeiten_Ordner_Löschen(WalkState& w, int node, int side);
// Removes the reference entries of everything below the folder deleted on
// the side (and those of the twins that no run confirmed, tag 0).
void AktionOrdnerLöschenR(WalkState& w, int node, int side);
// Copies the file of the node in the direction onto its twin.
void Abarbeiten_Datei_kopieren(WalkState& w, int node, int direction);
// The conflict copies or renames of the node that carries code 2
// (direction 0) or 24 (direction 1).
void Abarbeiten_Datei_Kopie_Erstellen(WalkState& w, int node, int direction);
// Deletes the file of the node on the side through the data protection.
void Abarbeiten_Datei_löschen(WalkState& w, int node, int side);

// ---- what the walk shares with the operations ----

// The pair's reference list while it is in use for files ("DeleteFiles" or
// a file-conflict profile) or for folders ("DeleteFolders"); else null.
CStringCollection* ProcessingReferences(WalkState& w, bool files);
// Confirms an entry (tag 3): added, or its tag (and a file's item, its
// modification time on disk now) set.
void ConfirmReference(CStringCollection& list, const QString& key, bool file);
// Removes an entry; with onlyWhenTagZero only one that no run confirmed.
void RemoveReference(CStringCollection& list, const QString& key, bool onlyWhenTagZero);
// The name a conflict template gives the file; empty, with an error line
// and one error counted on the side, when it is no name of an entry in the
// file's own folder (empty, ".", "..", or holding "/").
QString ConflictNameChecked(const WalkState& w, const QString& nameTemplate, const QString& fileName, int side);
// Gives the entry oldName in the folder (with "/") the spelling newName by
// a rename that never replaces another entry, when the two names differ in
// letter case only; true when there was nothing to do or the rename worked,
// else false with the error text.
bool TransferNameCase(const QString& folder, const QString& oldName, const QString& newName, QString& errorText);
