#include "actions/ScriptActions.h"

#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "actions/ActionSupport.h"
#include "copyrun/RunStatistics.h"
#include "filesystem/TextFile.h"
#include "profiles/CurrentProfile.h"
#include "settings/ProgramLog.h"
#include "settings/Translate.h"
#include "profiles/Placeholders.h"

#include <QJSEngine>
#include <QJSValue>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Interrupts the engine from a thread of its own when the time runs out;
// the engine runs the script on this thread and cannot watch a timer.
class ScriptWatchdog {
public:
    ScriptWatchdog(QJSEngine& engine, int timeoutMs) : engine_(engine)
    {
        if (timeoutMs > 0)
            thread_ = std::thread([this, timeoutMs] {
                std::unique_lock<std::mutex> lock(mutex_);
                if (!cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return done_; })) {
                    fired_ = true;
                    engine_.setInterrupted(true);
                }
            });
    }
    ~ScriptWatchdog() { stop(); }
    void stop()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        cv_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }
    bool fired() const { return fired_; }

private:
    QJSEngine& engine_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool done_ = false;
    bool fired_ = false;
};

QString errorText(const QJSValue& error)
{
    QString text = error.property(QStringLiteral("name")).toString() + QStringLiteral(" - ")
        + error.property(QStringLiteral("message")).toString();
    const QJSValue line = error.property(QStringLiteral("lineNumber"));
    if (!line.isUndefined())
        text += QStringLiteral(" (Line: ") + line.toString() + u')';
    return text;
}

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
    const auto add = [&values](const QString& prefix, const QStringList& folders, const QList<bool>& checked,
                               int count) {
        int k = 0;
        for (int i = 0; i < count && i < folders.size(); ++i)
            if (checked.value(i))
                values << qMakePair(prefix + QString::number(++k), ReplaceSystemvariablen(folders[i], true));
    };
    add(QStringLiteral("Source"), p.SourceFolder, p.SourceFolderCheck, p.SourceFolderCount);
    add(QStringLiteral("Destination"), p.DestFolder, p.DestFolderCheck, p.DestFolderCount);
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
    QJSEngine engine;
    QJSValue global = engine.globalObject();
    for (const auto& [name, value] : ScriptPlaceholderValues(errorCount))
        global.setProperty(name, value);
    ScriptWatchdog watchdog(engine, timeoutMs);
    QJSValue result = engine.evaluate(text, scriptFile.isEmpty() ? QStringLiteral("script") : scriptFile);
    if (!result.isError()) {
        const QJSValue main = global.property(QStringLiteral("Main"));
        if (main.isCallable())
            result = main.call();
    }
    watchdog.stop();
    if (watchdog.fired())
        return TL(2237, QStringLiteral("VB-Skripte")) + TL(8322, QStringLiteral(": Zeitüberschreitung (%1 ms)"), timeoutMs);
    if (result.isError())
        return errorText(result);
    const QJSValue exitCode = global.property(QStringLiteral("ExitCode"));
    if (exitCode.isUndefined() || exitCode.isNull())
        return {};
    return exitCode.toString();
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
        for (k = 1; k <= p.ScriptCount; ++k) {
            const VBScriptEntry e = VBScriptAt(p, k);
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
