// The task state report in the lower pane: its page over the task grid's
// rows, the scheduler's clock and the theme in force, and the delivery of a
// page into a view.
#include "core/ProgramPaths.h"
#include "scheduler/SchedulerClock.h"
#include "scheduler/TaskList.h"
#include "scheduler/views/SchedulerViews.h"
#include "settings/ProgramOptions.h"
#include "settings/TextEncoding.h"

#include <QTextBrowser>

void SchedulerViews::TaskStatus_FillData_HTML()
{
    TaskStatePageInput in;
    in.Rows = &m_tasks.Rows();
    in.Now = Clock().Now();
    in.DarkMode = Options().ThemeDarkMode;
    in.TaskFolder = Paths().TaskFolder;
    DeliverPage(TaskStateReport, ::TaskStatus_FillData_HTML(in, m_TaskStateCache).Html);
}
