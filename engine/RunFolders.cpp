/*
 * Makes target folders during a copy run, keeps the report grids in step with what happened in a
 * folder, and writes the engine's log lines. xOrdnerErstellen turns a failed creation into a log
 * line, a counted error and a report node. The node functions first ask reportKept whether there
 * is a report to change, then let reversePass choose the grid. An exception derived from
 * std::exception that is thrown inside these functions ends in trap, so it does not unwind the
 * caller's walk.
 */
#include "engine/RunFolders.h"
#include "copyrun/WalkState.h"
#include "core/ErrorHandler.h"
#include "core/RunMode.h"
#include "copyrun/CopyState.h"
#include "copyrun/Permissions.h"
#include "copyrun/ReportAktion.h"
#include "copyrun/ReportModel.h"
#include "copyrun/ReportNodes.h"
#include "copyrun/RunContext.h"
#include "copyrun/RunStatistics.h"
#include "filesystem/FileTimes.h"
#include "filesystem/Folders.h"
#include "core/LongPath.h"
#include "profiles/CurrentProfile.h"
#include "settings/Log.h"
#include "profiles/ProfileLog.h"
#include "settings/ProgramLog.h"
#include "settings/Translate.h"

namespace {

const QString kModule = QStringLiteral("frmKV");

// xOrdnerErstellen raises its line mark (10, 20, 30) as it goes on, so the central handler learns
// which step threw; the values are the arguments of the failed call.
void trap(const char* procedure, int line, const std::exception& e, const QVariantList& values)
{
    Fehlerbehandlung(QString::fromUtf8(procedure), kModule, line, AppErrorFromException(e, kModule), values);
}

// Whether the node operations act at all, and on which grid.
bool reportKept(const WalkState& state)
{
    return state.Mode.Start == StartMode::MainWindow && !state.Profile.CreateNoReport;
}

// Only two-way modes swap the grids; a second pass in another mode keeps the sides as given.
bool reversePass(const WalkState& state)
{
    const int mode = state.Profile.CopyMode;
    return state.Run.SecondPass && IsTwoWayCopyMode(mode);
}

} // namespace

void LogEngineError(const QString& text)
{
    LogFehler(text);
    LogProtokoll(text, true, nullptr, nullptr, true, ProfileLogError);
}

void LogFolderNotReplaced(const WalkState& state, const QString& sourcePath, const QString& targetPath)
{
    LogEngineError(TL(8500, QStringLiteral("Die Datei '%1' ersetzt keinen Ordner: Im Ziel steht der Ordner '%2'."),
                      sourcePath, targetPath));
    Report_AddInfoStatistik(state.Statistics, state.Run, 1, AktionError, 0, 1);
}

void LogFolderNotMade(const WalkState& state, const QString& targetPath, long error)
{
    LogEngineError(TL(153, QStringLiteral("Der Ordner '%1' konnte nicht erstellt werden: %2"), targetPath,
                      GetWin32ErrorText(error)));
    Report_AddInfoStatistik(state.Statistics, state.Run, 0, AktionError, 0, 1);
}

void LogSpecialFileSkipped(const QString& path)
{
    LogEngineLine(TL(8523, QStringLiteral("Die Datei '%1' ist keine gewöhnliche Datei und wird übergangen."), path));
}

void LogEngineLine(const QString& text, int color, bool bold)
{
    // Null pointers leave colour and weight to LogProtokoll's own defaults, so an ordinary line
    // has to leave here before any value is filled in.
    if (color < 0 && !bold) {
        LogProtokoll(text, false, nullptr, nullptr, true, ProfileLogPlain);
        return;
    }
    // A bold line without a colour still hands over both values: color -1 with bold true goes out
    // as colour 0 and true.
    int c = color < 0 ? 0 : color;
    bool b = bold;
    LogProtokoll(text, false, &c, &b, true, ProfileLogPlain);
}

