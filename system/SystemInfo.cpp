#include "system/SystemInfo.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <vector>

namespace {

QString readTextFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

struct Uname {
    QString sysname;
    QString release;
    QString machine;
};

Uname unameTexts()
{
    utsname u{};
    if (::uname(&u) != 0)
        return {};
    return {QString::fromLocal8Bit(u.sysname), QString::fromLocal8Bit(u.release), QString::fromLocal8Bit(u.machine)};
}

// The value of one KEY=VALUE line of os-release, quotes and escapes removed.
QString osReleaseValue(const QString& text, const QString& key)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (!line.startsWith(key + QLatin1Char('=')))
            continue;
        QString value = line.mid(key.size() + 1);
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front()) {
            value = value.mid(1, value.size() - 2);
            QString out;
            for (qsizetype i = 0; i < value.size(); ++i) {
                if (value.at(i) == u'\\' && i + 1 < value.size())
                    ++i;
                out += value.at(i);
            }
            value = out;
        }
        return value;
    }
    return {};
}

// The leading decimal number of a text ("18-amd64" -> 18); 0 without one.
long leadingNumber(const QString& text)
{
    long n = 0;
    for (const QChar c : text) {
        if (!c.isDigit())
            break;
        n = n * 10 + c.digitValue();
    }
    return n;
}

// The number in kB of one /proc line "Key:   1234 kB", as bytes.
bool procKilobytes(const QString& text, const QString& key, quint64& bytes)
{
    const QRegularExpression re(QStringLiteral("^%1:\\s*(\\d+)").arg(QRegularExpression::escape(key)),
                                QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return false;
    bytes = m.captured(1).toULongLong() * 1024u;
    return true;
}

// The blocks of /proc/cpuinfo, one per logical processor, as key -> value.
std::vector<QHash<QString, QString>> cpuBlocks(const QString& cpuinfo)
{
    std::vector<QHash<QString, QString>> blocks(1);
    for (const QString& line : cpuinfo.split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty()) {
            if (!blocks.back().isEmpty())
                blocks.emplace_back();
            continue;
        }
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        blocks.back().insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }
    if (blocks.back().isEmpty())
        blocks.pop_back();
    return blocks;
}

QString cpuName(const std::vector<QHash<QString, QString>>& blocks)
{
    // x86 names the model per processor; other architectures name it once,
    // under one of these keys, often in a block of its own.
    static const char* const keys[] = {"model name", "Processor", "cpu model", "cpu", "Hardware"};
    for (const char* key : keys) {
        for (const auto& block : blocks) {
            const QString value = block.value(QString::fromLatin1(key));
            if (!value.isEmpty())
                return value;
        }
    }
    return {};
}

bool isProcessorBlock(const QHash<QString, QString>& block) { return block.contains(QStringLiteral("processor")); }

} // namespace

VersionNumbers ReportedWindowsVersion() { return {10, 0, 22000, 2}; }

bool IsWinNT4(const VersionNumbers& v) { return v.PlatformId == 2 && v.Major == 4 && v.Minor == 0 && v.Build > 1380; }
bool IsWin2000(const VersionNumbers& v) { return v.PlatformId == 2 && v.Major == 5 && v.Minor == 0; }
bool IsWinXP(const VersionNumbers& v) { return v.PlatformId == 2 && v.Major == 5 && v.Minor == 1 && v.Build >= 2600; }
bool IsWinXPor2003(const VersionNumbers& v)
{
    return v.PlatformId == 2 && v.Major == 5 && v.Minor >= 1 && v.Build >= 2600;
}
bool IsVistaOrLater(const VersionNumbers& v) { return v.Major > 5; }
bool IsWin7OrLater(const VersionNumbers& v) { return v.Major > 6 || (v.Major == 6 && v.Minor >= 1); }
bool IsWin7(const VersionNumbers& v) { return v.Major == 6 && v.Minor == 1; }
bool IsWin10OrLater(const VersionNumbers& v) { return v.Major > 9; }
bool IsWin10(const VersionNumbers& v) { return v.Major == 10 && v.Minor == 0 && v.Build < 22000; }
bool IsWin11(const VersionNumbers& v) { return v.Major == 10 && v.Minor == 0 && v.Build >= 22000; }

