/*
 * Translates between the key and value text of a task file and the cells of a TaskRow, in both
 * directions and from one table, kKeys. On the way in, the bytes are read, parsed into a
 * SettingsDictionary and handed to Loader, which converts each key, applies defaults and then
 * corrects cells that depend on one another. On the way out, updateWith locks the path, reads the
 * file again, asks for the changes against that fresh content and saves if something differs. A
 * map shared by the whole process and guarded by a mutex holds what was last seen at each path, so
 * a refresh can skip unchanged files. ReadIfChanged does not record changed bytes itself; the
 * caller passes them on to LoadBytes, which does.
 */
#include "scheduler/TaskFile.h"

#include "core/DateValue.h"
#include "core/ProgramPaths.h"
#include "platform/NativeName.h"
#include "settings/Ini.h"
#include "settings/StoredFileText.h"
#include "settings/Translate.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/file.h>
#include <unistd.h>
#include <variant>

namespace {

// kKeys holds the addresses of these strings rather than copies, so they have to stay objects with
// static lifetime.
const QString kTask = QStringLiteral("Task");
const QString kProfiles = QStringLiteral("Profiles");
const QString kMonitoring = QStringLiteral("Monitoring");
const QString kExclusion = QStringLiteral("ExclusionPeriod");
const QString kEmail = QStringLiteral("Email");

// The empty date (12 November 1969) that time values are added to.
constexpr double kEmptyDate = 25519.0;

// Selects the conversion in both directions: Loader::load turns text into a cell by it and
// TaskFile::ChangesFor turns the cell back into text. A new kind needs a case in both switches.
enum class Kind {
    Text,
    TrimmedText,
    Activated, // on for any value but "0"
    Flag,      // on when 1
    Int,
    Mode,
    DayNumber, // a number kept as its text
    Moment,
    Time,      // only the time of day counts
    Mask,
};

using Member = std::variant<QString TaskRow::*, int TaskRow::*, double TaskRow::*, bool TaskRow::*>;

// One row ties a key to its cell. Type and Cell have to agree, because the conversions fetch the
// member pointer with std::get, which throws when the variant holds another type: Flag and Int
// need an int, Moment and Time a double, Activated a bool, the text and mask kinds a QString.
struct Key {
    const QString* Section;
    const char* Name;
    Kind Type;
    const char* Default; // nullptr: the moment of loading
    Member Cell;
    int Length = 0;      // masks
};

const QString kOnes53(53, u'1');

// clang-format off
const Key kKeys[] = {
    {&kTask, "Name", Kind::Text, "-", &TaskRow::taskname},
    {&kTask, "Activated", Kind::Activated, "0", &TaskRow::Checked},
    {&kTask, "Mode", Kind::Mode, "0", &TaskRow::StartMode},
    {&kTask, "StartDate", Kind::Moment, nullptr, &TaskRow::StartDate},
    {&kTask, "StartTime", Kind::Time, nullptr, &TaskRow::StartTime},
    {&kTask, "EndTime", Kind::Time, "255190000000000", &TaskRow::EndTime},
    {&kTask, "Intervall", Kind::Time, "255190416666667", &TaskRow::Intervall},
    {&kTask, "Tolerance", Kind::Time, "255190416666667", &TaskRow::Toleranz},
    {&kTask, "WT", Kind::Mask, "0000000", &TaskRow::wt, 7},
    {&kTask, "Weeks", Kind::Mask, "11111111111111111111111111111111111111111111111111111", &TaskRow::weeks, 53},
    {&kTask, "Months", Kind::Mask, "000000000000", &TaskRow::monate, 12},
    {&kTask, "MonthDays", Kind::Mask, "00000000000000000000000000000000", &TaskRow::MonthDays, 32},
    {&kTask, "MonthWeekdays", Kind::Mask, "00000000000000000000000000000000000", &TaskRow::MonthWeekdays, 35},
    {&kTask, "LastCheck", Kind::Moment, "0", &TaskRow::LastCheck},
    {&kTask, "LastCheckSoll", Kind::Flag, "0", &TaskRow::TaskZeiteinstellungenGeaendert},
    {&kTask, "StartUpWindowsStartOncePerDay", Kind::Flag, "1", &TaskRow::WindowsStartOnlyOnce},
    {&kTask, "StartUpWindowsStartLastStartDate", Kind::DayNumber, "0", &TaskRow::WindowsStartLastStartDate},
    {&kTask, "StartUpExitWindowsType", Kind::Int, "0", &TaskRow::WindowsendeTyp},
    {&kTask, "LWV", Kind::Text, "", &TaskRow::LWV},
    {&kTask, "TaskEndAction", Kind::Flag, "0", &TaskRow::WinBeenden},
    {&kTask, "TaskEndActionType", Kind::Int, "0", &TaskRow::WinBeendenTyp},
    {&kTask, "TaskEndActionForce", Kind::Flag, "0", &TaskRow::WinBeendenTypForce},
    {&kTask, "TaskStartFolderExist", Kind::Flag, "0", &TaskRow::OrdnerErreichbar},
    {&kTask, "TaskStartFolderExistPath", Kind::TrimmedText, "", &TaskRow::OrdnerErreichbarOrdner},
    {&kTask, "DisableProfileChain", Kind::Flag, "0", &TaskRow::ProfilverkettungNichtAnwenden},
    {&kTask, "NoFileConflictDialog", Kind::Flag, "0", &TaskRow::KonfliktNachfrage},
    {&kTask, "ShowTaskState", Kind::Flag, "0", &TaskRow::ShowTaskState},
    {&kTask, "ShowInfoAfterTask", Kind::Flag, "0", &TaskRow::ShowInfoAfterTask},
    {&kTask, "DelayProfilStart", Kind::Flag, "0", &TaskRow::DelayProfilStart},
    {&kTask, "WaittimeProfilstart", Kind::Int, "0", &TaskRow::WaittimeProfilstart},
    {&kTask, "ConfirmTaskstart", Kind::Flag, "0", &TaskRow::ConfirmTaskstart},
    {&kTask, "ConfirmTaskstartWaittime", Kind::Int, "30", &TaskRow::ConfirmTaskstartWaittime},
    {&kTask, "TaskStartChangeSchedulerWindowState", Kind::Flag, "0", &TaskRow::SchedulerfensterStart},
    {&kTask, "TaskStartChangeSchedulerWindowStateType", Kind::Int, "0", &TaskRow::SchedulerfensterStartState},
    {&kTask, "TaskEndChangeSchedulerWindowState", Kind::Flag, "0", &TaskRow::SchedulerfensterEnde},
    {&kTask, "TaskEndChangeSchedulerWindowStateType", Kind::Int, "0", &TaskRow::SchedulerfensterEndeState},
    {&kTask, "TaskStartShowPopupInfo", Kind::Flag, "0", &TaskRow::TaskStartShowPopupInfo},
    {&kTask, "TaskEndShowPopupInfo", Kind::Flag, "0", &TaskRow::TaskEndShowPopupInfo},
    {&kTask, "TaskErrorShowPopupInfo", Kind::Flag, "0", &TaskRow::TaskErrorShowPopupInfo},
    {&kTask, "ScreenSaverCancelTask", Kind::Flag, "0", &TaskRow::ScreenSaverCancelTask},
    {&kTask, "LastRunTime", Kind::Text, "", &TaskRow::LastRunTime},
    {&kMonitoring, "Folder", Kind::Text, "", &TaskRow::LW1},
    {&kMonitoring, "Folder2", Kind::Text, "", &TaskRow::LW2},
    {&kMonitoring, "Flags", Kind::Int, "0", &TaskRow::UberwachungFlags},
    {&kMonitoring, "MonitorSubfolders", Kind::Flag, "1", &TaskRow::UberwachungUnterordner},
    {&kMonitoring, "TaskRunPauseMonitor", Kind::Flag, "1", &TaskRow::UberwachungKVbeenden},
    {&kMonitoring, "ChangeCount", Kind::Int, "5", &TaskRow::UberwachungCountMax},
    {&kMonitoring, "IntervalCheckFolder", Kind::Time, "255190006944444", &TaskRow::UberwachungNextVersuch},
    {&kExclusion, "Activated", Kind::Int, "0", &TaskRow::AusschlusszeitAktiv},
    {&kExclusion, "Type", Kind::Int, "0", &TaskRow::AusschlusszeitArt},
    {&kExclusion, "StopTask", Kind::Int, "0", &TaskRow::AusschlusszeitBeenden},
    {&kExclusion, "TimeStart", Kind::Time, "376020000000000", &TaskRow::AusschlussZeit1},
    {&kExclusion, "TimeEnd", Kind::Time, "376020000000000", &TaskRow::AusschlussZeit2},
    {&kExclusion, "WeekDays", Kind::Mask, "1111111", &TaskRow::AusschlussZeitWT, 7},
    {&kEmail, "SendEmailPerProfile", Kind::Flag, "0", &TaskRow::EmailProProfilVersenden},
    {&kEmail, "DontUseOptionEmails", Kind::Flag, "0", &TaskRow::EmailOptionenNichtBenutzen},
    {&kEmail, "SendEmails", Kind::Flag, "0", &TaskRow::Emailzusatz_benutzen},
    {&kEmail, "SendAttachment", Kind::Flag, "0", &TaskRow::EmailAttachment},
    {&kEmail, "SendProfileActions", Kind::Flag, "0", &TaskRow::EmailAktionenVersenden},
    {&kEmail, "EmailAddresses", Kind::Text, "", &TaskRow::EmailEmpfaenger},
    {&kEmail, "AttachmentFiles", Kind::Text, "", &TaskRow::EmailAttachmentFiles},
    {&kEmail, "EmailSendRule", Kind::Int, "0", &TaskRow::EmailVersendenRule},
    {&kEmail, "EmailSendLogType", Kind::Int, "0", &TaskRow::EmailSendLogType},
};
// clang-format on

// Cells a flag key switches on or off: the count is its key's value while
// the flag is on, else 0.
struct GatedKey {
    const char* Flag;
    const char* Count;
    const char* CountDefault;
    int TaskRow::*Cell;
};
// With CutLogFile "1" and CutLogFileDays "14" the cell is 14; with CutLogFile "0" it is 0,
// whatever the count key says. The cell therefore carries both the switch and the number.
const GatedKey kGated[] = {
    {"RunTaskIfLastStartOlderThan", "RunTaskIfLastStartOlderThanDays", "7", &TaskRow::TaskSofortStartenTage},
    {"CutLogFile", "CutLogFileDays", "30", &TaskRow::CutLogFileDays},
};

// Accepts surrounding spaces, but not empty text, a fraction or a number beyond 64 bits. On
// failure *out keeps its old value, which callers use by setting a fallback beforehand.
bool readInteger(const QString& text, qint64* out)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (ok)
        *out = v;
    return ok;
}

