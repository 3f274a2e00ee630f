#pragma once
// The INFO node of a profile in the report: the first child of the
// profile's two root nodes, holding the statistics rows of both sides.
//
// ProfilnodeQ and ProfilnodeZ are the profile's root in grid 0 and grid 1
// of RunReport(); a node pair has one handle, so an empty (0) ProfilnodeZ
// becomes ProfilnodeQ. Init true only sets up the INFO nodes.
void Report_InitInfos(int& ProfilnodeQ, int& ProfilnodeZ, bool Init = false);
