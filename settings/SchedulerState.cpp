#include "settings/SchedulerState.h"

ExclusionPeriod& DefaultExclusionPeriod()
{
    static ExclusionPeriod p;
    return p;
}

ExclusionPeriod& CurrentExclusionPeriod()
{
    static ExclusionPeriod p;
    return p;
}

quint8& RunningTaskConflictQuestion()
{
    static quint8 flag = 0;
    return flag;
}
