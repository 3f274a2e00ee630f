#pragma once
// A notice to the user logged on to the desktop: notify-send (libnotify) shows
// the message as a desktop notification. The program is started with an
// argument list, never through a shell, and not waited for. Where notify-send
// is missing nothing is started and the error text names it (text 4085).
#include <QString>

struct UserNoticeResult {
    bool Started = false;
    QString ErrorText; // set when nothing was started
};

// title names the sender (the program title), message is the notice.
UserNoticeResult NotifyLoggedOnUser(const QString& title, const QString& message);
