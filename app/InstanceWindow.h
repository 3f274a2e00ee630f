#pragma once
// How a process reaches a window of another process of the program: the
// holder of a mode's mutex listens on a local socket beside the mutex's lock
// file, and another process asks it to bring a window to the front (a second
// start of the same mode) or to close it (before an update). Windows are
// found by their exact caption, the way the modes' windows are told apart.
#include <QString>

enum class WindowRequest { Raise, Close };

// Starts answering requests for the named mutex ("Global\..." left out) in
// this process; kept for the life of the process. False when the socket
// cannot be opened (a raise request then finds nobody).
bool ListenForWindowRequests(const QString& mutexName);
void StopListeningForWindowRequests();

// Sends the request to the process that listens for the mutex. A raise is
// sent without waiting for the answer; a close waits up to waitMs for the
// window to be handled. True when the request was delivered (and, for a
// close, the listener found the window).
bool SendWindowRequest(const QString& mutexName, WindowRequest request, const QString& caption, int waitMs = 10000);

// What a listener does with a request in its own process: the top-level
// window with exactly the caption is restored from the minimised state and
// brought to the front, or closed. False when there is no such window.
bool ApplyWindowRequest(WindowRequest request, const QString& caption);

// The socket path for a mutex name in the lock-file folder.
QString WindowRequestSocketPath(const QString& mutexName);
