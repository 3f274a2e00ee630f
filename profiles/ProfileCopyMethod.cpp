#include "profiles/ProfileCopyMethod.h"

#include "profiles/CurrentProfile.h"
#include "profiles/ProfileValues.h"
#include "settings/Ini.h"

#include <QDate>
#include <cmath>
#include <limits>

namespace {

const QString kOptions = QStringLiteral("Options");
const QString kRulesKey = QStringLiteral("CopyAttempsRules");
const QString kDefaultRules = QStringLiteral("112,1,1,1");
// One hour past the day 38092, the date x 1e10 form of the default offset.
const QString kDefaultExactOffset = QStringLiteral("380920416666667");

constexpr qint64 kE10 = 10'000'000'000LL;
constexpr qint64 kSecondsPerDay = 86'400;

// In the file a double quote of the copier's texts stands as the inverted
// question mark, so that the texts need no quoting of their own.
constexpr char16_t kQuoteStandIn = 0x00BF;

QString quotesFromFile(QString text) { return text.replace(QChar(kQuoteStandIn), u'"'); }
QString quotesToFile(QString text) { return text.replace(u'"', QChar(kQuoteStandIn)); }

// The time of day of a date x 1e10 value, in whole seconds (0 .. one second
// less than a day).
qint64 secondsOfDay(const QString& digits)
{
    qint64 seconds = 0;
    bool ok = false;
    const qint64 stored = digits.toLongLong(&ok);
    if (ok) {
        const qint64 fraction = stored % kE10;
        seconds = (fraction * kSecondsPerDay + kE10 / 2) / kE10;
    } else {
        // More digits than 64 bits hold: the double form is as exact as the
        // value itself can be.
        const double value = digits.toDouble() / double(kE10);
        seconds = std::llround((value - std::floor(value)) * double(kSecondsPerDay));
    }
    return seconds % kSecondsPerDay;
}

// The interval to wait between file-size checks: small numbers are seconds,
// and no interval is shorter than 100 ms.
qint32 correctedMonitorInterval(qint32 stored)
{
    qint64 interval = stored;
    if (interval < 10)
        interval *= 1000;
    if (interval < 100)
        interval = 100;
    return qint32(interval);
}

} // namespace

QString DefaultExternalCopier() { return QStringLiteral("cp"); }

QString DefaultExternalCopierParameters() { return QStringLiteral("--preserve=timestamps \"%1\" \"%3\""); }

bool BuildRetryRuleTable(quint8 tries, qint32 intervalSeconds, const QString& rules, QList<RetryRuleColumn>& table)
{
    table.clear();
    table.append(RetryRuleColumn{0, tries, intervalSeconds, 0, 0});

    const QString text = TrimBlanks(rules);
    if (text.isEmpty())
        return false;
    const QStringList parts = text.split(u',');
    if (parts.size() % 4 != 0)
        return false;
    for (const QString& part : parts)
        if (part.isEmpty())
            return false;

    QList<RetryRuleColumn> columns;
    constexpr qint64 low = std::numeric_limits<qint32>::min();
    constexpr qint64 high = std::numeric_limits<qint32>::max();
    for (qsizetype i = 0; i < parts.size(); i += 4) {
        RetryRuleColumn column{};
        for (int row = RetryErrorCode; row <= RetryAction; ++row)
            column[row] = qint32(ProfileWholeInRange(parts[i + row], low, high, kOptions, kRulesKey));
        const bool valid = column[RetryErrorCode] != 0 && column[RetryErrorCode] <= 15999
                           && column[RetryTries] != 0 && column[RetryTries] <= 99
                           && column[RetrySeconds] != 0 && column[RetrySeconds] <= 99
                           && column[RetryAction] <= 2;
        if (!valid)
            return false;
        columns.append(column);
    }
    table.append(columns);
    return true;
}

