/*
 * Turns existing user folders into rows of a caller's table and passes folder choices on to a
 * picker installed at run time. The picker sits in one process-wide slot that SetFolderPicker
 * fills and FileFolderDialog calls; xBrowseForFolder only packs its arguments into a request for
 * FileFolderDialog. Exceptions derived from std::exception are reported through Fehlerbehandlung,
 * after which the dialog functions answer empty.
 */
#include "filesystem/WinLibraries.h"

#include "core/ErrorHandler.h"
#include "filesystem/KnownFolders.h"
#include "settings/StringCollection.h"
#include "settings/Translate.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kModule = QStringLiteral("z_Filesystem");

// Built on the first call, so a picker can be set even while other static objects are still being
// constructed.
FolderPicker& picker()
{
    static FolderPicker installed;
    return installed;
}

} // namespace

void GetWinBibs(SpecialFolderTable& table, qint32& rowCount)
{
    try {
        using namespace KnownFolderId;
        const QString home = QDir::cleanPath(QDir::homePath());
        for (const QString& id : {Documents, Music, Pictures, Videos}) {
            const QString folder = xGetKnownFolderPath(id);
            // A user folder that is not set up falls back to the home folder
            // itself; that is no library.
            if (folder.isEmpty() || QDir::cleanPath(folder) == home || !QFileInfo(folder).isDir())
                continue;
            // rowCount, not the table's size, marks the next row: with 4 rows and rowCount 4 the
            // table grows to 5 and index 4 is filled. In a longer table the row at rowCount is
            // overwritten.
            if (table.size() <= rowCount)
                table.resize(rowCount + 1);
            QStringList row(5);
            // Without cleanPath a trailing slash would leave the name empty: "/home/x/Musik/" has
            // no file name, "/home/x/Musik" gives "Musik".
            row[2] = TL(5000, QStringLiteral("Bibliothek '%1'"), QFileInfo(QDir::cleanPath(folder)).fileName());
            row[3] = folder;
            row[4] = QStringLiteral("3");
            table[rowCount] = row;
            ++rowCount;
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("GetWinBibs"), kModule, 0, AppErrorFromException(e, QStringLiteral("GetWinBibs")),
                         {rowCount});
    }
}

void SetFolderPicker(FolderPicker p) { picker() = std::move(p); }
bool FolderPickerInstalled() { return bool(picker()); }

QString FileFolderDialog(const FolderPickerRequest& request, CStringCollection* items)
{
    try {
        // Emptied before the picker is looked up, so no old entries remain even when none is
        // installed.
        if (items)
            items->Clear();
        return picker() ? picker()(request, items) : QString();
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("FileFolderDialog"), QStringLiteral("modFileFolderDialog"), 0,
                         AppErrorFromException(e, QStringLiteral("FileFolderDialog")), {request.m_Ordnervorgabe});
        return {};
    }
}

QString xBrowseForFolder(const QString& startFolder, const QString& caption, bool textBox, bool allowRename,
                         bool templateList, bool computerAsRoot, bool drivesOnly, bool allowNewFolders)
{
    try {
        FolderPickerRequest request;
        request.m_WindowCaption = caption;
        request.m_CreateFoldersAllowed = allowNewFolders;
        request.m_AllowRename = allowRename;
        request.m_Ordnervorgabe = startFolder;
        request.m_TextBox = textBox;
        request.m_ShowTemplateCombobox = templateList;
        request.m_ComputerAsRoot = computerAsRoot;
        request.m_ShowOnlyDrives = drivesOnly;
        return FileFolderDialog(request);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("xBrowseForFolder"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("xBrowseForFolder")), {startFolder, caption});
        return {};
    }
}
