#include "profiles/ProfileTree.h"
#include "core/ErrorHandler.h"
#include "core/UserPresenter.h"
#include "core/ProgramPaths.h"
#include "filesystem/FileOps.h"
#include "filesystem/Folders.h"
#include "core/LongPath.h"
#include "filesystem/PathParts.h"
#include "filesystem/SystemError.h"
#include "platform/Trash.h"
#include "profiles/ProfileFolderOps.h"
#include "profiles/ProfileInfo.h"
#include "settings/Ini.h"
#include "settings/ProgramLog.h"
#include "profiles/ProfileList.h"
#include "profiles/ProfileMove.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "settings/DarkModeColors.h"

#include <cerrno>

namespace {

const QString kModule = QStringLiteral("modPROFIL");
const QString kBreak2 = QStringLiteral("\r\n\r\n");

int warn(ProfileList& list, const QString& text, const QString& title = QString())
{
    return Notice(text, MsgBoxStyle::Exclamation, title, list.Owner);
}

bool askYesNo(ProfileList& list, const QString& text, const QString& title)
{
    return AskYesNo(text, title, list.Owner);
}

// A name entered for the list: trimmed, and checked as a file name.
UserTextRequest nameRequest(ProfileList& list, const QString& prompt, const QString& title, const QString& defaultText)
{
    UserTextRequest request;
    request.Owner = list.Owner;
    request.Prompt = prompt;
    request.Title = title;
    request.DefaultText = defaultText;
    request.Trim = true;
    request.CheckForValidFilename = true;
    return request;
}

QString askFolderName(ProfileList& list, const QString& title, const QString& defaultText)
{
    return Presenter().AskText(nameRequest(list, TL(286, QStringLiteral("Ordnername:")), title, defaultText));
}

void initMenuToolbar(ProfileList& list)
{
    if (list.Hooks.InitMenuToolbar)
        list.Hooks.InitMenuToolbar();
}

// The rows go on without the deleted folder's row; its parent is selected.
void removeFolderRow(ProfileList& list, ProfileListNode* row)
{
    ProfileListNode* parent = row->Parent();
    list.RemoveRow(row->Index());
    list.Select(parent);
    initMenuToolbar(list);
}

QString withoutSlash(const QString& path) { return WithoutTrailingSlash(path); }

bool isDriveForm(const QString& path) { return path.size() >= 2 && path[1] == u':'; }

} // namespace

bool Check_Ordner_Pfad(const QString& aIn, const QString& bIn)
{
    try {
        QString a = aIn;
        QString b = bIn;
        xRemoveBackslash(a);
        xRemoveBackslash(b);
        if (a == b)
            return true;
        // A bare drive of another system ("C:x" after its separator went).
        if (isDriveForm(a) && isDriveForm(b) && a.left(3) == b.left(3) && (a.size() == 3 || b.size() == 3))
            return true;
        if (b.startsWith(a) && b.size() > a.size() && b[a.size()] == u'/')
            return true;
        if (a.startsWith(b) && a.size() > b.size() && a[b.size()] == u'/')
            return true;
        return false;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Check_Ordner_Pfad"), QStringLiteral("modProfil"), 10,
                         AppErrorFromException(e, kModule), {aIn, bIn});
        return false;
    }
}

void Profilliste_OrdnerNeuAnlegen(ProfileList& list)
{
    int step = 10;
    QString answer;
    try {
        ProfileListNode* selected = list.FirstSelected();
        if (!selected)
            return;
        step = 20;
        ProfileListNode* target = selected;
        if (selected->Kind() == ProfileRowKind::Profile)
            target = selected->Parent();
        const QString title = TL(1717, QStringLiteral("Unterordner in '%1' erstellen"), target->Name());
        step = 30;
        for (;;) {
            answer = askFolderName(list, title, answer);
            if (answer.isEmpty())
                return;
            if (!NameTakenInFolder(target->Path(), answer, true) && !xExistFolder_W(target->Path() + answer))
                break;
            warn(list, TL(288, QStringLiteral("Der Ordner '%1' ist bereits vorhanden!"), answer));
        }
        step = 40;
        const QString path = target->Path() + answer;
        if (!xCreateDirectory_W(path)) {
            warn(list, TL(289, QStringLiteral("Der Ordner konnte nicht erstellt werden:")) + kBreak2
                           + GetWin32ErrorText(GetLastSystemError()));
            return;
        }
        step = 50;
        {
            ProfileListDrawingPause pause(list);
            ProfileListNode* row = list.AddChild(target);
            SetFolderRowCells(list, row, path + u'/', answer);
            list.Select(row);
        }
        initMenuToolbar(list);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Profilliste_OrdnerNeuAnlegen"), kModule, step,
                         AppErrorFromException(e, kModule), {answer});
    }
}