// Tries the whole number first and falls back to a floating-point reading, so "2.5519e14" gives
// 25519 as well. The default "255190416666667" becomes 25519.0416666667, one hour after the start
// of the empty date.
bool readStored(const QString& text, double* out)
{
    qint64 i = 0;
    if (readInteger(text, &i)) {
        *out = DateValueFromE10(i);
        return true;
    }
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    *out = v / 1e10;
    return true;
}

// Truncation goes towards zero and the sign is dropped, so 25519.25 and -1.25 both give 0.25, six
// in the morning.
double timeOfDay(double value) { return std::fabs(value - std::trunc(value)); }

// Puts a bare fraction back on the empty date: 0.25 becomes 25519.25 and is stored as
// "255192500000000".
QString storedTime(double timeOfDayValue) { return DateValueToE10Text(kEmptyDate + timeOfDayValue); }

// A mask of its fixed length: missing characters and any other than "0" and
// "1" are the default's.
QString fixMask(const QString& value, const QString& defaultMask, bool* bad)
{
    // Starting from the default fixes the length of the result: characters beyond it are ignored.
    // "1x" against "0000000" gives "1000000" and sets *bad. A value that is merely too short does
    // not set it, so the caller compares the lengths itself.
    QString out = defaultMask;
    for (int i = 0; i < out.size(); ++i) {
        if (i >= value.size())
            break;
        const QChar c = value[i];
        if (c == u'0' || c == u'1')
            out[i] = c;
        else
            *bad = true;
    }
    return out;
}

