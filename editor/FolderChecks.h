#pragma once
// The folder page's rules without a window: the folder check that keeps the
// check marks of the source and target lists consistent (1:1 pairs,
// overlapping folders, one target in the two-way copy modes, the forced
// source-folder option) with the message it shows, and the rows of the
// assignment preview, each target path built as the run builds it.
//
// Folders are compared as the run uses them: placeholders and environment
// variables expanded, trailing separators dropped, letter case kept, and the
// root "/" overlapping every folder. Check_Ordner_Pfad is the one rule, for
// the 1:1 pairs and for Check_Ordner_Vorhanden alike.
#include "editor/EditorRows.h"

#include <QDateTime>
#include <QList>
#include <QString>

// A folder text as the run uses it: expanded, trailing separators dropped
// (the root stays "/").
QString FolderAsRunUsesIt(const QString& folderText);
// True when the two folder texts name the same folder or one lies inside
// the other, compared as the run uses them.
bool FoldersOverlap(const QString& a, const QString& b);
// The text of the first checked row (in row order) whose folder overlaps
// path, "" when none. The row numbered row (from 0) is skipped unless
// includeRow is set.
QString Check_Ordner_Vorhanden(const EditorRows& rows, int row, const QString& path, bool includeRow);
// One reported pair: "1) " a, line break, "2) " b, two line breaks.
QString Ordner_FormatText(const QString& a, const QString& b);

struct FolderCheckInput {
    EditorRows Sources;
    EditorRows Targets;
    bool OneToOne = false;            // chkOptStandard(0)
    int CopyMode = 0;                 // cboCopyMode
    bool SourceFolderOption = false;  // chkOptStandard(1)
    bool DeleteMissingRule = false;   // chkOptKopierregeln(9)
    bool NoOverlapChecks = false;     // [Options] "ppNoFolderCheckSourceDestList"
};

struct FolderCheckResult {
    EditorRows Sources;
    EditorRows Targets;
    // The message to show (heading and pairs), empty when no pair overlapped.
    QString Message;
    // The notice that the source-folder option was switched on is due (shown
    // before the option is set); then the option is to be set on.
    bool SourceFolderNotice = false;
    bool SetSourceFolderOption = false;
    // The enabled state the option box takes; -1 leaves it as it is.
    int SourceFolderEnabled = -1;
    // The profile counts as changed (a message or a forced option).
    bool Changed = false;
};

// Ordner_Ueberpruefen on the given lists and options.
FolderCheckResult Ordner_Ueberpruefen(const FolderCheckInput& in);

// ---- the assignment preview ----

struct FolderPreviewOptions {
    bool OneToOne = false;              // chkOptStandard(0)
    int CopyMode = 0;                   // cboCopyMode
    bool SourceFolderOption = false;    // chkOptStandard(1)
    int SourceFolderType = 0;           // 0 the last folder name, 1 the full path
    bool WithDrive = false;             // chkOptStandard(2)
    bool BackupFolder = false;          // chkSicherungCreateBackupfolder
    bool BackupFolderPerSource = false; // chkSicherungCreateNewBackupFolderForEachSource
    int BackupFolderOrder = 0;          // optReihenfolgeSicherungsordner: 0 source first, 1 backup first
    QString BackupNameTemplate;         // cboSicherungNameOrdner
    QString ProfileName;
    QDateTime Moment;                   // invalid: now
};

struct FolderPreviewRow {
    QString Source;  // expanded
    QString Arrow;   // "<-->" in copy modes 3 and 4, "-->" otherwise
    QString Target;  // the folder the run copies into
    bool HasTarget = false;
};

// The rows of the preview from the checked rows of both lists.
QList<FolderPreviewRow> FolderPreviewRows(const EditorRows& sources, const EditorRows& targets,
                                          const FolderPreviewOptions& options);
