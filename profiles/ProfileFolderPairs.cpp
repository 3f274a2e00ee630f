/*
 * Moves the source and target folder lists and their options between a settings dictionary and a
 * profile record. Each side is described once by a layout that ties key letters to record fields,
 * and loading and saving both run through that layout, so the two directions agree on keys and
 * value order. The single options are read and written one by one below, so a key or section
 * changed in LoadFolderPairs must change in SaveFolderPairs too.
 */
#include "profiles/ProfileFolderPairs.h"

#include "profiles/ProfileListEntries.h"

#include <limits>

namespace {

const QString kSourceDestOptions = QStringLiteral("SourceDestOptions");
const QString kFolderOptions = QStringLiteral("FolderOptions");

const ProfileNumberedList& sourceList()
{
    // The pairs are the letter before the entry number and the text after it: entry 0 is stored
    // under Q0, Q0Check, Q0QUK, L0 and P0. They stand in the order in which sourceLayout lists its
    // values. The static is built on the first call and shared afterwards.
    static const ProfileNumberedList list{
        QStringLiteral("SourceFolder"), 0,
        {{QStringLiteral("Q"), QString()}, {QStringLiteral("Q"), QStringLiteral("Check")},
         {QStringLiteral("Q"), QStringLiteral("QUK")}, {QStringLiteral("L"), QString()},
         {QStringLiteral("P"), QString()}},
        {}};
    return list;
}

const ProfileNumberedList& destList()
{
    // Same shape as the source list with Z in place of Q and without the QUK value; L and P are
    // used by both sides, kept apart by the section name.
    static const ProfileNumberedList list{
        QStringLiteral("DestFolder"), 0,
        {{QStringLiteral("Z"), QString()}, {QStringLiteral("Z"), QStringLiteral("Check")},
         {QStringLiteral("L"), QString()}, {QStringLiteral("P"), QString()}},
        {}};
    return list;
}

// The values of an entry of either side in the order they are stored: the
// folder, its check, what only the side has, the login and the password.
template <typename E>
QList<ListEntryValue<E>> folderValues(const QList<ListEntryValue<E>>& sideValues)
{
    // The folder and its check set no prefix here because their letter differs by side, Q or Z,
    // and is given by the layout. The login and password have the same letter on both sides and so
    // set their own.
    ListEntryValue<E> folder = TextValue<E>("", &E::Folder);
    folder.Trim = true;
    ListEntryValue<E> login = TextValue<E>("", &E::Login);
    login.Prefix = "L";
    login.Trim = true;
    // Trim is left unset for the password, since a blank at either end can be part of it.
    ListEntryValue<E> password = TextValue<E>("", &E::Password, ListEntryForm::Password);
    password.Prefix = "P";
    return QList<ListEntryValue<E>>{folder, SwitchValue<E>("Check", &E::Check, ListEntryForm::Boolean)} + sideValues
        + QList<ListEntryValue<E>>{login, password};
}

const ListEntryLayout<SourceFolderEntry>& sourceLayout()
{
    using E = SourceFolderEntry;
    // Two switches share one stored number: NoSubfolders is bit 1 and NoRootFiles bit 2, so an
    // entry with both set has the value 3.
    ListEntryValue<E> flags("QUK", ListEntryForm::Bits);
    flags.Bits = {{1, &E::NoSubfolders}, {2, &E::NoRootFiles}};
    static const ListEntryLayout<E> layout{sourceList(), "Q", folderValues<E>({flags})};
    return layout;
}

const ListEntryLayout<DestFolderEntry>& destLayout()
{
    // Targets have no values of their own, so the common folder, check, login and password are the
    // whole entry.
    static const ListEntryLayout<DestFolderEntry> layout{destList(), "Z", folderValues<DestFolderEntry>({})};
    return layout;
}

template <typename E>
void saveSide(SettingsDictionary& dic, const ListEntryLayout<E>& layout, const QList<E>& entries)
{
    // Finish comes after the entries and takes their number, which is 0 for an empty side; it is
    // called in that case as well.
    ListSectionWriter w(dic, layout.List);
    SaveListEntries(w, layout, entries);
    w.Finish(int(entries.size()));
}

} // namespace

