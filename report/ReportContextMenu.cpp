/*
 * Decides which commands a report entry's pop-up offers and builds the pop-up from them.
 * ReportContextMenuEntries works in three stages on one list: it adds candidates in menu order,
 * then enables or hides them by id, then copies out the usable ones, renumbers their parents and
 * drops empty headings. Init_Report_Kontextmenu runs it and creates one control for each entry
 * left. The stages depend on their order, since the second can only change an entry that the first
 * has added.
 */
#include "report/ReportContextMenu.h"
#include "profiles/ProfileCopyMode.h"
#include "report/ReportActionEdit.h"
#include "settings/Translate.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"

namespace {
QString tl(long id, const char* german) { return TL(id, QString::fromUtf8(german)); }
} // namespace

QVector<ReportMenuEntry> ReportContextMenuEntries(const ReportMenuConditions& c)
{
    QVector<ReportMenuEntry> m;
    const bool left = c.Side == 0;
    const bool file = !c.Folder;
    // Gives back the index of the new entry, which later calls pass as the parent. An index stays
    // right while the vector grows, where a pointer might not.
    auto add = [&](int kind, int id, const QString& caption, int icon, bool group, bool enabled,
                   const QString& tip = QString(), int parent = -1) {
        m.push_back({kind, id, caption, icon, group, tip, enabled, true, parent});
        return int(m.size()) - 1;
    };
    // Finds the first entry with the id, or nullptr when the conditions kept it from being added.
    // Labels and the clipboard sub-menu share id 0, so only real commands can be addressed this
    // way. The pointer holds only until the next add.
    auto at = [&](int id) -> ReportMenuEntry* {
        for (ReportMenuEntry& e : m)
            if (e.Id == id)
                return &e;
        return nullptr;
    };

    // Actions.
    if (c.PreviewReady && !c.PairRoot && c.Exists) {
        // On a locked side this heading loses all its entries: the commands 200 to 203 and 216
        // stay disabled and 204 to 207 are hidden. The clean-up at the end then removes the
        // heading too.
        add(8, 0, tl(6325, "Aktionen:"), 9999, false, true);
        // The commands for the entry itself start disabled and disappear unless a rule below
        // enables them. The folder-wide commands 204 to 207 start enabled, so for them a rule has
        // to hide or disable.
        add(1, 200, tl(115, "Keine Aktion"), c.Folder ? 1 : 5, c.Dark, false);
        add(1, 201, tl(116, "Kopieren"), c.Folder ? (left ? 15 : 17) : (left ? 16 : 18), false, false);
        add(1, 202, tl(117, "Löschen"), c.Folder ? 3 : 6, false, false);
        add(1, 203, tl(118, "Filtern"), c.Folder ? 10 : 9, false, false);
        if (file)
            add(1, 216, tl(119, "Dateikonflikt-Aktion"), left ? 2 : 24, false, false);
        if (c.Folder) {
            add(1, 206, tl(121, "Alle Dateien in diesem Ordner kopieren"), left ? 236 : 237, true, true);
            add(1, 207, tl(122, "Alle Dateien und Unterordner kopieren"), left ? 235 : 238, false, true);
            add(1, 204, tl(123, "Keine Aktion für alle Dateien in diesem Ordner"), 5, true, true);
            add(1, 205, tl(124, "Keine Aktion für alle Dateien und Unterordner"), 64, false, true);
        }
    }
    // Folder and file tools.
    if (!c.Several) {
        add(8, 0, c.Folder ? tl(3128, "Ordner:") : tl(5525, "Datei:"), 9999, c.Dark, true);
        if (c.Folder && c.HasChildren) {
            add(1, 210, tl(129, "Alle Unterordner aufklappen"), 172, c.Dark, true);
            add(1, 211, tl(128, "Alle Unterordner zuklappen"), 173, false, true);
        }
        if (c.Exists) {
            // For a file this is a split button, and its index makes "Öffnen mit..." an item of
            // its drop-down list. A folder gets a plain button with nothing below it.
            const int open = add(c.Folder ? 1 : 4, 212, tl(132, "Öffnen"), c.Folder ? 71 : 67,
                                 c.Folder ? true : c.Dark, true);
            if (file) {
                add(1, 213, tl(133, "Öffnen mit..."), 240, false, true, QString(), open);
                if (c.TwinPresent)
                    add(1, 214, tl(135, "Vergleichen"), 70, false, true);
                add(1, 217, tl(1602, "Ordner öffnen"), 71, false, true);
            }
            add(1, 215, tl(134, "Eigenschaften"), c.Folder ? 73 : 69, false, true);
            add(1, 257, tl(3663, "Kontextmenü des Dateimanagers"), 166, false, true);
        }
        const int clip = add(2, 0, tl(3549, "In die Zwischenablage kopieren"), 122, true, true);
        add(1, 254, c.Folder ? tl(1521, "Ordnerpfad") : tl(3551, "Pfad + Dateiname"), c.Folder ? 68 : 64, false,
            true, c.FullPath, clip);
        if (file)
            add(1, 253, tl(1519, "Dateipfad"), 68, false, true, c.FolderPath, clip);
        add(1, 279, c.Folder ? tl(1520, "Ordnername") : tl(1518, "Dateiname"), c.Folder ? 239 : 241, false, true,
            c.Name, clip);
    }
    // The filter list.
    if (!c.PairRoot) {
        add(8, 0, tl(126, "Zur Filterliste hinzufügen:"), 9999, c.Dark, true);
        add(1, 208, c.Folder ? tl(1520, "Ordnername") : tl(1518, "Dateiname"), c.Folder ? 239 : 241, c.Dark, true,
            c.Name);
        add(1, 209, c.Folder ? tl(1521, "Ordnerpfad") : tl(1519, "Dateipfad"), c.Folder ? 68 : 242, false, true,
            c.FullPath);
        add(1, 259, c.Folder ? tl(6326, "Ordnerpfad (Relativ)") : tl(5736, "Relativer Dateipfad"),
            c.Folder ? 246 : 243, false, true, c.RelativePath);
    }

    // The profile root's side rules.
    const bool locked = c.Side == 1 && (c.Zips || c.CopyMode == CopyModeBackup);
    const bool twoWay = IsTwoWayCopyMode(c.CopyMode);
    const bool copySide = c.Side == 0 || twoWay;
    const bool conflictOffered = c.CopyMode == CopyModeSynchronise && c.ConflictAction;
    // An id that was never added is passed over, so the rules below need not repeat the conditions
    // under which each entry was added.
    auto enable = [&](int id, bool on) {
        if (ReportMenuEntry* e = at(id))
            e->Enabled = on;
    };
    auto hide = [&](int id) {
        if (ReportMenuEntry* e = at(id))
            e->Visible = false;
    };
    // The one gate for enabling any of the commands 200 to 203 and 216. When it is false they keep
    // their disabled start value.
    const bool mayAct = c.PreviewReady && !locked && c.Exists && !c.PairRoot;
    if (locked)
        for (int id : {204, 205, 206, 207})
            hide(id);
    // With several rows selected, the code in Aktion is not asked: the basic actions are offered
    // as they are, and the folder-wide ones are switched off.
    if (c.Several) {
        if (mayAct) {
            enable(200, true);
            enable(202, true);
            enable(203, true);
            if (c.Folder)
                for (int id : {204, 205, 206, 207})
                    enable(id, false);
            if (copySide) {
                enable(201, true);
                if (file && conflictOffered)
                    enable(216, true);
            }
        }
    } else {
        if (c.PreviewReady && file && c.Exists && (c.Zips || !c.CompareAvailable))
            hide(214);
        if (mayAct) {
            if (c.Folder) {
                // Each pair of folder-wide commands stays or goes together. If only
                // RequestNoActionFilesHere is possible, both 204 and 205 remain; without a child
                // entry both go.
                const bool none = c.HasChildren && (CheckPossibleAktion(c.Aktion, RequestNoActionFilesHere) ||
                                                    CheckPossibleAktion(c.Aktion, RequestNoActionAllBelow));
                const bool copy = c.HasChildren && copySide &&
                                  (CheckPossibleAktion(c.Aktion, RequestCopyFilesHere) ||
                                   CheckPossibleAktion(c.Aktion, RequestCopyAllBelow));
                if (!none) {
                    hide(204);
                    hide(205);
                }
                if (!copy) {
                    hide(206);
                    hide(207);
                }
            }
            enable(200, CheckPossibleAktion(c.Aktion, RequestNoAction));
            enable(202, CheckPossibleAktion(c.Aktion, RequestDelete));
            enable(203, CheckPossibleAktion(c.Aktion, RequestFilter));
            // On side 1 copying and the conflict action need a two-way copy mode; otherwise 201
            // and 216 keep their disabled state.
            if (copySide) {
                if (file && conflictOffered)
                    enable(216, CheckPossibleAktion(c.Aktion, RequestConflictAction));
                enable(201, CheckPossibleAktion(c.Aktion, RequestCopy));
            }
        }
    }

    // Only usable entries remain; a menu of labels alone is none.
    QVector<ReportMenuEntry> usable;
    // Maps an index in m to the index in the usable list, with -1 for a dropped entry. A parent is
    // added before its children, so its new index is known when a child is reached.
    QVector<int> newIndex(m.size(), -1);
    bool anyCommand = false;
    for (int i = 0; i < m.size(); ++i) {
        ReportMenuEntry e = m[i];
        if (!e.Enabled || !e.Visible)
            continue;
        // A child goes with its dropped holder, even if it is usable itself.
        if (e.Parent >= 0) {
            if (newIndex[e.Parent] < 0)
                continue;
            e.Parent = newIndex[e.Parent];
        }
        newIndex[i] = int(usable.size());
        if (e.Kind != 8)
            anyCommand = true;
        usable.push_back(e);
    }
    if (!anyCommand)
        usable.clear();
    // A heading whose entries all went stands for nothing: it is left out.
    for (qsizetype i = usable.size() - 1; i >= 0; --i) {
        // Going backwards means an empty heading further down is already gone when the one above
        // it is judged. Items of a sub-menu are skipped in the search, so a heading stays only if
        // a top-level command follows it directly.
        if (usable[i].Kind != 8 || usable[i].Parent >= 0)
            continue;
        qsizetype next = i + 1;
        while (next < usable.size() && usable[next].Parent >= 0)
            ++next;
        if (next < usable.size() && usable[next].Kind != 8)
            continue;
        // Everything behind the removed heading moves up by one, so parent indexes must follow.
        // With the heading at 0 gone, a sub-menu at 5 moves to 4 and its items change Parent from
        // 5 to 4.
        usable.remove(i);
        for (ReportMenuEntry& e : usable)
            if (e.Parent > i)
                --e.Parent;
    }
    return usable;
}

bool Init_Report_Kontextmenu(CommandBar* popup, const ReportMenuConditions& c)
{
    const QVector<ReportMenuEntry> entries = ReportContextMenuEntries(c);
    if (!popup || entries.isEmpty())
        return false;
    // Runs parallel to entries, so a Parent index can be used on it directly. Each pass must push
    // exactly one element, even a null one, or later children would land in the wrong list.
    QVector<CommandBarControl*> made;
    for (const ReportMenuEntry& e : entries) {
        CommandBar* bar = popup;
        // If the holder has no pop-up of its own, the child is placed in the main pop-up instead
        // of being lost.
        if (e.Parent >= 0 && made[e.Parent] && made[e.Parent]->CommandBarPopup())
            bar = made[e.Parent]->CommandBarPopup();
        // A split button is a button with its own drop-down list.
        const int type = e.Kind == 4 ? 3 : e.Kind;
        made.push_back(AddControl(bar, type, e.Id, e.Caption, e.Icon, e.BeginGroup, e.Tooltip, 0,
                                  QStringLiteral("Controls"), true, 0, QString(), true, true, false, false,
                                  QString(), false, true));
    }
    return true;
}
