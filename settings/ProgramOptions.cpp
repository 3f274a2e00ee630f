#include "settings/ProgramOptions.h"

#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "settings/Ini.h"
#include "settings/Log.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptionKeys.h"
#include "settings/Translate.h"
#include "settings/DateTimeFormats.h"
#include "settings/CryptUnicode.h"

#include <QFileInfo>

#include <cmath>
#include <limits>

namespace {

// Report row colours (blue-green-red) when a row's colour is left at -1.
constexpr qint32 LightRowBackground = 0xFFFFFF;
constexpr qint32 LightRowText = 0x000000;
constexpr qint32 DarkRowBackground = 0x242424; // the dark theme's control background
constexpr qint32 DarkRowText = 0xFFFFFF;       // the dark theme's text colour

const QString DefaultExclusionTime = QStringLiteral("376020000000000");

bool isBlank(QChar c) { return c == u' '; }

QString trimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

bool digitsOnly(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// The leading number of a text: blanks skipped, then an optional sign,
// digits, a decimal point and an exponent; 0 when no number begins the text.
double leadingNumber(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == u' ' || text.at(i) == u'\t'))
        ++i;
    QString number;
    auto digitAt = [&](qsizetype at) { return at < text.size() && text.at(at) >= u'0' && text.at(at) <= u'9'; };
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        number += text.at(i++);
    bool any = false;
    while (digitAt(i)) {
        number += text.at(i++);
        any = true;
    }
    if (i < text.size() && text.at(i) == u'.') {
        number += text.at(i++);
        while (digitAt(i)) {
            number += text.at(i++);
            any = true;
        }
    }
    if (!any)
        return 0;
    if (i < text.size() && (text.at(i) == u'e' || text.at(i) == u'E')) {
        qsizetype j = i + 1;
        if (j < text.size() && (text.at(j) == u'+' || text.at(j) == u'-'))
            ++j;
        if (digitAt(j)) {
            number += u'e';
            number += text.mid(i + 1, j - i - 1);
            while (digitAt(j))
                number += text.at(j++);
        }
    }
    const double value = number.toDouble();
    return std::isfinite(value) ? value : 0;
}

// A whole number written as decimal digits with an optional sign.
bool wholeNumber(const QString& text, qint64 low, qint64 high, qint64& value)
{
    bool ok = false;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (!(c.isDigit() && c.unicode() < 128) && !(i == 0 && (c == u'+' || c == u'-')))
            return false;
    }
    value = t.toLongLong(&ok);
    return ok && value >= low && value <= high;
}

bool realNumber(const QString& text, double& value)
{
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}

// Converts one stored text by the row's type and rules into its target;
// false (target untouched) when the text is no value of the type.
bool convertInto(const ProgramOptionKey& row, QString raw, ProgramOptions& options)
{
    const unsigned rules = row.Rules;
    if (rules & TimeOfDayE10) {
        if (!digitsOnly(raw))
            raw = DefaultExclusionTime;
    }
    if ((rules & FolderIconKey) && !raw.startsWith(u'k'))
        raw = QStringLiteral("k21");
    if (rules & Trimmed)
        raw = trimBlanks(raw);
    if (rules & NoBlanks)
        raw.remove(u' ');
    if (rules & Unscrambled)
        raw = CryptUnicode(raw, false);

    const auto limitFontSize = [rules](auto size) { return (rules & FontSizeLimit) && size > 24 ? decltype(size)(10) : size; };
    const OptionTarget target = row.Target(options);
    qint64 whole = 0;
    if (auto* flag = std::get_if<bool*>(&target)) {
        if (!wholeNumber(raw, 0, 255, whole))
            return false;
        **flag = whole == 1;
    } else if (auto* byte = std::get_if<quint8*>(&target)) {
        if (rules & LeadingNumber) {
            // Rounded half to even, as the byte conversion of a number does.
            const double rounded = std::nearbyint(leadingNumber(raw));
            if (rounded < 0 || rounded > 255)
                return false;
            whole = qint64(rounded);
        } else if (!wholeNumber(raw, 0, 255, whole)) {
            return false;
        }
        **byte = limitFontSize(quint8(whole));
    } else if (auto* i16 = std::get_if<qint16*>(&target)) {
        if (!wholeNumber(raw, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max(), whole))
            return false;
        **i16 = qint16(whole);
    } else if (auto* i32 = std::get_if<qint32*>(&target)) {
        if (!wholeNumber(raw, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), whole))
            return false;
        qint32 value = qint32(whole);
        if (value == -1 && (rules & (ReportBackColor | ReportTextColor))) {
            const bool dark = options.ThemeDarkMode;
            if (rules & ReportBackColor)
                value = dark ? DarkRowBackground : LightRowBackground;
            else
                value = dark ? DarkRowText : LightRowText;
        }
        **i32 = value;
    } else if (auto* real = std::get_if<double*>(&target)) {
        double value = 0;
        if (rules & LeadingNumber)
            value = leadingNumber(raw);
        else if (!realNumber(raw, value))
            return false;
        if (rules & TimeOfDayE10)
            value /= 1e10;
        **real = limitFontSize(value);
    } else if (auto* textValue = std::get_if<QString*>(&target)) {
        **textValue = raw;
    }
    return true;
}

