#pragma once
// What the scheduler engine's tests share: a clock the test moves itself
// (a pause passes its time at once) and settings files written as the
// program writes them (UTF-16LE, CR LF).
#include "TestSupport.h"
#include "scheduler/SchedulerClock.h"

#include <QDir>
#include <QString>
#include <functional>

struct TestClock final : SchedulerClock {
    double At = 0;
    double Now() const override { return At; }
    quint64 UpTimeMs() const override { return quint64(At * 86400000.0); }
    bool Pause(qint64 ms, const std::function<bool()>& done) override
    {
        At += ms / 86400000.0;
        return done && done();
    }
};

inline void writeSettings(const QString& path, const QString& content)
{
    QString crlf = content;
    crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    testing_support::WriteAll(path, testing_support::Utf16Le(crlf));
}

// A profile <name> in the profile folder copying <root>/<name>/source (which
// holds <name>.txt) into <root>/<name>/target.
inline void writeCopyProfile(const QString& profileFolder, const QString& root, const QString& name)
{
    const QString folder = root + u'/' + name;
    QDir().mkpath(folder + QStringLiteral("/source"));
    testing_support::WriteAll(folder + QStringLiteral("/source/") + name + QStringLiteral(".txt"), name.toUtf8());
    writeSettings(profileFolder + name + QStringLiteral(".v4p"),
                  QStringLiteral("[General]\nCopyMode=0\n[SourceFolder]\nQ0=%1/source\nQ0Check=-1\nQ0QUK=0\n"
                                 "[DestFolder]\nZ0=%1/target\nZ0Check=-1\n")
                      .arg(folder));
}
