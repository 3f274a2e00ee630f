#pragma once
// The INFO node of a profile in the report: a child of the profile's root
// pair (its first, as the preview and the run add it right after the root),
// whose rows are the profile's statistics (CurrentRunStatistics()), one row
// per figure above 0 on either side, each side showing its own figure and
// the data row the bytes that flow out of that side. The rows are worded in
// the future while the report holds a preview (ReportHoldsPreview()) and in
// the past otherwise; each call replaces the rows of the last, and a profile
// keeps one INFO node however often it is called.
//
// ProfilnodeQ and ProfilnodeZ are the profile's root in grid 0 and grid 1
// of RunReport(); a node pair has one handle, so an empty (0) ProfilnodeZ
// becomes ProfilnodeQ and is handed back. Init true only sets up the INFO
// node (expanded and coloured as the report options say).
void Report_InitInfos(int& ProfilnodeQ, int& ProfilnodeZ, bool Init = false);
