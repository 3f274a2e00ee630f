#pragma once
// The once-a-second upkeep of a running copy: the elapsed times, the folder
// pair's progress (in the host window's caption and tray tooltip while the
// window is minimised, else on the progress panel), and the pending window
// events. The walk and the delete pass call it before an entry whenever the
// program-wide NextRefreshTime has passed; it moves that time one
// RefreshInterval ahead.
#include <QString>
#include <QtGlobal>

void CheckAndRefresh();

// The caption of a minimised host: the profile's place in the run (from two
// profiles on), the folder pair's place (when the profile has pairs) and the
// percentage, two blanks apart ("2/3  1/2  45%").
QString MinimizedProgressCaption(int profileIndex, int profileCount, int pairIndex, int pairCount, int percent);
