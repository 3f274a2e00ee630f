#include "editor/PageLayouts.h"

using namespace Page;

// The profile, the profile chain, the log, the data protection, the backup
// and compression options, e-mail, the copy preview, the copy attempts and
// the scheduler tasks.
PageLayout OptionPageLayouts(int page)
{
    switch (page) {
    default:
        return {};
    }
}
