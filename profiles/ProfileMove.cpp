#include "profiles/ProfileMove.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "filesystem/FileOps.h"
#include "filesystem/Folders.h"
#include "filesystem/SystemError.h"
#include "profiles/ProfileFolderOps.h"
#include "profiles/ProfileList.h"
#include "settings/Ini.h"
#include "settings/ProgramLog.h"
#include "settings/Translate.h"
#include "core/UserPresenter.h"

#include <cerrno>

const char* const kProfileCompanionEndings[6] = {".v4d", ".txt", ".v4r", ".last.txt", ".err.txt", ".ico"};

namespace {

const QString kModule = QStringLiteral("modPROFIL");
const QString kChainSection = QStringLiteral("ProfileChain");
const QString kChainKey = QStringLiteral("Profil");
const QString kTaskSection = QStringLiteral("Profiles");

void notice(ProfileList& list, const QString& text)
{
    Notice(text, MsgBoxStyle::Information, QString(), list.Owner);
}

// The rewritten reference, or an empty text when v does not name O or lie
// inside it. relO and relN are both folder forms (ending in "\") or both
// profile forms.
QString rewritten(const QString& v, const QString& relO, const QString& relN, bool isFolder, bool mustBeLonger)
{
    if (relO.isEmpty() || relN.isEmpty())
        return QString();
    if (isFolder) {
        if (!v.startsWith(relO) || (mustBeLonger && v.size() <= relO.size()))
            return QString();
        return relN + v.mid(relO.size());
    }
    return v == relO ? relN : QString();
}

bool isTaskFileName(const QString& name)
{
    if (!name.endsWith(QLatin1String(".v4t"), Qt::CaseInsensitive) || name.size() <= 4)
        return false;
    for (qsizetype i = 0; i < name.size() - 4; ++i)
        if (name[i] < u'0' || name[i] > u'9')
            return false;
    return true;
}

} // namespace

QString ProfileChainReference(const QString& path, bool isFolder, const QString& base)
{
    if (base.isEmpty() || !path.startsWith(base) || path.size() <= base.size())
        return QString();
    QString rel = path.mid(base.size() - 1).toLower();
    rel.replace(u'/', u'\\');
    if (!isFolder)
        rel.chop(4);
    return rel;
}

QString ProfileTaskReference(const QString& path, bool isFolder, const QString& base)
{
    return ProfileChainReference(path, isFolder, base).mid(1);
}

void Profilliste_NodekeysUmbenennenR(ProfileListNode* R, const QString& newKey)
{
    int step = 10;
    try {
        const qsizetype ownLength = R->Path().size();
        for (ProfileListNode* C = R->FirstChild(); C; C = C->NextSibling()) {
            step = 20;
            const QString childKey = newKey + C->Path().mid(ownLength);
            if (C->Kind() != ProfileRowKind::Profile)
                Profilliste_NodekeysUmbenennenR(C, childKey);
            C->SetPath(childKey);
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Profilliste_NodekeysUmbenennenR"), kModule, step,
                         AppErrorFromException(e, kModule), {newKey});
    }
}

void CheckVerkettungForProfilnames(ProfileList& list, const QString& O, const QString& N, bool isFolder,
                                   const QString& base)
{
    int step = 10;
    QString file;
    try {
        const QString relO = ProfileChainReference(O, isFolder, base);
        const QString relN = ProfileChainReference(N, isFolder, base);
        if (relO.isEmpty() || relN.isEmpty())
            return;
        for (int i = 0; i < list.Count(); ++i) {
            const ProfileListNode* row = list.Row(i);
            if (row->Kind() != ProfileRowKind::Profile)
                continue;
            step = 20;
            file = row->Path();
            SettingsDictionary dic;
            ProfileLoadDIC(file, dic);
            const QString v = ProfileGetItemDIC(kChainSection, kChainKey, QString(), dic).toLower();
            if (v.isEmpty())
                continue;
            const QString nv = rewritten(v, relO, relN, isFolder, false);
            if (nv.isEmpty())
                continue;
            step = 30;
            ProfileSaveItemDIC(kChainSection, kChainKey, nv, dic, false);
            QString error;
            ProfileSaveDIC(dic, file, error); // the store logs a failed write itself
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("CheckVerkettungForProfilnames"), kModule, step,
                         AppErrorFromException(e, kModule), {O, N, isFolder, base, file});
    }
}

