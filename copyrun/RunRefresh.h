#pragma once
// The once-a-second upkeep of a running copy: the elapsed times, the folder
// pair's progress (in the host window's caption and tray tooltip while the
// window is minimised, else on the progress panel), and the pending window
// events. The walk and the delete pass call it before an entry whenever the
// program-wide NextRefreshTime has passed; it moves that time one
// RefreshInterval ahead. The caption's figures come from the run's
// statistics; the progress shows where the profile being run asks for it
// ("ShowCopyProgress"), the scheduler's upkeep runs in a scheduler run.
#include <QString>
#include <QtGlobal>

struct ProfileRecord;
struct RunMode;
struct RunStatistics;

void CheckAndRefresh(const RunStatistics& statistics, const ProfileRecord& profile, const RunMode& mode);

// The caption of a minimised host: the profile's place in the run (from two
// profiles on), the folder pair's place (when the profile has pairs) and the
// percentage, two blanks apart ("2/3  1/2  45%").
QString MinimizedProgressCaption(int profileIndex, int profileCount, int pairIndex, int pairCount, int percent);
