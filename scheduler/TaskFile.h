#pragma once
// The scheduler's task files ("<number>.v4t" in the task folder) and the one
// way every process changes them. A task file is read into a TaskRow whose
// cells carry the names the scheduler uses; every key gets its default and
// its load rule, and a value that is not what its key holds takes the
// default and is named once per load through the task-file log hook. A file
// that exists but cannot be read gives no row and is never written.
//
// Every change of a task file or of ServiceTaskStatus.data goes through
// TaskFile::Update: it holds an exclusive lock on "<file>.lock" beside the
// file for that one change, loads the file, sets or removes the keys and
// saves it atomically, so two changes at once, also from two processes,
// never lose one. Keys the scheduler does not know survive every write.
//
// A file counts as changed only when its bytes differ from what this process
// last loaded or wrote; size and time say nothing, and the scheduler's own
// writes never count as a change.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class SettingsDictionary;

// One task: the cells filled from its file and the run-time cells the
// scheduler keeps beside them. Times are date values; a "time" cell holds only
// the time of day.
// How a task starts ([Task] "Mode"); another number: never due.
enum TaskStartModes : int {
    StartModeOnce = 0,
    StartModeDaily = 1,
    StartModeWeekly = 2,
    StartModeMonthly = 3,
    StartModeInterval = 4,
    StartModeSessionEnd = 5,
    StartModeSystemStart = 6,            // system or session start
    StartModeConnection = 7,             // a folder becomes reachable
    StartModeWatch = 8,                  // folder monitoring
    StartModeSchedulerActivation = 9,
    StartModeScreenSaver = 10,
    StartModeSystemIdle = 11,
    StartModeWakeUp = 12,
    StartModeMonitorStandby = 13,
};

struct TaskRow {
    // [Task]
    QString dateiname;                 // "<number>.v4t", lower case; also "Dateiname"
    QString taskname = QStringLiteral("-");
    bool Checked = false;              // the row's check state: "Activated"
    int StartMode = 0;                 // a TaskStartModes value, or another number
    bool StartModeValid = true;
    double StartDate = 0;
    double StartTime = 0;
    double EndTime = 0;
    double Intervall = 0;
    double Toleranz = 0;
    QString wt = QStringLiteral("1111111");
    QString weeks;
    QString monate;
    QString MonthDays;                 // pairs of value and kind, see GetSchedulerTaskStartArtMonatlichTageString
    QString MonthWeekdays;             // pairs of n and weekday
    double LastCheck = 0;
    int TaskZeiteinstellungenGeaendert = 0;
    int TaskSofortStartenTage = 0;
    int WindowsStartOnlyOnce = 1;
    QString WindowsStartLastStartDate = QStringLiteral("0");
    int WindowsendeTyp = 0;
    QString LWV;
    int WinBeenden = 0;
    int WinBeendenTyp = 0;
    int WinBeendenTypForce = 0;
    int OrdnerErreichbar = 0;
    QString OrdnerErreichbarOrdner;
    int ProfilverkettungNichtAnwenden = 0;
    int KonfliktNachfrage = 0;
    int ShowTaskState = 0;
    int ShowInfoAfterTask = 0;
    int DelayProfilStart = 0;
    int WaittimeProfilstart = 0;
    int ConfirmTaskstart = 0;
    int ConfirmTaskstartWaittime = 30;
    int SchedulerfensterStart = 0;
    int SchedulerfensterStartState = 0;
    int SchedulerfensterEnde = 0;
    int SchedulerfensterEndeState = 0;
    int CutLogFileDays = 0;
    int TaskStartShowPopupInfo = 0;
    int TaskEndShowPopupInfo = 0;
    int TaskErrorShowPopupInfo = 0;
    int ScreenSaverCancelTask = 0;
    QString LastRunTime;               // also "COL_LastRunTime"
    QString ProtokollDateiname;
    QString ProtokollDateinameLast;

    // [Profiles]: P0, P1, ... as written (the run resolves them), and A0, A1, ...
    struct Profile {
        QString Name;
        bool Active = false;
    };
    QList<Profile> Profiles;

    // [Monitoring]
    QString LW1;
    QString LW2;
    int UberwachungFlags = 0;
    int UberwachungUnterordner = 1;
    int UberwachungKVbeenden = 1;
    int UberwachungCountMax = 5;
    double UberwachungNextVersuch = 60.0 / 86400.0;

