#pragma once
// Facts about the machine the program runs on, asked anew on every call: the
// operating system's name and version, the version tests the program's
// Windows-era callers ask, whether a 32-bit build runs on a 64-bit system,
// the user's and the computer's names, the local user accounts, memory
// figures and the processor. None of these reports an error: a fact that
// cannot be found gives false, 0, the empty text or "?".
//
// Linux sources: /etc/os-release, uname(2), /proc/meminfo, /proc/self/status,
// /proc/cpuinfo, /etc/passwd and /etc/login.defs.
//
// The version tests do not read the kernel's numbers. Callers use them to
// pick the behaviour of the newest Windows they know (window themes, library
// folders, the minimum-version check at start-up), so Linux answers them as
// that system: version 10.0, build 22000, NT platform. The display texts of
// GetWindowsVersion carry the real distribution and kernel.
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The basic version record the version tests read.
struct VersionNumbers {
    long Major = 0;
    long Minor = 0;
    long Build = 0;
    long PlatformId = 0; // 2: NT platform
};
VersionNumbers ReportedWindowsVersion();

bool IsWinNT4(const VersionNumbers& v = ReportedWindowsVersion());      // NT, 4.0, build above 1380
bool IsWin2000(const VersionNumbers& v = ReportedWindowsVersion());     // NT, 5.0
bool IsWinXP(const VersionNumbers& v = ReportedWindowsVersion());       // NT, 5.1, build 2600 or later
bool IsWinXPor2003(const VersionNumbers& v = ReportedWindowsVersion()); // NT, 5.1 or 5.2, build 2600 or later
bool IsVistaOrLater(const VersionNumbers& v = ReportedWindowsVersion()); // major above 5
bool IsWin7OrLater(const VersionNumbers& v = ReportedWindowsVersion());  // 6.1 and later
bool IsWin7(const VersionNumbers& v = ReportedWindowsVersion());         // 6.1
bool IsWin10OrLater(const VersionNumbers& v = ReportedWindowsVersion()); // major above 9
bool IsWin10(const VersionNumbers& v = ReportedWindowsVersion());        // 10.0, build below 22000
bool IsWin11(const VersionNumbers& v = ReportedWindowsVersion());        // 10.0, build 22000 or later

// True when a 32-bit build of the program runs on a 64-bit system.
bool IsWow64();
// True when the operating system is 64-bit, whatever the build.
bool Is64BitSystem();

// The shell's feature tests the program asks.
enum OsFeature : int {
    OS_NT = 1,
    OS_NT4ORGREATER = 3,
    OS_WIN2000ORGREATER = 7,
    OS_XPORGREATER = 18,
    OS_WOW6432 = 30,
};
// The answer for one feature constant; false for features the program never
// asks (the Windows 9x family, server and media-centre editions, ...).
bool xIsOS(int feature);

struct WindowsVersionInfo {
    QString LongName;     // "Debian GNU/Linux 12 (bookworm) (Kernel 6.1.0-18-amd64)"
    QString ShortName;    // "debian 12 K6.1.0-18-amd64"
    QString VersionText;  // kernel major "." minor, "6.1"
    QString BuildText;    // the kernel's third number, "0"
    QString PlatformText; // the kernel's name, "Linux"
    long MajorVersion = 0;
    long MinorVersion = 0;
    quint8 ProductType = 1; // 1 workstation
    quint16 SuiteMask = 0;
};
WindowsVersionInfo GetWindowsVersion();
// The record from the texts of /etc/os-release and uname(2).
WindowsVersionInfo VersionInfoFromSystemTexts(const QString& osRelease, const QString& kernelRelease,
                                              const QString& kernelName);

// The installed Internet Explorer: there is none here, so all three are 0.
struct IEVersionInfo {
    long Major = 0;
    long Minor = 0;
    long Build = 0;
};
IEVersionInfo GetIEVersion();

// The names of the local computer's normal user accounts (user ids in the
// range of /etc/login.defs, 1000 to 60000 by default) into names, in the
// order of /etc/passwd; the count. names stays unchanged when none is found.
int GetUserEnumInfo(QStringList& names);
QStringList LocalUserNames(const QString& passwdText, long uidMin, long uidMax);

// A copy of a NUL-terminated UTF-16 string; empty for a null pointer.
QString PtrToStringW(const char16_t* text);

QString GetCurrentUserNameWIDE(); // the effective user's name; empty when unknown
QString GetComputerNameWIDE();    // the host name; empty when unknown
bool AdminRightsAvailable();      // the process runs with administrator (root) rights

// Memory figures in the Windows record's shape. The page file is physical
// memory plus swap (what the system can commit); virtual memory is the
// process's address space.
struct MemoryStatusEx {
    quint32 MemoryLoad = 0; // percent of physical memory in use
    quint64 TotalPhys = 0;
    quint64 AvailPhys = 0;
    quint64 TotalPageFile = 0;
    quint64 AvailPageFile = 0;
    quint64 TotalVirtual = 0;
    quint64 AvailVirtual = 0;
    quint64 AvailExtendedVirtual = 0; // always 0
};
MemoryStatusEx GetMemoryStatusEx();
// The record from the text of /proc/meminfo, the process's virtual size and
// the size of its address space.
MemoryStatusEx MemoryStatusFromTexts(const QString& meminfo, quint64 processVirtualSize, quint64 addressSpace);

// The process's resident memory in bytes; 0 when unknown.
quint64 GetProcessWorkingSetSize();

// The processor's name; "?" when unknown.
QString GetProcessorName();
QString ProcessorNameFromCpuInfo(const QString& cpuinfo);

// The processor's name, cores and logical processors (of the last processor
// package listed) and the total physical memory in bytes. Arguments that
// cannot be found keep what they held.
void GetHardwareSystemInfo(QString& name, long& cores, long& logicalProcessors, quint64& totalMemory);
void HardwareFromCpuInfo(const QString& cpuinfo, QString& name, long& cores, long& logicalProcessors);
