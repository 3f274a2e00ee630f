#include "settings/GlobalWords.h"

void Init_GlobalWords() {}
