#pragma once
// The first start-up step of every run mode: the program's folder, file and
// version, the date formats, the error count and the program mutex that every
// process of the program holds while it runs.
#include <QString>

struct ProgramVersionInfo {
    int Major = 0;
    int Minor = 0;
    int Revision = 0;
    QString Text; // "major.minor" and ".revision" when the revision is above 0
};
ProgramVersionInfo& ProgramVersion();

void InitMain();
void xReleaseAppMutex();
