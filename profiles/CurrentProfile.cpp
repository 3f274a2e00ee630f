/*
 * Builds the record on first call and returns it thereafter.
 */
#include "profiles/CurrentProfile.h"

ProfileRecord& CurrentProfile()
{
    static ProfileRecord p;
    return p;
}
