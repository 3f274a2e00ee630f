#include "profiles/ProfileServices.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "core/RunState.h"
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileLog.h"
#include "settings/Language.h"
#include "system/SystemInfo.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString truthText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

} // namespace

QString ErrorContextBlock()
{
    const ProfileRecord& profile = CurrentProfile();
    QString block;
    auto line = [&block](const QString& label, const QString& value) { block += label + value + kCrLf; };
    line(QStringLiteral("Apptitle: "), Globals().AppTitle);
    line(QStringLiteral("Datapath: "), Paths().DataFolder);
    line(QStringLiteral("Admin: "), truthText(AdminRightsAvailable()));
    if (!profile.ProfileName.isEmpty())
        line(QStringLiteral("Profil: "), profile.DisplayPath + profile.ProfileName);
    line(QStringLiteral("StartMode:"), QString::number(int(Mode().Start)));
    line(QStringLiteral("CopyMode:"), QString::number(profile.CopyMode));
    line(QStringLiteral("CopyTyp:"), QString::number(RunKind()));
    line(QStringLiteral("Language:"), QString::number(LanguageId()));
    line(QStringLiteral("Errcount:"), QString::number(ErrorCount()));
    line(QStringLiteral("Stop:"), QString::number(RunState()) + u',' + QString::number(RunCancelReason()));
    line(QStringLiteral("PE-Counter:"), QString::number(ProfileEditorCounter()));
    return block;
}

void InstallProfileServices()
{
    ErrorServices().ContextBlock = ErrorContextBlock;
    InstallProfileLogCalls();
}
