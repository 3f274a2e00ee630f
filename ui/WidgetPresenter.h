#pragma once
// The presenter of a process with windows: its boxes are MsgBoxW and
// InputBoxWide (so the stand-ins tests set for those answer here too), a
// file conflict goes to the conflict dialog the program put in place, and
// it holds the one test of whether anybody can see them.
#include "core/UserPresenter.h"

#include <functional>

// False on the platforms that draw into memory only (offscreen, minimal):
// nobody could see, let alone answer, a window there, so a modal box would
// wait for ever.
bool ScreenVisible();

// The conflict dialog: shown modally with the request, it answers the chosen
// action number. The program puts it in place where somebody can see it;
// without one every conflict is answered with 0.
using ConflictDialog = std::function<quint8(const ConflictDialogRequest&)>;
void SetConflictDialog(ConflictDialog dialog);
// True while one is set.
bool ConflictDialogInstalled();

class WidgetPresenter : public UserPresenter {
public:
    bool CanAsk() const override;
    int Show(const UserBox& box) override;
    QString AskText(const UserTextRequest& request) override;
    quint8 AskConflict(const ConflictDialogRequest& request) override;
};
