#include "editor/PageLayouts.h"

using namespace Page;

// The source and target folders with their options, the filters, and the
// external actions: drives, programs, remote connection, scripts, services
// and environment variables.
PageLayout ListPageLayouts(int page)
{
    switch (page) {
    default:
        return {};
    }
}
