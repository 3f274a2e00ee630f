#include "filesystem/NativeFile.h"
#include "core/LongPath.h"
#include "TempTree.h"

#include <QFile>
#include <algorithm>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Every open for reading only refuses what could make it or the reads after
// it wait: a FIFO (here one with a writer, which a plain open would take at
// once and whose reads would then wait for data), a socket, a device. A file
// or a folder opens as before, and without O_NONBLOCK left on.
TEST(OpenShared, AnOpenForReadingRefusesFifosSocketsAndDevices)
{
    TempTree tree;
    const QString fifo = tree.path(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const int writer = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    const QString socketPath = tree.path(QStringLiteral("socket"));
    const QByteArray socketName = QFile::encodeName(socketPath);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    ASSERT_LT(size_t(socketName.size()), sizeof address.sun_path);
    std::copy(socketName.begin(), socketName.end(), address.sun_path);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(socket, 0);
    ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const QString file = tree.path(QStringLiteral("file.txt"));
    TempTree::write(file, "content");

    struct Case {
        QString path;
        bool opens;
    };
    const Case cases[] = {
        {fifo, false}, {socketPath, false}, {QStringLiteral("/dev/null"), false}, {file, true}, {tree.root(), true},
    };
    for (const Case& c : cases) {
        SetLastSystemError(0);
        const int fd = OpenShared(c.path, O_RDONLY, FileShare::ReadWrite);
        EXPECT_EQ(fd >= 0, c.opens) << c.path.toStdString();
        if (fd >= 0) {
            EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << c.path.toStdString();
            ::close(fd);
        } else {
            EXPECT_EQ(GetLastSystemError(), 1920) << c.path.toStdString();
        }
    }
    ::close(writer);
    ::close(socket);
}

} // namespace
