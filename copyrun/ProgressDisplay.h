#pragma once
// The run's elapsed-time labels on the run host. Long waits call this about
// once a second so the labels keep moving while no file is copied.
void Show_Fortschritt_Dauer_All();
