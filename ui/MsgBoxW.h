#pragma once
// The one message box of the program: every message, question and warning a
// window, a run or a tool shows goes through MsgBoxW. It takes the classic
// message-box style number (button set, icon, default button), shows the
// system button texts in the user-interface language, can count down in its
// caption and close itself, centres itself over its owner within the owner's
// screen and follows dark mode. It makes no test of the run mode: callers that
// must not show anything (the service) decide that themselves.
//
// The pieces the box is made of are plain functions below so that they can be
// checked without a screen; MsgBoxW puts them together around a QMessageBox.
#include "core/UserPresenter.h"

#include <QDateTime>
#include <QList>
#include <QMessageBox>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

class QWidget;

// The style numbers, result codes and the box (UserBox):
// core/UserPresenter.h.

// Shows the box modally and returns the code of the button that ended it,
// MsgBoxResult::TimedOut when the countdown did, 0 when it could not be shown.
//   Prompt        the message; line breaks are CR LF
//   Style         style number: button set, icon, default-button bits
//   Title         caption; empty: the program's title (GetAppTitle)
//   IconName      a picture of the program's resources (":/" + name) shown
//                 in place of the style's icon; empty: the style's icon
//   Timeout       seconds until the box closes itself; 0 or less: never
//   Topmost       keeps the box above other windows
//   DefaultButton 2, 3 or 4 make that button the default; other values leave
//                 the first one
//   Owner         the window to centre on; null: the active window, else the
//                 primary screen
int MsgBoxW(const UserBox& box);
// The same with the prompt and style in front; the rest of the box may be
// left out (MsgBoxW(text, style, {.Title = t, .Owner = this})), and its
// prompt and style are the ones given.
int MsgBoxW(const QString& prompt, int buttons, UserBox box = {});

// The style the box is shown with: the icon bits replaced by UserIcon when an
// icon name is given, TopMost when topmost, the default-button bits for 2..4.
int MsgBoxComposeStyle(int buttons, bool withIconName, bool topmost, int defaultButton);

// The result codes of the style's buttons in their order (OK/Cancel gives
// 1, 2); empty for a button set the box does not know.
QList<int> MsgBoxButtonCodes(int style);

// The toolkit's button for a result code (Yes for 6); NoButton for others.
QMessageBox::StandardButton MsgBoxQtButton(int code);

// The code of the button that starts as the default: the one the
// default-button bits name when the set has that many buttons, else the first.
int MsgBoxDefaultCode(int style);

// What Escape or the close command answers: Cancel when the set has it, OK
// for OK alone; 0 for sets that must be answered (Yes/No, Abort/Retry/Ignore).
int MsgBoxEscapeCode(int style);

// The caption: with a countdown the seconds left (see below) in place of the
// given title; else the title, or the program's title when it is empty.
QString MsgBoxCaption(const QString& title, int timeout);

// "<n> Sekunde(n)..." in the user-interface language.
QString MsgBoxCountdownCaption(qint64 secondsLeft);

// Seconds between two clock times, counted as the clock's second changes
// (10:00:00.9 to 10:00:01.1 is one second).
qint64 MsgBoxElapsedSeconds(const QDateTime& start, const QDateTime& now);

// One tick of a countdown started at `start` for `length` seconds: either the
// time is up, or the caption to show now.
struct MsgBoxCountdownStep {
    bool TimeUp = false;
    QString Caption;
};
MsgBoxCountdownStep MsgBoxCountdownTick(int length, const QDateTime& start, const QDateTime& now);

// Where the box goes: centred over the owner's rectangle, then pulled back
// inside the right and bottom edges of the work area of the owner's screen.
// A null work area, or one whose right or bottom edge is 0, stands for "no
// screen found": the right and bottom limits are then fallbackLimits (the
// primary screen's width and its height less 30). Left and top are not
// limited.
QPoint MsgBoxPosition(const QRect& owner, const QSize& box, const QRect& workArea, const QSize& fallbackLimits);

// The work area of the screen that holds most of the rectangle; null when the
// rectangle lies on no screen.
QRect MsgBoxWorkArea(const QRect& ownerRect);

// The Qt translation of the system button texts (OK, Cancel, Yes, No ...)
// that goes with a program language id: "de" for 7, "en" for 9, "pt_BR" for
// 1046; empty for the translators' own file (999999) and unknown ids.
QString SystemButtonLocaleName(long languageId);

// Puts the toolkit's own texts (the buttons of its boxes, its print preview
// and dialogs) into that language, once per change of language; a window
// mode does so at its start.
void UseSystemButtonLanguage(long languageId);

// The text with its CR LF (and lone CR) line breaks as "\n", the form the
// toolkit's text widgets break lines at.
QString LineBreaksToNewlines(const QString& text);

// A stand-in that answers without a screen gets the box as it would be
// shown: its caption as Title, the style composed of its options as Style,
// and the window it would be centred on as Owner.
using MsgBoxAnswer = std::function<int(const UserBox&)>;

// With an answer set, MsgBoxW returns its result instead of showing the box;
// an empty answer restores the real box. Tests of callers use this.
void SetMsgBoxAnswer(MsgBoxAnswer answer);
// True while one is set.
bool MsgBoxAnswerInstalled();

// The clock a countdown reads at each tick: tests put one of their own in its
// place, which moves on when they say; an empty function restores the real
// clock.
void SetMsgBoxClock(std::function<QDateTime()> now);