void LoadCopyMethod(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext&)
{
    const auto flag = [&](const char* key, bool def) {
        return ProfileReadFlag(dic, kOptions, QString::fromLatin1(key), def);
    };
    const auto byte = [&](const char* key, quint8 def) {
        return ProfileReadByte(dic, kOptions, QString::fromLatin1(key), def);
    };
    const auto whole = [&](const char* key, qint32 def) {
        return ProfileReadLong(dic, kOptions, QString::fromLatin1(key), def);
    };

    p.CopyFolderDate = flag("CopyFolderDate", false);
    p.CopyFolderAttr = flag("CopyFolderAttr", false);
    p.CopyFolderNameCase = flag("CopyFolderNameCase", false);
    p.CopyFolderDateAlways = flag("CopyFolderDateAlways", false);
    p.CopyNTFSFileCompression = flag("CopyNTFSFileCompression", false);
    p.CopyNTFSFileCompressionIfSourceToo = flag("CopyNTFSFileCompressionIfSourceToo", false);
    p.VSS = flag("VSS", false);
    p.FindBlockingProcess = flag("FindBlockingProcess", true);
    p.CopyFileAttr = flag("CopyFileAttr", false);
    p.CopyFileNameCase = flag("CopyFileNameCase", false);
    p.ChangeSourceFileAttr = flag("ChangeSourceFileAttr", false);
    p.ChangeSourceFileAttrSet = whole("ChangeSourceFileAttrSet", 0);
    p.ChangeSourceFileAttrDel = whole("ChangeSourceFileAttrDel", 0);
    p.ChangeDestFileAttr = flag("ChangeDestFileAttr", false);
    p.ChangeDestFileAttrSet = whole("ChangeDestFileAttrSet", 0);
    p.ChangeDestFileAttrDel = whole("ChangeDestFileAttrDel", 0);
    p.CopyPermissions = flag("CopyPermissions", false);
    p.CopyPermissionsOnlyNewAndCopied = flag("CopyPermissionsOnlyNewAndCopied", false);
    p.CopyPermissionsAndOwner = flag("CopyPermissionsAndOwner", false);
    p.CopyPermissionsAndOwnerShowNoError = flag("CopyPermissionsAndOwnerShowNoError", false);
    p.CopyFileDate = flag("CopyFileDate", false);
    p.DelDestFileIfError = flag("DelDestFileIfError", false);
    p.MonitorFileSize = flag("MonitorFileSize", false);
    p.MonitorFileSizeInterval = correctedMonitorInterval(whole("MonitorFileSizeInterval", 500));
    p.CompareFileContent = flag("CompareFileContent", false);
    p.CompareFileContentMaxSize = flag("CompareFileContentMaxSize", false);
    p.CompareFileContentMaxSizeValue = whole("CompareFileContentMaxSizeValue", 100);
    p.FileContentCompareMethod = byte("FileContentCompareMethod", 0);
    p.CopyMethod = byte("CopyMethod", 2);
    p.CopyMethodNoBuffer = flag("CopyMethodNoBuffer", false);
    p.CopyMethodCbytes = whole("CopyMethodCbytes", 32768);
    p.CopyMethodCpause = ProfileReadInteger(dic, kOptions, QStringLiteral("CopyMethodCpause"), 0);
    p.CopyMethodD = quotesFromFile(ProfileReadText(dic, kOptions, QStringLiteral("CopyMethodD"), DefaultExternalCopier()));
    p.CopyMethodDparam = quotesFromFile(
        ProfileReadText(dic, kOptions, QStringLiteral("CopyMethodDparam"), DefaultExternalCopierParameters()));
    p.CopyMethodDtype = byte("CopyMethodDtype", 0);
    p.CopyMethodDsecureDelete = flag("CopyMethodDsecureDelete", false);
    p.CopyMethodCLimitKB = whole("CopyMethodCLimitKB", 0);
    p.CopyAttemps = byte("CopyAttemps", 1);
    p.CopyAttempsInterval = whole("CopyAttempsInterval", 5);
    p.CopyAttempsRules = TrimBlanks(ProfileReadText(dic, kOptions, kRulesKey, kDefaultRules));
    p.RetryRulesActive =
        BuildRetryRuleTable(p.CopyAttemps, p.CopyAttempsInterval, p.CopyAttempsRules, p.RetryRuleTable) ? 1 : 0;
    p.CopyAttempsContCopy = flag("CopyAttempsContCopy", true);
    p.IgnoreTimeDiff = flag("IgnoreTimeDiff", false);
    p.IgnoreTimeDiffValue = ProfileReadDouble(dic, kOptions, QStringLiteral("IgnoreTimeDiffValue"), 0);
    p.IgnoreExactTimeDiff = flag("IgnoreExactTimeDiff", false);
    QString offset = ProfileReadText(dic, kOptions, QStringLiteral("IgnoreExactTimeDiffValue"), kDefaultExactOffset);
    if (!IsDigitsOnly(offset))
        offset = kDefaultExactOffset;
    p.ExactTimeDiffSeconds = double(secondsOfDay(offset));
}

