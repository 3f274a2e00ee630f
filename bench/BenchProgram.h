#pragma once
// The start the window benchmarks share: "--runs=N" read from the command
// line, the offscreen platform unless another one is asked for, a data
// folder of the run's own (gone with the run), the program's start-up and
// the profile folder in place. Made first in main(), before any window.
#include "core/ProgramPaths.h"
#include "platform/SessionEnvironment.h"
#include "settings/DataFolders.h"
#include "system/MainInit.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>

// "--runs=N" of the command line (at least 1), else fallback.
inline int BenchRuns(int argc, char** argv, int fallback)
{
    int runs = fallback;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a.startsWith("--runs="))
            runs = std::max(1, a.mid(7).toInt());
    }
    return runs;
}

// The environment comes before the application object, which reads it.
struct BenchEnvironment {
    QTemporaryDir Data;
    BenchEnvironment()
    {
        PinTimeZoneFile();
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("DORADER_DATA", Data.path().toUtf8());
    }
};

class BenchProgram : public BenchEnvironment {
public:
    BenchProgram(int& argc, char** argv, QtMessageHandler messages) : m_handler(install(messages)), m_app(argc, argv)
    {
        InitMain();
        const QString err = InitMainAll();
        if (!err.isEmpty())
            qFatal("%s", qPrintable(err));
        QDir().mkpath(Paths().ProfileFolder);
    }
    // The run's own data folder.
    QString DataPath() const { return Data.path(); }

private:
    static QtMessageHandler install(QtMessageHandler messages) { return qInstallMessageHandler(messages); }
    QtMessageHandler m_handler;
    QApplication m_app;
};
