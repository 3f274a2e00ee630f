/*
 * Keeps a history of profile runs as text lines of comma-separated whole numbers, appended to a
 * file beside the profile. The statistics are first copied into a record, which is then written as
 * a line; parsing goes the opposite way, from line to record. Both directions take the field order
 * from forEachCount and sideFields, so a change there alters the stored format, and lines already
 * written would be read differently or refused.
 */
#include "copyrun/RunHistory.h"
#include "core/ErrorHandler.h"
#include "core/RunMode.h"
#include "copyrun/RunContext.h"
#include "core/RunState.h"
#include "copyrun/RunStatistics.h"
#include "copyrun/StoredNumbers.h"
#include "copyrun/WalkState.h"
#include "core/LongPath.h"
#include "settings/Log.h"
#include "settings/Translate.h"
#include "core/DateValue.h"

#include <QStringList>
#include <QtEndian>
#include <cerrno>

namespace {

const QString kModule = QStringLiteral("modVorgang");

// How the process was started: 0 main window, 1 scheduler, 2 scheduler
// service, 3 command-line run window.
int startKind(const RunMode& m)
{
    // The service is tested before the scheduler, so a process with both marks set counts as 2,
    // not 1.
    if (m.IsSchedulerService)
        return 2;
    if (m.IsScheduler)
        return 1;
    if (m.Start == StartMode::CommandLineRun)
        return 3;
    return 0;
}

// The fields of a record in line order, as pointers into it.
template <typename Record, typename Visit>
void forEachCount(Record& r, Visit visit)
{
    visit(r.ProfileErrorCount);
    visit(r.SideErrors[0]);
    visit(r.SideErrors[1]);
}

// The pointers lead into the record passed in and last only as long as it does. The record type is
// a template parameter so that one list serves the const record being written and the writable one
// being parsed.
template <typename Record>
auto sideFields(Record& r)
{
    return std::array{&r.FilesOverwritten, &r.FilesCreated, &r.FilesDeleted, &r.FilesFiltered, &r.FilesBackedUp,
                      &r.BytesCopied, &r.FoldersCreated, &r.FoldersDeleted, &r.FoldersFiltered};
}

} // namespace

RunHistoryRecord CurrentRunHistoryRecord(const WalkState& state, qint64 profileErrors)
{
    const RunStatistics& s = state.Statistics;
    RunHistoryRecord r;
    r.RunKind = startKind(state.Mode);
    // Kind 4 replaces only the main window's 0; a scheduler process keeps its own kind whatever
    // operation it runs.
    if (r.RunKind == 0 && state.Run.RunKind == RunKindPreviewProcessing)
        r.RunKind = 4;
    r.ProfileStart = s.ProfileStart;
    r.ProfileEnd = s.ProfileEnd;
    r.ProfileErrorCount = profileErrors;
    r.SideErrors = s.SideErrors;
    r.RunState = state.State;
    r.FilesOverwritten = s.FilesOverwritten;
    r.FilesCreated = s.FilesCreated;
    r.FilesDeleted = s.FilesDeleted;
    r.FilesFiltered = s.FilesFiltered;
    r.FilesBackedUp = s.FilesBackedUp;
    r.BytesCopied = s.BytesCopied;
    r.FoldersCreated = s.FoldersCreated;
    r.FoldersDeleted = s.FoldersDeleted;
    r.FoldersFiltered = s.FoldersFiltered;
    return r;
}

QString RunHistoryLine(const RunHistoryRecord& r)
{
    QStringList fields;
    fields << QString::number(r.RunKind) << QString::number(DateValueToE10(r.ProfileStart))
           << QString::number(DateValueToE10(r.ProfileEnd));
    forEachCount(r, [&](qint64 v) { fields << QString::number(v); });
    fields << QString::number(r.RunState);
    // The two sides of a count stand next to each other, source first: files overwritten 0, files
    // overwritten 1, files created 0 and so on.
    for (const auto* side : sideFields(r))
        fields << QString::number((*side)[0]) << QString::number((*side)[1]);
    return fields.join(u',');
}

bool ParseRunHistoryLine(const QString& line, RunHistoryRecord& out)
{
    const QStringList fields = line.split(u',');
    // 25 is 3 (kind, start, end) + 3 error counts + 1 run state + 9 counts for 2 sides. The exact
    // match keeps every fields[i++] below within the list, so a new field in the record has to
    // change this number too.
    if (fields.size() != 25)
        return false;
    // Parsing fills a local record, and out is assigned only after the last field, so a refused
    // line leaves the caller's record untouched.
    RunHistoryRecord r;
    qint64 v = 0;
    int i = 0;
    if (!ParseStoredInteger(fields[i++], v))
        return false;
    r.RunKind = int(v);
    if (!ParseStoredE10Time(fields[i++], r.ProfileStart) || !ParseStoredE10Time(fields[i++], r.ProfileEnd))
        return false;
    bool ok = true;
    forEachCount(r, [&](qint64& field) { ok = ok && ParseStoredInteger(fields[i++], field); });
    if (!ok || !ParseStoredInteger(fields[i++], v))
        return false;
    r.RunState = int(v);
    for (auto* side : sideFields(r))
        for (qint64& field : *side)
            if (!ParseStoredInteger(fields[i++], field))
                return false;
    out = r;
    return true;
}

void Log_Profil_CopyProcess(const WalkState& state, const QString& profilePath, qint64 profileErrors)
{
    QString path;
    try {
        // The last four characters are cut whatever they are, which expects a dot and a
        // three-letter extension: "daily.abc" gives "daily.v4d".
        path = profilePath.left(profilePath.size() - 4) + QStringLiteral(".v4d");
        const QString line = RunHistoryLine(CurrentRunHistoryRecord(state, profileErrors)) + QStringLiteral("\r\n");
        // Two bytes for each UTF-16 unit, low byte first on any machine: a line of 60 characters
        // with its line end makes 62 units and 124 bytes.
        QByteArray bytes(line.size() * 2, Qt::Uninitialized);
        qToLittleEndian<quint16>(line.constData(), line.size(), bytes.data());
        // The whole line in one appending write, so that runs of several
        // processes never mix within a line.
        // A profile folder that went meanwhile takes no history and asks
        // for no line; any other failure, a refused entry included, does.
        const LogAppendStep step = AppendBytesToLog(MakeLongPath(path), bytes.constData(), bytes.size());
        // errno still belongs to the append here, so no other call may come between the two. It is
        // consulted only for a failed open; a failed write is logged whatever the cause.
        if (step == LogAppendStep::Write || (step == LogAppendStep::Open && errno != ENOENT && errno != ENOTDIR)) {
            NoteOwnFileWriteFailed(path, LastLogAppendErrorText());
            LogFehler(TL(5086, QStringLiteral("Beim Schreibzugriff auf die Datei '%1' trat ein Fehler auf: %2"), path,
                         LastLogAppendErrorText()));
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Log_Profil_CopyProcess"), kModule, 10, AppErrorFromException(e, kModule),
                         {profilePath, path, profileErrors});
    }
}
