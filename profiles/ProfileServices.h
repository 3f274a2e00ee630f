#pragma once
// What the profiles' library installs for the libraries below it: the
// profile log's lines and the loaded profile's name for the program's logs
// (InstallProfileLogCalls, profiles/ProfileLog.h), and the run-context block
// of the central error handler's report.
#include <QString>

// Installs both.
void InstallProfileServices();

// The run-context block of the report, each line ending with CR LF:
// "Apptitle: ", "Datapath: ", "Admin: ", "Profil: " (only while a profile is
// loaded), "StartMode:", "CopyMode:", "CopyTyp:", "Language:", "Errcount:",
// "Stop:" (run state "," stop reason), "PE-Counter:".
QString ErrorContextBlock();