// The inverse of GetSchedulerTaskStartArtMonatlichTageString. The list is read in pairs of value
// and kind: "1,0,15,0,6,6" sets positions 1, 15 and 32. A pair outside the ranges and a last item
// without a partner are ignored.
QString maskFromTageList(const QString& list)
{
    QString mask(32, u'0');
    const QStringList parts = list.split(u',', Qt::SkipEmptyParts);
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const int value = parts[i].toInt();
        const int kind = parts[i + 1].toInt();
        if (kind == 0 && value >= 1 && value <= 31)
            mask[value - 1] = u'1';
        else if (kind != 0 && value == 6)
            mask[31] = u'1';
    }
    return mask;
}

// The inverse of GetSchedulerTaskStartArtMonatlichWochentageString. Each w owns a block of five
// positions and n selects one inside it: the pair "2,3" sets index 5 * 2 + 2 - 1 = 11, the twelfth
// character.
QString maskFromWochentageList(const QString& list)
{
    QString mask(35, u'0');
    const QStringList parts = list.split(u',', Qt::SkipEmptyParts);
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const int n = parts[i].toInt();
        const int w = parts[i + 1].toInt();
        if (n >= 1 && n <= 5 && w >= 1 && w <= 7)
            mask[5 * (w - 1) + n - 1] = u'1';
    }
    return mask;
}

// Fills one row from one dictionary. It keeps references to both, so they must outlive it.
// Rejected values are collected in Bad instead of being logged, which lets ChangesFor run the same
// load silently while LoadBytes reports them.
struct Loader {
    const SettingsDictionary& Dic;
    TaskRow& Row;
    // The value for moments and times that have no usable text and no default, such as StartDate
    // in a file without that key.
    double Now;
    QList<QPair<QString, QString>> Bad; // "[Section] Key", value

    QString value(const QString& section, const char* key, const QString& def) const
    {
        return ProfileGetItemDIC(section, QString::fromLatin1(key), def, Dic);
    }
    void bad(const QString& section, const char* key, const QString& v)
    {
        Bad.append({QStringLiteral("[%1] %2").arg(section, QString::fromLatin1(key)), v});
    }

    // The store's comparison form of every key of kKeys, made once: a loaded
    // dictionary compares keys ignoring case, and these names are ASCII.
    static const QList<QString>& foldedKeys()
    {
        // Kept in the order of kKeys, since loadAll pairs the two lists by index.
        static const QList<QString> keys = [] {
            QList<QString> out;
            for (const Key& k : kKeys)
                out.append((*k.Section + u'|' + QString::fromLatin1(k.Name)).toLower());
            return out;
        }();
        return keys;
    }

    // Converts one key into its cell. A missing key takes the default without a report; a key that
    // is present but unusable is also added to Bad.
    void load(const Key& k, const QString& folded)
    {
        const QString def = k.Default ? QString::fromLatin1(k.Default) : QString();
        bool present = false;
        QString v;
        // The prepared key goes straight to the entries, which avoids building and folding a
        // string for each key of each file. It fits a dictionary that ignores case; any other has
        // to be asked with the exact spelling.
        if (Dic.CaseInsensitive()) {
            const auto it = Dic.Entries().constFind(folded);
            present = it != Dic.Entries().cend();
            v = present ? it->value : def;
        } else {
            present = Dic.Contains(*k.Section + u'|' + QString::fromLatin1(k.Name));
            v = value(*k.Section, k.Name, def);
        }
        auto setInt = [&](int x) { Row.*std::get<int TaskRow::*>(k.Cell) = x; };
        // Reads v as a whole number and falls back to the default's number. The result is false
        // when v itself was unusable, which DayNumber needs to know because it keeps text and not
        // the number. For a missing key v already is the default, so this succeeds.
        auto number = [&](qint64* out) {
            if (readInteger(v, out))
                return true;
            if (present)
                bad(*k.Section, k.Name, v);
            readInteger(def, out);
            return false;
        };
        switch (k.Type) {
        case Kind::Text:
            Row.*std::get<QString TaskRow::*>(k.Cell) = v;
            break;
        case Kind::TrimmedText:
            Row.*std::get<QString TaskRow::*>(k.Cell) = v.trimmed();
            break;
        case Kind::Activated:
            // Compared as text and not as a number, so "2" and "00" both switch the task on.
            Row.*std::get<bool TaskRow::*>(k.Cell) = v != u"0";
            break;
        case Kind::Flag: {
            qint64 x = 0;
            number(&x);
            // A number other than 1, for instance 2, counts as off and is not reported.
            setInt(x == 1 ? 1 : 0);
            break;
        }
        case Kind::Int: {
            qint64 x = 0;
            number(&x);
            // Clamped before the narrowing, because a plain cast of 3000000000 would wrap to a
            // negative number; this way it becomes 2147483647.
            setInt(int(std::clamp<qint64>(x, INT_MIN, INT_MAX)));
            break;
        }
        case Kind::Mode: {
            // No default replaces a bad mode. Text that is no number gives -1, while a number out
            // of range such as 14 is kept in StartMode; both clear StartModeValid, so that flag
            // has to be consulted before the mode is used.
            qint64 x = 0;
            const bool ok = readInteger(v, &x);
            Row.StartModeValid = ok && x >= 0 && x <= 13;
            Row.StartMode = ok ? int(std::clamp<qint64>(x, INT_MIN, INT_MAX)) : -1;
            if (!Row.StartModeValid)
                bad(*k.Section, k.Name, v);
            break;
        }
        case Kind::DayNumber: {
            qint64 x = 0;
            // The number is parsed as a check; the cell receives the original text.
            Row.*std::get<QString TaskRow::*>(k.Cell) = number(&x) ? v : def;
            break;
        }
        case Kind::Moment:
        case Kind::Time: {
            double d = 0;
            if (!readStored(v, &d)) {
                if (present)
                    bad(*k.Section, k.Name, v);
                // StartDate and StartTime have a null default and therefore end at Now. For a Time
                // cell just the fraction of it is kept below.
                if (!k.Default || !readStored(def, &d))
                    d = Now;
            }
            Row.*std::get<double TaskRow::*>(k.Cell) = k.Type == Kind::Time ? timeOfDay(d) : d;
            break;
        }
        case Kind::Mask: {
            bool isBad = false;
            QString m = v;
            // A mask of 52 weeks is accepted by repeating its last character for week 53.
            // Otherwise fixMask would fill the gap with the default's "1" and switch on a week
            // although week 52 is off.
            if (k.Length == 53 && m.size() == 52)
                m += m.back();
            m = fixMask(m, def, &isBad);
            // The length test looks at v, the text in the file, because m has been padded by now.
            // The 52-character form is exempt from the report.
            if (isBad || (present && v.size() != k.Length && !(k.Length == 53 && v.size() == 52)))
                bad(*k.Section, k.Name, v);
            Row.*std::get<QString TaskRow::*>(k.Cell) = m;
            break;
        }
        }
    }

