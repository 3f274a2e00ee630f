#include "preview/PreviewState.h"

PreviewState& Preview()
{
    static PreviewState state;
    return state;
}

bool& ReportHoldsPreview()
{
    static bool holds = false;
    return holds;
}
