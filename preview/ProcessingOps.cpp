#include "preview/ProcessingOps.h"

void Abarbeiten_GetTotals(int& node)
{
    (void)node;
}
