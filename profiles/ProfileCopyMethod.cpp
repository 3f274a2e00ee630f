/*
 * Carries the settings for copying one file or folder between [Options] and the profile record,
 * with a loader and a saver that mirror each other key by key. On the way in some values are
 * converted: the copier's texts get their quotes back, the monitor interval is corrected, the rule
 * text becomes a table and a date number shrinks to seconds of a day. The saver writes the rule
 * text rather than the table, and builds the date number anew from the current day. A setting
 * added to one side needs the same key on the other, or it is lost with the next save.
 */
#include "profiles/ProfileCopyMethod.h"

#include "profiles/CurrentProfile.h"
#include "profiles/ProfileValues.h"
#include "settings/Ini.h"

#include <QDate>
#include <cmath>
#include <limits>

namespace {

const QString kOptions = QStringLiteral("Options");
// The spelling belongs to the file format. Correcting it would leave the rules of existing
// profiles unread.
const QString kRulesKey = QStringLiteral("CopyAttempsRules");
// Parsed into one rule column {112, 1, 1, 1, 0}: error code 112, one try, one second, then
// RetryRuleAction::StopProfile.
const QString kDefaultRules = QStringLiteral("112,1,1,1");
// One hour past the day 38092, the date x 1e10 form of the default offset.
const QString kDefaultExactOffset = QStringLiteral("380920416666667");

// Days stand above the ten lowest decimal digits and the fraction of a day within them. One second
// is about 115,741 units, so whole seconds survive the round trip.
constexpr qint64 kE10 = 10'000'000'000LL;
constexpr qint64 kSecondsPerDay = 86'400;

// In the file a double quote of the copier's texts stands as the inverted
// question mark, so that the texts need no quoting of their own.
constexpr char16_t kQuoteStandIn = 0x00BF;

// Both helpers work on their own copy of the text, so the record stays unchanged while saving.
// They undo each other as long as a text holds no inverted question mark of its own.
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
        // The remainder drops the date. For 380920416666667 it leaves 416666667.
        const qint64 fraction = stored % kE10;
        // Adding half the divisor rounds to the nearest second: 416666667 x 86400 / 1e10 is just
        // above 3600 and gives 3600. The product stays below 8.64e14, far within 64 bits.
        seconds = (fraction * kSecondsPerDay + kE10 / 2) / kE10;
    } else {
        // More digits than 64 bits hold: the double form is as exact as the
        // value itself can be.
        const double value = digits.toDouble() / double(kE10);
        seconds = std::llround((value - std::floor(value)) * double(kSecondsPerDay));
    }
    // Rounding can reach a full day: a fraction of 9999999999 gives 86400, which must wrap to 0 to
    // keep the promised range.
    return seconds % kSecondsPerDay;
}

// The interval to wait between file-size checks: small numbers are seconds,
// and no interval is shorter than 100 ms.
qint32 correctedMonitorInterval(qint32 stored)
{
    // Widened first, because a large negative number times 1000 would overflow 32 bits.
    qint64 interval = stored;
    // 5 becomes 5000 ms, while 10 already counts as milliseconds and is raised to 100 below. Zero
    // and negative numbers also pass through here and end at 100.
    if (interval < 10)
        interval *= 1000;
    if (interval < 100)
        interval = 100;
    return qint32(interval);
}

} // namespace

QString DefaultExternalCopier() { return QStringLiteral("cp"); }

// %1 is the source file and %3 the target folder, so cp keeps the file's name. Without the
// preserve option cp would give the copy the current time, and a later comparison by date would
// see two different files.
QString DefaultExternalCopierParameters() { return QStringLiteral("--preserve=timestamps \"%1\" \"%3\""); }