void noteBadValue(const QString& file, const QString& section, const QString& key, const QString& value,
                  const QString& type, const QString& defaultValue)
{
    LogFehler(TL(9423,
                 QStringLiteral("OptionenLaden: [%1] \"%2\" = \"%3\" in %4 ist kein gültiger %5-Wert; es gilt der "
                                "Standardwert \"%6\"."),
                 section, key, value, file, type, defaultValue));
}

// [Options] "OptionLastSave" / 1e10; 1.0 when missing, zero or no number.
double fileStamp(const SettingsDictionary& dic, const QString& path)
{
    const QString raw =
        ProfileGetItemDIC(QStringLiteral("Options"), QStringLiteral("OptionLastSave"), QStringLiteral("0"), dic);
    double value = 0;
    if (!realNumber(raw, value)) {
        noteBadValue(path, QStringLiteral("Options"), QStringLiteral("OptionLastSave"), raw, QStringLiteral("real"),
                     QStringLiteral("0"));
        value = 0;
    }
    value /= 1e10;
    return value == 0 ? 1.0 : value;
}

struct LoadContext {
    const SettingsDictionary* main = nullptr;
    const SettingsDictionary* scheduler = nullptr;
    const SettingsDictionary* serviceTool = nullptr; // the main file's when ServiceTool.data is missing
    QString mainPath;
    QString schedulerPath;
    QString serviceToolPath;
    bool service = false;
    QString lastExclusionTime; // the last start-window time text read, for the error report
};

void readRow(const ProgramOptionKey& row, LoadContext& c, ProgramOptions& options)
{
    if (row.When == OptionWhen::Interactive && c.service)
        return;
    if ((row.Rules & OnlyUserFormats) && options.DateTimeFormat == 0)
        return;
    if ((row.Rules & OnlyLocaleFormats) && options.DateTimeFormat != 0)
        return;
    const SettingsDictionary* dic = c.main;
    const QString* path = &c.mainPath;
    if (row.File == OptionFile::Scheduler) {
        dic = c.scheduler;
        path = &c.schedulerPath;
    } else if (row.File == OptionFile::ServiceToolElseMain) {
        dic = c.serviceTool;
        path = &c.serviceToolPath;
    }
    const QString raw = ProfileGetItemDIC(row.Section, row.Key, row.Default, *dic);
    if (row.Rules & TimeOfDayE10)
        c.lastExclusionTime = raw;
    if (!convertInto(row, raw, options)) {
        noteBadValue(*path, row.Section, row.Key, raw, OptionTypeName(row.Target(options)), row.Default);
        convertInto(row, row.Default, options);
    }
    if (row.After)
        row.After(options);
}

// The display formats: the user's own, or the locale's with the named date
// and time formats the options choose.
void applyDateTimeFormats(const ProgramOptions& o)
{
    DateTimeFormats& f = TimeFormats();
    TimeFormatWeekRules() = WeekRules{o.FirstDayOfWeek, o.FirstWeekOfYear};
    if (o.DateTimeFormat != 0) {
        f.DateTimeDisplayFormat = o.UserDateTimeFormat;
        f.DateDisplayFormat = o.UserDateFormat;
        f.TimeDisplayFormat = o.UserTimeFormat;
        return;
    }
    InitTimeFormat();
    static const char* const dateNames[] = {"Long Date", "Medium Date", "Short Date"};
    static const char* const timeNames[] = {"Long Time", "Medium Time", "Short Time"};
    if (o.SystemDateType >= 0 && o.SystemDateType <= 2)
        f.DateDisplayFormat = QString::fromLatin1(dateNames[o.SystemDateType]);
    if (o.SystemTimeType >= 0 && o.SystemTimeType <= 2)
        f.TimeDisplayFormat = QString::fromLatin1(timeNames[o.SystemTimeType]);
}