void CheckTasksForProfilnames(const QString& O, const QString& N, bool isFolder, const QString& base,
                              const QString& taskFolderIn)
{
    int step = 10;
    QString file;
    try {
        const QString relO = ProfileTaskReference(O, isFolder, base);
        const QString relN = ProfileTaskReference(N, isFolder, base);
        if (relO.isEmpty() || relN.isEmpty())
            return;
        QString taskFolder = taskFolderIn.isEmpty() ? Paths().TaskFolder : taskFolderIn;
        if (!taskFolder.endsWith(u'/'))
            taskFolder += u'/';
        step = 20;
        QList<ProfileFolderEntry> entries;
        ListProfileFolder(taskFolder, entries);
        for (const ProfileFolderEntry& e : entries) {
            if (e.IsFolder || !isTaskFileName(e.Name))
                continue;
            step = 30;
            file = taskFolder + e.Name;
            SettingsDictionary dic;
            ProfileLoadDIC(file, dic);
            bool changed = false;
            for (int n = 0;; ++n) {
                const QString key = QStringLiteral("P") + QString::number(n);
                const QString v = ProfileGetItemDIC(kTaskSection, key, QString(), dic).toLower();
                if (v.isEmpty())
                    break;
                const QString nv = rewritten(v, relO, relN, isFolder, true);
                if (nv.isEmpty())
                    continue;
                ProfileSaveItemDIC(kTaskSection, key, nv, dic, false);
                changed = true;
            }
            if (changed) {
                step = 40;
                QString error;
                ProfileSaveDIC(dic, file, error);
            }
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("CheckTasksForProfilnames"), kModule, step,
                         AppErrorFromException(e, kModule), {O, N, isFolder, base, file});
    }
}

void MoveProfileCompanions(const QString& oldStem, const QString& newStem)
{
    for (const char* ending : kProfileCompanionEndings) {
        const QString from = oldStem + QLatin1String(ending);
        if (!xExistFile_W(from))
            continue;
        const QString error = xMoveFileNoReplace_W(from, newStem + QLatin1String(ending));
        if (!error.isEmpty())
            LogProtokoll(TL(5599, QStringLiteral("Die Datei '%1' konnte nicht verschoben werden: %2"), from, error),
                         true);
    }
}

bool MoveProfil(ProfileList& list, ProfileListNode* R, ProfileListNode* T)
{
    int step = 10;
    try {
        if (!R || !T || R->Kind() != ProfileRowKind::Profile || T->Kind() == ProfileRowKind::Profile)
            return false;
        const QString name = R->Name();
        const QString oldPath = R->Path();
        // The file keeps its name as it stands on disk, the letter case of
        // its extension included.
        const QString fileName = oldPath.mid(oldPath.lastIndexOf(u'/') + 1);
        const QString newPath = T->Path() + fileName;
        step = 20;
        if (xExistFile_W(newPath) || NameTakenInFolder(T->Path(), fileName, false)) {
            notice(list, TL(307, QStringLiteral("Ein Profil mit dem Namen '%1' existiert bereits in diesem Ordner!"),
                            name));
            return false;
        }
        step = 30;
        const QString error = xMoveFileNoReplace_W(oldPath, newPath);
        if (!error.isEmpty()) {
            LogProtokoll(TL(320, QStringLiteral("Das Profil '%1' konnte nicht verschoben werden: %2"), name, error),
                         true);
            return false;
        }
        step = 40;
        MoveProfileCompanions(oldPath.chopped(4), T->Path() + fileName.chopped(4));
        step = 50;
        CheckVerkettungForProfilnames(list, oldPath, newPath, false, Paths().ProfileFolder);
        step = 60;
        CheckTasksForProfilnames(oldPath, newPath, false, Paths().ProfileFolder);
        step = 70;
        R->SetPath(newPath);
        return true;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("MoveProfil"), kModule, step, AppErrorFromException(e, kModule));
        return false;
    }
}

void Profilliste_MoveOrdner(ProfileList& list, ProfileListNode* F, ProfileListNode* T)
{
    int step = 10;
    try {
        if (list.SelectedCount() == 0 || !F || !T || T->Kind() == ProfileRowKind::Profile
            || F->Kind() != ProfileRowKind::Folder)
            return;
        const QString oldPath = F->Path();
        const QString name = F->Name();
        if (T->Path() + name + u'/' == oldPath)
            return;
        step = 20;
        const QString failed = QStringLiteral("Beim Verschieben des Profil-Ordners '%1' ist ein Fehler aufgetreten: %2");
        if (T->IsWithin(F) || T->Path().startsWith(oldPath)) {
            LogProtokoll(TL(318, failed, name, ErrnoText(EINVAL)), true);
            return;
        }
        step = 30;
        const QString newPath = T->Path() + name;
        if (xExistFolder_W(newPath) || NameTakenInFolder(T->Path(), name, true)) {
            notice(list, TL(317, QStringLiteral("Ein Ordner mit diesem Namen ist bereits vorhanden!")));
            return;
        }
        step = 40;
        const QString error = xMoveFileNoReplace_W(WithoutTrailingSlash(oldPath), newPath);
        if (!error.isEmpty()) {
            LogProtokoll(TL(318, failed, name, error), true);
            return;
        }
        step = 50;
        const QString newKey = newPath + u'/';
        list.MoveRow(F, T);
        Profilliste_NodekeysUmbenennenR(F, newKey);
        step = 60;
        CheckVerkettungForProfilnames(list, oldPath, newKey, true, Paths().ProfileFolder);
        step = 70;
        CheckTasksForProfilnames(oldPath, newKey, true, Paths().ProfileFolder);
        step = 80;
        F->SetPath(newKey);
        list.Select(F);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Profilliste_MoveOrdner"), kModule, step, AppErrorFromException(e, kModule));
    }
}
