#pragma once
// The service manager's notifications (sd_notify): a state such as "READY=1"
// or "STOPPING=1" sent as one datagram to the socket named in $NOTIFY_SOCKET,
// a path or, beginning with "@", an abstract socket. Without the variable
// nothing is sent.
#include <QByteArray>

// True when the state was sent; false without $NOTIFY_SOCKET or when the
// send failed.
bool NotifyServiceManager(const QByteArray& state);
