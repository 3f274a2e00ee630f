#include "profiles/ProfileActions.h"

#include "profiles/CurrentProfile.h"
#include "profiles/ProfileListSection.h"
#include "profiles/ProfileValues.h"
#include "settings/Ini.h"

#include <limits>

namespace {

const QString kExternal = QStringLiteral("External");
const QString kExtRas = QStringLiteral("ExtRAS");
const QString kCrLf = QStringLiteral("\r\n");

ListKeyForm form(const char* prefix, const char* suffix)
{
    return ListKeyForm{QString::fromLatin1(prefix), QString::fromLatin1(suffix)};
}

QStringList cryptKeys()
{
    QStringList keys{QStringLiteral("CancelProfil"), QStringLiteral("CancelProfilType"), QStringLiteral("WaitSeconds"),
                     QStringLiteral("WaitSecondsBeforeDisconnect")};
    for (int i = 0; i < 3; ++i)
        keys << QStringLiteral("CryptAppPath%1").arg(i) << QStringLiteral("CryptAppParameterDisconnect%1").arg(i);
    for (int i = 0; i < 5; ++i)
        keys << QStringLiteral("CryptAppParameterConnect%1").arg(i);
    return keys;
}

const ProfileNumberedList& driveList()
{
    static const ProfileNumberedList list{
        QStringLiteral("ConnectDrives"), 1,
        {form("D", ""), form("D", "Type"), form("D", "ID"), form("D", "name"), form("D", "Active"),
         form("D", "Folder"), form("D", "User"), form("D", "PW")},
        cryptKeys()};
    return list;
}

const ProfileNumberedList& serviceList()
{
    static const ProfileNumberedList list{
        QStringLiteral("ExtServices"), 1,
        {form("D", ""), form("D", "Aname"), form("D", "Check"), form("D", "StartType"), form("D", "Action"),
         form("D", "Comp"), form("D", "Cuser"), form("D", "CPW"), form("D", "UseWith")},
        {QStringLiteral("CancelProfile")}};
    return list;
}

const ProfileNumberedList& programList()
{
    static const ProfileNumberedList list{
        QStringLiteral("ExtPrg"), 1,
        {form("P", "File"), form("P", "Parameter"), form("P", "Activated"), form("P", "StartType"),
         form("P", "Operation"), form("P", "Focus"), form("P", "ContinueProfilWaitTime"),
         form("P", "ContinueProfilQuit")},
        {QStringLiteral("CancelProfileIfError"), QStringLiteral("CancelPrgEndIfError")}};
    return list;
}

const ProfileNumberedList& scriptList()
{
    static const ProfileNumberedList list{
        QStringLiteral("VBScript"), 1,
        {form("V", "File"), form("V", "Activated"), form("V", "StartType"), form("V", "Operation"),
         form("V", "TimeoutSec")},
        {QStringLiteral("CancelProfile")}};
    return list;
}

// Reads one list's entries from its first number up to its first gap; `read`
// grows the record's lists and fills entry k. Returns the count.
template <typename ReadEntry>
int loadEntries(const SettingsDictionary& dic, const ProfileNumberedList& list, qint64 maxCount,
                const QString& profileName, ProfileLoadContext& ctx, ReadEntry read)
{
    int k = list.First;
    for (;; ++k) {
        const QString leading = ProfileReadText(dic, list.Section, list.LeadingKey(k));
        if (leading.isEmpty())
            break;
        if (k > maxCount)
            throw ProfileEntryBeyondError(list.Section, list.LeadingKey(k), leading, maxCount);
        read(k, leading);
    }
    NoteSkippedListEntries(dic, list, k, profileName, ctx);
    return k - list.First;
}

// The bare file name of a script stored with a folder.
QString scriptFileName(const QString& stored)
{
    const qsizetype cut = qMax(stored.lastIndexOf(u'\\'), stored.lastIndexOf(u'/'));
    return cut < 0 ? stored : stored.mid(cut + 1);
}

void loadDrives(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext& ctx)
{
    const ProfileNumberedList& list = driveList();
    const QString& s = list.Section;
    p.DriveType = {0};
    p.DriveLetter = {QString()};
    p.DriveVolumeID = {QString()};
    p.DriveName = {QString()};
    p.DriveActive = {false};
    p.DriveConnected = {false};
    p.DriveFolder = {QString()};
    p.DriveUser = {QString()};
    p.DrivePassword = {QString()};
    p.DriveCount = 0;
    const int count = loadEntries(dic, list, std::numeric_limits<qint16>::max(), p.ProfileName, ctx,
                                  [&](int k, const QString& letter) {
        const QString d = QStringLiteral("D") + QString::number(k);
        p.DriveLetter.append(letter);
        p.DriveConnected.append(false);
        p.DriveType.append(ProfileReadByte(dic, s, d + QStringLiteral("Type"), 0));
        p.DriveVolumeID.append(ProfileReadText(dic, s, d + QStringLiteral("ID")).replace(u'|', kCrLf));
        p.DriveName.append(ProfileReadText(dic, s, d + QStringLiteral("name")));
        p.DriveActive.append(ProfileReadListBoolean(dic, s, d + QStringLiteral("Active"), false));
        p.DriveFolder.append(ProfileReadText(dic, s, d + QStringLiteral("Folder")));
        p.DriveUser.append(ProfileReadText(dic, s, d + QStringLiteral("User")));
        p.DrivePassword.append(ProfileReadPassword(dic, s, d + QStringLiteral("PW")));
    });
    p.DriveCount = qint16(count);

    p.CancelProfil = ProfileReadFlag(dic, s, QStringLiteral("CancelProfil"), true);
    p.CancelProfilType = ProfileReadByte(dic, s, QStringLiteral("CancelProfilType"), 0);
    p.DrivesWaitSeconds = ProfileReadLong(dic, s, QStringLiteral("WaitSeconds"), 2);
    p.WaitSecondsBeforeDisconnect = ProfileReadLong(dic, s, QStringLiteral("WaitSecondsBeforeDisconnect"), 2);
    for (int i = 0; i < 3; ++i) {
        p.CryptAppPath[i] = ProfileReadText(dic, s, QStringLiteral("CryptAppPath%1").arg(i));
        p.CryptAppParameterDisconnect[i] = ProfileReadText(dic, s, QStringLiteral("CryptAppParameterDisconnect%1").arg(i));
    }
    for (int i = 0; i < 5; ++i)
        p.CryptAppParameterConnect[i] = ProfileReadText(dic, s, QStringLiteral("CryptAppParameterConnect%1").arg(i));
}

void loadServices(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext& ctx)
{
    const ProfileNumberedList& list = serviceList();
    const QString& s = list.Section;
    p.ServiceDisplayName = {QString()};
    p.ServiceName = {QString()};
    p.ServiceActive = {false};
    p.ServiceStartType = {0};
    p.ServiceAction = {0};
    p.ServiceComputer = {QString()};
    p.ServiceUser = {QString()};
    p.ServicePassword = {QString()};
    p.ServiceUseWith = {VorgangFlags()};
    p.ServiceCount = loadEntries(dic, list, std::numeric_limits<qint32>::max(), p.ProfileName, ctx,
                                 [&](int k, const QString& name) {
        const QString d = QStringLiteral("D") + QString::number(k);
        p.ServiceName.append(name);
        p.ServiceDisplayName.append(ProfileReadText(dic, s, d + QStringLiteral("Aname"), name));
        p.ServiceActive.append(ProfileReadListBoolean(dic, s, d + QStringLiteral("Check"), false));
        p.ServiceStartType.append(ProfileReadLong(dic, s, d + QStringLiteral("StartType"), 0));
        p.ServiceAction.append(ProfileReadLong(dic, s, d + QStringLiteral("Action"), 0));
        p.ServiceComputer.append(ProfileReadText(dic, s, d + QStringLiteral("Comp")));
        p.ServiceUser.append(ProfileReadText(dic, s, d + QStringLiteral("Cuser")));
        p.ServiceUseWith.append(ProfileReadText(dic, s, d + QStringLiteral("UseWith"), kAllVorgangFlags));
        p.ServicePassword.append(ProfileReadPassword(dic, s, d + QStringLiteral("CPW")));
    });
    p.ServicesCancelProfile = ProfileReadFlag(dic, s, QStringLiteral("CancelProfile"), false);
}

void loadPrograms(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext& ctx)
{
    const ProfileNumberedList& list = programList();
    const QString& s = list.Section;
    p.ProgramFile = {QString()};
    p.ProgramParameter = {QString()};
    p.ProgramActive = {false};
    p.ProgramStartType = {0};
    p.ProgramOperation = {VorgangFlags()};
    p.ProgramFocus = {0};
    p.ProgramWaitTime = {0};
    p.ProgramQuit = {false};
    p.ProgramCount = loadEntries(dic, list, std::numeric_limits<qint32>::max(), p.ProfileName, ctx,
                                 [&](int k, const QString& file) {
        const QString n = QStringLiteral("P") + QString::number(k);
        p.ProgramFile.append(file);
        p.ProgramParameter.append(ProfileReadText(dic, s, n + QStringLiteral("Parameter")));
        p.ProgramActive.append(ProfileReadListBoolean(dic, s, n + QStringLiteral("Activated"), false));
        p.ProgramStartType.append(ProfileReadLong(dic, s, n + QStringLiteral("StartType"), 0));
        p.ProgramOperation.append(ProfileReadText(dic, s, n + QStringLiteral("Operation"), kAllVorgangFlags));
        p.ProgramFocus.append(ProfileReadLong(dic, s, n + QStringLiteral("Focus"), 0));
        p.ProgramWaitTime.append(ProfileReadLong(dic, s, n + QStringLiteral("ContinueProfilWaitTime"), 60));
        p.ProgramQuit.append(ProfileReadListBoolean(dic, s, n + QStringLiteral("ContinueProfilQuit"), false));
    });
    p.CancelProfileIfError = ProfileReadListBoolean(dic, s, QStringLiteral("CancelProfileIfError"), true);
    p.CancelPrgEndIfError = ProfileReadListBoolean(dic, s, QStringLiteral("CancelPrgEndIfError"), false);
}

void loadScripts(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext& ctx)
{
    const ProfileNumberedList& list = scriptList();
    const QString& s = list.Section;
    p.ScriptActive = {false};
    p.ScriptFile = {QString()};
    p.ScriptStartType = {0};
    p.ScriptOperation = {VorgangFlags()};
    p.ScriptTimeoutSec = {0};
    p.ScriptCount = loadEntries(dic, list, std::numeric_limits<qint32>::max(), p.ProfileName, ctx,
                                [&](int k, const QString& file) {
        const QString v = QStringLiteral("V") + QString::number(k);
        p.ScriptFile.append(scriptFileName(file));
        p.ScriptActive.append(ProfileReadListBoolean(dic, s, v + QStringLiteral("Activated"), false));
        p.ScriptStartType.append(ProfileReadLong(dic, s, v + QStringLiteral("StartType"), 0));
        p.ScriptOperation.append(ProfileReadText(dic, s, v + QStringLiteral("Operation"), kAllVorgangFlags));
        p.ScriptTimeoutSec.append(ProfileReadLong(dic, s, v + QStringLiteral("TimeoutSec"), 0));
    });
    p.ScriptsCancelProfile = ProfileReadListBoolean(dic, s, QStringLiteral("CancelProfile"), false);
}

void saveDrives(const ProfileRecord& p, SettingsDictionary& dic)
{
    ListSectionWriter w(dic, driveList());
    for (int k = 1; k <= p.DriveCount; ++k) {
        const QString d = QStringLiteral("D") + QString::number(k);
        w.Whole(d + QStringLiteral("Type"), p.DriveType.value(k));
        w.Text(d, p.DriveLetter.value(k));
        w.Text(d + QStringLiteral("ID"), QString(p.DriveVolumeID.value(k)).replace(kCrLf, QStringLiteral("|")));
        w.Text(d + QStringLiteral("name"), p.DriveName.value(k));
        w.Boolean(d + QStringLiteral("Active"), p.DriveActive.value(k));
        w.Text(d + QStringLiteral("Folder"), p.DriveFolder.value(k));
        w.Text(d + QStringLiteral("User"), p.DriveUser.value(k));
        w.Password(d + QStringLiteral("PW"), p.DrivePassword.value(k));
    }
    w.Flag(QStringLiteral("CancelProfil"), p.CancelProfil);
    w.Whole(QStringLiteral("CancelProfilType"), p.CancelProfilType);
    w.Whole(QStringLiteral("WaitSeconds"), p.DrivesWaitSeconds);
    w.Whole(QStringLiteral("WaitSecondsBeforeDisconnect"), p.WaitSecondsBeforeDisconnect);
    for (int i = 0; i < 3; ++i) {
        w.Text(QStringLiteral("CryptAppPath%1").arg(i), p.CryptAppPath[i]);
        w.Text(QStringLiteral("CryptAppParameterDisconnect%1").arg(i), p.CryptAppParameterDisconnect[i]);
    }
    for (int i = 0; i < 5; ++i)
        w.Text(QStringLiteral("CryptAppParameterConnect%1").arg(i), p.CryptAppParameterConnect[i]);
    w.Finish(p.DriveCount);
}

void saveServices(const ProfileRecord& p, SettingsDictionary& dic)
{
    ListSectionWriter w(dic, serviceList());
    for (int k = 1; k <= p.ServiceCount; ++k) {
        const QString d = QStringLiteral("D") + QString::number(k);
        w.Text(d, p.ServiceName.value(k));
        w.Boolean(d + QStringLiteral("Check"), p.ServiceActive.value(k));
        w.Whole(d + QStringLiteral("StartType"), p.ServiceStartType.value(k));
        w.Whole(d + QStringLiteral("Action"), p.ServiceAction.value(k));
        w.Text(d + QStringLiteral("UseWith"), p.ServiceUseWith.value(k));
        w.Text(d + QStringLiteral("Aname"), p.ServiceDisplayName.value(k));
        w.Text(d + QStringLiteral("Comp"), p.ServiceComputer.value(k));
        w.Text(d + QStringLiteral("Cuser"), p.ServiceUser.value(k));
        w.Password(d + QStringLiteral("CPW"), p.ServicePassword.value(k));
    }
    w.Whole(QStringLiteral("CancelProfile"), p.ServicesCancelProfile ? 1 : 0);
    w.Finish(p.ServiceCount);
}

void savePrograms(const ProfileRecord& p, SettingsDictionary& dic)
{
    ListSectionWriter w(dic, programList());
    for (int k = 1; k <= p.ProgramCount; ++k) {
        const QString n = QStringLiteral("P") + QString::number(k);
        w.Flag(n + QStringLiteral("Activated"), p.ProgramActive.value(k));
        w.Text(n + QStringLiteral("File"), p.ProgramFile.value(k));
        w.Text(n + QStringLiteral("Parameter"), p.ProgramParameter.value(k));
        w.Whole(n + QStringLiteral("StartType"), p.ProgramStartType.value(k));
        w.Text(n + QStringLiteral("Operation"), p.ProgramOperation.value(k));
        w.Whole(n + QStringLiteral("Focus"), p.ProgramFocus.value(k));
        w.Whole(n + QStringLiteral("ContinueProfilWaitTime"), p.ProgramWaitTime.value(k));
        w.Flag(n + QStringLiteral("ContinueProfilQuit"), p.ProgramQuit.value(k));
    }
    w.Flag(QStringLiteral("CancelProfileIfError"), p.CancelProfileIfError);
    w.Flag(QStringLiteral("CancelPrgEndIfError"), p.CancelPrgEndIfError);
    w.Finish(p.ProgramCount);
}

void saveScripts(const ProfileRecord& p, SettingsDictionary& dic)
{
    ListSectionWriter w(dic, scriptList());
    for (int k = 1; k <= p.ScriptCount; ++k) {
        const QString v = QStringLiteral("V") + QString::number(k);
        w.Flag(v + QStringLiteral("Activated"), p.ScriptActive.value(k));
        w.Text(v + QStringLiteral("File"), p.ScriptFile.value(k));
        w.Whole(v + QStringLiteral("StartType"), p.ScriptStartType.value(k));
        w.Text(v + QStringLiteral("Operation"), p.ScriptOperation.value(k));
        w.Whole(v + QStringLiteral("TimeoutSec"), p.ScriptTimeoutSec.value(k));
    }
    w.Flag(QStringLiteral("CancelProfile"), p.ScriptsCancelProfile);
    w.Finish(p.ScriptCount);
}

} // namespace

