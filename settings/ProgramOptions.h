#pragma once
// The program options: the process-wide values every part of the program
// reads, loaded by OptionenLaden from the main settings file, Scheduler.data
// and ServiceTool.data. Each value is named by its settings key; where a key
// name occurs in two sections of the main file the section is put in front,
// and the scheduler's and the service tool's keys have groups of their own.
// Which key fills which value, with its type, default and load rule, is the
// one table of ProgramOptionKeys.h.
//
// A value that cannot be converted to its type takes that key's default and
// is noted in the error log; the rest of the load goes on. Before the first
// load every value is 0, false or empty.
#include "settings/ProgramOptionValues.h"

#include <QString>
#include <array>

// The one instance of the process.
ProgramOptions& Options();

// The number a stored text begins with, as the options read such values:
// blanks first are skipped, "." is the decimal point, a text that does not
// begin with a number reads as 0 ("1.5x" 1.5, ".5" 0.5, "abc" 0).
double LeadingNumberOfText(const QString& text);

// Loads the options. With onlyIfChanged (the scheduler service's periodic
// check) the scheduler service loads only the files whose "OptionLastSave"
// stamp changed since its last load and answers false when neither did;
// every other call loads and answers true. The scheduler group is read only
// in the scheduler modes, and the keys of interactive windows are skipped in
// the scheduler service. Afterwards the date and time display formats and
// the logs' options follow the loaded values.
bool OptionenLaden(bool onlyIfChanged = false);