QString ExactTimeOffsetText(double seconds, const QDate& today)
{
    // Today's date carries the offset as its time of day.
    qint64 s = std::llround(seconds) % kSecondsPerDay;
    if (s < 0)
        s += kSecondsPerDay;
    const qint64 days = QDate(1899, 12, 30).daysTo(today);
    const qint64 fraction = (s * kE10 + kSecondsPerDay / 2) / kSecondsPerDay;
    return QString::number(days * kE10 + fraction);
}

void SaveCopyMethod(const ProfileRecord& p, SettingsDictionary& dic, ProfileSaveContext&)
{
    const auto flag = [&](const char* key, bool value) {
        ProfileWriteFlag(dic, kOptions, QString::fromLatin1(key), value);
    };
    const auto whole = [&](const char* key, qint64 value) {
        ProfileWriteWhole(dic, kOptions, QString::fromLatin1(key), value);
    };

    flag("CopyFolderDate", p.CopyFolderDate);
    flag("CopyFolderAttr", p.CopyFolderAttr);
    flag("CopyFolderNameCase", p.CopyFolderNameCase);
    flag("CopyFolderDateAlways", p.CopyFolderDateAlways);
    flag("CopyNTFSFileCompression", p.CopyNTFSFileCompression);
    flag("CopyNTFSFileCompressionIfSourceToo", p.CopyNTFSFileCompressionIfSourceToo);
    flag("VSS", p.VSS);
    flag("FindBlockingProcess", p.FindBlockingProcess);
    flag("CopyFileAttr", p.CopyFileAttr);
    flag("CopyFileNameCase", p.CopyFileNameCase);
    flag("ChangeSourceFileAttr", p.ChangeSourceFileAttr);
    whole("ChangeSourceFileAttrSet", p.ChangeSourceFileAttrSet);
    whole("ChangeSourceFileAttrDel", p.ChangeSourceFileAttrDel);
    flag("ChangeDestFileAttr", p.ChangeDestFileAttr);
    whole("ChangeDestFileAttrSet", p.ChangeDestFileAttrSet);
    whole("ChangeDestFileAttrDel", p.ChangeDestFileAttrDel);
    flag("CopyPermissions", p.CopyPermissions);
    flag("CopyPermissionsOnlyNewAndCopied", p.CopyPermissionsOnlyNewAndCopied);
    flag("CopyPermissionsAndOwner", p.CopyPermissionsAndOwner);
    flag("CopyPermissionsAndOwnerShowNoError", p.CopyPermissionsAndOwnerShowNoError);
    flag("CopyFileDate", p.CopyFileDate);
    flag("DelDestFileIfError", p.DelDestFileIfError);
    flag("MonitorFileSize", p.MonitorFileSize);
    whole("MonitorFileSizeInterval", p.MonitorFileSizeInterval);
    flag("CompareFileContent", p.CompareFileContent);
    flag("CompareFileContentMaxSize", p.CompareFileContentMaxSize);
    whole("CompareFileContentMaxSizeValue", p.CompareFileContentMaxSizeValue);
    whole("FileContentCompareMethod", p.FileContentCompareMethod);
    whole("CopyMethod", p.CopyMethod);
    flag("CopyMethodNoBuffer", p.CopyMethodNoBuffer);
    whole("CopyMethodCbytes", p.CopyMethodCbytes);
    whole("CopyMethodCpause", p.CopyMethodCpause);
    ProfileWriteText(dic, kOptions, QStringLiteral("CopyMethodD"), quotesToFile(p.CopyMethodD));
    ProfileWriteText(dic, kOptions, QStringLiteral("CopyMethodDparam"), quotesToFile(p.CopyMethodDparam));
    whole("CopyMethodDtype", p.CopyMethodDtype);
    flag("CopyMethodDsecureDelete", p.CopyMethodDsecureDelete);
    whole("CopyMethodCLimitKB", p.CopyMethodCLimitKB);
    whole("CopyAttemps", p.CopyAttemps);
    whole("CopyAttempsInterval", p.CopyAttempsInterval);
    ProfileWriteText(dic, kOptions, kRulesKey, p.CopyAttempsRules);
    flag("CopyAttempsContCopy", p.CopyAttempsContCopy);
    flag("IgnoreTimeDiff", p.IgnoreTimeDiff);
    ProfileWriteDouble(dic, kOptions, QStringLiteral("IgnoreTimeDiffValue"), p.IgnoreTimeDiffValue);
    flag("IgnoreExactTimeDiff", p.IgnoreExactTimeDiff);
    ProfileWriteText(dic, kOptions, QStringLiteral("IgnoreExactTimeDiffValue"),
                     ExactTimeOffsetText(p.ExactTimeDiffSeconds, ProfileClockNow().date()));
}