bool BuildRetryRuleTable(quint8 tries, qint32 intervalSeconds, const QString& rules, QList<RetryRuleColumn>& table)
{
    // Column 0 is filled before the text is looked at, so the table holds the general rule even
    // when the function returns false.
    table.clear();
    table.append(RetryRuleColumn{0, tries, intervalSeconds, 0, 0});

    const QString text = TrimBlanks(rules);
    if (text.isEmpty())
        return false;
    const QStringList parts = text.split(u',');
    // Each rule takes four numbers. "112,1,1,1," splits into five parts and is refused here.
    if (parts.size() % 4 != 0)
        return false;
    // "112,1,1," does split into four parts, but the last is empty. Catching it here makes it a
    // text without rules; the number conversion below would be the place where a bad part raises
    // an error and fails the load.
    for (const QString& part : parts)
        if (part.isEmpty())
            return false;

    // Rules gather in a list of their own and join the table after the last one has passed, so a
    // refused text never leaves some of its rules behind.
    QList<RetryRuleColumn> columns;
    constexpr qint64 low = std::numeric_limits<qint32>::min();
    constexpr qint64 high = std::numeric_limits<qint32>::max();
    for (qsizetype i = 0; i < parts.size(); i += 4) {
        RetryRuleColumn column{};
        // The loop ends at RetryAction, since the text has no fifth number; RetryCounter keeps the
        // zero from the initialisation.
        for (int row = RetryErrorCode; row <= RetryAction; ++row)
            column[row] = qint32(ProfileWholeInRange(parts[i + row], low, high, kOptions, kRulesKey));
        const bool valid = column[RetryErrorCode] != 0 && column[RetryErrorCode] <= 15999
                           && column[RetryTries] != 0 && column[RetryTries] <= 99
                           && column[RetrySeconds] != 0 && column[RetrySeconds] <= 99
                           && column[RetryAction] <= RetryRuleAction::StopFolderPair;
        // One refused rule discards the whole text. With "112,1,1,1,16000,1,1,1" the second error
        // code is above 15999, so the first rule is dropped too.
        if (!valid)
            return false;
        columns.append(column);
    }
    table.append(columns);
    return true;
}

