#include "start/CommandLineRunRules.h"
#include "core/ErrorHandler.h"
#include "core/RunMode.h"
#include "core/LongPath.h"
#include "settings/GlobalWords.h"
#include "settings/Ini.h"
#include "settings/Log.h"
#include "settings/ProgramLog.h"
#include "settings/StringCollection.h"
#include "settings/Translate.h"
#include "system/CommandLine.h"
#include "system/PowerActions.h"

#include <QTextStream>

#include <limits>
#include <utility>

namespace {

const QString kModule = QStringLiteral("frmKZ");

CopyRunEngine& Engine()
{
    static CopyRunEngine engine;
    return engine;
}

// The program log's error lines before the command line's profiles were
// looked up; -1 until they are.
qint64& errorLinesBeforeProfiles()
{
    static qint64 lines = -1;
    return lines;
}

// A line that tells a terminal user why the run ends: logged as an error and
// printed on standard error.
void logAndPrint(const QString& text)
{
    LogProtokoll(text, true);
    if (!ErrorLinesGoToStandardError())
        QTextStream(stderr) << text << Qt::endl;
}

// Until the copy engine is part of the program, a run can only report that
// nothing was copied; counting each profile as an error keeps such a run from
// ending as a success.
long StandInCopyRun(const QStringList& profiles, bool)
{
    const QString text = QStringLiteral("Die Kopier-Engine ist in dieser Version noch nicht enthalten – "
                                        "%1 Profil(e) wurden nicht ausgeführt.")
                             .arg(profiles.size());
    logAndPrint(text);
    return profiles.size();
}

QString TrimBlanks(const QString& text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && text.at(start) == u' ')
        ++start;
    while (end > start && text.at(end - 1) == u' ')
        --end;
    return text.mid(start, end - start);
}

QString WithoutProfileExtension(const QString& name)
{
    if (name.endsWith(QStringLiteral(".v4p"), Qt::CaseInsensitive))
        return name.left(name.size() - 4);
    return name;
}

} // namespace

CommandLineRunOptions CommandLineRunOptionsFromCommandLine()
{
    const CommandLineOptions& o = CommandLine();
    CommandLineRunOptions options;
    options.ShowStartFrame = o.ShowStartFrame;
    options.ShowEndFrame = o.ShowEndFrame;
    options.StartMinimized = o.StartMinimized;
    options.NoProfileChaining = o.NoProfileChaining;
    options.CommandLineEndAction = o.CommandLineEndAction;
    options.EndActionOnlyWithoutErrors = o.EndActionOnlyWithoutErrors;
    options.ForceEndAction = o.ForceEndAction;
    return options;
}

QStringList CommandLineRunProfiles()
{
    errorLinesBeforeProfiles() = ProgramLogErrorLines();
    CStringCollection list;
    Profilliste_KZ_zusammenstellen(list);
    QStringList profiles;
    for (qint32 i = 1; i <= list.Count(); ++i)
        profiles << list.Item(i);
    return profiles;
}

int CommandLineRunExitCode(bool nothingToRun, bool failed)
{
    if (nothingToRun)
        return kExitNoProfileFound;
    return failed ? kExitRunWithErrors : kExitRunWithoutErrors;
}

void SetCopyRunEngine(CopyRunEngine engine) { Engine() = std::move(engine); }
bool CopyRunEngineInstalled() { return bool(Engine()); }

long Start_Kopiervorgang(const QStringList& profiles, bool withoutChaining)
{
    if (Engine())
        return Engine()(profiles, withoutChaining);
    return StandInCopyRun(profiles, withoutChaining);
}

