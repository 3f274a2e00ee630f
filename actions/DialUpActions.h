#pragma once
// The dial-up connection of a profile (a NetworkManager connection here):
// brought up before the profile runs and taken down after it. A connection
// that was already up before the run is left up afterwards.
#include <QtGlobal>

// False when the connection could not be brought up; continueProfile is
// then cleared and the caller counts one error. True also when the profile
// dials nothing.
bool DFÜ_Verbinden(bool& continueProfile);
// Takes the connection down; a failure adds one to errorCount.
void DFÜ_Beenden(qint64& errorCount);
