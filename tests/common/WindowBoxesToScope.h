#pragma once
// Lets a PresenterScope of a test program with windows take the window
// library's boxes and text windows as they would be shown.
#include "PresenterScope.h"
#include "ui/InputBoxW.h"
#include "ui/MsgBoxW.h"

inline void RouteWindowBoxesToPresenterScope()
{
    PresenterScope::WindowSide() = [](PresenterScope* scope) {
        if (!scope) {
            SetMsgBoxAnswer({});
            SetInputBoxAnswer({});
            return;
        }
        SetMsgBoxAnswer([scope](const UserBox& box) { return scope->ShownBox(box); });
        // The entry as typed; an empty one gives what Cancel gives.
        SetInputBoxAnswer([scope](const UserTextRequest& request) { return InputBoxReply{scope->ShownText(request)}; });
    };
}