    // The order matters: all plain cells are loaded first, then the gated counts, then the rules
    // that compare cells with each other, and last the profile list.
    void loadAll()
    {
        const QList<QString>& folded = foldedKeys();
        for (qsizetype i = 0; i < qsizetype(std::size(kKeys)); ++i)
            load(kKeys[i], folded[i]);
        for (const GatedKey& g : kGated) {
            qint64 flag = 0;
            const QString f = value(kTask, g.Flag, QStringLiteral("0"));
            if (!readInteger(f, &flag)) {
                bad(kTask, g.Flag, f);
                flag = 0;
            }
            qint64 count = QString::fromLatin1(g.CountDefault).toLongLong();
            const QString c = value(kTask, g.Count, QString::fromLatin1(g.CountDefault));
            if (!readInteger(c, &count)) {
                bad(kTask, g.Count, c);
                count = QString::fromLatin1(g.CountDefault).toLongLong();
            }
            // Here any flag other than 0 counts as on, unlike Kind::Flag, which wants exactly 1. A
            // negative count becomes 0 and so means the same as off.
            Row.*g.Cell = flag != 0 ? int(std::clamp<qint64>(count, 0, INT_MAX)) : 0;
        }
        // The load rules of the cells.
        if (Row.StartMode == StartModeInterval && Row.Intervall < 0.00006)
            Row.Intervall = 0.00006;
        // 0.000006 of a day is about half a second, so the tolerance does not stay at zero.
        if (Row.Toleranz == 0)
            Row.Toleranz = 0.000006;
        // Keeps the tolerance below the interval, and it has to follow the lower limit on
        // Intervall: at the minimum of 0.00006 the result is 0.00005, still above zero. Both keys
        // default to one hour, so in interval mode the defaults alone already lead here.
        if (Row.StartMode == StartModeInterval && Row.Toleranz >= Row.Intervall)
            Row.Toleranz = Row.Intervall - 0.00001;
        // No weekday at all is taken as every weekday. The default is the empty mask, so a file
        // without WT gets all seven.
        if (Row.wt == u"0000000")
            Row.wt = QStringLiteral("1111111");
        if (Row.StartMode == StartModeMonthly && Row.monate == u"000000000000")
            Row.monate = QStringLiteral("100000000000");
        // From here on the two month cells hold lists of pairs and no longer masks. ChangesFor
        // converts them back, so code that sets these cells has to supply the list form.
        Row.MonthDays = GetSchedulerTaskStartArtMonatlichTageString(Row.MonthDays);
        Row.MonthWeekdays = GetSchedulerTaskStartArtMonatlichWochentageString(Row.MonthWeekdays);
        // A retry time of zero becomes one minute, the same as the key's default.
        if (Row.UberwachungNextVersuch == 0)
            Row.UberwachungNextVersuch = 60.0 / 86400.0;
        // The first missing or empty name ends the list, so with P0 and P2 but no P1 just P0 is
        // loaded.
        for (int n = 0;; ++n) {
            const QString name = ProfileGetItemDIC(kProfiles, u'P' + QString::number(n), {}, Dic);
            if (name.isEmpty())
                break;
            const QString a = ProfileGetItemDIC(kProfiles, u'A' + QString::number(n), QStringLiteral("0"), Dic);
            // Without its A key a profile is inactive, because the default is "0".
            Row.Profiles.append({name, a.trimmed() == u"1"});
        }
    }
};

// What this process last loaded or wrote, by path.
struct Known {
    enum State { Missing, Unreadable, Bytes } What = Missing;
    QByteArray Data; // the bytes, or the reason the file could not be read
    bool Refused = false; // bytes that are no task file the store can read
};
// Guards the map returned by known(); hold it for every access. QMutex is not recursive by
// default, so a function that locks it must not call another one that does.
QMutex g_knownLock;
QHash<QString, Known>& known()
{
    static QHash<QString, Known> map;
    return map;
}

// The key of a path in the map: the path itself when it is absolute (the
// task folder's paths are), so no file-system look-up is needed for it.
QString knownKey(const QString& path)
{
    // Relative paths and those with "//", "/./" or "/../" go through QFileInfo. Symbolic links are
    // not resolved, so one file reached by two link names has two entries.
    return path.startsWith(u'/') && !path.contains(QStringLiteral("//")) && !path.contains(QStringLiteral("/./")) &&
                   !path.contains(QStringLiteral("/../")) && !path.endsWith(QStringLiteral("/.")) &&
                   !path.endsWith(QStringLiteral("/.."))
               ? path
               : QFileInfo(path).absoluteFilePath();
}

void remember(const QString& path, Known k)
{
    QMutexLocker lock(&g_knownLock);
    known().insert(knownKey(path), std::move(k));
}

// For an unreadable file Data is the reason, so the same failure twice in a row counts as
// unchanged and a different reason as a change. A path that was not seen before is not the same as
// anything.
bool sameAsKnown(const QString& path, const Known& now)
{
    QMutexLocker lock(&g_knownLock);
    const auto it = known().constFind(knownKey(path));
    return it != known().constEnd() && it->What == now.What && it->Data == now.Data;
}

