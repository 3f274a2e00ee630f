/*
 * Either turns this process into the window program or runs the start without a window.
 */
#include "start/WindowProgram.h"

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (StartBelongsToWindowProgram(args))
        return BecomeWindowProgram(argv);
    return RunWindowFreeProgram(argc, argv);
}
