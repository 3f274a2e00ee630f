#pragma once
// Folder choice for the windows: the libraries among the special folders, and
// the folder-picking call of many windows.
//
// The libraries of Windows (documents, music, pictures, videos) are here the
// XDG user folders of the same kind. Each one that is set up and exists adds
// one row to the special-folder table, shown under the folder's own name,
// which the XDG user-folder set-up already gives in the user's language.
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class CStringCollection;

// The caller's table of special folders: rows of five texts. A library row
// holds the display text in column 2, the folder in column 3 and the kind "3"
// in column 4; columns 0 and 1 stay empty.
using SpecialFolderTable = QVector<QStringList>;

// Appends one row per library folder at rowCount (growing the table as
// needed) and counts rowCount up.
void GetWinBibs(SpecialFolderTable& table, qint32& rowCount);

// The settings the program's own drive and folder picker is opened with.
// m_ShowCTRLkeyInfo and m_ShowUseLocalizedNames are kept for the callers
// that pass them; the picker has no use for them.
struct FolderPickerRequest {
    bool m_ShowFiles = false;
    bool m_Checkboxes = false;
    QString m_WindowCaption;
    bool m_CreateFoldersAllowed = false;
    bool m_AllowRename = false;
    QString m_Ordnervorgabe;           // the preset (start) folder
    bool m_OrdnervorgabeIsRoot = false;
    QString m_DateifilterText;
    bool m_ShowCTRLkeyInfo = false;
    bool m_ShowUseLocalizedNames = false;
    bool m_TextBox = false;
    bool m_ShowTemplateCombobox = false;
    int m_SpecialFolder = 0;
    QString m_RootOrdner;
    bool m_ComputerAsRoot = false;
    bool m_ShowOnlyDrives = false;
};

// The picker answers the chosen path, or empty when the user cancels; in
// check-box mode it answers empty and appends every checked path to items
// (when given) in its order. The user-interface library installs its own;
// until then nothing is chosen (empty).
using FolderPicker = std::function<QString(const FolderPickerRequest&, CStringCollection* items)>;
void SetFolderPicker(FolderPicker picker);
// True while one is set.
bool FolderPickerInstalled();

// Opens the picker modally with every setting of the request and answers
// its choice (empty when cancelled). A given collection is emptied first and
// receives the checked paths in check-box mode, one entry each, the path as
// its text, without key.
QString FileFolderDialog(const FolderPickerRequest& request, CStringCollection* items = nullptr);

// Opens the picker modally for one folder and answers its choice.
QString xBrowseForFolder(const QString& startFolder, const QString& caption, bool textBox, bool allowRename,
                         bool templateList, bool computerAsRoot, bool drivesOnly, bool allowNewFolders);