void Profilliste_OrdnerLöschen(ProfileList& list)
{
    int step = 10;
    try {
        ProfileListNode* row = list.FirstSelected();
        if (!row || row->Index() == 0 || row->Kind() != ProfileRowKind::Folder)
            return;
        const QString title = TL(1718, QStringLiteral("Profil-Ordner löschen"));
        const QString path = row->Path();
        step = 20;
        if (xDirEmpty_W(path)) {
            if (!Options().DeleteProfilNoConfirm
                && !askYesNo(list, TL(292, QStringLiteral("Soll der Ordner '%1' gelöscht werden?"), row->Name()),
                             title))
                return;
            step = 30;
            if (RemoveDirectoryForce_W(withoutSlash(path))) {
                removeFolderRow(list, row);
            } else {
                warn(list, TL(293, QStringLiteral("Der Ordner '%1' konnte nicht gelöscht werden!"), path) + kBreak2
                               + GetWin32ErrorText(GetLastSystemError()));
            }
            return;
        }
        step = 40;
        if (!askYesNo(list,
                      TL(290, QStringLiteral("Der Ordner '%1' ist nicht leer!"), row->Name()) + kBreak2
                          + TL(294, QStringLiteral("Soll der Ordner mit seinem gesamten Inhalt gelöscht werden?")),
                      title))
            return;
        step = 50;
        QString errorText;
        if (xDeleteFolder_W(withoutSlash(path), errorText, false, true)) {
            removeFolderRow(list, row);
            return;
        }
        step = 60;
        warn(list, TL(291, QStringLiteral("Beim Löschen des Ordners '%1' trat ein Fehler auf!"), path));
        // Part of the content may be gone already: show what is left.
        if (list.Hooks.InitProfilliste)
            list.Hooks.InitProfilliste();
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Profilliste_OrdnerLöschen"), kModule, step,
                         AppErrorFromException(e, kModule));
    }
}

void Profilliste_OrdnerUmbenennen(ProfileList& list)
{
    int step = 10;
    QString answer;
    try {
        ProfileListNode* row = list.FirstSelected();
        if (!row || row->Index() == 0 || row->Kind() != ProfileRowKind::Folder)
            return;
        step = 20;
        answer = askFolderName(list, TL(69, QStringLiteral("Ordner umbenennen")), row->Name());
        if (answer.isEmpty())
            return;
        if (answer == row->Name()) {
            Notice(TL(295, QStringLiteral("Der Ordner '%1' existiert bereits!"), answer), MsgBoxStyle::Information,
                   QString(), list.Owner);
            return;
        }
        step = 30;
        const QString oldPath = row->Path();
        const QString parent = ParentFolderOf(oldPath);
        const QString newPath = parent + answer;
        // Another folder of that name in any letter case would make the
        // references into both the same; the folder itself may change case.
        QString error;
        if (NameTakenInFolder(parent, answer, true, withoutSlash(oldPath).mid(parent.size())))
            error = ErrnoText(EEXIST);
        else
            error = xMoveFileNoReplace_W(withoutSlash(oldPath), newPath);
        if (!error.isEmpty()) {
            warn(list, TL(296, QStringLiteral("Der Ordner '%1' konnte nicht in '%2' umbenannt werden: %3"), row->Name(),
                          answer, error));
            return;
        }
        step = 40;
        const QString newKey = newPath + u'/';
        Profilliste_NodekeysUmbenennenR(row, newKey);
        ProfileListDrawingPause pause(list);
        row->SetPath(newKey);
        row->SetCell(QStringLiteral("name"), answer);
        row->Text = answer;
        list.Select(row);
        step = 50;
        CheckVerkettungForProfilnames(list, oldPath, newKey, true, Paths().ProfileFolder);
        step = 60;
        CheckTasksForProfilnames(oldPath, newKey, true, Paths().ProfileFolder);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Profilliste_OrdnerUmbenennen"), kModule, step,
                         AppErrorFromException(e, kModule), {answer});
    }
}

