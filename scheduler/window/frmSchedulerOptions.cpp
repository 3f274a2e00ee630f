#include "scheduler/window/frmSchedulerOptions.h"

int ShowSchedulerOptions(QWidget*)
{
    return 0;
}