// Reads a file's bytes as they are: Missing, Unreadable (the reason in
// Data) or Bytes. One open, one size query and one read: the task list reads
// every task file at each refresh to tell changed files from unchanged ones.
Known readBytes(const QString& path)
{
    Known k;
    // A FIFO or device is refused without waiting on it, as is a link to
    // anything but a regular file.
    StoredFileStatus opened;
    const int fd = OpenStoredFileForReading(path, opened);
    if (fd < 0) {
        // ENOTDIR means that a part of the path is a plain file, so the task file cannot exist
        // either; this leaves k at its initial state, Missing.
        if (!opened.Missing() && !(opened.Fault == StoredFileFault::System && opened.Error == ENOTDIR)) {
            k.What = Known::Unreadable;
            k.Data = StoredFileFaultText(opened).toUtf8();
        }
        return k;
    }
    // Covers each return below, including the ones inside the loop.
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        k.What = Known::Unreadable;
        k.Data = QString::fromLocal8Bit(strerror(errno)).toUtf8();
        return k;
    }
    QByteArray data;
    // The reported size is just the starting size of the buffer. 4096 stands in when it is zero,
    // since doubling zero would never make room.
    data.resize(qsizetype(st.st_size > 0 ? st.st_size : 4096));
    qsizetype got = 0;
    // Reads until read returns 0 instead of trusting the size, because the file may grow
    // meanwhile. For 300 bytes the first call fills the buffer, it grows to 600, the next call
    // returns 0 and the buffer is cut back to 300.
    for (;;) {
        if (got == data.size())
            data.resize(data.size() * 2);
        const ssize_t n = ::read(fd, data.data() + got, size_t(data.size() - got));
        if (n < 0) {
            // A signal interrupted the call before data arrived; this is no error of the file, so
            // it is tried again.
            if (errno == EINTR)
                continue;
            k.What = Known::Unreadable;
            k.Data = QString::fromLocal8Bit(strerror(errno)).toUtf8();
            return k;
        }
        if (n == 0)
            break;
        got += n;
    }
    // Cuts off the unread tail; otherwise its bytes would take part in the comparison with the
    // remembered content.
    data.resize(got);
    k.What = Known::Bytes;
    k.Data = std::move(data);
    return k;
}

// The file name takes the place of the task name, since nothing could be loaded that would supply
// one, and the key stays empty. Without a hook nothing is reported.
void logUnreadable(const QString& path, const QString& reason)
{
    if (TaskFileLog())
        TaskFileLog()(QFileInfo(path).fileName(), {}, reason);
}

// An exclusive lock on "<path>.lock" for the life of the object.
class LockFile {
public:
    // The lock sits on a file of its own, so it can be taken before the task file exists. flock is
    // advisory: it holds off just those writers that take the same lock. Check Held() after
    // construction, as failure does not throw.
    explicit LockFile(const QString& path)
    {
        const QByteArray native = NativeNameBytes(path + QStringLiteral(".lock"));
        // O_NOFOLLOW makes the open fail if the lock name is a symbolic link. O_CLOEXEC keeps a
        // program started meanwhile from inheriting the descriptor, which would hold the lock
        // beyond the life of this object.
        m_fd = ::open(native.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (m_fd < 0) {
            m_error = QString::fromLocal8Bit(strerror(errno));
            return;
        }
        // Waits without a time limit until the other holder lets go; O_NONBLOCK above does not
        // change that, because LOCK_NB is not passed.
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                m_error = QString::fromLocal8Bit(strerror(errno));
                ::close(m_fd);
                // Makes Held() false and keeps the destructor from closing the same descriptor
                // number again.
                m_fd = -1;
                return;
            }
        }
    }
    ~LockFile()
    {
        if (m_fd >= 0)
            ::close(m_fd); // closing the last descriptor releases the lock
    }
    // A copy would close the same descriptor twice and release the lock too early.
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;
    bool Held() const { return m_fd >= 0; }
    const QString& Error() const { return m_error; }

private:
    int m_fd = -1;
    QString m_error;
};

// The one path by which this code writes a task file. changesFor runs while the lock is held, so
// it must not update the same path: a second LockFile opens its own descriptor, and flock would
// then wait for the first one forever.
bool updateWith(const QString& path,
                const std::function<QList<TaskFileChange>(const SettingsDictionary&)>& changesFor,
                QString* errorText)
{
    auto fail = [&](const QString& why) {
        if (errorText)
            *errorText = why;
        return false;
    };
    LockFile lock(path);
    if (!lock.Held())
        return fail(TL(8362, QStringLiteral("die Sperrdatei von '%1' kann nicht geöffnet werden: %2"), path, lock.Error()));

    // Read after the lock is taken, so the changes are worked out against what the file holds now
    // and not against an older load.
    const Known before = readBytes(path);
    // Stops before anything is written. Going on with an empty dictionary would replace the whole
    // file by the few keys being changed.
    if (before.What == Known::Unreadable) {
        const QString why = QString::fromUtf8(before.Data);
        logUnreadable(path, why);
        return fail(TL(3770, QStringLiteral("Beim Zugriff auf die Datei '%1' trat ein Fehler auf: %2 (%3)"), path, why,
                       QStringLiteral("TaskFile")));
    }
    SettingsDictionary dic;
    if (before.What == Known::Bytes) {
        ProfileLoadDICFromBytes(before.Data, path, dic);
        if (dic.State() == SettingsDictionary::LoadState::Unreadable) {
            logUnreadable(path, dic.LoadError());
            return fail(dic.LoadError());
        }
    } else {
        // A file that does not exist yet starts as an empty dictionary that ignores case, as a
        // loaded one does.
        dic.SetCaseInsensitive(true);
    }

    bool changed = false;
    for (const TaskFileChange& c : changesFor(dic)) {
        const QString key = c.Section + u'|' + c.Key;
        if (!c.Value) {
            // Remove has to stand on the left of ||. The other way round, the short circuit would
            // skip every removal after the first change.
            changed = dic.Remove(key) || changed;
        } else if (!dic.Contains(key) || dic.Value(key) != *c.Value) {
            // Reached when the text differs or the key is absent, so a new key with an empty value
            // is a change too.
            dic.SetValue(key, *c.Value);
            changed = true;
        }
    }
    // Nothing is written when every value is already there, and a missing file is not created for
    // an empty list of changes.
    if (!changed) {
        remember(path, before);
        return true;
    }
    QString error;
    if (!ProfileSaveDIC(dic, path, error))
        return fail(error);
    // Reads the file back, still under the lock, so the map holds the exact bytes on disk and the
    // next ReadIfChanged does not take this write for a foreign one.
    remember(path, readBytes(path));
    return true;
}

} // namespace

