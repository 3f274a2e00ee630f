// "-ST" fills every hook it uses through its own start-up (the fixture and
// the other starts: ProgramHooksTest).
#include "ProgramHooksFixture.h"

#include "app/ServiceToolMode.h"
#include "scheduler/servicetool/frmServiceTool.h"

namespace {

TEST_F(ProgramHooks, TheServiceTool)
{
    Mode().IsServiceTool = true;
    PrepareServiceToolMode();
    expectFilled(ProgramStart::ServiceTool, false);
    frmServiceTool window;
    SetUpServiceToolWindow(window);
    ASSERT_TRUE(window.Form_Load());
    expectFilled(ProgramStart::ServiceTool, true);
    window.close();
}

} // namespace
