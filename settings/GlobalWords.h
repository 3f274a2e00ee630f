#pragma once
// Translated words that many places share: copy-mode names, action words,
// time units, size units and the attribute names.
void Init_GlobalWords();
