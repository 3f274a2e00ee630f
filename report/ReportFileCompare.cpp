/*
 * Hands a report entry and its twin to the compare program, and looks for such a program when the
 * settings name none. Both functions catch standard exceptions, report them through
 * Fehlerbehandlung and return false or an empty text, so such a failure does not reach the caller.
 */
#include "report/ReportFileCompare.h"
#include "copyrun/FileConflicts.h"
#include "copyrun/ReportAktion.h"
#include "copyrun/ReportModel.h"
#include "core/ErrorHandler.h"
#include "settings/Ini.h"
#include "settings/Translate.h"
#include "ui/MsgBoxW.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace {
const char* const kKnownPrograms[] = {"meld", "kdiff3", "kompare", "diffuse"};
} // namespace

bool mnTreeViewVergleich_Click(const ReportModel& model, int activeSide, int handle, const ReportNodePath& path,
                               QWidget* owner)
{
    try {
        const ReportGrid& grid = model.Grid(activeSide);
        if (!grid.IsValid(handle) || handle == 0)
            return false;
        const qint16 fo = grid.Fo(handle);
        if (fo != 1 && fo != 2)
            return false;
        // Both grids use the same handle for a pair, so only the side changes to reach the twin.
        const int other = activeSide == 1 ? 0 : 1;
        const QString first = path(activeSide, handle);
        const QString second = path(other, handle);
        const qint32 twin = model.Grid(other).Aktion(handle);
        if (twin == AktionFileMissing || twin == AktionFileCreated) {
            MsgBoxW(TL(299, QStringLiteral("Die Datei '%1' ist nicht vorhanden."), second), MsgBoxStyle::Information,
                    {.Owner = owner});
            return false;
        }
        StartFileCompareApp(first, second, owner);
        return true;
    } catch (const std::exception& e) {
        const QString name = QStringLiteral("mnTreeViewVergleich_Click");
        Fehlerbehandlung(name, QStringLiteral("frmMain"), 0, AppErrorFromException(e, name), {activeSide, handle});
        return false;
    }
}

QString Init_DiffPrg(const QString& settingsFile, const QString& programFolder)
{
    try {
        SettingsDictionary dic;
        ProfileLoadDIC(settingsFile, dic);
        // A value of blanks alone counts as not set. Any other value ends the search here, so a
        // program already chosen is not overwritten.
        if (!ProfileGetItemDIC(QStringLiteral("Options"), QStringLiteral("FileCompareApp"), QString(), dic)
                 .trimmed()
                 .isEmpty())
            return QString();
        QString found;
        for (const char* name : kKnownPrograms) {
            // The array order is the preference: meld wins over kdiff3 if both are there. With an
            // empty folder the path would become "/meld", which is why programFolder is tested
            // before a hit counts.
            const QFileInfo inFolder(programFolder + u'/' + QString::fromLatin1(name));
            if (!programFolder.isEmpty() && inFolder.isFile() && inFolder.isExecutable()) {
                found = inFolder.absoluteFilePath();
                break;
            }
        }
        // The PATH is searched only if the program folder gave nothing, and the test at the top
        // also ends the loop after the first hit.
        for (const char* name : kKnownPrograms) {
            if (!found.isEmpty())
                break;
            found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        }
        // When nothing was found the setting stays empty, so the next call searches again.
        if (!found.isEmpty())
            ProfileLoadAndSaveItemDIC(QStringLiteral("Options"), QStringLiteral("FileCompareApp"), found, settingsFile);
        return found;
    } catch (const std::exception& e) {
        const QString name = QStringLiteral("Init_DiffPrg");
        Fehlerbehandlung(name, QStringLiteral("frmMain"), 0, AppErrorFromException(e, name), {programFolder});
        return QString();
    }
}
