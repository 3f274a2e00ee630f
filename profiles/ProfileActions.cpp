#include "profiles/ProfileActions.h"

#include "profiles/ProfileListEntries.h"

#include <limits>

namespace {

const QString kExternal = QStringLiteral("External");
const QString kExtRas = QStringLiteral("ExtRAS");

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

// The bare file name of a script stored with a folder.
QString scriptFileName(const QString& stored)
{
    const qsizetype cut = qMax(stored.lastIndexOf(u'\\'), stored.lastIndexOf(u'/'));
    return cut < 0 ? stored : stored.mid(cut + 1);
}

const ListEntryLayout<DriveConnectionEntry>& driveLayout()
{
    using E = DriveConnectionEntry;
    ListEntryValue<E> type("Type", ListEntryForm::Byte);
    type.Byte = &E::Type;
    static const ListEntryLayout<E> layout{driveList(), "D",
        {type, TextValue("", &E::Letter), TextValue("ID", &E::VolumeID, ListEntryForm::VolumeList),
         TextValue("name", &E::Name), SwitchValue("Active", &E::Active, ListEntryForm::Boolean),
         TextValue("Folder", &E::Folder), TextValue("User", &E::User),
         TextValue("PW", &E::Password, ListEntryForm::Password)}};
    return layout;
}

const ListEntryLayout<ExtServiceEntry>& serviceLayout()
{
    using E = ExtServiceEntry;
    ListEntryValue<E> displayName = TextValue("Aname", &E::DisplayName);
    displayName.LeadingIsDefault = true;
    static const ListEntryLayout<E> layout{serviceList(), "D",
        {TextValue("", &E::Name), SwitchValue("Check", &E::Active, ListEntryForm::Boolean),
         WholeValue("StartType", &E::StartType), WholeValue("Action", &E::Action),
         TextValue("UseWith", &E::UseWith, ListEntryForm::Text, kAllVorgangFlags), displayName,
         TextValue("Comp", &E::Computer), TextValue("Cuser", &E::User),
         TextValue("CPW", &E::Password, ListEntryForm::Password)}};
    return layout;
}

const ListEntryLayout<ExtPrgEntry>& programLayout()
{
    using E = ExtPrgEntry;
    static const ListEntryLayout<E> layout{programList(), "P",
        {SwitchValue("Activated", &E::Active, ListEntryForm::Flag), TextValue("File", &E::File),
         TextValue("Parameter", &E::Parameter), WholeValue("StartType", &E::StartType),
         TextValue("Operation", &E::Operation, ListEntryForm::Text, kAllVorgangFlags), WholeValue("Focus", &E::Focus),
         WholeValue("ContinueProfilWaitTime", &E::WaitTime, 60),
         SwitchValue("ContinueProfilQuit", &E::Quit, ListEntryForm::Flag)}};
    return layout;
}

const ListEntryLayout<VBScriptEntry>& scriptLayout()
{
    using E = VBScriptEntry;
    static const ListEntryLayout<E> layout{scriptList(), "V",
        {SwitchValue("Activated", &E::Active, ListEntryForm::Flag), TextValue("File", &E::File),
         WholeValue("StartType", &E::StartType),
         TextValue("Operation", &E::Operation, ListEntryForm::Text, kAllVorgangFlags),
         WholeValue("TimeoutSec", &E::TimeoutSec)},
        scriptFileName};
    return layout;
}

void loadDrives(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext& ctx)
{
    const QString& s = driveList().Section;
    LoadListEntries(dic, driveLayout(), std::numeric_limits<qint16>::max(), p.ProfileName, ctx, p.Drives);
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
    LoadListEntries(dic, serviceLayout(), std::numeric_limits<qint32>::max(), p.ProfileName, ctx, p.Services);
    p.ServicesCancelProfile = ProfileReadFlag(dic, serviceList().Section, QStringLiteral("CancelProfile"), false);
}

void loadPrograms(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext& ctx)
{
    const QString& s = programList().Section;
    LoadListEntries(dic, programLayout(), std::numeric_limits<qint32>::max(), p.ProfileName, ctx, p.Programs);
    p.CancelProfileIfError = ProfileReadListBoolean(dic, s, QStringLiteral("CancelProfileIfError"), true);
    p.CancelPrgEndIfError = ProfileReadListBoolean(dic, s, QStringLiteral("CancelPrgEndIfError"), false);
}

void loadScripts(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext& ctx)
{
    LoadListEntries(dic, scriptLayout(), std::numeric_limits<qint32>::max(), p.ProfileName, ctx, p.Scripts);
    p.ScriptsCancelProfile = ProfileReadListBoolean(dic, scriptList().Section, QStringLiteral("CancelProfile"), false);
}

void saveDrives(const ProfileRecord& p, SettingsDictionary& dic)
{
    ListSectionWriter w(dic, driveList());
    SaveListEntries(w, driveLayout(), p.Drives);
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
    SaveListEntries(w, serviceLayout(), p.Services);
    w.Whole(QStringLiteral("CancelProfile"), p.ServicesCancelProfile ? 1 : 0);
    w.Finish(int(p.Services.size()));
}

void savePrograms(const ProfileRecord& p, SettingsDictionary& dic)
{
    ListSectionWriter w(dic, programList());
    SaveListEntries(w, programLayout(), p.Programs);
    w.Flag(QStringLiteral("CancelProfileIfError"), p.CancelProfileIfError);
    w.Flag(QStringLiteral("CancelPrgEndIfError"), p.CancelPrgEndIfError);
    w.Finish(int(p.Programs.size()));
}

void saveScripts(const ProfileRecord& p, SettingsDictionary& dic)
{
    ListSectionWriter w(dic, scriptList());
    SaveListEntries(w, scriptLayout(), p.Scripts);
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
