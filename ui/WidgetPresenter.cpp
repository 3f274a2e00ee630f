/*
 * Forwards each question of the UserPresenter interface to a message box, an input box or the
 * installed conflict dialog, which is one function object shared by all presenters.
 */
#include "ui/WidgetPresenter.h"
#include "ui/InputBoxW.h"
#include "ui/MsgBoxW.h"

#include <QGuiApplication>
#include <QWidget>

bool ScreenVisible()
{
    const QString platform = QGuiApplication::platformName();
    return platform != u"offscreen" && platform != u"minimal";
}

namespace {

// Built on first use, so it can be set before main begins.
ConflictDialog& conflictDialog()
{
    static ConflictDialog dialog;
    return dialog;
}

} // namespace

// An empty function takes the dialog out again.
void SetConflictDialog(ConflictDialog dialog) { conflictDialog() = std::move(dialog); }
bool ConflictDialogInstalled() { return bool(conflictDialog()); }

bool WidgetPresenter::CanAsk() const { return ScreenVisible(); }

quint8 WidgetPresenter::AskConflict(const ConflictDialogRequest& request)
{
    // Tested first because calling an empty std::function throws.
    return conflictDialog() ? conflictDialog()(request) : quint8(ConflictAnswerNoCopy);
}

int WidgetPresenter::Show(const UserBox& box) { return MsgBoxW(box); }

QString WidgetPresenter::AskText(const UserTextRequest& request) { return InputBoxWide(request); }