qint32 xOrdnerErstellen(WalkState& state, const QString& targetPath, const QString& sourcePath, const QString& name,
                        qint32 parentNode)
{
    qint32 result = 0;
    int line = 10;
    try {
        // A result of 0 with error 183 only says that the name is taken. If a real folder holds
        // it, the result becomes 183 and the run goes on with that folder; if a file does, it
        // stays 0 and the failure branch follows.
        result = xCreateDirectory_W(targetPath, sourcePath);
        if (result == 0 && GetLastSystemError() == 183)
            result = xExistRealFolder_W(targetPath) ? 183 : 0; // a file or a link of that name is no folder
        const long lastError = result == 0 ? GetLastSystemError() : 0;
        line = 20;
        if (result != 0) {
            // With a permission mode set, a folder that was already there (183) gets the source's
            // permissions too. Without one, only a folder made by this call (1) is noted.
            if (CurrentPermissionState().PermissionCopyMode != 0)
                CopyNTFS_ACL(sourcePath, targetPath, true);
            else if (result == 1)
                NoteNewFolder(sourcePath, targetPath);
            // The date failure is held back so that its error line follows the folder's own line.
            // It counts as an error, but the result stays non-zero because the folder itself can
            // be used.
            QString dateError;
            if (state.Profile.CopyFolderDate) {
                const QString e = xCopyFileDate_W(sourcePath, targetPath);
                if (!e.isEmpty())
                    dateError = TL(2258, QStringLiteral("Beim Übertragen des Ordnerdatums ist ein Fehler aufgetreten: %1 (%2 -> %3)"),
                                   e, sourcePath, targetPath);
            }
            LogProfil(ProfileLogCopied, TL(1433, QStringLiteral("Zielordner '%1' erstellt."), targetPath));
            if (!dateError.isEmpty()) {
                LogEngineError(dateError);
                Report_AddInfoStatistik(state.Statistics, state.Run, 0, AktionFolderError, 0, 1);
            }
            return result;
        }
        line = 30;
        LogFolderNotMade(state, targetPath, lastError);
        NodeHinzufuegen(state, 1, parentNode, false, targetPath, name, AktionFolderError);
    } catch (const std::exception& e) {
        trap("xOrdnerErstellen", line, e, {targetPath, sourcePath, name, parentNode});
    }
    // After an exception this is the result reached so far: non-zero when the folder stood and a
    // later step threw, 0 when the creation itself threw.
    return result;
}

void NodeIconChange(WalkState& state, int side, qint32 node, qint32 aktion)
{
    try {
        if (!reportKept(state))
            return;
        if (reversePass(state))
            side = side == 0 ? 1 : 0;
        ReportGrid& grid = state.Report.Grid(side);
        // The exception is caught below in this function, so a node number of 0 or less, or one
        // the grid does not hold, is reported and the grid stays as it was.
        if (node <= 0 || !grid.IsValid(node))
            throw AppError(35600, kModule, QStringLiteral("Index out of bounds"));
        grid.SetImage(node, aktion);
        grid.SetAktion(node, aktion);
    } catch (const std::exception& e) {
        trap("NodeIconChange", 10, e, {side, node, aktion});
    }
}

void NodeEntfernen(WalkState& state, int side, const QString& folderPath, qint32 node)
{
    try {
        if (!reportKept(state))
            return;
        if (reversePass(state)) {
            ReportGrid& grid = state.Report.Grid(side == 0 ? 1 : 0);
            if (node <= 0 || !grid.IsValid(node))
                throw AppError(35600, kModule, QStringLiteral("Index out of bounds"));
            const qint32 aktion = grid.Node(node).Aktion;
            // The side is swapped here just as for the grid above; with the unswapped side the
            // same number would address a node of the other grid.
            if ((aktion == AktionFolderNoAction || aktion == AktionFileNoAction) && grid.ChildrenCount(node) == 0)
                state.Report.ClearSide(side == 0 ? 1 : 0, node);
            return;
        }
        ReportGrid& grid = state.Report.Grid(side);
        if (node <= 0 || !grid.IsValid(node))
            throw AppError(35600, kModule, QStringLiteral("Index out of bounds"));
        // The side's node with its sub-tree leaves the report; pairs whose
        // twin still stands for an entry keep an empty placeholder here.
        state.Report.ClearSide(side, node);
    } catch (const std::exception& e) {
        trap("NodeEntfernen", 10, e, {side, folderPath, node});
    }
}

void DeleteCollections(CopyEngineState& copy)
{
    // The copies and the removal of emptied folders keep the list in the
    // copy state.
    copy.MovedSourceFolders.Clear();
}
