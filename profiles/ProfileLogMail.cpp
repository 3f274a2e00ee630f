#include "profiles/ProfileLogMail.h"

#include "core/ProgramPaths.h"
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileValues.h"
#include "settings/Ini.h"
#include "core/DateValue.h"

namespace {

const QString kLog = QStringLiteral("Log");
const QString kEmail = QStringLiteral("Email");

// The [Log] flags in the order they are read.
struct LogFlag {
    const char* key;
    bool ProfileLogMailOptions::*field;
};
constexpr LogFlag kLogFlags[] = {
    {"LogActions", &ProfileLogMailOptions::LogActions},
    {"LogActionCopy", &ProfileLogMailOptions::LogActionCopy},
    {"LogActionDelete", &ProfileLogMailOptions::LogActionDelete},
    {"LogActionFiltered", &ProfileLogMailOptions::LogActionFiltered},
    {"LogActionBackup", &ProfileLogMailOptions::LogActionBackup},
    {"LogActionStructureConflict", &ProfileLogMailOptions::LogActionStructureConflict},
    {"LogActionFileConflict", &ProfileLogMailOptions::LogActionFileConflict},
    {"LogCopiedFilesDaily", &ProfileLogMailOptions::LogCopiedFilesDaily},
    {"UseWinTempFolder", &ProfileLogMailOptions::UseWinTempFolder},
    {"RemoveOldLogEntries", &ProfileLogMailOptions::RemoveOldLogEntries},
    {"CopyLogToDest", &ProfileLogMailOptions::CopyLogToDest},
};

} // namespace

QString MailLogFileFor(const QString& tempFolder, const QDateTime& now)
{
    QDateTime second = now;
    second.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    return tempFolder + u'P' + DateValueToE10Text(ToDateValue(second)) + QStringLiteral(".txt");
}

void LoadLogAndEmail(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext&)
{
    for (const LogFlag& f : kLogFlags)
        p.*f.field = ProfileReadFlag(dic, kLog, QString::fromLatin1(f.key), false);
    p.RemoveOldLogEntriesDays = ProfileReadInteger(dic, kLog, QStringLiteral("RemoveOldLogEntriesDays"), 30);

    p.SendMail = ProfileReadFlag(dic, kEmail, QStringLiteral("SendMail"), false);
    // Read also with mailing off: the run leaves them alone then, but the
    // save writes them, and the user's recipients and rules must stay.
    p.Emails = ProfileReadText(dic, kEmail, QStringLiteral("Emails"));
    p.SendRule = ProfileReadByte(dic, kEmail, QStringLiteral("SendRule"), 0);
    p.SendLoggedActions = ProfileReadFlag(dic, kEmail, QStringLiteral("SendLoggedActions"), false);
    p.SendEmailWhen = ProfileReadByte(dic, kEmail, QStringLiteral("SendEmailWhen"), 0);
    if (p.SendMail)
        p.MailLogFile = MailLogFileFor(Paths().TempFolder, ProfileClockNow());
}

void SaveLogAndEmail(const ProfileRecord& p, SettingsDictionary& dic, ProfileSaveContext&)
{
    for (const LogFlag& f : kLogFlags)
        ProfileWriteFlag(dic, kLog, QString::fromLatin1(f.key), p.*f.field);
    ProfileWriteWhole(dic, kLog, QStringLiteral("RemoveOldLogEntriesDays"), p.RemoveOldLogEntriesDays);

    ProfileWriteFlag(dic, kEmail, QStringLiteral("SendMail"), p.SendMail);
    ProfileWriteText(dic, kEmail, QStringLiteral("Emails"), p.Emails);
    ProfileWriteByte(dic, kEmail, QStringLiteral("SendRule"), p.SendRule);
    ProfileWriteFlag(dic, kEmail, QStringLiteral("SendLoggedActions"), p.SendLoggedActions);
    ProfileWriteByte(dic, kEmail, QStringLiteral("SendEmailWhen"), p.SendEmailWhen);
}