bool Is64BitSystem()
{
    if constexpr (sizeof(void*) == 8)
        return true;
    return unameTexts().machine.contains(QLatin1String("64"));
}

bool IsWow64()
{
    if constexpr (sizeof(void*) == 8)
        return false;
    return Is64BitSystem();
}

bool xIsOS(int feature)
{
    switch (feature) {
    case OS_NT:
    case OS_NT4ORGREATER:
    case OS_WIN2000ORGREATER:
    case OS_XPORGREATER:
        return true;
    case OS_WOW6432:
        return IsWow64();
    default:
        return false;
    }
}

WindowsVersionInfo VersionInfoFromSystemTexts(const QString& osRelease, const QString& kernelRelease,
                                              const QString& kernelName)
{
    WindowsVersionInfo info;
    QString name = osReleaseValue(osRelease, QStringLiteral("PRETTY_NAME"));
    if (name.isEmpty())
        name = (osReleaseValue(osRelease, QStringLiteral("NAME")) + QLatin1Char(' ') +
                osReleaseValue(osRelease, QStringLiteral("VERSION")))
                   .trimmed();
    if (name.isEmpty())
        name = kernelName.isEmpty() ? QStringLiteral("Linux") : kernelName;
    QString shortName = (osReleaseValue(osRelease, QStringLiteral("ID")) + QLatin1Char(' ') +
                         osReleaseValue(osRelease, QStringLiteral("VERSION_ID")))
                            .trimmed();
    if (shortName.isEmpty())
        shortName = name;

    const QStringList parts = kernelRelease.split(QLatin1Char('.'));
    info.MajorVersion = parts.size() > 0 ? leadingNumber(parts.at(0)) : 0;
    info.MinorVersion = parts.size() > 1 ? leadingNumber(parts.at(1)) : 0;
    info.VersionText = QStringLiteral("%1.%2").arg(info.MajorVersion).arg(info.MinorVersion);
    info.BuildText = QString::number(parts.size() > 2 ? leadingNumber(parts.at(2)) : 0);
    info.PlatformText = kernelName;
    info.LongName = name;
    info.ShortName = shortName;
    if (!kernelRelease.isEmpty()) {
        info.LongName += QStringLiteral(" (Kernel ") + kernelRelease + QLatin1Char(')');
        info.ShortName += QStringLiteral(" K") + kernelRelease;
    }
    return info;
}

WindowsVersionInfo GetWindowsVersion()
{
    QString osRelease = readTextFile(QStringLiteral("/etc/os-release"));
    if (osRelease.isEmpty())
        osRelease = readTextFile(QStringLiteral("/usr/lib/os-release"));
    const Uname u = unameTexts();
    return VersionInfoFromSystemTexts(osRelease, u.release, u.sysname);
}

IEVersionInfo GetIEVersion() { return {}; }

QStringList LocalUserNames(const QString& passwdText, long uidMin, long uidMax)
{
    QStringList names;
    for (const QString& line : passwdText.split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char(':'));
        if (fields.size() < 3 || fields.at(0).isEmpty())
            continue;
        bool ok = false;
        const long uid = fields.at(2).toLong(&ok);
        if (ok && uid >= uidMin && uid <= uidMax)
            names.append(fields.at(0));
    }
    return names;
}

int GetUserEnumInfo(QStringList& names)
{
    long uidMin = 1000;
    long uidMax = 60000;
    const QString defs = readTextFile(QStringLiteral("/etc/login.defs"));
    for (const QString& line : defs.split(QLatin1Char('\n'))) {
        const QStringList words = line.simplified().split(QLatin1Char(' '));
        if (words.size() < 2)
            continue;
        bool ok = false;
        const long value = words.at(1).toLong(&ok);
        if (ok && words.at(0) == u"UID_MIN")
            uidMin = value;
        else if (ok && words.at(0) == u"UID_MAX")
            uidMax = value;
    }
    const QStringList found = LocalUserNames(readTextFile(QStringLiteral("/etc/passwd")), uidMin, uidMax);
    if (found.isEmpty())
        return 0;
    names = found;
    return int(found.size());
}

QString PtrToStringW(const char16_t* text) { return text ? QString::fromUtf16(text) : QString(); }

QString GetCurrentUserNameWIDE()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384u);
    passwd entry{};
    passwd* result = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_name)
        return QString::fromLocal8Bit(result->pw_name);
    return {};
}

