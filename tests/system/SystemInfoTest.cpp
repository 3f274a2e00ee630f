// The version tests, the system texts read from os-release, /proc and
// /etc/passwd (on sample texts of several machines), and the live queries
// on this machine.
#include "TestSupport.h"
#include "system/SystemInfo.h"

#include <QFile>
#include <QSysInfo>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

namespace {

TEST(SystemInfo, VersionTests)
{
    // The four numbers are major, minor, build and platform. Windows 11 also reports 10.0, so only
    // the build separates it: 22000 counts as 11, 19045 as 10. The last row is all zeros, as after
    // a failed query, and every test must then say no.
    struct Case {
        const char* name;
        VersionNumbers v;
        bool win7, win10OrLater, win10, win11, win7OrLater, vista;
    };
    const Case cases[] = {
        {"Windows 11", {10, 0, 22000, 2}, false, true, false, true, true, true},
        {"Windows 10", {10, 0, 19045, 2}, false, true, true, false, true, true},
        {"Windows 7", {6, 1, 7601, 2}, true, false, false, false, true, true},
        {"Windows Vista", {6, 0, 6002, 2}, false, false, false, false, false, true},
        {"Windows XP", {5, 1, 2600, 2}, false, false, false, false, false, false},
        {"failed query", {}, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsWin7(c.v), c.win7);
        EXPECT_EQ(IsWin10OrLater(c.v), c.win10OrLater);
        EXPECT_EQ(IsWin10(c.v), c.win10);
        EXPECT_EQ(IsWin11(c.v), c.win11);
        EXPECT_EQ(IsWin7OrLater(c.v), c.win7OrLater);
        EXPECT_EQ(IsVistaOrLater(c.v), c.vista);
    }
    // The platform number counts too: the same 5.1.2600 with platform 1 is not Windows XP.
    EXPECT_TRUE(IsWinXP({5, 1, 2600, 2}));
    EXPECT_TRUE(IsWinXPor2003({5, 2, 3790, 2}));
    EXPECT_FALSE(IsWinXP({5, 1, 2600, 1})) << "not the NT platform";
    // Here the tests answer as the newest Windows the program knows.
    EXPECT_TRUE(IsWin11());
    EXPECT_TRUE(IsWin7OrLater());
    EXPECT_TRUE(xIsOS(OS_NT4ORGREATER));
    EXPECT_TRUE(xIsOS(OS_XPORGREATER));
    EXPECT_FALSE(xIsOS(0)) << "the Windows 9x family";
}

TEST(SystemInfo, VersionTextsFromOsReleaseAndKernel)
{
    const QString debian = "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n"
                           "VERSION_ID=\"12\"\nVERSION=\"12 (bookworm)\"\nID=debian\n";
    // PRETTY_NAME and the kernel release form the long name, ID and VERSION_ID the short one. The
    // first two numbers of the release give the version and the third gives the build, so
    // "6.1.0-18-amd64" yields 6.1 and 0.
    WindowsVersionInfo v = VersionInfoFromSystemTexts(debian, "6.1.0-18-amd64", "Linux");
    EXPECT_EQ(v.LongName, "Debian GNU/Linux 12 (bookworm) (Kernel 6.1.0-18-amd64)");
    EXPECT_EQ(v.ShortName, "debian 12 K6.1.0-18-amd64");
    EXPECT_EQ(v.VersionText, "6.1");
    EXPECT_EQ(v.BuildText, "0");
    EXPECT_EQ(v.PlatformText, "Linux");
    EXPECT_EQ(v.MajorVersion, 6);
    EXPECT_EQ(v.MinorVersion, 1);

    // Without PRETTY_NAME the plain NAME is used. Single quotes around the value are removed and
    // the escaped ones inside are kept as characters.
    v = VersionInfoFromSystemTexts("NAME='Arch \\'Linux\\''\nID=arch\n", "6.7.4-arch1-1", "Linux");
    EXPECT_EQ(v.LongName, "Arch 'Linux' (Kernel 6.7.4-arch1-1)");
    EXPECT_EQ(v.BuildText, "4");

    // With no os-release text at all, the system name given last stands in, and the short name
    // simply has no version number.
    v = VersionInfoFromSystemTexts("", "5.15.0", "Linux");
    EXPECT_EQ(v.LongName, "Linux (Kernel 5.15.0)");
    EXPECT_EQ(v.ShortName, "Linux K5.15.0");
}

TEST(SystemInfo, MemoryFigures)
{
    const QString meminfo = "MemTotal:        8000000 kB\nMemFree:          500000 kB\n"
                            "MemAvailable:    2000000 kB\nSwapTotal:       1000000 kB\nSwapFree:         250000 kB\n";
    // The figures in the text are in kB. Load is the share that is not available: (8000000 -
    // 2000000) / 8000000 = 75 percent, with MemFree ignored. The page file figures are memory plus
    // swap: 8000000 + 1000000 in total and 2000000 + 250000 available. The last two arguments are
    // used and total address space, so 5000 - 1000 = 4000 remain.
    MemoryStatusEx m = MemoryStatusFromTexts(meminfo, 1000, 5000);
    EXPECT_EQ(m.TotalPhys, 8000000ull * 1024);
    EXPECT_EQ(m.AvailPhys, 2000000ull * 1024);
    EXPECT_EQ(m.MemoryLoad, 75u);
    EXPECT_EQ(m.TotalPageFile, 9000000ull * 1024);
    EXPECT_EQ(m.AvailPageFile, 2250000ull * 1024);
    EXPECT_EQ(m.TotalVirtual, 5000u);
    EXPECT_EQ(m.AvailVirtual, 4000u);

    // Kernels without MemAvailable: free memory counts.
    m = MemoryStatusFromTexts("MemTotal: 1000 kB\nMemFree: 250 kB\n", 0, 0);
    EXPECT_EQ(m.AvailPhys, 250u * 1024);
    EXPECT_EQ(m.MemoryLoad, 75u);
    EXPECT_EQ(m.TotalPageFile, 1000u * 1024);

    // With no MemTotal the load must be 0 and not a division by zero.
    m = MemoryStatusFromTexts("", 0, 0);
    EXPECT_EQ(m.TotalPhys, 0u);
    EXPECT_EQ(m.MemoryLoad, 0u);
}

// Builds eight blocks in the form of /proc/cpuinfo: two packages, two cores each, two threads
// each. Core ids start at 0 again in the second package, while processor numbers run on from 0 to
// 7.
const QString twoPackages = [] {
    QString text;
    int processor = 0;
    for (int package = 0; package < 2; ++package)
        for (int core = 0; core < 2; ++core)
            for (int thread = 0; thread < 2; ++thread)
                text += QString("processor\t: %1\nmodel name\t: Intel(R) Xeon(R)   CPU E5-2620 @ 2.00GHz\n"
                                "physical id\t: %2\ncore id\t\t: %3\n\n")
                            .arg(processor++)
                            .arg(package)
                            .arg(core);
    return text;
}();

TEST(SystemInfo, ProcessorFromCpuInfo)
{
    // The run of blanks in the model name shrinks to one.
    EXPECT_EQ(ProcessorNameFromCpuInfo(twoPackages), "Intel(R) Xeon(R) CPU E5-2620 @ 2.00GHz");
    // Without "model name", the entry "Processor" is taken. It must not be mixed up with the
    // lower-case "processor", which is only a running number.
    EXPECT_EQ(ProcessorNameFromCpuInfo("processor : 0\nBogoMIPS : 38.40\n\nProcessor : ARMv7 Processor rev 4 (v7l)\n"),
              "ARMv7 Processor rev 4 (v7l)");
    EXPECT_EQ(ProcessorNameFromCpuInfo("processor : 0\nBogoMIPS : 50.00\nCPU implementer : 0x41\n"), "?");
    EXPECT_EQ(ProcessorNameFromCpuInfo(""), "?");

    // These starting values show whether the call writes to its outputs at all.
    QString name = "unchanged";
    long cores = -1;
    long logical = -1;
    HardwareFromCpuInfo(twoPackages, name, cores, logical);
    EXPECT_EQ(name, "Intel(R) Xeon(R) CPU E5-2620 @ 2.00GHz");
    // The counts are for one package, not the machine: 2 cores and 4 threads, although the text
    // lists 8 processors.
    EXPECT_EQ(cores, 2);
    EXPECT_EQ(logical, 4);

    name = "unchanged";
    cores = logical = -1;
    // An empty text leaves all three outputs as they were.
    HardwareFromCpuInfo("", name, cores, logical);
    EXPECT_EQ(name, "unchanged");
    EXPECT_EQ(cores, -1);
    EXPECT_EQ(logical, -1);
}

TEST(SystemInfo, LocalUserAccounts)
{
    // Only user ids within the given range count: root (0), daemon (1) and nobody (65534) fall
    // outside it. The comment and the broken line lack fields and must be skipped, even though the
    // comment has 1001 in third place. An empty full name, as with bernd, does no harm.
    const QString passwd = "root:x:0:0:root:/root:/bin/bash\n"
                           "daemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n"
                           "anna:x:1000:1000:Anna,,,:/home/anna:/bin/bash\n"
                           "# a comment:x:1001\n"
                           "broken line\n"
                           "bernd:x:1001:1001::/home/bernd:/bin/bash\n"
                           "nobody:x:65534:65534:nobody:/nonexistent:/usr/sbin/nologin\n";
    EXPECT_EQ(LocalUserNames(passwd, 1000, 60000), QStringList({"anna", "bernd"}));
    EXPECT_TRUE(LocalUserNames("", 1000, 60000).isEmpty());

    // However many accounts there are, all of them are listed.
    QString many;
    // The ids run from 1000 to 1499, so the lower limit itself belongs to the range.
    for (int i = 0; i < 500; ++i)
        many += QString("user%1:x:%2:100::/home/u:/bin/sh\n").arg(i).arg(1000 + i);
    EXPECT_EQ(LocalUserNames(many, 1000, 60000).size(), 500);
}

TEST(SystemInfo, ThisMachine)
{
    // The effective user is compared, as is done for the admin rights below, so the test also
    // holds when run under another identity.
    const passwd* me = ::getpwuid(::geteuid());
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(GetCurrentUserNameWIDE(), QString::fromLocal8Bit(me->pw_name));
    EXPECT_EQ(GetComputerNameWIDE(), QSysInfo::machineHostName());
    EXPECT_EQ(AdminRightsAvailable(), ::geteuid() == 0);

    // Figures of a live machine change, so only relations are checked. The page file total
    // includes memory and cannot be smaller than it.
    const MemoryStatusEx m = GetMemoryStatusEx();
    EXPECT_GT(m.TotalPhys, 0u);
    EXPECT_LE(m.AvailPhys, m.TotalPhys);
    EXPECT_GE(m.TotalPageFile, m.TotalPhys);
    EXPECT_GT(m.AvailVirtual, 0u);
    EXPECT_GT(GetProcessWorkingSetSize(), 0u);
    EXPECT_FALSE(GetWindowsVersion().LongName.isEmpty());

    const char16_t text[] = u"Grüße";
    EXPECT_EQ(PtrToStringW(text), "Grüße");
    // A null pointer gives an empty text.
    EXPECT_EQ(PtrToStringW(nullptr), "");
}

} // namespace
