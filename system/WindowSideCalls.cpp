/*
 * Keeps the one process-wide callback table, built on first use, and calls a slot only when
 * filled.
 */
#include "system/WindowSideCalls.h"

WindowSideCalls& WindowSide()
{
    static WindowSideCalls calls;
    return calls;
}

bool ControlKeyDown()
{
    const auto& down = WindowSide().ControlKeyDown;
    return down && down();
}

void SetTrayTooltip(const QString& text)
{
    if (const auto& set = WindowSide().SetTrayTooltip)
        set(text);
}
