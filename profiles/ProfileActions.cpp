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

// Reads one list's entries from its first number up to its first gap into
// `entries`; `read` fills the entry stored as number k from its leading value.
template <typename Entry, typename ReadEntry>
void loadEntries(const SettingsDictionary& dic, const ProfileNumberedList& list, qint64 maxCount,
                 const QString& profileName, ProfileLoadContext& ctx, QList<Entry>& entries, ReadEntry read)
{
    entries.clear();
    int k = list.First;
    for (;; ++k) {
        const QString leading = ProfileReadText(dic, list.Section, list.LeadingKey(k));
        if (leading.isEmpty())
            break;
        if (k > maxCount)
            throw ProfileEntryBeyondError(list.Section, list.LeadingKey(k), leading, maxCount);
        read(entries.emplace_back(), k, leading);
    }
    NoteSkippedListEntries(dic, list, k, profileName, ctx);
}

// The stored number of element i of a list section.
QString entryKey(const char* prefix, qsizetype i)
{
    return QLatin1String(prefix) + QString::number(i + 1);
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
    loadEntries(dic, list, std::numeric_limits<qint16>::max(), p.ProfileName, ctx, p.Drives,
                [&](DriveConnectionEntry& e, int k, const QString& letter) {
        const QString d = QStringLiteral("D") + QString::number(k);
        e.Letter = letter;
        e.Type = ProfileReadByte(dic, s, d + QStringLiteral("Type"), 0);
        e.VolumeID = ProfileReadText(dic, s, d + QStringLiteral("ID")).replace(u'|', kCrLf);
        e.Name = ProfileReadText(dic, s, d + QStringLiteral("name"));
        e.Active = ProfileReadListBoolean(dic, s, d + QStringLiteral("Active"), false);
        e.Folder = ProfileReadText(dic, s, d + QStringLiteral("Folder"));
        e.User = ProfileReadText(dic, s, d + QStringLiteral("User"));
        e.Password = ProfileReadPassword(dic, s, d + QStringLiteral("PW"));
    });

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
    loadEntries(dic, list, std::numeric_limits<qint32>::max(), p.ProfileName, ctx, p.Services,
                [&](ExtServiceEntry& e, int k, const QString& name) {
        const QString d = QStringLiteral("D") + QString::number(k);
        e.Name = name;
        e.DisplayName = ProfileReadText(dic, s, d + QStringLiteral("Aname"), name);
        e.Active = ProfileReadListBoolean(dic, s, d + QStringLiteral("Check"), false);
        e.StartType = ProfileReadLong(dic, s, d + QStringLiteral("StartType"), 0);
        e.Action = ProfileReadLong(dic, s, d + QStringLiteral("Action"), 0);
        e.Computer = ProfileReadText(dic, s, d + QStringLiteral("Comp"));
        e.User = ProfileReadText(dic, s, d + QStringLiteral("Cuser"));
        e.UseWith = ProfileReadText(dic, s, d + QStringLiteral("UseWith"), kAllVorgangFlags);
        e.Password = ProfileReadPassword(dic, s, d + QStringLiteral("CPW"));
    });
    p.ServicesCancelProfile = ProfileReadFlag(dic, s, QStringLiteral("CancelProfile"), false);
}

void loadPrograms(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext& ctx)
{
    const ProfileNumberedList& list = programList();
    const QString& s = list.Section;
    loadEntries(dic, list, std::numeric_limits<qint32>::max(), p.ProfileName, ctx, p.Programs,
                [&](ExtPrgEntry& e, int k, const QString& file) {
        const QString n = QStringLiteral("P") + QString::number(k);
        e.File = file;
        e.Parameter = ProfileReadText(dic, s, n + QStringLiteral("Parameter"));
        e.Active = ProfileReadListBoolean(dic, s, n + QStringLiteral("Activated"), false);
        e.StartType = ProfileReadLong(dic, s, n + QStringLiteral("StartType"), 0);
        e.Operation = ProfileReadText(dic, s, n + QStringLiteral("Operation"), kAllVorgangFlags);
        e.Focus = ProfileReadLong(dic, s, n + QStringLiteral("Focus"), 0);
        e.WaitTime = ProfileReadLong(dic, s, n + QStringLiteral("ContinueProfilWaitTime"), 60);
        e.Quit = ProfileReadListBoolean(dic, s, n + QStringLiteral("ContinueProfilQuit"), false);
    });
    p.CancelProfileIfError = ProfileReadListBoolean(dic, s, QStringLiteral("CancelProfileIfError"), true);
    p.CancelPrgEndIfError = ProfileReadListBoolean(dic, s, QStringLiteral("CancelPrgEndIfError"), false);
}

