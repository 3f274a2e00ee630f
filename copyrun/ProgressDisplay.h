#pragma once
// The run's elapsed-time labels on the run host, and the one form every
// elapsed or remaining time of the progress panel is shown in. Long waits
// call Show_Fortschritt_Dauer_All about once a second so the labels keep
// moving while no file is copied.
#include <QString>
#include <QtGlobal>

// Element 17 the run's elapsed time, 18 the profile's, and 6 the folder
// pair's once a pair has started.
void Show_Fortschritt_Dauer_All();

// Whole hours (not padded, not limited to 24), then minutes and seconds of
// two digits each: 65 seconds are "0:01:05", 90,061 seconds "25:01:01".
QString ElapsedTimeText(qint64 seconds);