QString GetComputerNameWIDE()
{
    char name[256] = {};
    if (::gethostname(name, sizeof(name) - 1) != 0)
        return {};
    return QString::fromLocal8Bit(name);
}

bool AdminRightsAvailable() { return ::geteuid() == 0; }

MemoryStatusEx MemoryStatusFromTexts(const QString& meminfo, quint64 processVirtualSize, quint64 addressSpace)
{
    MemoryStatusEx m;
    quint64 free = 0;
    quint64 swapTotal = 0;
    quint64 swapFree = 0;
    procKilobytes(meminfo, QStringLiteral("MemTotal"), m.TotalPhys);
    // Kernels before 3.14 have no MemAvailable; free memory is the nearest.
    if (!procKilobytes(meminfo, QStringLiteral("MemAvailable"), m.AvailPhys) &&
        procKilobytes(meminfo, QStringLiteral("MemFree"), free))
        m.AvailPhys = free;
    procKilobytes(meminfo, QStringLiteral("SwapTotal"), swapTotal);
    procKilobytes(meminfo, QStringLiteral("SwapFree"), swapFree);
    m.AvailPhys = qMin(m.AvailPhys, m.TotalPhys);
    if (m.TotalPhys > 0)
        m.MemoryLoad = quint32(((m.TotalPhys - m.AvailPhys) * 100 + m.TotalPhys / 2) / m.TotalPhys);
    m.TotalPageFile = m.TotalPhys + swapTotal;
    m.AvailPageFile = m.AvailPhys + qMin(swapFree, swapTotal);
    m.TotalVirtual = addressSpace;
    m.AvailVirtual = addressSpace > processVirtualSize ? addressSpace - processVirtualSize : 0;
    return m;
}

MemoryStatusEx GetMemoryStatusEx()
{
    quint64 vmSize = 0;
    procKilobytes(readTextFile(QStringLiteral("/proc/self/status")), QStringLiteral("VmSize"), vmSize);
    // The user address space: 128 TiB for a 64-bit process, 3 GiB for a 32-bit one.
    const quint64 addressSpace = sizeof(void*) == 8 ? (quint64(1) << 47) : (quint64(3) << 30);
    return MemoryStatusFromTexts(readTextFile(QStringLiteral("/proc/meminfo")), vmSize, addressSpace);
}

quint64 GetProcessWorkingSetSize()
{
    quint64 rss = 0;
    procKilobytes(readTextFile(QStringLiteral("/proc/self/status")), QStringLiteral("VmRSS"), rss);
    return rss;
}

QString ProcessorNameFromCpuInfo(const QString& cpuinfo)
{
    const QString name = cpuName(cpuBlocks(cpuinfo)).simplified();
    return name.isEmpty() ? QStringLiteral("?") : name;
}

QString GetProcessorName() { return ProcessorNameFromCpuInfo(readTextFile(QStringLiteral("/proc/cpuinfo"))); }

void HardwareFromCpuInfo(const QString& cpuinfo, QString& name, long& cores, long& logicalProcessors)
{
    const auto blocks = cpuBlocks(cpuinfo);
    const QString found = cpuName(blocks).simplified();
    if (!found.isEmpty())
        name = found;

    // The values of the last package listed, as the hardware query's last
    // processor instance gives them.
    QString lastPackage;
    for (const auto& block : blocks) {
        if (isProcessorBlock(block))
            lastPackage = block.value(QStringLiteral("physical id"));
    }
    long logical = 0;
    QSet<QString> coreIds;
    for (const auto& block : blocks) {
        if (!isProcessorBlock(block) || block.value(QStringLiteral("physical id")) != lastPackage)
            continue;
        ++logical;
        coreIds.insert(block.value(QStringLiteral("core id"), QString::number(logical)));
    }
    if (logical > 0) {
        logicalProcessors = logical;
        cores = long(coreIds.size());
    }
}

void GetHardwareSystemInfo(QString& name, long& cores, long& logicalProcessors, quint64& totalMemory)
{
    HardwareFromCpuInfo(readTextFile(QStringLiteral("/proc/cpuinfo")), name, cores, logicalProcessors);
    quint64 total = 0;
    if (procKilobytes(readTextFile(QStringLiteral("/proc/meminfo")), QStringLiteral("MemTotal"), total))
        totalMemory = total;
}
