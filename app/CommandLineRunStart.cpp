#include "app/CommandLineRunStart.h"
#include "app/ExitCodes.h"

#include <QTextStream>

int StartCommandLineRunWindow()
{
    QTextStream(stderr) << "Dorader: the command-line run window (-h) is not available yet." << Qt::endl;
    return ExitCode::ModeNotAvailable;
}
