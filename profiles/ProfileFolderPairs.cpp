#include "profiles/ProfileFolderPairs.h"

#include "profiles/CurrentProfile.h"
#include "profiles/ProfileListSection.h"
#include "profiles/ProfileValues.h"
#include "settings/Ini.h"

#include <limits>

namespace {

const QString kSourceDestOptions = QStringLiteral("SourceDestOptions");
const QString kFolderOptions = QStringLiteral("FolderOptions");

const ProfileNumberedList& sourceList()
{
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
    static const ProfileNumberedList list{
        QStringLiteral("DestFolder"), 0,
        {{QStringLiteral("Z"), QString()}, {QStringLiteral("Z"), QStringLiteral("Check")},
         {QStringLiteral("L"), QString()}, {QStringLiteral("P"), QString()}},
        {}};
    return list;
}

// The lists of one side, so that both sides are read and written by one loop.
struct Side {
    const ProfileNumberedList& list;
    QStringList& folder;
    QList<bool>& check;
    QStringList& login;
    QStringList& password;
    QList<quint8>& connected;
    qint16& count;
    qint16& activeCount;
    QList<qint32>* noSubfolders = nullptr; // sources only
    QList<qint32>* noRootFiles = nullptr;
};

struct ConstSide {
    const ProfileNumberedList& list;
    const QStringList& folder;
    const QList<bool>& check;
    const QStringList& login;
    const QStringList& password;
    qint16 count;
    const QList<qint32>* noSubfolders = nullptr;
    const QList<qint32>* noRootFiles = nullptr;
};

template <typename T>
void resetToOne(QList<T>& list)
{
    list = QList<T>{T{}};
}

void loadSide(const SettingsDictionary& dic, Side s, const QString& profileName, ProfileLoadContext& ctx)
{
    const QString& section = s.list.Section;
    const QString letter = s.list.Keys.first().Prefix;
    resetToOne(s.folder);
    resetToOne(s.check);
    resetToOne(s.login);
    resetToOne(s.password);
    resetToOne(s.connected);
    if (s.noSubfolders) {
        resetToOne(*s.noSubfolders);
        resetToOne(*s.noRootFiles);
    }
    s.count = 0;
    s.activeCount = 0;

    int i = 0;
    for (;; ++i) {
        const QString n = QString::number(i);
        const QString path = ProfileReadText(dic, section, letter + n);
        if (path.isEmpty())
            break;
        if (i > std::numeric_limits<qint16>::max() - 1)
            throw ProfileEntryBeyondError(section, letter + n, path, std::numeric_limits<qint16>::max());
        const bool active = ProfileReadListBoolean(dic, section, letter + n + QStringLiteral("Check"), false);
        quint8 quk = 0;
        if (s.noSubfolders)
            quk = ProfileReadByte(dic, section, letter + n + QStringLiteral("QUK"), 0);
        if (i > 0) {
            s.folder.append(QString());
            s.check.append(false);
            s.login.append(QString());
            s.password.append(QString());
            s.connected.append(0);
            if (s.noSubfolders) {
                s.noSubfolders->append(0);
                s.noRootFiles->append(0);
            }
        }
        s.folder[i] = path;
        s.check[i] = active;
        if (active)
            ++s.activeCount;
        if (s.noSubfolders) {
            (*s.noSubfolders)[i] = (quk & 1) ? 1 : 0;
            (*s.noRootFiles)[i] = (quk & 2) ? 1 : 0;
        }
        s.login[i] = ProfileReadText(dic, section, QStringLiteral("L") + n);
        s.password[i] = ProfileReadPassword(dic, section, QStringLiteral("P") + n);
        s.connected[i] = 0;
    }
    s.count = qint16(i);
    NoteSkippedListEntries(dic, s.list, i, profileName, ctx);
}

void saveSide(SettingsDictionary& dic, const ConstSide& s)
{
    const QString letter = s.list.Keys.first().Prefix;
    ListSectionWriter w(dic, s.list);
    for (int i = 0; i < s.count; ++i) {
        const QString n = QString::number(i);
        w.Text(letter + n, s.folder.value(i), true);
        w.Boolean(letter + n + QStringLiteral("Check"), s.check.value(i));
        if (s.noSubfolders)
            w.Whole(letter + n + QStringLiteral("QUK"),
                    (s.noSubfolders->value(i) == 1 ? 1 : 0) + (s.noRootFiles->value(i) == 1 ? 2 : 0));
        w.Text(QStringLiteral("L") + n, s.login.value(i), true);
        w.Password(QStringLiteral("P") + n, s.password.value(i));
    }
    w.Finish(s.count);
}

} // namespace

void LoadFolderPairs(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext& ctx)
{
    loadSide(dic,
             Side{sourceList(), p.SourceFolder, p.SourceFolderCheck, p.SourceLogin, p.SourcePassword,
                  p.SourceConnected, p.SourceFolderCount, p.SourceFolderActiveCount, &p.SourceNoSubfolders,
                  &p.SourceNoRootFiles},
             p.ProfileName, ctx);
    loadSide(dic,
             Side{destList(), p.DestFolder, p.DestFolderCheck, p.DestLogin, p.DestPassword, p.DestConnected,
                  p.DestFolderCount, p.DestFolderActiveCount},
             p.ProfileName, ctx);

    const auto option = [&](const char* key) {
        return ProfileReadByte(dic, kSourceDestOptions, QString::fromLatin1(key), 0);
    };
    p.CreateSourceFolderAtDest = option("CreateSourceFolderAtDest") != 0;
    p.CreateSourceFolderAtDestType = option("CreateSourceFolderAtDestType");
    p.CreateSourceFolderAtDestWithDrive = option("CreateSourceFolderAtDestWithDrive") != 0;
    p.OneToOneMode = option("11mode") != 0;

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

void SaveFolderPairs(const ProfileRecord& p, SettingsDictionary& dic, ProfileSaveContext&)
{
    saveSide(dic, ConstSide{sourceList(), p.SourceFolder, p.SourceFolderCheck, p.SourceLogin, p.SourcePassword,
                            p.SourceFolderCount, &p.SourceNoSubfolders, &p.SourceNoRootFiles});
    saveSide(dic, ConstSide{destList(), p.DestFolder, p.DestFolderCheck, p.DestLogin, p.DestPassword,
                            p.DestFolderCount});

    ProfileWriteFlag(dic, kSourceDestOptions, QStringLiteral("CreateSourceFolderAtDest"), p.CreateSourceFolderAtDest);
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
