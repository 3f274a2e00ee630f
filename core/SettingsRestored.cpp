#include "core/SettingsRestored.h"

#include <atomic>

namespace {
std::atomic<bool> restored{false};
}

void MarkSettingsRestored() { restored = true; }
bool SettingsRestored() { return restored; }
void ClearSettingsRestored() { restored = false; }
