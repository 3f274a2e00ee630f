#include "copyrun/ReportNodes.h"
#include "core/ErrorHandler.h"
#include "core/RunMode.h"
#include "copyrun/RunContext.h"
#include "copyrun/RunStatistics.h"
#include "profiles/CurrentProfile.h"
#include "settings/GlobalWords.h"
#include "settings/ProgramOptions.h"
#include "ui/UnicodeHelpers.h"

namespace {
const QString kModule = QStringLiteral("modVorgang");
constexpr int kFolderNode = 1;
constexpr int kFileNode = 2;

AppError indexError(const char* procedure)
{
    return AppError(AppErr::SubscriptOutOfRange, QString::fromLatin1(procedure),
                    QStringLiteral("Subscript out of range"));
}

void report(const char* procedure, const std::exception& e, const QVariantList& values)
{
    const QString name = QString::fromLatin1(procedure);
    Fehlerbehandlung(name, kModule, 0, AppErrorFromException(e, name), values);
}

// The colours of an action code; an index error outside 1 to 26.
ReportNodeColors actionColors(qint32 code)
{
    if (code < 1 || code > 26)
        throw indexError("Node_SetColorAndFont");
    const ProgramOptions& o = Options();
    return {o.ReportBackcolor[std::size_t(code)], o.ReportFrontcolor[std::size_t(code)]};
}
} // namespace

qint32 NodeHinzufuegen(int side, qint32 parentIndex, bool isFile, const QString& path, const QString& name,
                       qint32 aktion)
{
    try {
        if (Mode().Start != StartMode::MainWindow || CurrentProfile().CreateNoReport)
            return 0;
        if (CurrentRun().SecondPass && CurrentRunStatistics().CopyModeClass == CopyModeClassTwoWay)
            side = side == 0 ? 1 : 0;
        if (side != 0 && side != 1)
            throw indexError("NodeHinzufuegen");
        ReportGrid& grid = RunReport().Grid(side);
        if (!grid.IsValid(parentIndex))
            throw indexError("NodeHinzufuegen");

        int index = isFile ? 0 : grid.FindChildByName(parentIndex, name);
        if (index == 0) {
            const QString caption = Options().UnicodeSupport ? GetRtfUnicodeEscapedString2(name, true) : name;
            index = grid.Add(parentIndex, caption);
            grid.SetImage(index, aktion);
            grid.SetAktion(index, aktion);
            grid.SetName(index, name);
        }
        grid.SetFo(index, qint16(isFile ? kFileNode : kFolderNode));
        if (Options().ReportUseFontColors)
            Node_SetColorAndFont({&grid, index}, {}, false);
        return index;
    } catch (const std::exception& e) {
        report("NodeHinzufuegen", e, {side, parentIndex, isFile, path, name, aktion});
        return 0;
    }
}

bool Node_IsFolder(const ReportNodeRef& node)
{
    return node.Grid && node.Grid->IsValid(node.Index) && node.Grid->Node(node.Index).Fo == kFolderNode;
}

void Node_SetColorAndFont(const ReportNodeRef& node, const ReportNodeRef& otherNode, bool withSelected)
{
    try {
        if (!node.Grid)
            throw indexError("Node_SetColorAndFont");
        const ReportNodeColors colors = actionColors(node.Grid->Node(node.Index).Aktion);
        node.Grid->SetColors(node.Index, colors);
        if (withSelected)
            node.Grid->SetSelectedColors(node.Index, colors);
        if (otherNode.Grid)
            otherNode.Grid->SetColors(otherNode.Index, actionColors(otherNode.Grid->Node(otherNode.Index).Aktion));
    } catch (const std::exception& e) {
        report("Node_SetColorAndFont", e, {node.Index, otherNode.Index, withSelected});
    }
}

QString GetKopiermodusName()
{
    try {
        const int mode = CurrentProfile().CopyMode;
        if (mode < 0 || mode > 5)
            return QString();
        RunStatistics& s = CurrentRunStatistics();
        s.CopyModeClass = mode <= 2 ? CopyModeClassOneWay : mode <= 4 ? CopyModeClassTwoWay : CopyModeClassBackup;
        return GlobalWords().CopyModeNames.value(mode);
    } catch (const std::exception& e) {
        report("GetKopiermodusName", e, {});
        return QString();
    }
}