DriveConnectionEntry DriveConnectionAt(const ProfileRecord& p, int k)
{
    return DriveConnectionEntry{p.DriveType.value(k),   p.DriveLetter.value(k), p.DriveVolumeID.value(k),
                                p.DriveName.value(k),   p.DriveActive.value(k), p.DriveConnected.value(k),
                                p.DriveFolder.value(k), p.DriveUser.value(k),   p.DrivePassword.value(k)};
}

ExtServiceEntry ExtServiceAt(const ProfileRecord& p, int k)
{
    return ExtServiceEntry{p.ServiceDisplayName.value(k), p.ServiceName.value(k),     p.ServiceActive.value(k),
                           p.ServiceStartType.value(k),   p.ServiceAction.value(k),   p.ServiceComputer.value(k),
                           p.ServiceUser.value(k),        p.ServicePassword.value(k), p.ServiceUseWith.value(k)};
}

ExtPrgEntry ExtPrgAt(const ProfileRecord& p, int k)
{
    return ExtPrgEntry{p.ProgramFile.value(k),      p.ProgramParameter.value(k), p.ProgramActive.value(k),
                       p.ProgramStartType.value(k), p.ProgramOperation.value(k), p.ProgramFocus.value(k),
                       p.ProgramWaitTime.value(k),  p.ProgramQuit.value(k)};
}