long RunCommandLineProfiles(const QStringList& profiles, bool withoutChaining)
{
    long errors = 0;
    const long handledBefore = ErrorCount();
    const qint64 linesBefore =
        errorLinesBeforeProfiles() >= 0 ? std::exchange(errorLinesBeforeProfiles(), -1) : ProgramLogErrorLines();
    try {
        errors = Start_Kopiervorgang(profiles, withoutChaining);
    } catch (const AppError& e) {
        Fehlerbehandlung(QStringLiteral("Start_Kopiervorgang_von_KommandoZeile"), kModule, 40, e);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Start_Kopiervorgang_von_KommandoZeile"), kModule, 40,
                         AppErrorFromException(e, QStringLiteral("Start_Kopiervorgang")));
    }
    // A failure that reached the error handler during the run counts as an
    // error of the run, even when the engine could not report it.
    if (ErrorCount() > handledBefore && errors <= 0)
        errors = ErrorCount() - handledBefore;
    // So does every error line the run wrote, from a profile of the command
    // line that was not there to a chained successor that is missing.
    const qint64 lines = ProgramLogErrorLines() - linesBefore;
    if (lines > errors)
        errors = long(qMin<qint64>(lines, std::numeric_limits<long>::max()));
    // A run whose logs or records could not be written left the user no
    // word of what it did: it is no success, and the terminal is told once.
    if (OwnFileWriteFailures() > 0) {
        ReportOwnFilesNotWritten();
        errors = qMax(errors, 1L);
    }
    return errors;
}

QString OwnFilesNotWrittenText()
{
    return TL(9420,
              QStringLiteral("Die Protokolle oder die Aufzeichnungen des Laufs konnten nicht geschrieben werden "
                             "('%1': %2): der Lauf endet mit einem Fehler."),
              FirstOwnFileWriteFailedPath(), FirstOwnFileWriteFailedReason());
}

void ReportOwnFilesNotWritten() { logAndPrint(OwnFilesNotWrittenText()); }

QString NoProfileFoundText()
{
    return TL(8101, QStringLiteral("Keines der Profile der Kommandozeile wurde gefunden – es wurde nichts ausgeführt."));
}

void ReportNoProfileFound() { logAndPrint(NoProfileFoundText()); }

QString StartFrameUnanswerableText()
{
    return TL(8650, QStringLiteral("Ohne Anzeige kann niemand den Startrahmen (\"-s\") bestätigen: es wurde "
                                   "nichts ausgeführt. Ohne \"-s\" starten oder mit einer Anzeige."));
}

void ReportStartFrameUnanswerable() { logAndPrint(StartFrameUnanswerableText()); }

QString EndFrameSkippedText()
{
    return TL(8651, QStringLiteral("Ohne Anzeige wird der Endrahmen (\"-e\") übersprungen: niemand "
                                   "könnte ihn schließen."));
}

void LogEndFrameSkipped() { LogProtokoll(EndFrameSkippedText()); }

int AfterRunActionAfterTheRun(int action, bool runHadErrors, bool onlyWithoutErrors)
{
    return runHadErrors && onlyWithoutErrors ? int(EndActionCloseProgram) : action;
}

void PerformAfterRunAction(bool chosen, int action, bool force, bool cancelled)
{
    if (!chosen || action == EndActionCloseProgram || cancelled)
        return;
    if (!ExecuteShutdownAction(action, force))
        LogProtokoll(TL(2433, QStringLiteral("Beim Herunterfahren oder Abmelden ist ein Fehler aufgetreten: %1"),
                        GetWin32ErrorText(-1)),
                     true);
}

QString KZProfileDisplayName(const QString& path, const QString& profileFolder)
{
    QString name = WithoutProfileExtension(path);
    // Paths are compared exactly: they name real files, and on this system
    // two folders may differ only in letter case.
    if (!profileFolder.isEmpty() && path.size() > profileFolder.size() && path.startsWith(profileFolder))
        name = name.mid(profileFolder.size());
    return name;
}

QString KZProfileInfoName(const QString& path)
{
    return WithoutProfileExtension(path.mid(path.lastIndexOf(u'/') + 1));
}

QString KZProfileNotes(const QString& path)
{
    QString notes = ProfileGetItemWide(QStringLiteral("General"), QStringLiteral("Notes"), QString(), path);
    notes.replace(QStringLiteral("°^"), QStringLiteral("\n"));
    return TrimBlanks(notes);
}

QString KZProfileInfoText(const QStringList& profiles)
{
    QString text;
    for (const QString& path : profiles) {
        text += GlobalWords().WordProfileCaps + QStringLiteral(": ") + KZProfileInfoName(path) +
                QStringLiteral("\nInfos: ");
        const QString notes = KZProfileNotes(path);
        if (notes.isEmpty())
            text += QStringLiteral("-\n\n");
        else
            text += u'\n' + notes + QStringLiteral("\n\n");
    }
    return text;
}
