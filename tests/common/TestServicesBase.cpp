/*
 * Installs the error report services alone, the base that InstallDataTestServices builds on.
 */
#include "TestServices.h"
#include "system/ErrorReportServices.h"

void InstallBaseTestServices() { InstallErrorReportServices(); }
