#pragma once
// Fixtures the copy-run library's tests share: a run host that lets a test act
// in the middle of a long operation, a progress clock that makes every check
// an update, the error log's text, and files written in one call.
#include "core/ProgramPaths.h"
#include "core/RunHost.h"
#include "copyrun/ProgressTimes.h"
#include "core/RunState.h"
#include "TestSupport.h"

#include <QFile>
#include <QString>
#include <functional>

// A recording host whose event processing and action display call the
// test's hooks: OnEvents where the long loops let window events run,
// OnAction when an operation shows its action (label 11).
class HookedRunHost : public RecordingRunHost {
public:
    std::function<void()> OnEvents;
    std::function<void(const QString& action)> OnAction;

    void ProcessEvents() override
    {
        Calls << QStringLiteral("ProcessEvents");
        if (OnEvents)
            OnEvents();
    }
    void SetVorgangInfo(int index, const QString& caption) override
    {
        RecordingRunHost::SetVorgangInfo(index, caption);
        if (index == 11 && OnAction)
            OnAction(caption);
    }
};

// Installs the host for one scope and resets the run state around it.
class HostScope {
public:
    explicit HostScope(RunHost* host)
    {
        RunState() = RunStateRunning;
        SetRunHostForm(host);
    }
    ~HostScope()
    {
        SetRunHostForm(nullptr);
        RunState() = RunStateRunning;
        SetProgressClock({});
    }
    HostScope(const HostScope&) = delete;
    HostScope& operator=(const HostScope&) = delete;
};

// A progress clock that moves on by `stepMs` on every reading.
inline void UseSteppingClock(qint64 stepMs)
{
    auto now = std::make_shared<qint64>(0);
    SetProgressClock([now, stepMs] { return *now += stepMs; });
}

// The error log as text (UTF-16LE on disk); empty when there is none.
inline QString ErrorLogText()
{
    return testing_support::FromUtf16Le(testing_support::ReadAll(Paths().ErrorLogFile));
}

inline void AppendTo(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::Append))
        throw std::runtime_error("cannot append to " + path.toStdString());
    f.write(bytes);
}
