#pragma once
// What the libraries below the windows take of the window side: the state of
// the keyboard and the tooltip of the program's icon in the notification
// area. The program fills the table at its start (app/ProgramServices.h);
// an empty slot answers as a program without windows would.
#include "core/HookSlots.h"

#include <QString>
#include <functional>

struct WindowSideCalls {
    // Whether Ctrl is held down. Empty: it is not.
    std::function<bool()> ControlKeyDown;
    // The tooltip of the notification-area icon (nothing while no icon
    // exists). Empty: nothing.
    std::function<void(const QString& text)> SetTrayTooltip;
};
WindowSideCalls& WindowSide();
// Every slot by name (core/HookSlots.h).
inline constexpr auto kWindowSideSlots =
    ListHookSlots(HookSlotOf("ControlKeyDown", &WindowSideCalls::ControlKeyDown),
                  HookSlotOf("SetTrayTooltip", &WindowSideCalls::SetTrayTooltip));
static_assert(ListsEveryMember<WindowSideCalls>(kWindowSideSlots));

// The table's calls, each doing nothing while its slot is empty.
bool ControlKeyDown();
void SetTrayTooltip(const QString& text);