void applyLogOptions(const ProgramOptions& o)
{
    LogOptions& l = CurrentLogOptions();
    l.ThemeDarkMode = o.ThemeDarkMode;
    l.ErrorPlaySound = o.ErrorPlaySound;
    l.ErrorPlaySoundFile = o.ErrorPlaySoundFile;
    l.OpenLogInternal = o.OpenLogInternal;
    l.DelDailyCopyLogs = o.DelDailyCopyLogs;
    l.DelDailyCopyLogsMaxDays = o.DelDailyCopyLogsMaxDays;
    l.ArchiveLogFiles = o.ArchiveLogFiles;
    l.ArchiveLogFilesZIP = o.ArchiveLogFilesZIP;
    l.ArchiveMB = o.ArchiveMB;
    l.ArchiveLogFile = o.ArchiveLogFile;
}

void serviceNote(long id, const QString& german) { LogService(TL(id, german), true); }

} // namespace

double LeadingNumberOfText(const QString& text) { return leadingNumber(text); }

ProgramOptions& Options()
{
    static ProgramOptions o;
    return o;
}

bool OptionenLaden(bool onlyIfChanged)
{
    ProgramOptions& o = Options();
    const ProgramPaths& p = Paths();
    const bool service = Mode().IsSchedulerService;
    double mainStamp = 0;
    double schedulerStamp = 0;
    int counter = 0;
    LoadContext c;
    try {
        SettingsDictionary schedulerDic;
        SettingsDictionary mainDic;
        ProfileLoadDIC(p.SchedulerSettingsFile, schedulerDic);
        ProfileLoadDIC(p.SettingsFile, mainDic);
        schedulerStamp = fileStamp(schedulerDic, p.SchedulerSettingsFile);
        mainStamp = fileStamp(mainDic, p.SettingsFile);

        if (onlyIfChanged && service && schedulerStamp == o.SchedulerFileStamp && mainStamp == o.MainFileStamp)
            return false;

        c.main = &mainDic;
        c.scheduler = &schedulerDic;
        c.mainPath = p.SettingsFile;
        c.schedulerPath = p.SchedulerSettingsFile;
        c.service = service;
        SettingsDictionary serviceToolDic;
        const bool serviceToolFile = !p.ServiceToolSettingsFile.isEmpty() && QFileInfo::exists(p.ServiceToolSettingsFile);
        if (serviceToolFile)
            ProfileLoadDIC(p.ServiceToolSettingsFile, serviceToolDic);
        c.serviceTool = serviceToolFile ? &serviceToolDic : &mainDic;
        c.serviceToolPath = serviceToolFile ? p.ServiceToolSettingsFile : p.SettingsFile;

        const auto& table = ProgramOptionKeys();
        if (Mode().Start == StartMode::Scheduler) {
            bool loadGroup = !onlyIfChanged;
            if (service) {
                if (!onlyIfChanged || o.SchedulerFileStamp == 0) {
                    loadGroup = true;
                    serviceNote(6656, QStringLiteral("Scheduler-Optionen werden geladen."));
                } else if (schedulerStamp != o.SchedulerFileStamp) {
                    loadGroup = true;
                    serviceNote(6657, QStringLiteral("Die geänderten Scheduler-Optionen werden geladen."));
                }
            }
            if (loadGroup) {
                o.SchedulerFileStamp = schedulerStamp;
                for (counter = 0; counter < int(table.size()); ++counter) {
                    if (table[counter].SchedulerGroup)
                        readRow(table[counter], c, o);
                }
            }
        }

        if (service) {
            if (onlyIfChanged && mainStamp == o.MainFileStamp)
                return true;
            if (onlyIfChanged && o.MainFileStamp != 0)
                serviceNote(6659, QStringLiteral("Die geänderten Dorader-Optionen werden geladen."));
            else
                serviceNote(6658, QStringLiteral("Dorader-Optionen werden geladen."));
        }
        o.MainFileStamp = mainStamp;
        for (counter = 0; counter < int(table.size()); ++counter) {
            if (!table[counter].SchedulerGroup)
                readRow(table[counter], c, o);
        }
        applyDateTimeFormats(o);
        applyLogOptions(o);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("OptionenLaden"), QStringLiteral("modGlobalFunctions"), 0,
                         AppErrorFromException(e, QStringLiteral("OptionenLaden")),
                         {onlyIfChanged, p.SettingsFile, counter, mainStamp, schedulerStamp,
                          c.lastExclusionTime});
    }
    return true;
}