void LoadCopyMethod(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext&)
{
    const ProfileSectionReader in(dic, kOptions);

    // The defaults given here differ in places from the initial values of the record:
    // FindBlockingProcess becomes true for a profile without the key, but is false in a record
    // that was never loaded.
    p.CopyFolderDate = in.Flag("CopyFolderDate", false);
    p.CopyFolderAttr = in.Flag("CopyFolderAttr", false);
    p.CopyFolderNameCase = in.Flag("CopyFolderNameCase", false);
    p.CopyFolderDateAlways = in.Flag("CopyFolderDateAlways", false);
    p.CopyNTFSFileCompression = in.Flag("CopyNTFSFileCompression", false);
    p.CopyNTFSFileCompressionIfSourceToo = in.Flag("CopyNTFSFileCompressionIfSourceToo", false);
    p.VSS = in.Flag("VSS", false);
    p.FindBlockingProcess = in.Flag("FindBlockingProcess", true);
    p.CopyFileAttr = in.Flag("CopyFileAttr", false);
    p.CopyFileNameCase = in.Flag("CopyFileNameCase", false);
    p.ChangeSourceFileAttr = in.Flag("ChangeSourceFileAttr", false);
    p.ChangeSourceFileAttrSet = in.Long("ChangeSourceFileAttrSet", 0);
    p.ChangeSourceFileAttrDel = in.Long("ChangeSourceFileAttrDel", 0);
    p.ChangeDestFileAttr = in.Flag("ChangeDestFileAttr", false);
    p.ChangeDestFileAttrSet = in.Long("ChangeDestFileAttrSet", 0);
    p.ChangeDestFileAttrDel = in.Long("ChangeDestFileAttrDel", 0);
    p.CopyPermissions = in.Flag("CopyPermissions", false);
    p.CopyPermissionsOnlyNewAndCopied = in.Flag("CopyPermissionsOnlyNewAndCopied", false);
    p.CopyPermissionsAndOwner = in.Flag("CopyPermissionsAndOwner", false);
    p.CopyPermissionsAndOwnerShowNoError = in.Flag("CopyPermissionsAndOwnerShowNoError", false);
    p.CopyFileDate = in.Flag("CopyFileDate", false);
    p.DelDestFileIfError = in.Flag("DelDestFileIfError", false);
    p.MonitorFileSize = in.Flag("MonitorFileSize", false);
    p.MonitorFileSizeInterval = correctedMonitorInterval(in.Long("MonitorFileSizeInterval", 500));
    p.CompareFileContent = in.Flag("CompareFileContent", false);
    p.CompareFileContentMaxSize = in.Flag("CompareFileContentMaxSize", false);
    // The default of 100 units is 104,857,600 bytes.
    p.CompareFileContentMaxSizeValue = in.Long("CompareFileContentMaxSizeValue", 100);
    p.FileContentCompareMethod = in.Byte("FileContentCompareMethod", 0);
    p.CopyMethod = in.Byte("CopyMethod", 2);
    p.CopyMethodNoBuffer = in.Flag("CopyMethodNoBuffer", false);
    p.CopyMethodCbytes = in.Long("CopyMethodCbytes", 32768);
    p.CopyMethodCpause = in.Integer("CopyMethodCpause", 0);
    p.CopyMethodD = quotesFromFile(in.Text("CopyMethodD", DefaultExternalCopier()));
    p.CopyMethodDparam = quotesFromFile(
        in.Text("CopyMethodDparam", DefaultExternalCopierParameters()));
    p.CopyMethodDtype = in.Byte("CopyMethodDtype", 0);
    p.CopyMethodDsecureDelete = in.Flag("CopyMethodDsecureDelete", false);
    p.CopyMethodCLimitKB = in.Long("CopyMethodCLimitKB", 0);
    p.CopyAttemps = in.Byte("CopyAttemps", 1);
    p.CopyAttempsInterval = in.Long("CopyAttempsInterval", 5);
    p.CopyAttempsRules = TrimBlanks(ProfileReadText(dic, kOptions, kRulesKey, kDefaultRules));
    // Tries, interval and rule text must be read before this call, because the table is built from
    // all three. Code that changes one of them later has to build the table again.
    p.RetryRulesActive =
        BuildRetryRuleTable(p.CopyAttemps, p.CopyAttempsInterval, p.CopyAttempsRules, p.RetryRuleTable) ? 1 : 0;
    p.CopyAttempsContCopy = in.Flag("CopyAttempsContCopy", true);
    p.IgnoreTimeDiff = in.Flag("IgnoreTimeDiff", false);
    p.IgnoreTimeDiffValue = ProfileReadDouble(dic, kOptions, QStringLiteral("IgnoreTimeDiffValue"), 0);
    p.IgnoreExactTimeDiff = in.Flag("IgnoreExactTimeDiff", false);
    QString offset = in.Text("IgnoreExactTimeDiffValue", kDefaultExactOffset);
    // A text with a sign or a decimal point is replaced by the default, which means an offset of
    // 3600 seconds.
    if (!IsDigitsOnly(offset))
        offset = kDefaultExactOffset;
    p.ExactTimeDiffSeconds = double(secondsOfDay(offset));
}

QString ExactTimeOffsetText(double seconds, const QDate& today)
{
    // Today's date carries the offset as its time of day.
    qint64 s = std::llround(seconds) % kSecondsPerDay;
    // The remainder keeps the sign in C++, so a negative offset is moved into the day: -3600
    // becomes 82800.
    if (s < 0)
        s += kSecondsPerDay;
    // Day 0 is 30 December 1899, the base of the stored day numbers.
    const qint64 days = QDate(1899, 12, 30).daysTo(today);
    // The largest value, 86399 seconds, gives 9999884259, so the fraction never spills into the
    // day number. 3600 seconds on day 38092 give the default text again.
    const qint64 fraction = (s * kE10 + kSecondsPerDay / 2) / kSecondsPerDay;
    return QString::number(days * kE10 + fraction);
}