QString Profilliste_GetFullpathOfNode(const ProfileList& list, int index)
{
    try {
        const ProfileListNode* row = list.Row(index);
        if (!row)
            return QString();
        QString path = row->Name();
        for (const ProfileListNode* p = row->Parent(); p && p->Level() > 0; p = p->Parent())
            path = p->Name() + u'/' + path;
        return path;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Profilliste_GetFullpathOfNode"), kModule, 10,
                         AppErrorFromException(e, kModule), {index});
        return QString();
    }
}

// ---------------------------------------------------------------------------
// Single profiles

namespace {

// A profile name from the user, checked as a file name; empty on cancel.
// A name taken in the folder in any letter case (other than `except`, the
// profile's own file name) is refused with text 307 and asked again.
QString askProfileName(ProfileList& list, const QString& folder, const QString& title, const QString& defaultText,
                       const QString& except = QString())
{
    QString answer = defaultText;
    for (;;) {
        UserTextRequest request = nameRequest(list, TL(7401, QStringLiteral("Profilname:")), title, answer);
        request.IsFileName = true;
        request.IsRename = !except.isEmpty();
        answer = Presenter().AskText(request);
        if (answer.isEmpty())
            return QString();
        if (!except.isEmpty() && ProfileFilePath(answer) == except)
            return QString();
        if (!NameTakenInFolder(folder, ProfileFilePath(answer), false, except)
            && !xExistFile_W(ProfileFilePath(folder + answer)))
            return answer;
        warn(list, TL(307, QStringLiteral("Ein Profil mit dem Namen '%1' existiert bereits in diesem Ordner!"), answer));
    }
}

ProfileListNode* addProfileRow(ProfileList& list, ProfileListNode* parent, const QString& path, const QString& name)
{
    ProfileListDrawingPause pause(list);
    ProfileListNode* row = list.AddChild(parent);
    row->SetCell(QStringLiteral("fo"), ProfileRowKind::Profile);
    row->SetCell(QStringLiteral("aktion"), 8);
    row->SetPath(path);
    row->SetCell(QStringLiteral("name"), name);
    row->Text = name;
    Profilliste_ShowProfilInfos(list, row);
    list.SortChildren(parent);
    list.Select(row);
    return row;
}

bool saveNewProfile(ProfileList& list, SettingsDictionary& dic, const QString& path)
{
    // The name was free when asked; a file that came in between is kept.
    if (xExistFile_W(path)) {
        warn(list, TL(307, QStringLiteral("Ein Profil mit dem Namen '%1' existiert bereits in diesem Ordner!"),
                      xGetLastPathname(path).chopped(4)));
        return false;
    }
    QString error;
    if (ProfileSaveDIC(dic, path, error))
        return true;
    warn(list, TL(7402, QStringLiteral("Das Profil '%1' konnte nicht gespeichert werden: %2"), path, error));
    return false;
}

} // namespace

QString Profil_Neu(ProfileList& list, bool withAssistant)
{
    int step = 10;
    QString answer;
    try {
        // The assistant makes its profile itself (its window's entry).
        if (withAssistant)
            return QString();
        ProfileListNode* selected = list.FirstSelected();
        ProfileListNode* target = list.Root();
        // The root row stands for the profile folder itself.
        if (selected && selected->Kind() != ProfileRowKind::Root) {
            if (selected->Kind() != ProfileRowKind::Profile)
                return QString();
            target = selected->Parent();
        }
        step = 20;
        answer = askProfileName(list, target->Path(), TL(59, QStringLiteral("Neues Profil erstellen")), QString());
        if (answer.isEmpty())
            return QString();
        step = 30;
        SettingsDictionary dic;
        if (xExistFile_W(Paths().TemplateProfile))
            ProfileLoadDIC(Paths().TemplateProfile, dic);
        else
            ProfileSaveItemDIC(QStringLiteral("General"), QStringLiteral("CopyMode"), QStringLiteral("0"), dic, false);
        const QString path = ProfileFilePath(target->Path() + answer);
        if (!saveNewProfile(list, dic, path))
            return QString();
        step = 40;
        addProfileRow(list, target, path, answer);
        initMenuToolbar(list);
        return path;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Profil_Neu"), kModule, step, AppErrorFromException(e, kModule), {answer});
    }
    return QString();
}

