/*
 * Puts the entries a copy run meets into the report as node pairs, so that an entry and its
 * counterpart on the other side share one place. A new entry first looks for a pair whose node on
 * its own side is still empty, and gets a new pair only when there is none. Index errors thrown on
 * the way are caught within the same call and passed to Fehlerbehandlung, so the walk gets 0
 * instead of an exception.
 */
#include "copyrun/ReportNodes.h"
#include "core/ErrorHandler.h"
#include "core/RunMode.h"
#include "copyrun/RunContext.h"
#include "copyrun/RunStatistics.h"
#include "copyrun/WalkState.h"
#include "profiles/CurrentProfile.h"
#include "settings/GlobalWords.h"
#include "settings/ProgramOptions.h"
#include "system/ProgramText.h"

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

namespace {
// The walk names a copied file's target after the source, with ".zip" when
// it zips each file.
bool sameEntryNames(QStringView a, QStringView b)
{
    // Either name may be the longer one: "a.txt" and "a.txt.zip" match both ways round, "a.txt"
    // and "A.txt" do not. The length test allows exactly one added ".zip".
    static const QString kZip = QStringLiteral(".zip");
    return a == b || (a.size() == b.size() + kZip.size() && a.startsWith(b) && a.endsWith(kZip))
           || (b.size() == a.size() + kZip.size() && b.startsWith(a) && b.endsWith(kZip));
}

// The pair under the parent that the run made for the same entry from the
// other side, whose node on this side is still the empty placeholder: the
// last pair added there, or the twin side's child of that name.
int pairToFill(ReportModel& model, int side, int parent, qint16 fo, const QString& name)
{
    const ReportGrid& grid = model.Grid(side);
    const ReportGrid& twin = model.Grid(1 - side);
    // A pair fits only while this side is empty and the twin is filled. Once NodeHinzufuegen
    // clears the placeholder mark the pair stops fitting, so a second entry of the same name
    // cannot take it. The test for 0 covers a look-up that found nothing.
    const auto fits = [&](int pair) {
        if (pair <= 0 || !grid.IsPlaceholder(pair) || twin.IsPlaceholder(pair))
            return false;
        return twin.Fo(pair) == fo && sameEntryNames(twin.NameView(pair), name);
    };
    // The counterpart is often the pair just added, and checking it first spares the look-up by
    // name, which would build the twin side's name index on its first use.
    const QVector<int>& children = model.Children(parent);
    if (!children.isEmpty() && fits(children.last()))
        return children.last();
    for (const QString& candidate : {name, name + QStringLiteral(".zip")}) {
        const int pair = twin.FindChildByName(parent, candidate, fo);
        if (fits(pair))
            return pair;
    }
    if (name.endsWith(QStringLiteral(".zip"))) {
        const int pair = twin.FindChildByName(parent, name.chopped(4), fo);
        if (fits(pair))
            return pair;
    }
    return 0;
}
} // namespace

qint32 NodeHinzufuegen(const WalkState& state, int side, qint32 parentIndex, bool isFile, const QString& path,
                       const QString& name, qint32 aktion)
{
    try {
        if (state.Mode.Start != StartMode::MainWindow || state.Profile.CreateNoReport)
            return 0;
        if (state.Run.SecondPass && state.Statistics.CopyModeClass == CopyModeClassTwoWay)
            side = side == 0 ? 1 : 0;
        if (side != 0 && side != 1)
            throw indexError("NodeHinzufuegen");
        ReportModel& model = state.Report;
        ReportGrid& grid = model.Grid(side);
        if (!grid.IsValid(parentIndex))
            throw indexError("NodeHinzufuegen");

        const qint16 fo = qint16(isFile ? kFileNode : kFolderNode);
        // Only folders are looked up, so a file reported twice gets two nodes. A folder found here
        // keeps its name, picture and action code; the aktion passed in is then ignored.
        int index = isFile ? 0 : grid.FindChildByName(parentIndex, name, kFolderNode);
        if (index == 0) {
            // Nodes come in pairs: the entry fills the placeholder of the
            // pair its counterpart made, or gets a pair with an empty
            // placeholder on the other side.
            index = pairToFill(model, side, parentIndex, fo, name);
            if (index != 0)
                grid.SetPlaceholder(index, false);
            else
                index = model.AddPair(parentIndex, side);
            if (index == 0)
                throw indexError("NodeHinzufuegen");
            grid.SetName(index, name);
            if (Options().UnicodeSupport)
                grid.SetCaption(index, GetRtfUnicodeEscapedString2(name, true));
            grid.SetImage(index, aktion);
            grid.SetAktion(index, aktion);
        }
        // pairToFill compares this kind when the counterpart arrives from the other side, so a
        // node left without it would never be paired.
        grid.SetFo(index, fo);
        // The colours come from the code stored in the node, so this has to follow SetAktion. A
        // code without colours is reported inside the call, and the node stays and its index is
        // still returned.
        if (Options().ReportUseFontColors)
            Node_SetColorAndFont({&grid, index}, {}, false);
        return index;
    } catch (const std::exception& e) {
        // The side reported is the one after the exchange for the reverse pass.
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
        // The colours are looked up before the first setter runs, so a bad code in this node
        // leaves both nodes as they were.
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

QString GetKopiermodusName(const ProfileRecord& profile, RunStatistics& s)
{
    try {
        const int mode = profile.CopyMode;
        if (mode < 0 || mode > 5)
            return QString();
        // NodeHinzufuegen exchanges the sides in the reverse pass only when the statistics it is
        // given hold the two-way class, for example after mode 3 or 4 came through here.
        s.CopyModeClass = IsTwoWayCopyMode(mode) ? CopyModeClassTwoWay
            : mode == CopyModeBackup             ? CopyModeClassBackup
                                                 : CopyModeClassOneWay;
        return GlobalWords().CopyModeNames.value(mode);
    } catch (const std::exception& e) {
        report("GetKopiermodusName", e, {});
        return QString();
    }
}
