/*
 * Turns the selected entries of the active report grid into rows of their profile's filter list.
 * FilterHinzufuegen goes through the selection, finds each entry's profile file and pair root, has
 * ReportFilterText form the text and passes both to Filter_Save. That function loads the profile,
 * looks for a free row number and saves the file again before the next entry is handled, so rows
 * added in one go get successive numbers. Nothing is kept between calls; what is remembered lies
 * in the profile file itself.
 */
#include "report/ReportFilterList.h"
#include "copyrun/ReportModel.h"
#include "core/ErrorHandler.h"
#include "report/ReportActionEdit.h"
#include "report/ReportNodePaths.h"
#include "settings/Ini.h"
#include "ui/MsgBoxW.h"

#include <QFile>
#include <QFileInfo>

namespace {
const QString kFilter = QStringLiteral("Filter");

void tell(const QString& text) { MsgBoxW(text, MsgBoxStyle::Exclamation); }

QString withoutSlash(QString path)
{
    path = path.trimmed();
    // The size test keeps a lone "/" whole, so the root folder does not become an empty text;
    // "/a//" ends as "/a".
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// The folder pair root of a node: its ancestor right below the profile root.
int pairRootOf(const ReportModel& model, int handle)
{
    // Climbs until the grandparent is no node. With the parents 5 -> 2 -> 1 -> 0, handle 5 moves
    // to 2 and stops there, since the parent of 1 is 0. A profile root is returned unchanged.
    while (handle > 0 && model.Parent(handle) > 0 && model.Parent(model.Parent(handle)) > 0)
        handle = model.Parent(handle);
    return handle;
}
} // namespace

QString ReportFilterParam(bool isFolder, bool asPath, bool relative, bool bothSides, int side)
{
    // 0 stands for the name, 1 for the absolute and 2 for the relative path; a folder adds 8. A
    // relative folder path for both sides thus gives "1|0|10|1|0|0|0|0|0|2|0|0". Without asPath
    // the relative flag has no effect.
    int target = asPath ? (relative ? 2 : 1) : 0;
    if (isFolder)
        target += 8;
    const int useWith = bothSides ? 2 : (side == 1 ? 1 : 0);
    return QStringLiteral("1|0|%1|1|0|0|0|0|0|%2|0|0").arg(target).arg(useWith);
}

bool ReportFilterText(const QString& fullPath, bool isFolder, bool asPath, bool relative, const QString& rootFolder,
                      QString& text)
{
    if (!asPath) {
        // A folder's closing slash has to go first, or the part after the last slash would be
        // empty: "/a/b/" gives "b".
        const QString path = isFolder ? withoutSlash(fullPath) : fullPath;
        text = path.mid(path.lastIndexOf(u'/') + 1);
        return true;
    }
    if (!relative) {
        text = isFolder ? withoutSlash(fullPath) : fullPath;
        return true;
    }
    // The relative path keeps its leading "/", also below the root "/".
    const int k = int(rootFolder.size()) - (rootFolder.endsWith(u'/') ? 1 : 0);
    // With the root "/data/" k is 5, and "/data/x/y" becomes "/x/y"; with "/" k is 0 and the whole
    // path stays. Only the lengths are compared, so the caller must pass the root this path lies
    // under.
    if (k > fullPath.size())
        return false;
    text = fullPath.mid(k);
    if (isFolder)
        text = withoutSlash(text);
    return true;
}

bool Filter_Save(const QString& profilePath, int side, const QString& text, bool isFolder, bool asPath,
                 bool relative, bool bothSides)
{
    // Declared outside the try block so that the error report can name the row reached; 0 means
    // the search had not begun.
    int row = 0;
    try {
        QFile probe(profilePath);
        // Tested before loading, because the save below writes back whatever the dictionary holds:
        // a file that could not be read must not be replaced by one made from an empty dictionary.
        if (profilePath.isEmpty() || !QFileInfo(profilePath).isFile() || !probe.open(QIODevice::ReadOnly)) {
            tell(QStringLiteral("Die Profildatei '%1' kann nicht gelesen werden; der Filter wurde nicht "
                                "hinzugefügt.")
                     .arg(profilePath));
            return false;
        }
        probe.close();
        SettingsDictionary dic;
        ProfileLoadDIC(profilePath, dic);
        QString last;
        // The first number with an empty text is taken, be it a gap or the end: with F1Text and
        // F2Text filled the new row is 3. Param and Notes left over under that number are
        // overwritten.
        for (row = 1;; ++row) {
            last = ProfileGetItemDIC(kFilter, QStringLiteral("F%1Text").arg(row), QString(), dic);
            if (last.isEmpty())
                break;
        }
        // These three calls change the dictionary; the file follows with ProfileSaveDIC.
        ProfileSaveItemDIC(kFilter, QStringLiteral("F%1Param").arg(row),
                           ReportFilterParam(isFolder, asPath, relative, bothSides, side), dic);
        ProfileSaveItemDIC(kFilter, QStringLiteral("F%1Text").arg(row), text, dic);
        ProfileSaveItemDIC(kFilter, QStringLiteral("F%1Notes").arg(row), QString(), dic);
        QString error;
        if (!ProfileSaveDIC(dic, profilePath, error)) {
            tell(QStringLiteral("Die Profildatei '%1' kann nicht gespeichert werden; der Filter wurde nicht "
                                "hinzugefügt.\n%2")
                     .arg(profilePath, error));
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        const QString name = QStringLiteral("Filter_Save");
        Fehlerbehandlung(name, QStringLiteral("frmMain"), 0, AppErrorFromException(e, name),
                         {profilePath, side, text, isFolder, asPath, row});
        return false;
    }
}

void FilterHinzufuegen(ReportActionEditor& editor, bool asPath, bool relative, bool bothSides, bool previewReady,
                       const ReportNodePath& fullPath)
{
    try {
        ReportModel& model = editor.Model();
        const int side = editor.ActiveReportSide;
        const ReportGrid& grid = model.Grid(side);
        // Without the callback the list is empty and nothing happens.
        const QVector<int> selected = editor.SelectedNodes ? editor.SelectedNodes() : QVector<int>();
        for (int handle : selected) {
            if (!Report_NodeIsFolderOrFile(grid, handle))
                continue;
            const bool folder = grid.Fo(handle) == 1;
            const int profile = ReportProfileRootOf(model, handle);
            const QString profilePath = grid.Cell(profile, QStringLiteral("profile_path")).toString();
            const QString root = grid.NameView(pairRootOf(model, handle)).toString();
            QString text;
            // The exception leaves the loop: entries handled before it keep their saved rows, the
            // ones after it are not reached.
            if (!ReportFilterText(fullPath(side, handle), folder, asPath, relative, root, text))
                throw AppError(AppErr::InvalidCall, QStringLiteral("FilterHinzufügen"),
                               QStringLiteral("The root folder is longer than the path"));
            Filter_Save(profilePath, side, text, folder, asPath, relative, bothSides);
            if (previewReady)
                editor.TreeViewAktionFiltern(handle);
        }
    } catch (const std::exception& e) {
        const QString name = QStringLiteral("FilterHinzufügen");
        Fehlerbehandlung(name, QStringLiteral("frmMain"), 0, AppErrorFromException(e, name));
    }
}
