/*
 * Builds the socket address by hand and sends the state through a socket opened and closed within
 * the call, so nothing is kept between calls.
 */
#include "platform/ServiceNotify.h"

#include <QtGlobal>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

bool NotifyServiceManager(const QByteArray& state)
{
    const QByteArray name = qgetenv("NOTIFY_SOCKET");
    if (name.isEmpty() || (name[0] != '/' && name[0] != '@'))
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(name.size()) > sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    // The length decides how the name is read: "@abc" counts 4 bytes after the offset, "/abc" 5
    // with its terminator. A path that fills sun_path exactly goes without one.
    socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(name.size()));
    if (name[0] == '@')
        address.sun_path[0] = '\0'; // abstract: the name's length counts, no terminator
    else if (size_t(name.size()) < sizeof(address.sun_path))
        ++length; // the path's terminator
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    ssize_t sent;
    do {
        sent = ::sendto(fd, state.constData(), size_t(state.size()), MSG_NOSIGNAL,
                        reinterpret_cast<const sockaddr*>(&address), length);
    } while (sent < 0 && errno == EINTR);
    ::close(fd);
    // A failed send leaves -1 here, which no size equals.
    return sent == state.size();
}
