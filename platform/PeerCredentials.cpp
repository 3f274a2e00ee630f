#include "platform/PeerCredentials.h"

#include <sys/socket.h>
#include <unistd.h>

bool PeerIsSameUser(qintptr socketDescriptor)
{
    ucred cred{};
    socklen_t length = sizeof(cred);
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0)
        return false;
    return cred.uid == ::getuid();
}