void SaveCopyMethod(const ProfileRecord& p, SettingsDictionary& dic, ProfileSaveContext&)
{
    ProfileSectionWriter out(dic, kOptions);

    out.Flag("CopyFolderDate", p.CopyFolderDate);
    out.Flag("CopyFolderAttr", p.CopyFolderAttr);
    out.Flag("CopyFolderNameCase", p.CopyFolderNameCase);
    out.Flag("CopyFolderDateAlways", p.CopyFolderDateAlways);
    out.Flag("CopyNTFSFileCompression", p.CopyNTFSFileCompression);
    out.Flag("CopyNTFSFileCompressionIfSourceToo", p.CopyNTFSFileCompressionIfSourceToo);
    out.Flag("VSS", p.VSS);
    out.Flag("FindBlockingProcess", p.FindBlockingProcess);
    out.Flag("CopyFileAttr", p.CopyFileAttr);
    out.Flag("CopyFileNameCase", p.CopyFileNameCase);
    out.Flag("ChangeSourceFileAttr", p.ChangeSourceFileAttr);
    out.Whole("ChangeSourceFileAttrSet", p.ChangeSourceFileAttrSet);
    out.Whole("ChangeSourceFileAttrDel", p.ChangeSourceFileAttrDel);
    out.Flag("ChangeDestFileAttr", p.ChangeDestFileAttr);
    out.Whole("ChangeDestFileAttrSet", p.ChangeDestFileAttrSet);
    out.Whole("ChangeDestFileAttrDel", p.ChangeDestFileAttrDel);
    out.Flag("CopyPermissions", p.CopyPermissions);
    out.Flag("CopyPermissionsOnlyNewAndCopied", p.CopyPermissionsOnlyNewAndCopied);
    out.Flag("CopyPermissionsAndOwner", p.CopyPermissionsAndOwner);
    out.Flag("CopyPermissionsAndOwnerShowNoError", p.CopyPermissionsAndOwnerShowNoError);
    out.Flag("CopyFileDate", p.CopyFileDate);
    out.Flag("DelDestFileIfError", p.DelDestFileIfError);
    out.Flag("MonitorFileSize", p.MonitorFileSize);
    // The corrected interval is written, so a stored 5 turns into 5000. Loading that again changes
    // nothing more.
    out.Whole("MonitorFileSizeInterval", p.MonitorFileSizeInterval);
    out.Flag("CompareFileContent", p.CompareFileContent);
    out.Flag("CompareFileContentMaxSize", p.CompareFileContentMaxSize);
    out.Whole("CompareFileContentMaxSizeValue", p.CompareFileContentMaxSizeValue);
    out.Whole("FileContentCompareMethod", p.FileContentCompareMethod);
    out.Whole("CopyMethod", p.CopyMethod);
    out.Flag("CopyMethodNoBuffer", p.CopyMethodNoBuffer);
    out.Whole("CopyMethodCbytes", p.CopyMethodCbytes);
    out.Whole("CopyMethodCpause", p.CopyMethodCpause);
    out.Text("CopyMethodD", quotesToFile(p.CopyMethodD));
    out.Text("CopyMethodDparam", quotesToFile(p.CopyMethodDparam));
    out.Whole("CopyMethodDtype", p.CopyMethodDtype);
    out.Flag("CopyMethodDsecureDelete", p.CopyMethodDsecureDelete);
    out.Whole("CopyMethodCLimitKB", p.CopyMethodCLimitKB);
    out.Whole("CopyAttemps", p.CopyAttemps);
    out.Whole("CopyAttempsInterval", p.CopyAttempsInterval);
    ProfileWriteText(dic, kOptions, kRulesKey, p.CopyAttempsRules);
    out.Flag("CopyAttempsContCopy", p.CopyAttempsContCopy);
    out.Flag("IgnoreTimeDiff", p.IgnoreTimeDiff);
    ProfileWriteDouble(dic, kOptions, QStringLiteral("IgnoreTimeDiffValue"), p.IgnoreTimeDiffValue);
    out.Flag("IgnoreExactTimeDiff", p.IgnoreExactTimeDiff);
    // The text changes from day to day although the offset does not, because it contains the date
    // of saving. The loader ignores that part.
    ProfileWriteText(dic, kOptions, QStringLiteral("IgnoreExactTimeDiffValue"),
                     ExactTimeOffsetText(p.ExactTimeDiffSeconds, ProfileClockNow().date()));
}
