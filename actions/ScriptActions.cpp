#include "actions/ScriptActions.h"

#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "actions/ActionSupport.h"
#include "actions/ScriptEngine.h"
#include "core/ProgramModules.h"
#include "copyrun/RunStatistics.h"
#include "filesystem/TextFile.h"
#include "profiles/CurrentProfile.h"
#include "settings/ModuleMissingText.h"
#include "settings/ProgramLog.h"
#include "settings/Translate.h"
#include "profiles/Placeholders.h"

namespace {

qint64 bytesCopiedInto(int side)
{
    const RunStatistics& s = CurrentRunStatistics();
    return s.Run.Totals.RunBytesCopied[side] + s.BytesCopied[side];
}

} // namespace

QList<QPair<QString, QString>> ScriptPlaceholderValues(qint64 errorCount)
{
    const ProfileRecord& p = CurrentProfile();
    QList<QPair<QString, QString>> values;
    // The folder lists begin at index 0; the names count the checked entries from 1.
    const auto add = [&values, &p](const QString& prefix, bool source) {
        int k = 0;
        for (qsizetype i = 0; i < p.FolderCount(source); ++i)
            if (const FolderListEntry& e = p.FolderAt(source, i); e.Check)
                values << qMakePair(prefix + QString::number(++k), ReplaceSystemvariablen(e.Folder, true));
    };
    add(QStringLiteral("Source"), true);
    add(QStringLiteral("Destination"), false);
    values << qMakePair(QStringLiteral("Profil"), p.ProfileName);
    const qint64 runErrors = CurrentRunStatistics().Run.Totals.RunErrors;
    const qint64 errors = runErrors >= 1 ? runErrors : errorCount >= 1 ? errorCount : 0;
    values << qMakePair(QStringLiteral("ErrorCount"), QString::number(errors));
    values << qMakePair(QStringLiteral("CopyToSource"), QString::number(bytesCopiedInto(0)));
    values << qMakePair(QStringLiteral("CopyToDestination"), QString::number(bytesCopiedInto(1)));
    return values;
}

QString VBScript_Start(const QString& scriptFile, qint64 errorCount, const QString& code, int timeoutMs)
{
    QString text = code;
    if (!scriptFile.isEmpty()) {
        QString content;
        if (!XGetFileContentW(scriptFile, content))
            return content; // the read error
        text = content;
    }
    QString error;
    const auto run = reinterpret_cast<RunScriptFunction>(
        ProgramModuleFunction(QStringLiteral("scripts"), "dorader_run_script", &error));
    if (!run)
        return ModuleMissingText(TL(8882, QStringLiteral("Die Skript-Ausführung")), QStringLiteral("scripts"), error);
    ScriptJob job;
    job.Text = text;
    job.Name = scriptFile.isEmpty() ? QStringLiteral("script") : scriptFile;
    job.Variables = ScriptPlaceholderValues(errorCount);
    job.TimeoutMs = timeoutMs;
    ScriptOutcome outcome;
    run(job, outcome);
    if (outcome.TimedOut)
        return TL(2237, QStringLiteral("VB-Skripte")) + TL(8322, QStringLiteral(": Zeitüberschreitung (%1 ms)"), timeoutMs);
    if (outcome.Failed)
        return outcome.ErrorText;
    return outcome.HasExitCode ? outcome.ExitCode : QString();
}

bool VBScript_Start_All(bool startPhase, int runKind, bool& continueProfile, qint64 errorCount)
{
    bool result = true;
    const ProfileRecord& p = CurrentProfile();
    const int startMode = ActionStartMode();
    const QString prefix = ActionPhasePrefix(TL(2237, QStringLiteral("VB-Skripte")), startPhase) + u' ';
    QString file, r;
    int k = 0;
    try {
        for (k = 1; k <= p.Scripts.size(); ++k) {
            const VBScriptEntry e = p.Scripts[k - 1];
            file = e.File;
            if (!e.Active || e.StartType != (startPhase ? 0 : 1))
                continue;
            if (!ProgramConditionsFit(e.Operation, runKind, startMode))
                continue;
            ActionProgressLine(prefix + TL(2198, QStringLiteral("VB-Skript '%1' wird gestartet..."), file), true);
            const int timeoutMs = e.TimeoutSec < 1 ? 0 : e.TimeoutSec * 1000;
            r = VBScript_Start(Paths().ScriptsFolder + file, errorCount, QString(), timeoutMs);
            if (r.isEmpty()) {
                ActionProgressLine(prefix + TL(2201, QStringLiteral("VB-Skript '%1' ist beendet."), file));
                continue;
            }
            const bool stopRequest = r == u"-99" || r.startsWith(QLatin1String("-99 "));
            if (!stopRequest) {
                result = false;
                ActionErrorLine(prefix + TL(2199, QStringLiteral("Beim Ausführen des VB-Skripts ist ein Fehler aufgetreten: %1"), r));
            }
            if (startPhase && (p.ScriptsCancelProfile || stopRequest)) {
                continueProfile = false;
                ActionProgressLine(prefix + TL(499, QStringLiteral("Das Profil wird gestoppt."))
                                   + (stopRequest ? QStringLiteral(" (-99)") : QString()));
                break;
            }
        }
    } catch (const std::exception& ex) {
        Fehlerbehandlung(QStringLiteral("VBScript_Start_All"), QStringLiteral("modEXTERN"), 0,
                         AppErrorFromException(ex, QStringLiteral("VBScript_Start_All")),
                         {file, startPhase, r, k, prefix});
    }
    return result;
}
