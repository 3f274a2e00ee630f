/*
 * Hides report rows whose planned actions are not selected, and manages selections saved as
 * templates. The checked buttons of command bar 5 are the selection; Report_FilterStart turns
 * their icon ids into a file list and a folder list, and walk marks the nodes of both grids from
 * them. Loading a template only sets the buttons; a reset and a start then apply it. Templates are
 * entries in the popup of control 5005, with copies on bar 6, and are stored in the settings as
 * numbered pairs of name and selection.
 */
#include "report/ReportFilter.h"
#include "core/ErrorHandler.h"
#include "core/RunHost.h"
#include "core/RunMode.h"
#include "report/ReportWalk.h"
#include "settings/Ini.h"
#include "settings/Log.h"
#include "settings/Translate.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"
#include "ui/InputBoxW.h"
#include "ui/MsgBoxW.h"

#include <array>
#include <vector>

namespace {

const QString kModule = QStringLiteral("frmMain");
const QString kSection = QStringLiteral("ReportFilter");
const QString kCategory = QStringLiteral("Controls");
constexpr int kFirstTemplate = 5100;
constexpr int kLastTemplate = 5199;
constexpr int kMaxTemplates = kLastTemplate - kFirstTemplate + 1;
// The first 13 positions of a selection string belong to file actions (0 to 12), the rest to
// folder actions. Report_FilterStart splits the buttons at this number.
constexpr int kFileButtons = 13;

// The state for the RunReport() store, kept outside the class so that code without a ReportFilter
// can read and set it. A filter on another store uses only its own m_inForce.
bool g_inForce = false;

bool isTemplateId(int id) { return id >= kFirstTemplate && id <= kLastTemplate; }

// The codes of an action list ("#16#18#6#"), each a whole number between
// two "#" (so #1# is not found in #16# or #11#): one look-up per node.
class CodeSet {
public:
    explicit CodeSet(const QString& list)
    {
        // "#16#18#6#" sets the places 16, 18 and 6. Parts that are no number, or that lie outside
        // 0 to 63, are dropped, and Has answers false for such codes.
        for (const QString& part : list.split(u'#', Qt::SkipEmptyParts)) {
            bool ok = false;
            const int code = part.toInt(&ok);
            if (ok && code >= 0 && code < int(m_codes.size()))
                m_codes[std::size_t(code)] = true;
        }
    }
    bool Has(qint32 code) const { return code >= 0 && code < qint32(m_codes.size()) && m_codes[std::size_t(code)]; }

private:
    std::array<bool, 64> m_codes{};
};

void trap(const char* procedure, const std::exception& e, const QVariantList& values = {})
{
    const QString name = QString::fromLatin1(procedure);
    Fehlerbehandlung(name, kModule, 0, AppErrorFromException(e, name), values);
}

void withHost(const std::function<void(RunHost&)>& action)
{
    if (RunHost* host = RunHostForm())
        action(*host);
}

// A hook that is set replaces the main window completely; the fallback runs only for an empty one.
void call(const std::function<void()>& hook, const std::function<void(MainWindowRunHost&)>& fallback)
{
    if (hook)
        hook();
    else
        WithMainWindowHost(fallback);
}

} // namespace

QString ReportFixedFilterSelection(int id)
{
    // One digit per button position. 5006 checks the file positions 1 and 2 and the folder
    // positions 14 and 15, 5007 checks 7 and 19, and 5011 is the union of both. 5009 checks 9, 11
    // and 12, which are file positions only. An empty result tells Report_FilterLoad that the id
    // is no fixed filter.
    switch (id) {
    case 5011: return QStringLiteral("011000010000001100010");
    case 5006: return QStringLiteral("011000000000001100000");
    case 5007: return QStringLiteral("000000010000000000010");
    case 5008: return QStringLiteral("000000100000000000100");
    case 5009: return QStringLiteral("000000000101100000000");
    default: return {};
    }
}

