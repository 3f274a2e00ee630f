#include "preview/ReportDecisions.h"

qint32 Sync_Report(int node, int level)
{
    (void)node;
    (void)level;
    return 0;
}

void Sync_Report_Löschen(int node, int level)
{
    (void)node;
    (void)level;
}

void Report_SetNodeIconR(int node, quint8 fileCode, quint8 folderCode)
{
    (void)node;
    (void)fileCode;
    (void)folderCode;
}

void Strukturkonflikt_Löschen(int node)
{
    (void)node;
}

void Sync_Report_CheckAndRefresh() {}
