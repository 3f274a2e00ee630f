#include "preview/ReportInfos.h"

void Report_InitInfos(int& ProfilnodeQ, int& ProfilnodeZ, bool Init)
{
    if (ProfilnodeZ == 0)
        ProfilnodeZ = ProfilnodeQ;
    (void)Init;
}