bool IsReportFilterSelection(const QString& text)
{
    if (text.size() != kReportFilterButtonCount)
        return false;
    // Any digit is accepted, not just 0 and 1, because ApplySelection takes everything but "0" as
    // checked.
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QVector<ReportFilterTemplate> ReadReportFilterTemplates(const SettingsDictionary& dic)
{
    QVector<ReportFilterTemplate> out;
    // Only a number with neither key ends the scan. A number with one key missing or a bad value
    // is logged and skipped, and the next number is still read. The result therefore has no gaps:
    // with 1 invalid, the pairs 0 and 2 become positions 0 and 1.
    for (int n = 0;; ++n) {
        const QString nameKey = QStringLiteral("FN%1").arg(n);
        const QString selectionKey = QStringLiteral("F%1").arg(n);
        const bool hasName = dic.Contains(kSection + u'|' + nameKey);
        const bool hasSelection = dic.Contains(kSection + u'|' + selectionKey);
        if (!hasName && !hasSelection)
            break;
        const QString name = ProfileGetItemDIC(kSection, nameKey, QString(), dic);
        const QString selection = ProfileGetItemDIC(kSection, selectionKey, QString(), dic);
        if (name.isEmpty() || !IsReportFilterSelection(selection)) {
            LogDebug(QStringLiteral("Report filter: the stored template %1 (\"%2\" = \"%3\") is no valid template and "
                                    "is left out.")
                         .arg(n)
                         .arg(name, selection));
            continue;
        }
        if (out.size() == kMaxTemplates) {
            LogDebug(QStringLiteral("Report filter: the stored template %1 (\"%2\") is left out; only %3 templates "
                                    "are kept.")
                         .arg(n)
                         .arg(name)
                         .arg(kMaxTemplates));
            continue;
        }
        out.push_back({name, selection});
    }
    return out;
}

bool ReportFilterInForce() { return g_inForce; }
void SetReportFilterInForce(bool on) { g_inForce = on; }

// ---- ReportFilter ---------------------------------------------------------------

ReportFilter::ReportFilter(ReportModel& store, CommandBars* bars) : m_store(store), m_bars(bars)
{
    m_store.AddListener(this);
}

ReportFilter::~ReportFilter() { m_store.RemoveListener(this); }

CommandBar* ReportFilter::bar(int position) const { return m_bars ? m_bars->Bar(position) : nullptr; }

CommandBarControl* ReportFilter::templateEntry(int id) const
{
    CommandBar* filter = bar(4);
    return filter ? filter->FindControl(id) : nullptr;
}

// For the RunReport() store the shared flag decides, so a change through SetReportFilterInForce is
// seen here; m_inForce does not follow such a change.
bool ReportFilter::InForce() const { return &m_store == &RunReport() ? g_inForce : m_inForce; }

void ReportFilter::setStartIcon(int icon)
{
    if (CommandBar* filter = bar(4))
        if (CommandBarControl* start = filter->FindControl(5000))
            start->SetIconId(icon);
}

void ReportFilter::setInForce(bool on)
{
    // Both flags are set before SetShowAll is called, so a hook that asks for the state already
    // gets the new one. The nodes' hidden marks are not touched here.
    m_inForce = on;
    if (&m_store == &RunReport())
        g_inForce = on;
    if (SetShowAll)
        SetShowAll(!on);
}

void ReportFilter::inform(const QString& text)
{
    if (Inform)
        Inform(text);
    else
        MsgBoxW(text, MsgBoxStyle::Information);
}

void ReportFilter::FilterOff()
{
    setInForce(false);
    setStartIcon(34);
}

// A new report: the store was cleared. Its nodes carry no mark yet.
void ReportFilter::ModelReset() { FilterOff(); }

QString ReportFilter::Selection() const
{
    // A missing bar or button counts as not checked, so the string has its full length in every
    // case.
    QString s(kReportFilterButtonCount, u'0');
    CommandBar* actions = bar(5);
    for (int k = 0; k < kReportFilterButtonCount; ++k)
        if (CommandBarControl* b = actions ? actions->FindControl(ReportFilterButtonId(k)) : nullptr; b && b->Checked())
            s[k] = u'1';
    return s;
}

void ReportFilter::ApplySelection(const QString& selection)
{
    CommandBar* actions = bar(5);
    if (!actions)
        return;
    // A string shorter than the button count leaves the remaining buttons as they are, and extra
    // characters are ignored.
    for (int k = 0; k < kReportFilterButtonCount && k < selection.size(); ++k)
        if (CommandBarControl* b = actions->FindControl(ReportFilterButtonId(k)))
            b->SetChecked(selection[k] != u'0');
}

void ReportFilter::Report_FilterAuswahlAlle()
{
    try {
        ApplySelection(QString(kReportFilterButtonCount, u'1'));
    } catch (const std::exception& e) {
        trap("Report_FilterAuswahlAlle", e);
    }
}

void ReportFilter::Report_FilterAuswahlReset()
{
    try {
        ApplySelection(QString(kReportFilterButtonCount, u'0'));
    } catch (const std::exception& e) {
        trap("Report_FilterAuswahlReset", e);
    }
}

// Switches the filter off without clearing the nodes' hidden marks; the next walk writes them
// anew. With unlock false the grids stay locked on return, and the caller must go on to
// Report_FilterStart, which unlocks them at its end.
void ReportFilter::Report_FilterReset(bool unlock)
{
    bool locked = false;
    try {
        call(LockWindows, [](MainWindowRunHost& w) { w.Report_LockWindows(); });
        locked = true;
        setInForce(false);
        if (unlock) {
            call(UnlockWindows, [](MainWindowRunHost& w) { w.Report_UnlockWindows(false); });
            locked = false;
        }
        setStartIcon(34);
    } catch (const std::exception& e) {
        trap("Report_FilterReset", e);
        // A reset that asked to redraw never leaves the grids frozen.
        if (locked && unlock)
            call(UnlockWindows, [](MainWindowRunHost& w) { w.Report_UnlockWindows(false); });
    }
}

void ReportFilter::Report_FilterStart(bool lock)
{
    bool disabled = false;
    QVariantList values;
    try {
        // Without a CountsEqual hook the counts are taken as equal. An empty store or unequal
        // counts skip the filtering without a message, but the unlocking at the end still runs.
        const bool counts = CountsEqual ? CountsEqual() : true;
        if (m_store.Count() > 0 && counts) {
            // Each list starts with "#", so a bare "#" means that no button of its group is
            // checked. Checked file buttons with the icons 16 and 18 give "#16#18#".
            QString files = QStringLiteral("#");
            QString folders = QStringLiteral("#");
            // The filter reads each checked button's code from its icon.
            CommandBar* actions = bar(5);
            for (int k = 0; k < kReportFilterButtonCount; ++k)
                if (CommandBarControl* b = actions ? actions->FindControl(ReportFilterButtonId(k)) : nullptr;
                    b && b->Checked())
                    (k < kFileButtons ? files : folders) += QString::number(b->IconId()) + u'#';
            values = {files, folders};
            if (files == u"#" && folders == u"#") {
                inform(TL(575, QStringLiteral("Es ist keine Datei- oder Ordneraktion in der Symbolleiste 'Filter' "
                                              "ausgewählt!")));
            } else {
                const QString status = TL(2514, QStringLiteral("Filterung läuft..."));
                if (StatusText)
                    StatusText(status);
                else
                    withHost([&](RunHost& h) { h.StatusbarSetTextLeft(status); });
                call(DisableControls, [](MainWindowRunHost& w) { w.DisableControls(true); });
                // Remembered so that the end enables the controls only if this run disabled them;
                // the unlocking below has no such condition, since Report_FilterReset(false) may
                // have locked the grids earlier.
                disabled = true;
                if (lock)
                    call(LockWindows, [](MainWindowRunHost& w) { w.Report_LockWindows(); });
                setInForce(true);
                walk(files, folders);
                setStartIcon(33);
            }
        }
    } catch (const std::exception& e) {
        trap("Report_FilterStart", e, values);
    }
    // Every way out, an error included, leaves the window enabled, the
    // grids drawing and the status text empty.
    try {
        if (disabled)
            call(EnableControls, [](MainWindowRunHost& w) { w.EnableControls(); });
        call(UnlockWindows, [](MainWindowRunHost& w) { w.Report_UnlockWindows(false); });
        if (StatusText)
            StatusText(QString());
        else
            withHost([](RunHost& h) { h.StatusbarSetTextLeft(QString()); });
    } catch (const std::exception& e) {
        trap("Report_FilterStart", e, values);
    }
}

// Decides for each node below level 1 whether it is hidden, and gives both grids the same mark so
// that their rows stay side by side. A node stays visible if the code of either side is in the
// list for its kind. Marks are written as true or false, which overwrites those of an earlier run.
void ReportFilter::walk(const QString& fileList, const QString& folderList)
{
    const CodeSet files(fileList);
    const CodeSet folders(folderList);
    ReportGrid& source = m_store.Grid(0);
    ReportGrid& target = m_store.Grid(1);
    const int count = m_store.Count();
    // counter[i]: the children of the node at position i that were hidden.
    std::vector<qint32> counter(std::size_t(count) + 1, 0);
    // Runs from the last position to the first and relies on children standing behind their
    // parent: a folder's counter must be complete when the folder is reached. Walking forwards
    // would compare against a counter that is still 0.
    for (int i = count - 1; i >= 0; --i) {
        const int node = m_store.HandleAt(i);
        const int level = m_store.Level(node);
        const int children = int(m_store.Children(node).size());
        if (level <= 1) {
            // Nodes of level 0 and 1 are never hidden here; one with code 11 is expanded if at
            // least one of its children stayed visible.
            if (source.Aktion(node) == 11 && children != counter[std::size_t(i)]) {
                source.SetExpanded(node, true);
                target.SetExpanded(node, true);
            }
        } else {
            const qint16 fo = source.Fo(node);
            const qint32 s = source.Aktion(node);
            const qint32 t = target.Aktion(node);
            bool hide = false;
            if (fo == 1) {
                // A folder goes only if all its children went and its own codes are not selected.
                // With 3 children and 3 hidden its own codes decide; with 2 hidden it stays and is
                // expanded to show the third. An empty folder compares 0 with 0, so its codes
                // decide as well.
                hide = children == counter[std::size_t(i)] && !folders.Has(s) && !folders.Has(t);
                if (!hide) {
                    source.SetExpanded(node, true);
                    target.SetExpanded(node, true);
                }
            } else if (fo == 2) {
                hide = !files.Has(s) && !files.Has(t);
            }
            if (hide)
                ++counter[std::size_t(m_store.Position(m_store.Parent(node)))];
            source.SetHidden(node, hide);
            target.SetHidden(node, hide);
        }
        // The step count runs from 1 to count although i falls. A true result ends the walk, and
        // the nodes at lower positions keep the marks they had.
        if (ReportWalkStep(count - i, count, true))
            break;
    }
}

// Returns true only for a stored template. A fixed filter sets the buttons but returns false, as
// do an unknown id and an error, so the result does not tell whether a fixed filter was loaded.
bool ReportFilter::Report_FilterLoad(int id)
{
    try {
        const QString fixed = ReportFixedFilterSelection(id);
        if (!fixed.isEmpty()) {
            ApplySelection(fixed);
            return false;
        }
        CommandBarControl* entry = templateEntry(id);
        if (!entry)
            return false;
        ApplySelection(entry->Parameter());
        return true;
    } catch (const std::exception& e) {
        trap("Report_FilterLoad", e, {id});
    }
    return false;
}

void ReportFilter::Report_FilterLoadFixed(int id)
{
    Report_FilterLoad(id);
    // The reset leaves the grids locked and the start does not lock again, so both steps run under
    // one lock and the grids are not redrawn in between.
    Report_FilterReset(false);
    Report_FilterStart(false);
}

void ReportFilter::Report_FilterLoadSaved(int id)
{
    if (!Report_FilterLoad(id))
        return;
    Report_FilterReset(false);
    Report_FilterStart(false);
}

void ReportFilter::Report_FilterByStatisticsRow(qint32 code)
{
    bool any = false;
    QString selection(kReportFilterButtonCount, u'0');
    CommandBar* actions = bar(5);
    // Several buttons may carry the same icon id, and each of them is checked. If none does, all
    // buttons end up unchecked and the return below leaves the filter state unchanged.
    for (int k = 0; k < kReportFilterButtonCount; ++k)
        if (CommandBarControl* b = actions ? actions->FindControl(ReportFilterButtonId(k)) : nullptr;
            b && b->IconId() == code) {
            selection[k] = u'1';
            any = true;
        }
    ApplySelection(selection);
    if (!any)
        return;
    Report_FilterReset(true);
    Report_FilterStart(true);
}

void ReportFilter::Report_FilterSave()
{
    try {
        CommandBar* filter = bar(4);
        CommandBarControl* drop = filter ? filter->FindControl(5005) : nullptr;
        CommandBar* templates = drop ? drop->CommandBarPopup() : nullptr;
        if (!templates)
            return;
        int freeId = 0;
        // Takes the lowest id from 5100 to 5199 that is unused or belongs to an invisible entry.
        // The invisible entry is removed first, so that the id does not exist twice.
        for (int id = kFirstTemplate; id <= kLastTemplate && freeId == 0; ++id) {
            CommandBarControl* c = filter->FindControl(id);
            if (!c) {
                freeId = id;
            } else if (!c->Visible()) {
                c->Parent()->Remove(c);
                freeId = id;
            }
        }
        if (freeId == 0) {
            inform(TL(5594, QStringLiteral("Es können keine weiteren Filtervorlagen gespeichert werden.")));
            return;
        }
        const QString selection = Selection();
        if (!selection.contains(u'1')) {
            inform(TL(5572, QStringLiteral("Es sind keine Filteraktionen ausgewählt!")));
            return;
        }
        QString name = AskTemplateName
            ? AskTemplateName()
            : InputBoxWide({.Prompt = TL(5595, QStringLiteral("Name für die neue Filtervorlage:")),
                            .Title = TL(5571, QStringLiteral("Filtervorlage speichern")),
                            .Trim = true});
        while (name.startsWith(u' '))
            name.remove(0, 1);
        while (name.endsWith(u' '))
            name.chop(1);
        if (name.isEmpty())
            return;
        bool others = false;
        // Only the first template asks for a group line, which separates the templates from the
        // other entries of the popup.
        for (CommandBarControl* c : templates->Controls())
            others = others || isTemplateId(c->Id());
        CommandBarControl* entry = AddControl(templates, xtpControlSplitButtonPopup, freeId, name, 9999, !others, QString(), 0, kCategory,
                                              false, 0, QString(), true, true, false, false, selection, false, true);
        if (!entry || !entry->CommandBarPopup())
            return;
        const QString remove = TL(5576, QStringLiteral("Filtervorlage löschen"));
        // The delete command's id is the template's plus 100: 5103 gets 5203. Report_FilterDelete
        // subtracts the same 100, and the sum always lies outside the template range.
        AddControl(entry->CommandBarPopup(), 1, freeId + 100, remove, 161, false, QString(), 0, kCategory, false, 0,
                   QString(), true, true, false, false, remove, false, true);
        Init_Report_FilterTemplates_QuickButtons(true);
    } catch (const std::exception& e) {
        trap("Report_FilterSave", e);
    }
}

void ReportFilter::Report_FilterDelete(int deleteId)
{
    try {
        CommandBarControl* entry = templateEntry(deleteId - 100);
        if (!entry || !isTemplateId(entry->Id()))
            return;
        CommandBar* owner = entry->Parent();
        const int position = int(owner->Controls().indexOf(entry));
        // The group line belongs to the entry that is removed, so it is passed to the next control
        // first; otherwise the separation would vanish with the entry.
        if (entry->BeginGroup() && position + 1 < owner->Count())
            owner->Controls().at(position + 1)->SetBeginGroup(true);
        owner->Remove(entry);
        Init_Report_FilterTemplates_QuickButtons(true);
    } catch (const std::exception& e) {
        trap("Report_FilterDelete", e, {deleteId});
    }
}

void ReportFilter::Init_Report_Filter(CommandBar* templates, const SettingsDictionary& dic, bool darkMode)
{
    try {
        if (!templates)
            return;
        const QVector<ReportFilterTemplate> stored = ReadReportFilterTemplates(dic);
        const QString remove = TL(117, QStringLiteral("Löschen"));
        // Ids follow the position in the list just read, not the number in the settings. The
        // reader's limit of 100 templates keeps them within 5100 to 5199.
        for (int k = 0; k < stored.size(); ++k) {
            CommandBarControl* entry =
                AddControl(templates, xtpControlSplitButtonPopup, kFirstTemplate + k, stored[k].Name, 9999, darkMode && k == 0, QString(), 0,
                           kCategory, false, 0, QString(), true, true, false, false, stored[k].Selection, false, true);
            if (entry && entry->CommandBarPopup())
                AddControl(entry->CommandBarPopup(), 1, kFirstTemplate + 100 + k, remove, 161, false, QString(), 0,
                           kCategory, false, 0, QString(), true, true, false, false, remove, false, true);
        }
    } catch (const std::exception& e) {
        trap("Init_Report_Filter", e);
    }
}

void ReportFilter::Init_Report_FilterTemplates_QuickButtons(bool enabled)
{
    try {
        CommandBar* quick = bar(6);
        CommandBarControl* drop = templateEntry(5005);
        if (!quick || !drop || !drop->CommandBarPopup())
            return;
        // A copy of the list, so removing buttons from the bar does not shift the positions this
        // loop goes through.
        const QList<CommandBarControl*> present = quick->Controls();
        for (int k = int(present.size()) - 1; k >= 0; --k)
            if (isTemplateId(present[k]->Id()))
                quick->Remove(present[k]);
        int k = 0;
        const QList<CommandBarControl*> entries = drop->CommandBarPopup()->Controls();
        // The first ten templates get a quick button with the same id as their entry and the same
        // icon, from 200 to 209. Numbers go by order, not by id: the templates 5100, 5101 and 5103
        // get the icons 200, 201 and 202.
        for (CommandBarControl* entry : entries) {
            if (k == 10)
                break;
            if (!isTemplateId(entry->Id()))
                continue;
            entry->SetIconId(200 + k);
            const QString caption = TL(6158, QStringLiteral("Filtervorlage: %1"), entry->Caption());
            AddControl(quick, 1, entry->Id(), caption, 200 + k, k == 0, caption, 0, kCategory, false, 0, QString(),
                       enabled, true, false, false, caption, true, true);
            ++k;
        }
    } catch (const std::exception& e) {
        trap("Init_Report_FilterTemplates_QuickButtons", e, {enabled});
    }
}

QVector<QPair<QString, QString>> ReportFilter::ExitRows() const
{
    QVector<QPair<QString, QString>> rows;
    // Counts the written pairs, not the ids, because ReadReportFilterTemplates stops at the first
    // missing number. The templates 5100 and 5102 become FN0/F0 and FN1/F1; numbering by id would
    // lose the second one on the next read.
    int j = 0;
    for (int id = kFirstTemplate; id <= kLastTemplate; ++id) {
        CommandBarControl* entry = templateEntry(id);
        if (!entry || !entry->Visible())
            continue;
        rows.push_back({QStringLiteral("FN%1").arg(j), entry->Caption()});
        rows.push_back({QStringLiteral("F%1").arg(j), entry->Parameter()});
        ++j;
    }
    return rows;
}
