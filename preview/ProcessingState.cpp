#include "preview/ProcessingState.h"

ProcessingState& Processing()
{
    static ProcessingState state;
    return state;
}
