// Runs every test with a QApplication on the offscreen platform and a private
// data folder, so no test touches the user's settings, logs or display.
#include "TestSupport.h"
#include "app/ProgramServices.h"
#include <QApplication>
#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DORADER_DATA", testing_support::DataFolder().toUtf8());
    InstallProgramServices();
    ::testing::InitGoogleMock(&argc, argv);
    QApplication app(argc, argv);
    testing_support::InitProgramFolders();
    return RUN_ALL_TESTS();
}
