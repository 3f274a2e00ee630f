// The helper that opens and mounts an encrypted volume with cryptsetup, or
// unmounts and closes it, for the drive actions of a profile. See
// platform/CryptVolumes.h for its command line and exit codes.
#include "platform/CryptVolumes.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QFile input;
    input.open(stdin, QIODevice::ReadOnly);
    QString message;
    const int code = RunCryptHelper(app.arguments().mid(1), input, message);
    if (!message.isEmpty())
        std::fprintf(stderr, "doradercrypt: %s\n", message.toLocal8Bit().constData());
    return code;
}
