#pragma once
// The rules of the program's own file and folder picker, without a window:
// the options a caller opens it with, the tree's file filter and the
// caption they give, which path field stands below the tree, which tree
// paths may be chosen, the state of OK and of the path fields as the user
// clicks and checks items, and where the controls go. frmSelectFileFolderDialog
// is a thin window over these.
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

// The tree's root for the network's computers.
inline const QString kNetworkFolder = QStringLiteral("::{F02C1A0D-BE21-4350-88B0-7367FC96EF3C}");
// The special folder that picks a computer of the network.
constexpr long kSpecialFolderNetwork = 18;

// The picker's options with the values the window holds before a caller sets
// them.
struct FileFolderOptions {
    bool m_ShowFiles = false;          // only a file can be chosen
    bool m_Checkboxes = false;         // the result is every checked item
    QString m_WindowCaption;           // empty: the caption follows the mode
    bool m_CreateFoldersAllowed = false;
    bool m_AllowRename = false;
    QString m_Ordnervorgabe;           // preset folder; "-" opens nothing
    bool m_OrdnervorgabeIsRoot = false;
    QString m_RootOrdner;
    QString m_DateifilterText;         // an extension ("exe"), or a pattern or name with a "."
    bool m_TextBox = true;             // a path field stands below the tree
    bool m_ShowTemplateCombobox = false;
    long m_SpecialFolder = 0;          // 18: a computer of the network
    bool m_ComputerAsRoot = false;
    bool m_ShowOnlyDrives = false;
};

// The tree's file filter for the filter text: empty gives "*.*"; a text with
// a "." is used in lower case; else "*." and the extension in lower case.
QString PickerFileFilter(const QString& filterText);

// The caption Init_Form sets (not in computer mode): the caller's caption
// when given; else for files "Dateien auswählen..." (check boxes) or "Datei
// auswählen...", with "(" filter ")" appended unless the filter is "*.*";
// else "Ordner auswählen...".
QString PickerCaption(const FileFolderOptions& options, const QString& fileFilter);

// The field below the tree.
enum class PickerPathField { None, TextBox, TemplateBox, ItemList };
// Decided after Init_Form has forced the path field on for a single file.
PickerPathField PickerPathFieldFor(const FileFolderOptions& options);

// The usable path of a tree path: empty for an empty path and one that
// starts with "::" (a virtual folder); unchanged for a drive or network
// path, however short ("/" is the system drive), and for any path under a
// special folder; else empty.
QString GetSelectedPath(const QString& path, long specialFolder);

// The drives the tree starts with when it has no root folder: the system's
// root "/" first, then, in the order given, the mount points at or below
// /media, /mnt and /run/media/<user>, where the user's own drives are
// mounted. Every other mount (the system's volumes, another process's
// temporary mount below /tmp or /run) is reached through "/" only.
QStringList PickerDrivePlaces(const QStringList& mountPoints, const QString& userName);

// What the window shows while the user works: OK, the two single-path
// fields, the list of checked items (in the order added) and the new-folder
// button. Each call takes the tree's count of checked items as it stands
// with the change in place.
class FolderPickerState {
public:
    explicit FolderPickerState(const FileFolderOptions& options) : m_options(options) {}

    bool OkEnabled = false;
    QString PathText;     // txtPath
    QString TemplateText; // cboPath
    QStringList Items;    // lbItems
    bool NewFolderEnabled = false;

    // The path shown for a tree item, or empty; sets OK.
    QString SetTextBoxPath(const QString& path, bool isFolder, int checkedCount);
    // The selection moved to the item.
    void ItemClick(const QString& path, bool isFolder, int checkedCount);
    // The item's check box was toggled to state; the state comes back
    // unchecked when the picker refuses it.
    void CheckChange(const QString& path, bool isFolder, Qt::CheckState& state, int checkedCount);
    // Check boxes switched on: the path fields and the list are emptied.
    void ClearFields();

private:
    void emptyPathFields();
    void removeItem(const QString& path);

    const FileFolderOptions& m_options;
};

// Where the controls go in a client area of that size, in pixels: the two
// button strips at the bottom corners, the path field (fieldHeight 0: none)
// across the whole width with its side borders outside the window, the tree
// above it, one pixel clear of it.
struct PickerLayout {
    QRect Buttons;
    QRect ButtonsLeft;
    QRect Field;
    QRect Tree;
};
PickerLayout PickerArrange(const QSize& client, const QSize& buttons, const QSize& buttonsLeft, int fieldHeight);