void Profil_Umbenennen(ProfileList& list)
{
    int step = 10;
    QString answer;
    try {
        ProfileListNode* row = list.FirstSelected();
        if (!row || row->Kind() != ProfileRowKind::Profile)
            return;
        const QString oldPath = row->Path();
        const QString folder = ParentFolderOf(oldPath);
        const QString oldFile = oldPath.mid(folder.size());
        step = 20;
        answer = askProfileName(list, folder, TL(60, QStringLiteral("Profil umbenennen")), row->Name(), oldFile);
        if (answer.isEmpty())
            return;
        step = 30;
        const QString newPath = ProfileFilePath(folder + answer);
        const QString error = xMoveFileNoReplace_W(oldPath, newPath);
        if (!error.isEmpty()) {
            warn(list, TL(7403, QStringLiteral("Das Profil '%1' konnte nicht in '%2' umbenannt werden: %3"), row->Name(),
                          answer, error));
            return;
        }
        step = 40;
        MoveProfileCompanions(oldPath.chopped(4), folder + answer);
        {
            ProfileListDrawingPause pause(list);
            row->SetPath(newPath);
            row->SetCell(QStringLiteral("name"), answer);
            row->Text = answer;
            list.SortChildren(row->Parent());
            list.Select(row);
        }
        step = 50;
        CheckVerkettungForProfilnames(list, oldPath, newPath, false, Paths().ProfileFolder);
        step = 60;
        CheckTasksForProfilnames(oldPath, newPath, false, Paths().ProfileFolder);
        initMenuToolbar(list);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Profil_Umbenennen"), kModule, step, AppErrorFromException(e, kModule),
                         {answer});
    }
}

QString Profil_KopierenAls(ProfileList& list, bool forRozodUzar)
{
    int step = 10;
    QString answer;
    try {
        QString source;
        ProfileListNode* target = list.Root();
        QString proposal;
        if (forRozodUzar) {
            source = Paths().RozodUzarProfile;
            proposal = QStringLiteral("RozodUzar");
        } else {
            ProfileListNode* row = list.FirstSelected();
            if (!row || row->Kind() != ProfileRowKind::Profile)
                return QString();
            source = row->Path();
            target = row->Parent();
            proposal = row->Name();
        }
        if (!target)
            return QString();
        step = 20;
        answer = askProfileName(list, target->Path(), TL(61, QStringLiteral("Profil kopieren")), proposal);
        if (answer.isEmpty())
            return QString();
        step = 30;
        SettingsDictionary dic;
        ProfileLoadDIC(source, dic);
        // The copy starts without a run of its own behind it.
        ProfileSaveItemDIC(QStringLiteral("General"), QStringLiteral("LastStart"), QStringLiteral("0"), dic, false);
        const QString path = ProfileFilePath(target->Path() + answer);
        if (!saveNewProfile(list, dic, path))
            return QString();
        step = 40;
        addProfileRow(list, target, path, answer);
        initMenuToolbar(list);
        return path;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Profil_KopierenAls"), kModule, step, AppErrorFromException(e, kModule),
                         {forRozodUzar, answer});
        return QString();
    }
}

void Profil_Löschen(ProfileList& list)
{
    int step = 10;
    try {
        ProfileListNode* row = list.FirstSelected();
        if (!row || row->Kind() != ProfileRowKind::Profile)
            return;
        if (!askYesNo(list, TL(7404, QStringLiteral("Soll das Profil '%1' in den Papierkorb verschoben werden?"),
                               row->Name()),
                      TL(62, QStringLiteral("Profil löschen"))))
            return;
        step = 20;
        const QString path = row->Path();
        if (!MoveToTrash(path)) {
            warn(list, TL(7405, QStringLiteral("Das Profil '%1' konnte nicht gelöscht werden: %2"), row->Name(),
                          ErrnoText(errno)));
            return;
        }
        step = 30;
        const QString stem = path.chopped(4);
        for (const char* ending : kProfileCompanionEndings) {
            const QString companion = stem + QLatin1String(ending);
            if (xExistFile_W(companion) && !MoveToTrash(companion))
                LogProtokoll(TL(7406, QStringLiteral("Die Datei '%1' konnte nicht gelöscht werden: %2"), companion,
                                ErrnoText(errno)),
                             true);
        }
        step = 40;
        ProfileListNode* parent = row->Parent();
        list.RemoveRow(row->Index());
        list.Select(parent);
        initMenuToolbar(list);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Profil_Löschen"), kModule, step, AppErrorFromException(e, kModule));
    }
}
