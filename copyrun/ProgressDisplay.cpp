#include "copyrun/ProgressDisplay.h"

void Show_Fortschritt_Dauer_All()
{
    // The labels belong to the copy run's statistics; until a run is in
    // progress there is nothing to refresh.
}
