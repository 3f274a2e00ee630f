#pragma once
// Thinning out and opening the report (RunReport()) after a preview or a
// run: removing the node pairs without interest by their action codes, the
// profiles left without entries, and opening the folders that hold actions.
// Every removal takes a pair out of both grids, so node i of one grid stays
// the twin of node i of the other. Only the nodes below the folder-pair
// roots (level 2 and more) are looked at by the pair reductions.
//
// The walks go through report/ReportWalk's step: progress at most every half
// second (every second while entries without action are removed) and an end
// after the node at which "STOP" was given, both grids still in step. They
// run in a ReportWalkFrame, so every walk ends with the window enabled and
// the grids drawing, an error included; the error goes to the central error
// handler under the walk's name (the profile removal leaves it to its
// caller's trap).
#include <QtGlobal>

// asCommand: called as a report command (the walk locks the window and the
// grids itself), else inside a preview or run that has locked them already.

// mode 0: every filtered entry goes; 1: only filtered folders; 2: filtered
// entries go except those whose twin is to be deleted.
void Report_RemoveFilteredFiles(quint8 mode, bool asCommand);
// Entries without action or not present.
void Report_RemoveFilesNoAction(bool asCommand);
// Identical files and the folders left without action and entries.
void Report_RemoveIdenticalFiles(bool asCommand);
// Profiles none of whose folder pairs has an entry left.
void Report_RemoveProfilesNoActions(bool asCommand);
// mode 0: folders with any action (filtering included) open, 1: only those
// with copy actions, 2: any action but filtering; the other folders closed.
void Report_AlleOrdnerMitAktionenAufklappen(quint8 mode, bool asCommand);
