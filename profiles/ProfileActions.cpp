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

// How one value of a list entry is stored. Boolean and Flag are both read in
// the list forms and written as "-1"/"0" and "1"/"0" respectively; a volume
// list holds its lines joined by "|".
enum class EntryForm { Text, Password, VolumeList, Whole, Byte, Boolean, Flag };

// One stored value of a list entry: the key after the entry's prefix and
// number, its form, the entry's member and the value when the key is absent.
template <typename Entry>
struct EntryValue {
    EntryValue(const char* suffix, EntryForm form) : Suffix(suffix), Form(form) {}
    const char* Suffix;
    EntryForm Form;
    QString Entry::*Text = nullptr;
    qint32 Entry::*Number = nullptr;
    quint8 Entry::*Byte = nullptr;
    bool Entry::*Switch = nullptr;
    qint32 Default = 0;
    QString TextDefault;
    bool LeadingIsDefault = false; // absent: the entry's leading value
};

template <typename Entry>
EntryValue<Entry> textValue(const char* suffix, QString Entry::*m, EntryForm form = EntryForm::Text,
                            const QString& def = {})
{
    EntryValue<Entry> v(suffix, form);
    v.Text = m;
    v.TextDefault = def;
    return v;
}
template <typename Entry>
EntryValue<Entry> wholeValue(const char* suffix, qint32 Entry::*m, qint32 def = 0)
{
    EntryValue<Entry> v(suffix, EntryForm::Whole);
    v.Number = m;
    v.Default = def;
    return v;
}
template <typename Entry>
EntryValue<Entry> switchValue(const char* suffix, bool Entry::*m, EntryForm form)
{
    EntryValue<Entry> v(suffix, form);
    v.Switch = m;
    return v;
}

// A list section's entries: the stored values of one entry in the order the
// saver writes them, the one among them that leads (it ends the list when
// absent), and what the loader makes of the leading value.
template <typename Entry>
struct EntryLayout {
    const ProfileNumberedList& List;
    const char* Prefix;
    const char* LeadingSuffix;
    QList<EntryValue<Entry>> Values;
    QString (*Leading)(const QString& stored) = nullptr;
};

// Reads one list's entries from its first number up to its first gap.
template <typename Entry>
void loadEntries(const SettingsDictionary& dic, const EntryLayout<Entry>& layout, qint64 maxCount,
                 const QString& profileName, ProfileLoadContext& ctx, QList<Entry>& entries)
{
    const ProfileNumberedList& list = layout.List;
    const QString& s = list.Section;
    entries.clear();
    int k = list.First;
    for (;; ++k) {
        const QString leading = ProfileReadText(dic, s, list.LeadingKey(k));
        if (leading.isEmpty())
            break;
        if (k > maxCount)
            throw ProfileEntryBeyondError(s, list.LeadingKey(k), leading, maxCount);
        Entry& e = entries.emplace_back();
        const QString number = QLatin1String(layout.Prefix) + QString::number(k);
        for (const EntryValue<Entry>& v : layout.Values) {
            const QString key = number + QLatin1String(v.Suffix);
            if (qstrcmp(v.Suffix, layout.LeadingSuffix) == 0) {
                e.*v.Text = layout.Leading ? layout.Leading(leading) : leading;
                continue;
            }
            switch (v.Form) {
            case EntryForm::Text:
                e.*v.Text = ProfileReadText(dic, s, key, v.LeadingIsDefault ? leading : v.TextDefault);
                break;
            case EntryForm::Password: e.*v.Text = ProfileReadPassword(dic, s, key); break;
            case EntryForm::VolumeList: e.*v.Text = ProfileReadText(dic, s, key).replace(u'|', kCrLf); break;
            case EntryForm::Whole: e.*v.Number = ProfileReadLong(dic, s, key, v.Default); break;
            case EntryForm::Byte: e.*v.Byte = ProfileReadByte(dic, s, key, quint8(v.Default)); break;
            case EntryForm::Boolean:
            case EntryForm::Flag: e.*v.Switch = ProfileReadListBoolean(dic, s, key, v.Default != 0); break;
            }
        }
    }
    NoteSkippedListEntries(dic, list, k, profileName, ctx);
}

// Writes the entries as numbers 1 and up; the section's fixed keys follow.
template <typename Entry>
void saveEntries(ListSectionWriter& w, const EntryLayout<Entry>& layout, const QList<Entry>& entries)
{
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        const QString number = QLatin1String(layout.Prefix) + QString::number(i + 1);
        for (const EntryValue<Entry>& v : layout.Values) {
            const QString key = number + QLatin1String(v.Suffix);
            switch (v.Form) {
            case EntryForm::Text: w.Text(key, e.*v.Text); break;
            case EntryForm::Password: w.Password(key, e.*v.Text); break;
            case EntryForm::VolumeList: w.Text(key, QString(e.*v.Text).replace(kCrLf, QStringLiteral("|"))); break;
            case EntryForm::Whole: w.Whole(key, e.*v.Number); break;
            case EntryForm::Byte: w.Whole(key, e.*v.Byte); break;
            case EntryForm::Boolean: w.Boolean(key, e.*v.Switch); break;
            case EntryForm::Flag: w.Flag(key, e.*v.Switch); break;
            }
        }
    }
}

