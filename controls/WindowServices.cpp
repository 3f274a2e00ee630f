#include "controls/WindowServices.h"
#include "controls/ProgressBar.h"
#include "core/ErrorHandler.h"
#include "core/LongPath.h"
#include "platform/SystemEvents.h"
#include "settings/ProgramLog.h"
#include "system/Internet.h"
#include "ui/DarkMode.h"
#include "ui/ErrorReportWindows.h"
#include "ui/SessionManager.h"
#include "ui/Subclasser.h"
#include "ui/Systray.h"
#include "ui/WidgetPresenter.h"
#include "ui/frmSelectFileFolderDialog.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

void InstallWindowServices()
{
    // What the libraries below the windows ask or tell goes to the program's
    // own boxes (the service puts the headless presenter in their place).
    SetPresenter(std::make_unique<WidgetPresenter>());
    InstallErrorReportWindows();
    ErrorServices().ResetCursor = [] {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            while (QGuiApplication::overrideCursor())
                QGuiApplication::restoreOverrideCursor();
    };
    InstallWindowSideCalls();
    SetSystemColorResolver(ResolveColor);
    InstallFolderPicker();
    SetSystemMessageDelivery(DeliverSystemMessage);
    InstallSessionManagerHookup();
    // Logs too large for the viewer, and addresses, open in the desktop's
    // handler (the error sound of a logged error is the data services',
    // start/WindowFreeRun.h).
    ProgramLogHooks().OpenWithAssociatedProgram = [](const QString& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(MakeLongPath(path)).absoluteFilePath()));
    };
    DesktopUrlOpener() = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}
