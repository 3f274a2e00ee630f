#include "preview/ProcessingActions.h"

void Abarbeiten_GetTotals(int& node)
{
    (void)node;
}

bool Abarbeiten_Aktionen(int& node)
{
    (void)node;
    return false;
}
