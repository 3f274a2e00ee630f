#include "editor/FolderChecks.h"

#include "copyrun/BackupNames.h"
#include "copyrun/TargetPaths.h"
#include "filesystem/PathParts.h"
#include "profiles/Placeholders.h"
#include "profiles/ProfileCopyMode.h"
#include "profiles/ProfileTree.h"
#include "settings/Translate.h"

namespace {

const QString kLineBreak = QStringLiteral("\n");

int checkedCount(const EditorRows& rows) { return Ordner_GetSelectCount(rows); }

} // namespace

QString FolderAsRunUsesIt(const QString& folderText)
{
    QString path = ReplaceSystemvariablen(folderText.trimmed(), false);
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

bool FoldersOverlap(const QString& a, const QString& b)
{
    const QString x = FolderAsRunUsesIt(a), y = FolderAsRunUsesIt(b);
    if (x.isEmpty() || y.isEmpty())
        return false;
    // The root holds every folder.
    if (x == u"/" || y == u"/")
        return true;
    return Check_Ordner_Pfad(x, y);
}

QString Check_Ordner_Vorhanden(const EditorRows& rows, int row, const QString& path, bool includeRow)
{
    for (int i = 0; i < rows.size(); ++i) {
        if (i == row && !includeRow)
            continue;
        if (rows.at(i).Checked && FoldersOverlap(rows.at(i).Text, path))
            return rows.at(i).Text;
    }
    return QString();
}

QString Ordner_FormatText(const QString& a, const QString& b)
{
    return QStringLiteral("1) ") + a + kLineBreak + QStringLiteral("2) ") + b + kLineBreak + kLineBreak;
}

FolderCheckResult Ordner_Ueberpruefen(const FolderCheckInput& in)
{
    FolderCheckResult r;
    r.Sources = in.Sources;
    r.Targets = in.Targets;
    EditorRows& src = r.Sources;
    EditorRows& dst = r.Targets;
    QString report;
    bool optionOn = in.SourceFolderOption;
    const auto forceOption = [&] {
        // The notice tells that the option was switched on; it says nothing
        // when the option is on already.
        if (!optionOn)
            r.SourceFolderNotice = true;
        optionOn = true;
        r.SetSourceFolderOption = true;
    };

    if (in.OneToOne) {
        r.SourceFolderEnabled = 1;
        for (int i = 0; i < src.size(); ++i) {
            if (dst.size() <= i)
                src[i].Checked = false;
            else if (src[i].Checked && !dst[i].Checked)
                dst[i].Checked = true;
            else if (dst[i].Checked && !src[i].Checked)
                src[i].Checked = true;
        }
        for (qsizetype i = src.size(); i < dst.size(); ++i)
            dst[i].Checked = false;
        if (!in.NoOverlapChecks) {
            for (int i = 0; i < src.size() && i < dst.size(); ++i) {
                if (src[i].Checked && dst[i].Checked && FoldersOverlap(dst[i].Text, src[i].Text)) {
                    src[i].Checked = false;
                    dst[i].Checked = false;
                    report += Ordner_FormatText(dst[i].Text, src[i].Text);
                }
            }
        }
    } else {
        if (!in.NoOverlapChecks) {
            // Of two overlapping sources the upper one goes: it is unchecked
            // before the lower one is asked.
            for (int i = 0; i < src.size(); ++i) {
                if (!src[i].Checked)
                    continue;
                const QString other = Check_Ordner_Vorhanden(src, i, src[i].Text, false);
                if (!other.isEmpty()) {
                    src[i].Checked = false;
                    report += Ordner_FormatText(src[i].Text, other);
                }
            }
            // The two-way modes keep one target: the surplus ones go first,
            // silently, so that they cannot take the first one with them as
            // an overlap.
            if (IsTwoWayCopyMode(in.CopyMode)) {
                int targetsSeen = 0;
                for (EditorRow& row : dst)
                    if (row.Checked && ++targetsSeen > 1)
                        row.Checked = false;
            }
            for (int i = 0; i < dst.size(); ++i) {
                if (!dst[i].Checked)
                    continue;
                const QString other = Check_Ordner_Vorhanden(dst, i, dst[i].Text, false);
                if (!other.isEmpty()) {
                    dst[i].Checked = false;
                    report += Ordner_FormatText(dst[i].Text, other);
                }
            }
            for (int i = 0; i < dst.size(); ++i) {
                if (!dst[i].Checked)
                    continue;
                const QString source = Check_Ordner_Vorhanden(src, i, dst[i].Text, true);
                if (!source.isEmpty()) {
                    dst[i].Checked = false;
                    report += Ordner_FormatText(dst[i].Text, source);
                }
            }
        }
        if (in.CopyMode == CopyModeSynchronise) {
            if (checkedCount(src) > 1) {
                forceOption();
                r.SourceFolderEnabled = 0;
                r.Changed = true;
            } else {
                r.SourceFolderEnabled = 1;
            }
        }
        if (!optionOn && in.DeleteMissingRule && checkedCount(src) > 1)
            forceOption();
    }

    if (!report.isEmpty()) {
        report.chop(2 * kLineBreak.size());
        r.Message = TL(3202, QStringLiteral("Einige Ordner wurden deaktiviert, da sie sich mit anderen Ordnern "
                                            "überschneiden:")) +
                    kLineBreak + kLineBreak + report;
        r.Changed = true;
    }
    return r;
}

QList<FolderPreviewRow> FolderPreviewRows(const EditorRows& sources, const EditorRows& targets,
                                          const FolderPreviewOptions& o)
{
    QStringList s, t;
    for (const EditorRow& row : sources)
        if (row.Checked)
            s << FolderAsRunUsesIt(row.Text);
    for (const EditorRow& row : targets)
        if (row.Checked)
            t << FolderAsRunUsesIt(row.Text);
    const QString arrow = IsTwoWayCopyMode(o.CopyMode) ? QStringLiteral("<-->") : QStringLiteral("-->");
    const bool backupMode = o.CopyMode == CopyModeBackup && o.BackupFolder;
    QString sharedBackupName;

    // The folder the run copies the source into, as the run puts its parts
    // after the target root.
    const auto targetOf = [&](const QString& source, const QString& target) {
        const QString sourceName =
            GetSourceFolderNameAtDest(source, o.SourceFolderOption, o.SourceFolderType, o.WithDrive);
        QString backupName;
        if (backupMode) {
            if (o.BackupFolderPerSource || sharedBackupName.isEmpty())
                sharedBackupName = BuildSicherungsnamen(o.BackupNameTemplate, o.ProfileName, source, o.Moment);
            backupName = sharedBackupName;
        }
        QString root = xWithBackslash(target);
        const auto append = [&root](const QString& name) {
            if (!name.isEmpty())
                root += xWithoutBackslash(name) + u'/';
        };
        const QString sourcePart = o.SourceFolderOption ? sourceName : QString();
        if (o.BackupFolderOrder != 0) {
            append(backupName);
            append(sourcePart);
        } else {
            append(sourcePart);
            append(backupName);
        }
        const QString shown = xWithoutBackslash(root);
        return shown.isEmpty() ? QStringLiteral("/") : shown;
    };

    QList<FolderPreviewRow> rows;
    rows.reserve(o.OneToOne ? s.size() : s.size() * t.size());
    for (int i = 0; i < s.size(); ++i) {
        if (o.OneToOne) {
            FolderPreviewRow row{s.at(i), arrow, {}, i < t.size()};
            if (row.HasTarget)
                row.Target = targetOf(s.at(i), t.at(i));
            rows << row;
            continue;
        }
        for (const QString& target : t)
            rows << FolderPreviewRow{s.at(i), arrow, targetOf(s.at(i), target), true};
    }
    return rows;
}
