#include "TestServices.h"
#include "controls/ProgressBar.h"
#include "platform/SystemEvents.h"
#include "profiles/ProfileInfo.h"
#include "ui/DarkMode.h"
#include "ui/ErrorReportWindows.h"
#include "ui/SessionManager.h"
#include "ui/Subclasser.h"
#include "ui/Systray.h"
#include "ui/WidgetPresenter.h"
#include "ui/frmSelectFileFolderDialog.h"

#include <QGuiApplication>
#include <QPalette>

void InstallWindowTestServices()
{
    InstallDataTestServices();
    SetPresenter(std::make_unique<WidgetPresenter>());
    InstallErrorReportWindows();
    SetSystemColorResolver(ResolveColor);
    InstallFolderPicker();
    SetSystemMessageDelivery(DeliverSystemMessage);
    InstallSessionManagerHookup();
    InstallWindowSideCalls();
    OwnProfileIconBackground() = []() -> std::optional<QColor> {
        return QGuiApplication::palette().color(QPalette::Button);
    };
}
