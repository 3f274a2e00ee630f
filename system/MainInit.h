#pragma once
// The first start-up step of every run mode: which system the program runs
// on, the program's folder, file and version, the date formats, the error
// count and the program mutex that every process of the program holds while
// it runs.
//
// The program mutex "Global\Dorader4" is a lock file in the temp folder of
// the machine data folder (so a test with its own DORADER_DATA never meets
// the user's running program), held shared by every process from InitMain
// until its main window unloads or the process ends.
#include <QString>

class NamedMutex;

struct ProgramVersionInfo {
    int Major = 0;
    int Minor = 0;
    int Revision = 0;
    QString Text; // "major.minor" and ".revision" when the revision is above 0
};
ProgramVersionInfo& ProgramVersion();
QString ProgramVersionText(int major, int minor, int revision);

// The system's version tests as InitMain recorded them.
struct WindowsVersionFlagsInfo {
    bool Win7 = false;
    bool Win10OrLater = false;
    bool Win10 = false;
    bool Win11 = false;
    bool NT4OrLater = false;
};
WindowsVersionFlagsInfo& WindowsVersionFlags();

// The system drive without trailing separator: the environment variable
// systemdrive when set, else empty, which is the root folder "/" without its
// separator, so that SystemDrive() + "/x" names "/x".
QString& SystemDrive();

// The program mutex and where its lock file lies.
NamedMutex& AppMutexHandle();
QString ProgramMutexName();   // "Global\" + ProgramName + "4"
QString ProgramMutexFolder(); // the machine data folder's temp folder

void InitMain();
void xReleaseAppMutex();

// Waits until no process holds the named mutex ("Global\" + name): true at
// once when nobody does, false once more than the limit (in whole seconds)
// has passed; polls every interval, letting window events run between.
bool WaitForMutexRelease(const QString& name, int limitMs, int intervalMs);
