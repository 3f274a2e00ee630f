#include "preview/ProcessingActions.h"

bool Abarbeiten_Aktionen(int& node)
{
    (void)node;
    return false;
}