VBScriptEntry VBScriptAt(const ProfileRecord& p, int k)
{
    return VBScriptEntry{p.ScriptActive.value(k), p.ScriptFile.value(k), p.ScriptStartType.value(k),
                         p.ScriptOperation.value(k), p.ScriptTimeoutSec.value(k)};
}

void LoadActions(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext& ctx)
{
    for (int phase = 0; phase < 2; ++phase) {
        p.ExternalActivated[phase] =
            ProfileReadText(dic, kExternal, QStringLiteral("Activated%1").arg(phase), QStringLiteral("11111"));
        p.ExternalNr[phase] = ProfileReadText(dic, kExternal, QStringLiteral("Nr%1").arg(phase), QStringLiteral("12345"));
    }

    p.RasActivated = ProfileReadFlag(dic, kExtRas, QStringLiteral("Activated"), false);
    p.RasConnection = ProfileReadText(dic, kExtRas, QStringLiteral("Connection"), QStringLiteral("0"));
    p.RasWaitSeconds = ProfileReadLong(dic, kExtRas, QStringLiteral("WaitSeconds"), 0);

    loadDrives(dic, p, ctx);
    loadServices(dic, p, ctx);
    loadPrograms(dic, p, ctx);
    loadScripts(dic, p, ctx);
}

void SaveActions(const ProfileRecord& p, SettingsDictionary& dic, ProfileSaveContext&)
{
    ProfileWriteFlag(dic, kExtRas, QStringLiteral("Activated"), p.RasActivated);
    ProfileWriteText(dic, kExtRas, QStringLiteral("Connection"), p.RasConnection);
    ProfileWriteWhole(dic, kExtRas, QStringLiteral("WaitSeconds"), p.RasWaitSeconds);

    for (int phase = 0; phase < 2; ++phase) {
        ProfileWriteText(dic, kExternal, QStringLiteral("Activated%1").arg(phase), p.ExternalActivated[phase]);
        ProfileWriteText(dic, kExternal, QStringLiteral("Nr%1").arg(phase), p.ExternalNr[phase]);
    }

    saveDrives(p, dic);
    saveServices(p, dic);
    savePrograms(p, dic);
    saveScripts(p, dic);
}