    // [ExclusionPeriod]
    int AusschlusszeitAktiv = 0;
    int AusschlusszeitArt = 0;
    int AusschlusszeitBeenden = 0;
    double AusschlussZeit1 = 0;
    double AusschlussZeit2 = 0;
    QString AusschlussZeitWT = QStringLiteral("1111111");

    // [Email]
    int EmailProProfilVersenden = 0;
    int EmailOptionenNichtBenutzen = 0;
    int Emailzusatz_benutzen = 0;
    int EmailAttachment = 0;
    int EmailAktionenVersenden = 0;
    QString EmailEmpfaenger;           // "EmailEmpfänger"
    QString EmailAttachmentFiles;
    int EmailVersendenRule = 0;
    int EmailSendLogType = 0;

    // Run-time cells.
    bool CheckNow = false;
    double NextStartValue = 0;
    QString COL_NextStart;
    QString COL_LastStart;
    QString COL_StartMode;
    int FirstStart = 1;
    int LWstatus = 0;
    QString Aktivierung;
    QString SSaverRun;
    QString IdleRun;
    int CancelByUser = 0;
    bool AusschlussGemeldet = false;
    int Run = 0;
    int status = 0;
    QString COL_Status;
    QString TTT;
    // Cells of other parts of the scheduler (the folder watches' handles and
    // counts, ...), by lower-case name.
    QHash<QString, QVariant> Extra;

    // The task number of dateiname (0 when it has none).
    int TaskNumber() const;

    // Named cells, looked up ignoring case; a name that is no cell above
    // reads and writes Extra. Cell() of an unset Extra cell is invalid.
    QVariant Cell(const QString& name) const;
    void SetCell(const QString& name, const QVariant& value);
};

// The hook through which task-file loads report what they could not take:
// the task (its name, or the file name when the name is not known), the key
// ("[Section] Key"; empty when the whole file could not be read) and the
// value (or the reason).
using TaskFileLogHook = std::function<void(const QString& task, const QString& key, const QString& value)>;
TaskFileLogHook& TaskFileLog();

// One key to set, or to remove (no value).
struct TaskFileChange {
    QString Section;
    QString Key;
    std::optional<QString> Value;
};

class TaskFile {
public:
    // The task folder's file of a task number.
    static QString PathOf(int taskNumber, const QString& taskFolder = {});

    enum class LoadResult { Loaded, Missing, Unreadable };
    // Reads the file into row (a fresh row, defaults first). "now" is the
    // moment StartDate and StartTime take when the file has none. Records the
    // bytes as the ones this process last loaded.
    static LoadResult Load(const QString& path, TaskRow& row, double now);
    // The same from bytes read before (see ReadIfChanged).
    static LoadResult LoadBytes(const QByteArray& bytes, const QString& path, TaskRow& row, double now);

    // Reads the file's bytes; nullopt when they are what this process last
    // loaded or wrote (or when the file is missing and was missing before).
    // An unreadable file gives an empty array and missing = false.
    struct Read {
        bool Missing = false;
        bool Unreadable = false;
        QString Error;
        QByteArray Bytes;
    };
    static std::optional<Read> ReadIfChanged(const QString& path);
    // Whether the file, as this process last read it, could not be taken as
    // a task file (its load said why once; it is not loaded again unchanged).
    static bool KnownUnreadable(const QString& path);
    // Forgets what this process knew of the file (after deleting it).
    static void Forget(const QString& path);

    // Sets or removes keys under the lock file; false (with the reason in
    // errorText, nothing written) when the file cannot be read or written.
    static bool Update(const QString& path, const QList<TaskFileChange>& changes, QString* errorText = nullptr);
    // The same with changes worked out from the file as it is under the lock.
    static bool UpdateWith(const QString& path,
                           const std::function<QList<TaskFileChange>(const SettingsDictionary&)>& changesFor,
                           QString* errorText = nullptr);
    // Writes every cell of the row that the file holds; keys whose text
    // already loads as the cell's value keep their text, and keys unknown
    // here stay as they are.
    static bool Save(const TaskRow& row, const QString& path, QString* errorText = nullptr);

    // The key changes that make the file hold the row.
    static QList<TaskFileChange> ChangesFor(const TaskRow& row, const SettingsDictionary& current);
};

// The two month-mask conversions of the task load.
QString GetSchedulerTaskStartArtMonatlichTageString(const QString& mask32);
QString GetSchedulerTaskStartArtMonatlichWochentageString(const QString& mask35);
