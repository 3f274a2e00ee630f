#include "preview/ReportSort.h"

void Report_Sortieren() {}