void LoadFolderPairs(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext& ctx)
{
    // The largest 16-bit signed number, 32767, is the limit handed over for each side.
    const qint64 maxCount = std::numeric_limits<qint16>::max();
    LoadListEntries(dic, sourceLayout(), maxCount, p.ProfileName, ctx, p.Sources);
    LoadListEntries(dic, destLayout(), maxCount, p.ProfileName, ctx, p.Targets);

    // These options are read as bytes with 0 as the default. Three of them become switches, where
    // any value but 0 means on; CreateSourceFolderAtDestType keeps its number.
    const auto option = [&](const char* key) {
        return ProfileReadByte(dic, kSourceDestOptions, QString::fromLatin1(key), 0);
    };
    p.CreateSourceFolderAtDest = option("CreateSourceFolderAtDest") != 0;
    p.CreateSourceFolderAtDestType = option("CreateSourceFolderAtDestType");
    p.CreateSourceFolderAtDestWithDrive = option("CreateSourceFolderAtDestWithDrive") != 0;
    p.OneToOneMode = option("11mode") != 0;

    // With none of these keys stored, CheckSourceDestFolder is off while its source and target
    // parts are on. The defaults therefore differ from key to key and have to be passed with each
    // call.
    const auto check = [&](const char* key, bool def) {
        return ProfileReadFlag(dic, kFolderOptions, QString::fromLatin1(key), def);
    };
    p.CheckSourceDestFolder = check("CheckSourceDestFolder", false);
    p.CheckSourceDestFolderSource = check("CheckSourceDestFolderSource", true);
    p.CheckSourceDestFolderDest = check("CheckSourceDestFolderDest", true);
    p.CheckSourceDestFolderNotAtCopyPreview = check("CheckSourceDestFolderNotAtCopyPreview", false);
    p.CheckSourceDestFolderAtProfileStart = check("CheckSourceDestFolderAtProfileStart", false);
    p.CheckSourceDestFolderAttempts =
        ProfileReadInteger(dic, kFolderOptions, QStringLiteral("CheckSourceDestFolderAttempts"), 10);
    p.CheckSourceDestFolderAttemptInterval =
        ProfileReadInteger(dic, kFolderOptions, QStringLiteral("CheckSourceDestFolderAttemptInterval"), 500);
}

// The save context is unnamed because nothing here needs it.
void SaveFolderPairs(const ProfileRecord& p, SettingsDictionary& dic, ProfileSaveContext&)
{
    saveSide(dic, sourceLayout(), p.Sources);
    saveSide(dic, destLayout(), p.Targets);

    ProfileWriteFlag(dic, kSourceDestOptions, QStringLiteral("CreateSourceFolderAtDest"), p.CreateSourceFolderAtDest);
    // Written as a byte, not as a flag, because the load keeps its number and not just whether it
    // is 0.
    ProfileWriteByte(dic, kSourceDestOptions, QStringLiteral("CreateSourceFolderAtDestType"),
                     p.CreateSourceFolderAtDestType);
    ProfileWriteFlag(dic, kSourceDestOptions, QStringLiteral("CreateSourceFolderAtDestWithDrive"),
                     p.CreateSourceFolderAtDestWithDrive);
    ProfileWriteFlag(dic, kSourceDestOptions, QStringLiteral("11mode"), p.OneToOneMode);

    const auto check = [&](const char* key, bool value) {
        ProfileWriteFlag(dic, kFolderOptions, QString::fromLatin1(key), value);
    };
    check("CheckSourceDestFolder", p.CheckSourceDestFolder);
    check("CheckSourceDestFolderSource", p.CheckSourceDestFolderSource);
    check("CheckSourceDestFolderDest", p.CheckSourceDestFolderDest);
    check("CheckSourceDestFolderNotAtCopyPreview", p.CheckSourceDestFolderNotAtCopyPreview);
    check("CheckSourceDestFolderAtProfileStart", p.CheckSourceDestFolderAtProfileStart);
    ProfileWriteWhole(dic, kFolderOptions, QStringLiteral("CheckSourceDestFolderAttempts"),
                      p.CheckSourceDestFolderAttempts);
    ProfileWriteWhole(dic, kFolderOptions, QStringLiteral("CheckSourceDestFolderAttemptInterval"),
                      p.CheckSourceDestFolderAttemptInterval);
}
