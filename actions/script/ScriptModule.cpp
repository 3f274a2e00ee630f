// The script engine of the script actions (actions/ScriptActions.cpp), which
// the program loads on first use.
#include "actions/ScriptEngine.h"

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

} // namespace

extern "C" Q_DECL_EXPORT void dorader_run_script(const ScriptJob& job, ScriptOutcome& outcome)
{
    QJSEngine engine;
    QJSValue global = engine.globalObject();
    for (const auto& [name, value] : job.Variables)
        global.setProperty(name, value);
    ScriptWatchdog watchdog(engine, job.TimeoutMs);
    QJSValue result = engine.evaluate(job.Text, job.Name);
    if (!result.isError()) {
        const QJSValue main = global.property(QStringLiteral("Main"));
        if (main.isCallable())
            result = main.call();
    }
    watchdog.stop();
    outcome.TimedOut = watchdog.fired();
    outcome.Failed = result.isError();
    if (outcome.Failed)
        outcome.ErrorText = errorText(result);
    const QJSValue exitCode = global.property(QStringLiteral("ExitCode"));
    outcome.HasExitCode = !exitCode.isUndefined() && !exitCode.isNull();
    if (outcome.HasExitCode)
        outcome.ExitCode = exitCode.toString();
}