// One hook for the whole process, returned by reference so that a caller can assign it. While it
// is empty, bad values and unreadable files go unreported.
TaskFileLogHook& TaskFileLog()
{
    static TaskFileLogHook hook;
    return hook;
}

// Takes the part before the first dot: "12.v4t" gives 12. A name that does not start with a plain
// number gives 0, as toInt does on failure.
int TaskRow::TaskNumber() const
{
    const qsizetype dot = dateiname.indexOf(u'.');
    return (dot < 0 ? dateiname : dateiname.left(dot)).toInt();
}

// ---------------------------------------------------------------------------
// Named cells

namespace {

const QHash<QString, Member>& cellTable()
{
    // Built once, on first use. The names are lowered here and again in Cell and SetCell, which
    // makes the look-up ignore case.
    static const QHash<QString, Member> table = [] {
        QHash<QString, Member> t;
// Takes the look-up name and the member from the same word, so the two cannot drift apart.
#define DORADER_CELL(name) t.insert(QStringLiteral(#name).toLower(), &TaskRow::name);
        DORADER_CELL(dateiname)
        DORADER_CELL(taskname)
        DORADER_CELL(StartMode)
        DORADER_CELL(StartDate)
        DORADER_CELL(StartTime)
        DORADER_CELL(EndTime)
        DORADER_CELL(Intervall)
        DORADER_CELL(Toleranz)
        DORADER_CELL(wt)
        DORADER_CELL(weeks)
        DORADER_CELL(monate)
        DORADER_CELL(MonthDays)
        DORADER_CELL(MonthWeekdays)
        DORADER_CELL(LastCheck)
        DORADER_CELL(TaskZeiteinstellungenGeaendert)
        DORADER_CELL(TaskSofortStartenTage)
        DORADER_CELL(WindowsStartOnlyOnce)
        DORADER_CELL(WindowsStartLastStartDate)
        DORADER_CELL(WindowsendeTyp)
        DORADER_CELL(LWV)
        DORADER_CELL(WinBeenden)
        DORADER_CELL(WinBeendenTyp)
        DORADER_CELL(WinBeendenTypForce)
        DORADER_CELL(OrdnerErreichbar)
        DORADER_CELL(OrdnerErreichbarOrdner)
        DORADER_CELL(ProfilverkettungNichtAnwenden)
        DORADER_CELL(KonfliktNachfrage)
        DORADER_CELL(ShowTaskState)
        DORADER_CELL(ShowInfoAfterTask)
        DORADER_CELL(DelayProfilStart)
        DORADER_CELL(WaittimeProfilstart)
        DORADER_CELL(ConfirmTaskstart)
        DORADER_CELL(ConfirmTaskstartWaittime)
        DORADER_CELL(SchedulerfensterStart)
        DORADER_CELL(SchedulerfensterStartState)
        DORADER_CELL(SchedulerfensterEnde)
        DORADER_CELL(SchedulerfensterEndeState)
        DORADER_CELL(CutLogFileDays)
        DORADER_CELL(TaskStartShowPopupInfo)
        DORADER_CELL(TaskEndShowPopupInfo)
        DORADER_CELL(TaskErrorShowPopupInfo)
        DORADER_CELL(ScreenSaverCancelTask)
        DORADER_CELL(LastRunTime)
        DORADER_CELL(ProtokollDateiname)
        DORADER_CELL(ProtokollDateinameLast)
        DORADER_CELL(LW1)
        DORADER_CELL(LW2)
        DORADER_CELL(UberwachungFlags)
        DORADER_CELL(UberwachungUnterordner)
        DORADER_CELL(UberwachungKVbeenden)
        DORADER_CELL(UberwachungCountMax)
        DORADER_CELL(UberwachungNextVersuch)
        DORADER_CELL(AusschlusszeitAktiv)
        DORADER_CELL(AusschlusszeitArt)
        DORADER_CELL(AusschlusszeitBeenden)
        DORADER_CELL(AusschlussZeit1)
        DORADER_CELL(AusschlussZeit2)
        DORADER_CELL(AusschlussZeitWT)
        DORADER_CELL(EmailProProfilVersenden)
        DORADER_CELL(EmailOptionenNichtBenutzen)
        DORADER_CELL(Emailzusatz_benutzen)
        DORADER_CELL(EmailAttachment)
        DORADER_CELL(EmailAktionenVersenden)
        DORADER_CELL(EmailAttachmentFiles)
        DORADER_CELL(EmailVersendenRule)
        DORADER_CELL(EmailSendLogType)
        DORADER_CELL(CheckNow)
        DORADER_CELL(NextStartValue)
        DORADER_CELL(COL_NextStart)
        DORADER_CELL(COL_LastStart)
        DORADER_CELL(COL_StartMode)
        DORADER_CELL(FirstStart)
        DORADER_CELL(LWstatus)
        DORADER_CELL(Aktivierung)
        DORADER_CELL(SSaverRun)
        DORADER_CELL(IdleRun)
        DORADER_CELL(CancelByUser)
        DORADER_CELL(AusschlussGemeldet)
        DORADER_CELL(Run)
        DORADER_CELL(status)
        DORADER_CELL(COL_Status)
        DORADER_CELL(TTT)
#undef DORADER_CELL
        t.insert(QStringLiteral("emailempfänger"), &TaskRow::EmailEmpfaenger);
        t.insert(QStringLiteral("taskname"), &TaskRow::taskname);
        // A second name for the LastRunTime cell; reading or setting either name reaches the same
        // member.
        t.insert(QStringLiteral("col_lastruntime"), &TaskRow::LastRunTime);
        return t;
    }();
    return table;
}

} // namespace

