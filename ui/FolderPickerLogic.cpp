/*
 * Turns the picker's options and the user's clicks and checks into plain values that a window can
 * show. The file filter feeds the caption, and PickerPathFieldFor decides which text
 * SetTextBoxPath writes. ItemClick and CheckChange pass acceptable items to SetTextBoxPath, which
 * screens the path with GetSelectedPath and sets OkEnabled; they then empty the path fields or
 * update Items. FolderPickerState holds only a reference to the options, so these must outlive it,
 * and a change to them counts from the next call.
 */
#include "ui/FolderPickerLogic.h"

#include "filesystem/KnownFolders.h"
#include "settings/Translate.h"

#include <algorithm>

namespace {

const QString kAllFiles = QStringLiteral("*.*");

} // namespace

QString PickerFileFilter(const QString& filterText)
{
    if (filterText.isEmpty())
        return kAllFiles;
    const QString lower = filterText.toLower();
    // "EXE" becomes "*.exe", while "Setup.EXE" has a dot and becomes "setup.exe" without a
    // wildcard.
    return lower.contains(u'.') ? lower : QStringLiteral("*.") + lower;
}

QString PickerCaption(const FileFolderOptions& options, const QString& fileFilter)
{
    if (!options.m_WindowCaption.isEmpty())
        return options.m_WindowCaption;
    if (!options.m_ShowFiles)
        return TL(2167, QStringLiteral("Ordner auswählen..."));
    QString caption = options.m_Checkboxes ? TL(2168, QStringLiteral("Dateien auswählen..."))
                                           : TL(5911, QStringLiteral("Datei auswählen")) + QStringLiteral("...");
    // The filter follows without a space, as in "Datei auswählen...(*.exe)".
    if (fileFilter != kAllFiles)
        caption += u'(' + fileFilter + u')';
    return caption;
}

PickerPathField PickerPathFieldFor(const FileFolderOptions& options)
{
    // Picking a single file forces a field even when m_TextBox is false. Below, the template box
    // takes precedence over the item list.
    const bool textBox = options.m_TextBox || (options.m_ShowFiles && !options.m_Checkboxes);
    if (!textBox)
        return PickerPathField::None;
    if (options.m_ShowTemplateCombobox)
        return PickerPathField::TemplateBox;
    if (options.m_Checkboxes)
        return PickerPathField::ItemList;
    return PickerPathField::TextBox;
}

QStringList PickerDrivePlaces(const QStringList& mountPoints, const QString& userName)
{
    QStringList areas = {QStringLiteral("/media"), QStringLiteral("/mnt")};
    if (!userName.isEmpty() && !userName.contains(u'/'))
        areas << QStringLiteral("/run/media/") + userName;
    QStringList places = {QStringLiteral("/")};
    for (const QString& mount : mountPoints) {
        const bool users = std::any_of(areas.cbegin(), areas.cend(), [&mount](const QString& area) {
            // The added slash keeps "/mnt2" from counting as a place below "/mnt".
            return mount == area || mount.startsWith(area + u'/');
        });
        if (users && !places.contains(mount))
            places << mount;
    }
    return places;
}

QString GetSelectedPath(const QString& path, long specialFolder)
{
    // Short paths are real here: "/" is the system drive, "/a" a folder.
    if (path.isEmpty() || path.startsWith(QLatin1String("::")))
        return {};
    if (xIsDriveOrUncPath(path, true, true) || specialFolder != 0)
        return path;
    return {};
}

QString FolderPickerState::SetTextBoxPath(const QString& path, bool isFolder, int checkedCount)
{
    // A folder is no valid choice for a single file. The fields keep their text here; ItemClick
    // empties them on seeing the empty result.
    if (m_options.m_ShowFiles && isFolder && !m_options.m_Checkboxes) {
        OkEnabled = false;
        return {};
    }
    const QString p = GetSelectedPath(path, m_options.m_SpecialFolder);
    const PickerPathField field = PickerPathFieldFor(m_options);
    if (field == PickerPathField::TemplateBox)
        TemplateText = p;
    if (field != PickerPathField::None && !m_options.m_Checkboxes)
        PathText = p;
    // With check boxes OK follows the count alone, so an unusable current path does not disable it
    // while other items are checked.
    OkEnabled = m_options.m_Checkboxes ? checkedCount != 0 : !p.isEmpty();
    return p;
}

void FolderPickerState::ItemClick(const QString& path, bool isFolder, int checkedCount)
{
    // OkEnabled stays as it was, because clicking a folder does not alter which files are checked.
    if (m_options.m_Checkboxes && m_options.m_ShowFiles && isFolder)
        emptyPathFields();
    else if (SetTextBoxPath(path, isFolder, checkedCount).isEmpty())
        emptyPathFields();
    if (m_options.m_CreateFoldersAllowed)
        NewFolderEnabled = isFolder && xIsDriveOrUncPath(path, true, true);
}

void FolderPickerState::CheckChange(const QString& path, bool isFolder, Qt::CheckState& state, int checkedCount)
{
    const bool checked = state != Qt::Unchecked;
    if (m_options.m_ShowFiles) {
        if (isFolder) {
            // state is the caller's variable, so writing to it refuses the check mark on a folder.
            state = Qt::Unchecked;
            emptyPathFields();
            return;
        }
        const QString p = SetTextBoxPath(path, false, checkedCount);
        if (p.isEmpty())
            return;
        // GetSelectedPath returns a path unchanged or empty, so the entry appended as p is found
        // again under path.
        if (checked)
            Items.append(p);
        else
            removeItem(path);
        return;
    }
    if (isFolder) {
        const QString p = SetTextBoxPath(path, true, checkedCount);
        // Unchecking removes the entry even when the path is no longer usable; checking adds only
        // a usable one.
        if (!checked) {
            emptyPathFields();
            removeItem(path);
        } else if (!p.isEmpty()) {
            Items.append(p);
        }
        return;
    }
    state = Qt::Unchecked;
    if (!m_options.m_Checkboxes)
        emptyPathFields();
}

void FolderPickerState::ClearFields()
{
    emptyPathFields();
    Items.clear();
}

void FolderPickerState::emptyPathFields()
{
    PathText.clear();
    TemplateText.clear();
}

void FolderPickerState::removeItem(const QString& path)
{
    // If a path was added twice, only its latest entry goes.
    const qsizetype at = Items.lastIndexOf(path);
    if (at >= 0)
        Items.removeAt(at);
}

PickerLayout PickerArrange(const QSize& client, const QSize& buttons, const QSize& buttonsLeft, int fieldHeight)
{
    // With a 400x300 client, 160x25 buttons and a field height of 22, the buttons start at (230,
    // 265), the field at (-1, 223) with width 402, and the tree is 222 high, leaving pixel row 222
    // free.
    constexpr int m = 10;
    PickerLayout l;
    const int top = client.height() - buttons.height() - m;
    l.Buttons = QRect(QPoint(client.width() - buttons.width() - m, top), buttons);
    l.ButtonsLeft = QRect(QPoint(m, top), buttonsLeft);
    int y = top - m;
    if (fieldHeight > 0) {
        l.Field = QRect(-1, y - fieldHeight - m, client.width() + 2, fieldHeight);
        y = l.Field.top() - 1;
    } else {
        y -= m;
    }
    // A client area too low for the strips gives a tree of height 0, not a negative one.
    l.Tree = QRect(0, 0, client.width(), qMax(0, y));
    return l;
}
