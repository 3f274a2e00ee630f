#pragma once
// The presenter of a process with windows: its boxes are MsgBoxW and
// InputBoxWide (so the stand-ins tests set for those answer here too), and
// it holds the one test of whether anybody can see them.
#include "core/UserPresenter.h"

// False on the platforms that draw into memory only (offscreen, minimal):
// nobody could see, let alone answer, a window there, so a modal box would
// wait for ever.
bool ScreenVisible();

class WidgetPresenter : public UserPresenter {
public:
    bool CanAsk() const override;
    int Show(const UserBox& box) override;
    QString AskText(const UserTextRequest& request) override;
};