// A name outside the table is looked up in Extra under its lowered form, the same place SetCell
// puts it. For a table cell the QVariant gets the member's own type.
QVariant TaskRow::Cell(const QString& name) const
{
    const QString lower = name.toLower();
    const auto it = cellTable().constFind(lower);
    if (it == cellTable().constEnd())
        return Extra.value(lower);
    return std::visit([this](auto member) { return QVariant::fromValue(this->*member); }, *it);
}

void TaskRow::SetCell(const QString& name, const QVariant& value)
{
    const QString lower = name.toLower();
    const auto it = cellTable().constFind(lower);
    if (it == cellTable().constEnd()) {
        Extra.insert(lower, value);
        return;
    }
    // The value is converted to the member's type; one that cannot be converted stores 0 or an
    // empty string. The corrections of Loader::loadAll are not applied here.
    std::visit(
        [this, &value](auto member) {
            using T = std::remove_reference_t<decltype(this->*member)>;
            this->*member = value.value<T>();
        },
        *it);
}

// ---------------------------------------------------------------------------
// Loading

QString TaskFile::PathOf(int taskNumber, const QString& taskFolder)
{
    // Number 7 in the folder "/tasks" gives "/tasks/7.v4t", with or without a slash at the end of
    // the folder.
    QString folder = taskFolder.isEmpty() ? Paths().TaskFolder : taskFolder;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + QString::number(taskNumber) + QStringLiteral(".v4t");
}

// Parses bytes that were read earlier; path merely supplies the names and the key in the map. The
// row is reset first, so after Unreadable it holds defaults and nothing of its former content.
TaskFile::LoadResult TaskFile::LoadBytes(const QByteArray& bytes, const QString& path, TaskRow& row, double now)
{
    row = TaskRow();
    SettingsDictionary dic;
    ProfileLoadDICFromBytes(bytes, path, dic);
    if (dic.State() == SettingsDictionary::LoadState::Unreadable) {
        // Refused bytes are remembered as well, so an unchanged broken file is not reported again
        // by ReadIfChanged, while KnownUnreadable can still tell its state.
        remember(path, Known{Known::Bytes, bytes, true});
        logUnreadable(path, dic.LoadError());
        return LoadResult::Unreadable;
    }
    remember(path, Known{Known::Bytes, bytes});
    const QString fileName = QFileInfo(path).fileName().toLower();
    // Must be set before TaskNumber is called, which reads it. "12.V4T" is kept as "12.v4t" and
    // leads to "12.txt" and "12last.txt".
    row.dateiname = fileName;
    const int number = row.TaskNumber();
    row.ProtokollDateiname = QString::number(number) + QStringLiteral(".txt");
    row.ProtokollDateinameLast = QString::number(number) + QStringLiteral("last.txt");
    Loader loader{dic, row, now, {}};
    loader.loadAll();
    // Reported after the load, because the task name that goes with each entry comes from the file
    // itself.
    if (TaskFileLog())
        for (const auto& [key, value] : loader.Bad)
            TaskFileLog()(row.taskname, key, value);
    return LoadResult::Loaded;
}

// When the file is missing or cannot be read, the row is left untouched, unlike in LoadBytes,
// which clears it before parsing.
TaskFile::LoadResult TaskFile::Load(const QString& path, TaskRow& row, double now)
{
    const Known k = readBytes(path);
    switch (k.What) {
    case Known::Missing:
        remember(path, k);
        return LoadResult::Missing;
    case Known::Unreadable:
        remember(path, k);
        logUnreadable(path, QString::fromUtf8(k.Data));
        return LoadResult::Unreadable;
    case Known::Bytes:
        break;
    }
    return LoadBytes(k.Data, path, row, now);
}

// Gives nullopt when the file is as last remembered. The first look at a path gives a result even
// if the file does not exist, with Missing set.
std::optional<TaskFile::Read> TaskFile::ReadIfChanged(const QString& path)
{
    const Known k = readBytes(path);
    if (sameAsKnown(path, k))
        return std::nullopt;
    Read r;
    r.Missing = k.What == Known::Missing;
    r.Unreadable = k.What == Known::Unreadable;
    if (r.Unreadable)
        r.Error = QString::fromUtf8(k.Data);
    else
        r.Bytes = k.Data;
    // Missing and unreadable files end here, so they are recorded at once. Changed bytes are left
    // to LoadBytes; until that has run, each further call returns them again.
    if (k.What != Known::Bytes)
        remember(path, k);
    return r;
}

// Answers from the map without touching the disk. It covers both a failed read and bytes the store
// refused; a path not seen yet gives false.
bool TaskFile::KnownUnreadable(const QString& path)
{
    QMutexLocker lock(&g_knownLock);
    const auto it = known().constFind(knownKey(path));
    return it != known().constEnd() && (it->What == Known::Unreadable || it->Refused);
}

// After this the next ReadIfChanged returns the file even if its bytes are the same.
void TaskFile::Forget(const QString& path)
{
    QMutexLocker lock(&g_knownLock);
    known().remove(knownKey(path));
}

// ---------------------------------------------------------------------------
// Writing

bool TaskFile::UpdateWith(const QString& path,
                          const std::function<QList<TaskFileChange>(const SettingsDictionary&)>& changesFor,
                          QString* errorText)
{
    return updateWith(path, changesFor, errorText);
}

bool TaskFile::Update(const QString& path, const QList<TaskFileChange>& changes, QString* errorText)
{
    // The list is fixed beforehand and ignores the file's content; updateWith still drops the
    // entries whose text is already there.
    return updateWith(path, [&](const SettingsDictionary&) { return changes; }, errorText);
}

bool TaskFile::Save(const TaskRow& row, const QString& path, QString* errorText)
{
    return updateWith(path, [&](const SettingsDictionary& dic) { return ChangesFor(row, dic); }, errorText);
}

