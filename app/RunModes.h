#pragma once
// The run modes' single-instance rules. Each mode's process holds its own
// named mutex for its whole life: "Global\DoraderMain4" the main window,
// "Global\DoraderScheduler4" the interactive scheduler,
// "Global\DoraderSchedulerService4" the scheduler service,
// "Global\DoraderServiceTool4" the service tool; "Global\DoraderSchedulerStart4"
// is held by whichever scheduler has scheduling activated. The mutexes are
// lock files in the data folder's temp folder (NamedMutex), so every data
// folder has its own set.
//
// A guard that finds its mode running asks the running process to bring its
// window to the front and answers false; the caller then ends silently.
// "-RESTART" on the command line skips the probes of the main window, the
// scheduler and the service tool (the restart has waited for the ending
// instance); "-noinch" skips the main window's.
#include "start/StartSequence.h"

#include <QString>

class NamedMutex;

// The mutex of this process's mode, held from its guard until the process ends.
NamedMutex& ModeMutex();

// True when someone holds "Global\" + name.
bool IsMutexPresent(const QString& name);

// True when this process may start: false when "Global\" + name is held, after
// asking its holder to raise the window captioned AppTitle + suffix.
bool CheckForPrgInstance(const QString& name, const QString& captionSuffix);

bool Check_Start_Dorader();
bool Check_Start_Scheduler();
bool Check_Start_ServiceTool();
// The scheduler service may not start while a scheduler has scheduling
// activated (text 352 goes to the service log).
bool Check_Start_Dienst();

bool IsSchedulerRunning();
bool IsSchedulerServiceRunning(); // any scheduler with scheduling activated
bool IsServiceToolRunning();

// When "Global\" + name is held, asks its holder to close the window with
// exactly the caption and waits for that to be done.
void ToolsBeenden(const QString& name, const QString& caption);