// The bare file name of a script stored with a folder.
QString scriptFileName(const QString& stored)
{
    const qsizetype cut = qMax(stored.lastIndexOf(u'\\'), stored.lastIndexOf(u'/'));
    return cut < 0 ? stored : stored.mid(cut + 1);
}

const EntryLayout<DriveConnectionEntry>& driveLayout()
{
    using E = DriveConnectionEntry;
    EntryValue<E> type("Type", EntryForm::Byte);
    type.Byte = &E::Type;
    static const EntryLayout<E> layout{driveList(), "D", "",
        {type, textValue("", &E::Letter), textValue("ID", &E::VolumeID, EntryForm::VolumeList),
         textValue("name", &E::Name), switchValue("Active", &E::Active, EntryForm::Boolean),
         textValue("Folder", &E::Folder), textValue("User", &E::User),
         textValue("PW", &E::Password, EntryForm::Password)}};
    return layout;
}

const EntryLayout<ExtServiceEntry>& serviceLayout()
{
    using E = ExtServiceEntry;
    EntryValue<E> displayName = textValue("Aname", &E::DisplayName);
    displayName.LeadingIsDefault = true;
    static const EntryLayout<E> layout{serviceList(), "D", "",
        {textValue("", &E::Name), switchValue("Check", &E::Active, EntryForm::Boolean),
         wholeValue("StartType", &E::StartType), wholeValue("Action", &E::Action),
         textValue("UseWith", &E::UseWith, EntryForm::Text, kAllVorgangFlags), displayName,
         textValue("Comp", &E::Computer), textValue("Cuser", &E::User),
         textValue("CPW", &E::Password, EntryForm::Password)}};
    return layout;
}

const EntryLayout<ExtPrgEntry>& programLayout()
{
    using E = ExtPrgEntry;
    static const EntryLayout<E> layout{programList(), "P", "File",
        {switchValue("Activated", &E::Active, EntryForm::Flag), textValue("File", &E::File),
         textValue("Parameter", &E::Parameter), wholeValue("StartType", &E::StartType),
         textValue("Operation", &E::Operation, EntryForm::Text, kAllVorgangFlags), wholeValue("Focus", &E::Focus),
         wholeValue("ContinueProfilWaitTime", &E::WaitTime, 60),
         switchValue("ContinueProfilQuit", &E::Quit, EntryForm::Flag)}};
    return layout;
}

const EntryLayout<VBScriptEntry>& scriptLayout()
{
    using E = VBScriptEntry;
    static const EntryLayout<E> layout{scriptList(), "V", "File",
        {switchValue("Activated", &E::Active, EntryForm::Flag), textValue("File", &E::File),
         wholeValue("StartType", &E::StartType),
         textValue("Operation", &E::Operation, EntryForm::Text, kAllVorgangFlags),
         wholeValue("TimeoutSec", &E::TimeoutSec)},
        scriptFileName};
    return layout;
}

void loadDrives(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext& ctx)
{
    const QString& s = driveList().Section;
    loadEntries(dic, driveLayout(), std::numeric_limits<qint16>::max(), p.ProfileName, ctx, p.Drives);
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
    loadEntries(dic, serviceLayout(), std::numeric_limits<qint32>::max(), p.ProfileName, ctx, p.Services);
    p.ServicesCancelProfile = ProfileReadFlag(dic, serviceList().Section, QStringLiteral("CancelProfile"), false);
}

void loadPrograms(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext& ctx)
{
    const QString& s = programList().Section;
    loadEntries(dic, programLayout(), std::numeric_limits<qint32>::max(), p.ProfileName, ctx, p.Programs);
    p.CancelProfileIfError = ProfileReadListBoolean(dic, s, QStringLiteral("CancelProfileIfError"), true);
    p.CancelPrgEndIfError = ProfileReadListBoolean(dic, s, QStringLiteral("CancelPrgEndIfError"), false);
}

void loadScripts(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext& ctx)
{
    loadEntries(dic, scriptLayout(), std::numeric_limits<qint32>::max(), p.ProfileName, ctx, p.Scripts);
    p.ScriptsCancelProfile = ProfileReadListBoolean(dic, scriptList().Section, QStringLiteral("CancelProfile"), false);
}

void saveDrives(const ProfileRecord& p, SettingsDictionary& dic)
{
    ListSectionWriter w(dic, driveList());
    saveEntries(w, driveLayout(), p.Drives);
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
    saveEntries(w, serviceLayout(), p.Services);
    w.Whole(QStringLiteral("CancelProfile"), p.ServicesCancelProfile ? 1 : 0);
    w.Finish(int(p.Services.size()));
}

void savePrograms(const ProfileRecord& p, SettingsDictionary& dic)
{
    ListSectionWriter w(dic, programList());
    saveEntries(w, programLayout(), p.Programs);
    w.Flag(QStringLiteral("CancelProfileIfError"), p.CancelProfileIfError);
    w.Flag(QStringLiteral("CancelPrgEndIfError"), p.CancelPrgEndIfError);
    w.Finish(int(p.Programs.size()));
}

void saveScripts(const ProfileRecord& p, SettingsDictionary& dic)
{
    ListSectionWriter w(dic, scriptList());
    saveEntries(w, scriptLayout(), p.Scripts);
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
