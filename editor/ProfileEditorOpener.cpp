/*
 * Opens the profile editor modally, one at a time, and drives it over a whole subtree to take
 * screenshots. Both entry points that show the editor first test a shared open flag, then take it
 * together with a scope object that gives back the flag, the main window and the wait cursor on
 * return. The screenshot run goes through the list row by row and calls the ordinary opener for
 * each profile, handing the row over through the list's selection. Optional hooks in one shared
 * host supply the password check, the modal display and the status bar text; where the display
 * hook is unset the editor runs its own exec.
 */
#include "editor/ProfileEditorOpener.h"

#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "editor/EditorPages.h"
#include "editor/frmPE.h"
#include "filesystem/Folders.h"
#include "filesystem/PathParts.h"
#include "profiles/ProfileInfo.h"
#include "profiles/ProfileList.h"
#include "settings/Translate.h"
#include "ui/KeysAndScreen.h"
#include "ui/MsgBoxW.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>

namespace {

// Shared by both openers. Test it before building an OpenerScope: the destructor clears it, so a
// refused nested call that had built one would free the slot of the editor still open.
bool& editorOpen()
{
    static bool open = false;
    return open;
}

// Enables the main window, restores the pointer and frees the editor slot
// on every way out of the opener.
struct OpenerScope {
    QWidget* mainWindow;
    // True only while this scope owes one restoreOverrideCursor; Qt stacks override cursors, so a
    // second restore could pop one set elsewhere.
    bool cursor = false;
    ~OpenerScope()
    {
        if (mainWindow)
            mainWindow->setEnabled(true);
        if (cursor)
            QApplication::restoreOverrideCursor();
        editorOpen() = false;
    }
};

void openFolder(const QString& folder)
{
    // The hook gets the folder unchecked; the desktop fallback opens only a folder that exists.
    if (EditorHost().OpenFolder)
        EditorHost().OpenFolder(folder);
    else if (xExistFolder_W(folder))
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

} // namespace

ProfileEditorHost& EditorHost()
{
    // Created on first use and shared by all callers, so hooks set through the returned reference
    // apply to every later opening.
    static ProfileEditorHost host;
    return host;
}

bool ProfileEditorOpen() { return editorOpen(); }

void Profil_ShowPE(bool fromMainWindow, bool fromAssistant, int& rowIndex, int screenshotFormat, int pageNr,
                   int templateIndex, const QString& sourcePath, const QString& targetPath, int dataProtectionMode,
                   int checkSourceTarget, int copyOpenFiles, bool askOpenScreenshotFolder)
{
    (void)sourcePath;
    (void)targetPath;
    ProfileEditorHost& host = EditorHost();
    ProfileList* list = host.List;
    if (!list || list->SelectedCount() == 0)
        return;
    if (editorOpen())
        return;
    // Without the password of the profile properties the editor stays
    // closed; the assistant's choices are written all the same.
    const bool mayEdit = !host.CheckPassword || host.CheckPassword(7);
    if (!mayEdit && !fromAssistant)
        return;
    editorOpen() = true;
    OpenerScope scope{host.MainWindow};
    if (host.MainWindow)
        host.MainWindow->setEnabled(false);
    // rowIndex is a reference: the resolved index goes back to the caller and is used again below
    // to find the row after the editor has closed.
    if (rowIndex == -1)
        rowIndex = list->FirstSelectedIndex();
    ProfileListNode* row = list->Row(rowIndex);
    if (!row || row->Kind() != ProfileRowKind::Profile)
        return;
    // A copy, because the row may be refreshed or replaced while the editor is open; it is
    // compared again before the row is updated.
    const QString rowPath = row->Path();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    scope.cursor = true;
    if (host.SetEditedProfile)
        host.SetEditedProfile(row->Name(), row->Path());

    QString screenshotFolder;
    bool saved = false;
    try {
        frmPE editor(host.MainWindow, fromMainWindow ? list : nullptr);
        editor.m_bLocal = fromMainWindow;
        editor.Init_Form(row->Path(), row->Name());
        // When the profile failed to load, none of the assistant's choices are applied or saved.
        if (fromAssistant && !editor.LoadFailed()) {
            editor.m_bComeFromAssi = true;
            editor.Kopiervorlage_Einstellen(templateIndex + 1);
            // Mode 0 leaves the control as loaded, unlike the folder check and VSS below, which
            // are written either way: 1 sets them, any other value writes 0.
            if (dataProtectionMode > 0)
                editor.SetControlValue(frmPE::ControlOfKey(QStringLiteral("DataProtection"), QStringLiteral("Mode")),
                                       dataProtectionMode);
            const QString check = frmPE::ControlOfKey(QStringLiteral("FolderOptions"), QStringLiteral("CheckSourceDestFolder"));
            editor.SetControlValue(check, checkSourceTarget == 1 ? 1 : 0);
            if (checkSourceTarget == 1) {
                for (const char* key : {"CheckSourceDestFolderSource", "CheckSourceDestFolderDest"})
                    editor.SetControlValue(frmPE::ControlOfKey(QStringLiteral("FolderOptions"), QString::fromLatin1(key)), 1);
            }
            editor.SetControlValue(frmPE::ControlOfKey(QStringLiteral("Options"), QStringLiteral("VSS")),
                                   copyOpenFiles == 1 ? 1 : 0);
            // The system-folder filters for drive roots name Windows folders
            // that have no counterpart here: none is added.
            // The choices are the profile now: the editor opens on the file
            // they describe, and its Cancel keeps them.
            editor.Profil_SpeichernVorAnzeige();
        }
        // Reached only for the assistant, since other callers without the password returned
        // earlier. The editor is never shown; the scope restores the cursor and main window.
        if (!mayEdit) {
            if (editor.Saved())
                Profilliste_ShowProfilInfos(*list, row);
            return;
        }
        editor.m_EigenschaftNrFromKontextMenu = false;
        editor.m_bMakeScreenshots = screenshotFormat;
        editor.m_bAskOpenScreenshotsPath = askOpenScreenshotFolder;
        if (pageNr != -1) {
            editor.m_EigenschaftNrFromKontextMenu = true;
            editor.JumpToPage(pageNr);
        }
        // The user needs the normal pointer in the modal editor. Clearing the flag right after
        // keeps the scope from restoring a second time.
        QApplication::restoreOverrideCursor();
        scope.cursor = false;
        if (host.ShowModal)
            host.ShowModal(editor);
        else
            editor.exec();
        // Taken out here because the editor is destroyed at the end of the try block.
        if (askOpenScreenshotFolder)
            screenshotFolder = editor.m_bScreenshotsPath;
        saved = editor.Saved();
    } catch (const std::exception& e) {
        // The scope enables the main window again and frees the editor slot.
        Fehlerbehandlung(QStringLiteral("Profil_ShowPE"), QStringLiteral("modPROFIL"), 0,
                         AppErrorFromException(e, QStringLiteral("modPROFIL")),
                         {fromAssistant, rowIndex, screenshotFormat, pageNr, rowPath});
        return;
    }
    // Enabled before the question below, so the message box does not appear over a disabled
    // parent; the scope's later call changes nothing.
    if (host.MainWindow)
        host.MainWindow->setEnabled(true);
    if (screenshotFormat != 0) {
        if (!screenshotFolder.isEmpty()
            && ShowEditorMessage(host.MainWindow, TL(3466, QStringLiteral("Ordner mit den erstellten Screenshots öffnen?")),
                             MsgBoxStyle::YesNo | MsgBoxStyle::Question) == MsgBoxResult::Yes)
            openFolder(screenshotFolder);
    } else if (saved) {
        // Only a file the editor wrote is read again into the row: after a
        // failed save the row keeps what it showed.
        if (ProfileListNode* again = list->Row(rowIndex); again && again->Path() == rowPath)
            Profilliste_ShowProfilInfos(*list, again);
    }
}

// True means the editor was shown, not that anything was saved. It works without a list, so no row
// is refreshed afterwards.
bool ShowProfileEditorFor(const QString& path, const QString& name, const QString& caption)
{
    ProfileEditorHost& host = EditorHost();
    if (editorOpen())
        return false;
    if (host.CheckPassword && !host.CheckPassword(7))
        return false;
    editorOpen() = true;
    // Declared before the editor, so the editor is destroyed first and the slot is freed last.
    OpenerScope scope{host.MainWindow};
    if (host.MainWindow)
        host.MainWindow->setEnabled(false);
    frmPE editor(host.MainWindow, nullptr);
    editor.m_bLocal = false;
    editor.Init_Form(path, name);
    if (!caption.isEmpty())
        editor.setWindowTitle(caption);
    if (host.ShowModal)
        host.ShowModal(editor);
    else
        editor.exec();
    return true;
}

// Returns true once at least one profile was reached, even if the run was then stopped with ESC.
bool Profilliste_Make_Screenshots(bool fromMainWindow, int rowIndex, int screenshotFormat)
{
    ProfileEditorHost& host = EditorHost();
    ProfileList* list = host.List;
    ProfileListNode* row = list ? list->Row(rowIndex) : nullptr;
    if (!row || row->ChildCount() == 0)
        return false;
    if (!xDirEmpty_W(Paths().ScreenshotFolder)
        && ShowEditorMessage(host.MainWindow, TL(3460, QStringLiteral("Sollen alle Daten im Screenshot-Ordner gelöscht werden?")),
                         MsgBoxStyle::YesNo | MsgBoxStyle::Question) == MsgBoxResult::Yes) {
        QString error;
        xDeleteFolder_W(Paths().ScreenshotFolder, error, false, false);
    }
    // The rows below the row: from its first child to the row before its
    // next sibling, or to the end of the list.
    const int first = row->FirstChild()->Index();
    // Example: row 2 has its first child at 3 and its next sibling at 6, so rows 3 to 5 are taken.
    // Without a next sibling the loop climbs to the nearest ancestor that has one. Row 0 skips the
    // climb and takes everything to the end.
    int last = list->Count() - 1;
    if (rowIndex != 0) {
        for (const ProfileListNode* up = row; up && up->Parent(); up = up->Parent()) {
            if (const ProfileListNode* next = up->NextSibling()) {
                last = next->Index() - 1;
                break;
            }
        }
    }
    // The paths are taken first: opening the editor may refresh rows.
    QStringList paths;
    for (int i = first; i <= last; ++i)
        paths << list->Row(i)->Path();
    // Counts all rows of the range, not just profiles, so the progress text also advances over
    // other rows.
    const int total = last - first + 1;
    bool met = false;
    QString lastFolder;
    for (int i = 0; i < total; ++i) {
        if (host.StatusbarSetTextLeft)
            host.StatusbarSetTextLeft(TL(3461, QStringLiteral("Screenshots werden erstellt... %1/%2 (ESC zum Abbrechen drücken)"),
                                         QString::number(i + 1), QString::number(total)));
        ProfileListNode* r = list->Row(first + i);
        // A row that no longer holds the path noted at the start is skipped, so a shifted list
        // cannot put another profile in its place.
        if (!r || r->Path() != paths.at(i))
            continue;
        if (r->Kind() == ProfileRowKind::Profile) {
            met = true;
            // Profil_ShowPE returns at once when nothing is selected, and index -1 makes it take
            // the first selected row.
            list->Select(r);
            list->SetListIndex(r->Index());
            lastFolder = ScreenshotFolderFor(r->Path());
            // Fresh in each pass, because the call overwrites it with the resolved row.
            int index = -1;
            Profil_ShowPE(fromMainWindow, false, index, screenshotFormat, -1, 0, QString(), QString(), 0, 0, 0, false);
            // Asked after a profile is finished, so ESC stops the run between two profiles.
            const bool escape = host.EscapePressed ? host.EscapePressed() : IsKeyDown(27);
            if (escape)
                break;
        }
    }
    if (host.StatusbarSetTextLeft)
        host.StatusbarSetTextLeft(QString());
    // Asked once for the whole run; the calls above pass false for their own question. The folder
    // opened is that of the last profile handled.
    if (met
        && ShowEditorMessage(host.MainWindow, TL(3466, QStringLiteral("Ordner mit den erstellten Screenshots öffnen?")),
                         MsgBoxStyle::YesNo | MsgBoxStyle::Question) == MsgBoxResult::Yes)
        openFolder(lastFolder);
    return met;
}
