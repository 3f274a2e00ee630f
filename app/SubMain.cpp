#include "app/SubMain.h"
#include "app/ProgramPaths.h"
#include "app/RunMode.h"
#include "settings/GlobalWords.h"
#include "settings/Ini.h"
#include "settings/Language.h"
#include "settings/MainInit.h"
#include "system/DateValue.h"

#include <QApplication>
#include <QTextStream>

int SubMain(int argc, char** argv)
{
    QApplication app(argc, argv);
    Globals().ProgramStartTime = NowDateValue();
    Globals().ProgramName = QStringLiteral("Dorader");
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    Mode().CommandLine = args.join(u' ');

    InitMain();
    const QString layout = InitMainAll();
    if (!layout.isEmpty()) {
        QTextStream(stderr) << "ERROR: " << layout << Qt::endl;
        return 1;
    }
    const QString useLangTxt = ProfileGetItemWide(QStringLiteral("General"), QStringLiteral("UseLangTxt"),
                                                  QStringLiteral("0"), QString());
    Init_Sprache(QStringLiteral("DoraderManual.chm"),
                 useLangTxt == u"1" ? QStringLiteral("lang.txt") : QString(), true);
    Init_GlobalWords();
    // The run modes and their windows are chosen here as they are built.
    xReleaseAppMutex();
    return 0;
}
