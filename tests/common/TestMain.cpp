// Runs every test with a private data folder and a home folder of its own,
// so no test touches the user's settings, logs or display, and nothing the
// user keeps there (Qt's own settings of its file dialogs, for one) changes
// what a test sees. Each layer's test main is this file with the services of
// its layer (TestServices.h), named by DORADER_TEST_SERVICES. The mains of
// the windows' layers (DORADER_TEST_WINDOWS) run a QApplication on the
// offscreen platform; those of the data run a QCoreApplication and link no
// window library, as a run without a window does.
#include "TestServices.h"
#include "TestSupport.h"
#include "platform/SessionEnvironment.h"
#ifdef DORADER_TEST_WINDOWS
#include <QApplication>
#else
#include <QCoreApplication>
#endif
#include <QDir>
#include <QFile>
#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    PinTimeZoneFile();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DORADER_DATA", testing_support::DataFolder().toUtf8());
    const QString home = testing_support::DataFolder() + QStringLiteral("/home");
    QDir().mkpath(home);
    qputenv("HOME", QFile::encodeName(home));
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qunsetenv(variable);
    // The programs the tests start choose their language from the desktop's
    // when none is stored: they speak German, the texts the tests expect,
    // whatever this machine's language (the tests of the language choice set
    // their own). A test's child inherits the variable from its test, or has
    // it taken away by a test of the desktop's language: it is not set again
    // there.
    if (qEnvironmentVariableIsEmpty("DORADER_TEST_CHILD"))
        qputenv("LANGUAGE", "de");
    EnsureRuntimeFolder();
    SilenceWindowManagerNotes();
    DORADER_TEST_SERVICES();
    ::testing::InitGoogleMock(&argc, argv);
#ifdef DORADER_TEST_WINDOWS
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    testing_support::InitProgramFolders();
    return RUN_ALL_TESTS();
}
