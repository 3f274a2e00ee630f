#pragma once
// The run history: one line per run of a profile in "<profile>.v4d" beside
// the profile file, UTF-16LE without a byte-order mark, CR LF after every
// line, only ever appended to. A line is 25 decimal numbers joined by ","
// (no blanks, no quotes): how the run was started, its start and end as date
// values times 10^10 (0 for a time never set), the errors, the run state at
// the end and the counters of both sides (0 the sources, 1 the targets).
//
// The errors field holds every error of the profile: besides those of its
// folder pairs (the run statistics' count, which the profile log's
// "Fehlermeldungen" line shows) those of its before- and after-actions, of
// its log copies and log-offs, and the one of a profile that could not be
// loaded; the same count the profile's report mail and the run's result get.
// So a profile that did not run never reads as a run without errors.
// Numbers are written in the invariant form; byte counts are exact integers.
#include <QString>
#include <QtGlobal>
#include <array>

struct WalkState;

struct RunHistoryRecord {
    int RunKind = 0;            // 0 main window, 1 scheduler, 2 scheduler service,
                                // 3 command-line run window, 4 preview processed in the main window
    double ProfileStart = 0;    // date values
    double ProfileEnd = 0;
    qint64 ProfileErrorCount = 0; // every error of the profile (see above)
    std::array<qint64, 2> SideErrors{};
    int RunState = 0;           // 0 completed, 2 profile stopped, 3 cancelled, 4 cancelled by an error
    std::array<qint64, 2> FilesOverwritten{};
    std::array<qint64, 2> FilesCreated{};
    std::array<qint64, 2> FilesDeleted{};
    std::array<qint64, 2> FilesFiltered{};
    std::array<qint64, 2> FilesBackedUp{};
    std::array<qint64, 2> BytesCopied{};
    std::array<qint64, 2> FoldersCreated{};
    std::array<qint64, 2> FoldersDeleted{};
    std::array<qint64, 2> FoldersFiltered{};

    friend bool operator==(const RunHistoryRecord&, const RunHistoryRecord&) = default;
};

// The record of the profile just run: the run's statistics, its errors, the
// run state now and the way the process was started (the start mode, and
// the run's kind for a processed preview).
RunHistoryRecord CurrentRunHistoryRecord(const WalkState& state, qint64 profileErrors);

// The line of a record, without its CR LF, and the record of a line; false
// for a line that is not 25 numbers.
QString RunHistoryLine(const RunHistoryRecord& r);
bool ParseRunHistoryLine(const QString& line, RunHistoryRecord& r);

// Appends the run's line, with the profile's errors, to the history
// of the profile file (".v4p" path). A history that cannot be opened gets no
// line and no message; a failed write is noted in the error log.
void Log_Profil_CopyProcess(const WalkState& state, const QString& profilePath, qint64 profileErrors);