// Compares cells, not text. The current file goes through the same Loader, with its corrections,
// so WT "0000000" loads as "1111111" and a row with "1111111" leaves that text alone. Keys missing
// from the file are written even at their default, so a saved file holds every key of kKeys.
QList<TaskFileChange> TaskFile::ChangesFor(const TaskRow& row, const SettingsDictionary& current)
{
    // The row the current file gives: a key whose cell already has the row's
    // value keeps its text.
    TaskRow loaded;
    // row.StartDate takes the place of the moment of loading, so no clock is needed. It affects
    // just the keys without a default, and if those are missing they are written anyway.
    Loader loader{current, loaded, row.StartDate, {}};
    loader.loadAll();

    QList<TaskFileChange> out;
    auto set = [&](const QString& section, const QString& key, const QString& value) {
        out.append({section, key, value});
    };
    for (const Key& k : kKeys) {
        const QString key = QString::fromLatin1(k.Name);
        const bool same = std::visit(
            [&](auto member) {
                // Compared as masks, because the same days can be listed in another order:
                // "15,0,1,0" equals "1,0,15,0".
                if (k.Cell == Member(&TaskRow::MonthDays))
                    return maskFromTageList(row.MonthDays) == maskFromTageList(loaded.MonthDays);
                if (k.Cell == Member(&TaskRow::MonthWeekdays))
                    return maskFromWochentageList(row.MonthWeekdays) == maskFromWochentageList(loaded.MonthWeekdays);
                return row.*member == loaded.*member;
            },
            k.Cell);
        if (same && current.Contains(*k.Section + u'|' + key))
            continue;
        QString text;
        switch (k.Type) {
        case Kind::Text:
        case Kind::TrimmedText:
        case Kind::DayNumber:
        case Kind::Mask:
            text = row.*std::get<QString TaskRow::*>(k.Cell);
            if (k.Cell == Member(&TaskRow::MonthDays))
                text = maskFromTageList(row.MonthDays);
            else if (k.Cell == Member(&TaskRow::MonthWeekdays))
                text = maskFromWochentageList(row.MonthWeekdays);
            break;
        case Kind::Activated:
            text = row.Checked ? QStringLiteral("1") : QStringLiteral("0");
            break;
        case Kind::Flag:
        case Kind::Int:
            text = QString::number(row.*std::get<int TaskRow::*>(k.Cell));
            break;
        case Kind::Mode:
            // A mode text that is no number loads as -1, so a row still holding -1 matches it
            // above and the text in the file survives until the mode is really changed.
            text = QString::number(row.StartMode);
            break;
        case Kind::Moment:
            text = DateValueToE10Text(row.*std::get<double TaskRow::*>(k.Cell));
            break;
        case Kind::Time:
            // The date part is always the empty date, even if the file had the time on another
            // day.
            text = storedTime(row.*std::get<double TaskRow::*>(k.Cell));
            break;
        }
        set(*k.Section, key, text);
    }
    for (const GatedKey& g : kGated) {
        // A cell of 14 writes the flag as "1" and the count as "14". A cell of 0 writes just the
        // flag as "0", so the number of days last entered stays in the file.
        const int value = row.*g.Cell;
        if (value == loaded.*g.Cell && current.Contains(kTask + u'|' + QString::fromLatin1(g.Flag)))
            continue;
        set(kTask, QString::fromLatin1(g.Flag), value > 0 ? QStringLiteral("1") : QStringLiteral("0"));
        if (value > 0)
            set(kTask, QString::fromLatin1(g.Count), QString::number(value));
    }
    // The profile list: P<k> and A<k> without gaps; entries beyond go.
    static const QRegularExpression profileKey(QStringLiteral("^profiles\\|[pa](\\d+)$"),
                                               QRegularExpression::CaseInsensitiveOption);
    // Profiles are compared by position, name and active state separately. A new profile at the
    // front therefore rewrites each following entry that differs from the one formerly at its
    // place.
    for (int i = 0; i < row.Profiles.size(); ++i) {
        const TaskRow::Profile& p = row.Profiles[i];
        const QString n = QString::number(i);
        if (i >= loaded.Profiles.size() || loaded.Profiles[i].Name != p.Name)
            set(kProfiles, u'P' + n, p.Name);
        if (i >= loaded.Profiles.size() || loaded.Profiles[i].Active != p.Active)
            set(kProfiles, u'A' + n, p.Active ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // Going from five profiles to three removes P3, A3, P4 and A4; otherwise the next load would
    // run on from P2 into the old entries. Leftovers behind a gap in the numbering go the same
    // way. The key is split at the bar with its spelling in the file.
    for (const auto& e : current.Entries()) {
        const auto m = profileKey.match(e.key);
        if (m.hasMatch() && m.captured(1).toInt() >= row.Profiles.size()) {
            const qsizetype bar = e.key.indexOf(u'|');
            out.append({e.key.left(bar), e.key.mid(bar + 1), std::nullopt});
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// The month masks

QString GetSchedulerTaskStartArtMonatlichTageString(const QString& mask32)
{
    QStringList pairs;
    // Positions 1 to 31 become "<p>,0" and position 32 becomes "6,6", so a mask with 3 and 32 set
    // gives "3,0,6,6". A shorter mask is read to its end, and one without a "1" gives an empty
    // string.
    for (int p = 1; p <= 32 && p <= mask32.size(); ++p) {
        if (mask32[p - 1] != u'1')
            continue;
        pairs << (p <= 31 ? QString::number(p) + QStringLiteral(",0") : QStringLiteral("6,6"));
    }
    return pairs.join(u',');
}

QString GetSchedulerTaskStartArtMonatlichWochentageString(const QString& mask35)
{
    QStringList pairs;
    for (int p = 1; p <= 35 && p <= mask35.size(); ++p) {
        if (mask35[p - 1] != u'1')
            continue;
        // Undoes the blocks of five: position 35 gives w = 34 / 5 + 1 = 7 and n = 35 - 30 = 5,
        // written as "5,7".
        const int w = (p - 1) / 5 + 1;
        const int n = p - 5 * (w - 1);
        pairs << QString::number(n) + u',' + QString::number(w);
    }
    return pairs.join(u',');
}