void loadScripts(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext& ctx)
{
    const ProfileNumberedList& list = scriptList();
    const QString& s = list.Section;
    loadEntries(dic, list, std::numeric_limits<qint32>::max(), p.ProfileName, ctx, p.Scripts,
                [&](VBScriptEntry& e, int k, const QString& file) {
        const QString v = QStringLiteral("V") + QString::number(k);
        e.File = scriptFileName(file);
        e.Active = ProfileReadListBoolean(dic, s, v + QStringLiteral("Activated"), false);
        e.StartType = ProfileReadLong(dic, s, v + QStringLiteral("StartType"), 0);
        e.Operation = ProfileReadText(dic, s, v + QStringLiteral("Operation"), kAllVorgangFlags);
        e.TimeoutSec = ProfileReadLong(dic, s, v + QStringLiteral("TimeoutSec"), 0);
    });
    p.ScriptsCancelProfile = ProfileReadListBoolean(dic, s, QStringLiteral("CancelProfile"), false);
}

void saveDrives(const ProfileRecord& p, SettingsDictionary& dic)
{
    ListSectionWriter w(dic, driveList());
    for (qsizetype i = 0; i < p.Drives.size(); ++i) {
        const DriveConnectionEntry& e = p.Drives[i];
        const QString d = entryKey("D", i);
        w.Whole(d + QStringLiteral("Type"), e.Type);
        w.Text(d, e.Letter);
        w.Text(d + QStringLiteral("ID"), QString(e.VolumeID).replace(kCrLf, QStringLiteral("|")));
        w.Text(d + QStringLiteral("name"), e.Name);
        w.Boolean(d + QStringLiteral("Active"), e.Active);
        w.Text(d + QStringLiteral("Folder"), e.Folder);
        w.Text(d + QStringLiteral("User"), e.User);
        w.Password(d + QStringLiteral("PW"), e.Password);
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
    w.Finish(int(p.Drives.size()));
}

void saveServices(const ProfileRecord& p, SettingsDictionary& dic)
{
    ListSectionWriter w(dic, serviceList());
    for (qsizetype i = 0; i < p.Services.size(); ++i) {
        const ExtServiceEntry& e = p.Services[i];
        const QString d = entryKey("D", i);
        w.Text(d, e.Name);
        w.Boolean(d + QStringLiteral("Check"), e.Active);
        w.Whole(d + QStringLiteral("StartType"), e.StartType);
        w.Whole(d + QStringLiteral("Action"), e.Action);
        w.Text(d + QStringLiteral("UseWith"), e.UseWith);
        w.Text(d + QStringLiteral("Aname"), e.DisplayName);
        w.Text(d + QStringLiteral("Comp"), e.Computer);
        w.Text(d + QStringLiteral("Cuser"), e.User);
        w.Password(d + QStringLiteral("CPW"), e.Password);
    }
    w.Whole(QStringLiteral("CancelProfile"), p.ServicesCancelProfile ? 1 : 0);
    w.Finish(int(p.Services.size()));
}

void savePrograms(const ProfileRecord& p, SettingsDictionary& dic)
{
    ListSectionWriter w(dic, programList());
    for (qsizetype i = 0; i < p.Programs.size(); ++i) {
        const ExtPrgEntry& e = p.Programs[i];
        const QString n = entryKey("P", i);
        w.Flag(n + QStringLiteral("Activated"), e.Active);
        w.Text(n + QStringLiteral("File"), e.File);
        w.Text(n + QStringLiteral("Parameter"), e.Parameter);
        w.Whole(n + QStringLiteral("StartType"), e.StartType);
        w.Text(n + QStringLiteral("Operation"), e.Operation);
        w.Whole(n + QStringLiteral("Focus"), e.Focus);
        w.Whole(n + QStringLiteral("ContinueProfilWaitTime"), e.WaitTime);
        w.Flag(n + QStringLiteral("ContinueProfilQuit"), e.Quit);
    }
    w.Flag(QStringLiteral("CancelProfileIfError"), p.CancelProfileIfError);
    w.Flag(QStringLiteral("CancelPrgEndIfError"), p.CancelPrgEndIfError);
    w.Finish(int(p.Programs.size()));
}

void saveScripts(const ProfileRecord& p, SettingsDictionary& dic)
{
    ListSectionWriter w(dic, scriptList());
    for (qsizetype i = 0; i < p.Scripts.size(); ++i) {
        const VBScriptEntry& e = p.Scripts[i];
        const QString v = entryKey("V", i);
        w.Flag(v + QStringLiteral("Activated"), e.Active);
        w.Text(v + QStringLiteral("File"), e.File);
        w.Whole(v + QStringLiteral("StartType"), e.StartType);
        w.Text(v + QStringLiteral("Operation"), e.Operation);
        w.Whole(v + QStringLiteral("TimeoutSec"), e.TimeoutSec);
    }
    w.Flag(QStringLiteral("CancelProfile"), p.ScriptsCancelProfile);
    w.Finish(int(p.Scripts.size()));
}

} // namespace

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
