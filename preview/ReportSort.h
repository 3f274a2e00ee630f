#pragma once
// Sorts the report once after a preview: every level of both grids, each
// level under each parent reordered by one permutation, so twins stay twins.
void Report_Sortieren();
