#include "scheduler/window/frmSchedulerTask.h"

int ShowTaskEditor(QWidget*, const QString&, const QString&)
{
    return 0;
}
