// "-ST" fills every hook it uses through its own start-up (the fixture and
// the other starts: ProgramHooksTest).
#include "ProgramHooksFixture.h"

#include "app/ServiceToolMode.h"
#include "core/ExitCodes.h"
#include "scheduler/servicetool/frmServiceTool.h"

#include <QTimer>

namespace {

TEST_F(ProgramHooks, TheServiceTool)
{
    Mode().IsServiceTool = true;
    InstallProgramServices();
    // The mode's entry, once its window has loaded and its event loop runs.
    bool checked = false;
    QTimer::singleShot(0, [&] {
        frmServiceTool* window = LoadedWindow<frmServiceTool>();
        if (!window) {
            QCoreApplication::exit(1);
            return;
        }
        checked = true;
        expectFilled(ProgramStart::ServiceTool, true);
        window->close();
    });
    EXPECT_EQ(RunServiceTool(), ExitCode::Ok);
    EXPECT_TRUE(checked);
}

} // namespace
