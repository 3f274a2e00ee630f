#pragma once
// Sorts the report once after a preview (and after each folder pair of a run
// that reports into the main window): the entries of every folder, at every
// depth of every profile, folders first and then by name without regard to
// case, both grids by one permutation, so that each pair keeps its two sides.
// The profiles, their INFO nodes and folder pairs keep their order. Window
// events run every few tens of milliseconds and the progress bar moves at
// most once a second; a stop does not shorten the sort.
void Report_Sortieren();
