#pragma once
// Processing the copy preview the report holds ("Kopiervorschau
// abarbeiten"): every profile node of the report, in its order, gets the
// frame of a copy run (ProcessingProfile.h), and instead of a comparison the
// actions recorded on the nodes of its folder pairs are carried out
// (ProcessingFolderPair.h). Afterwards the report shows what was done, and
// the after-run action chosen on the progress panel follows.
//
// A report is processed once: the start clears ReportHoldsPreview(), and a
// report that does not hold a preview is not processed. While a
// run, a preview or a processing is in progress nothing starts, except that
// a call while a processing is paused resumes it. The window is locked for
// the run and unlocked on every way out; an unexpected failure ends the run
// as a run with errors.
//
// Without a main window (runs null) the processing runs headless through
// the current run host, if any: nothing is asked, no after-run action and no
// follow-up preview follow.
#include <QtGlobal>

class MainWindowRuns;

// Processes the report's preview and returns the run's error count (0 when
// nothing ran). With the main window's runs, their LastRunHadErrors is set
// when the count is above 0 (and left as it was otherwise), and the
// after-run action or the follow-up preview of the progress panel follows.
long Start_Abarbeiten(MainWindowRuns* runs = nullptr);

// A processing run is in progress (from its set-up to its end).
bool& ProcessingInProgress();
