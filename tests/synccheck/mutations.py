#!/usr/bin/env python3
"""Proves that the seeded tree check (sync_check.py) catches the faults it
exists for: each mutation below puts one fault into a scratch copy of the
source tree, the scratch `dorader` and `preview_run` are built, and the check
runs its CI set (the seeds CI runs and the kept cases) against them. A
mutation the CI set does not catch is a blind spot of the check.

A mutation is a regular expression and its replacement, applied once inside
one named function of one file (found by its definition, not by a call to
it), so that it survives small moves of the code around it. A mutation whose
function or pattern is not found, or whose replacement leaves the file as it
is, does not apply: the code it was written against has changed, and the
mutation wants rewriting. That fails the run (it tested nothing), unless the
mutation waits for a mend that has not landed yet (see "needs").

  tests/synccheck/mutations.py                   every mutation that applies to the tree as it stands
  tests/synccheck/mutations.py --list            the mutations, what each needs
  tests/synccheck/mutations.py -m hardlink-size -m crlf-record
  tests/synccheck/mutations.py --all             those that wait for a mend too
  tests/synccheck/mutations.py --patterns        only whether each applies, nothing built

The scratch copy is the worktree's tracked files as they are now (edits not
yet committed included), in build/mutations/src below the repository unless
--scratch says otherwise; it is configured like every build of the project,
with the shared compiler cache, so that only the mutated file and the links
are built again. The check itself is the worktree's, not the scratch's.
Exit code 0 when every mutation chosen applied (or waits for its mend) and was
caught.
"""
import argparse
import os
import re
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
import sync_check  # noqa: E402  (for the CI set's size)


class Mutation:
    """also: further edits (path, function, pattern, replacement) of the same
    fault, for a fault that only shows where two places give way together.
    check: for a fault of a race the tree check cannot stage, the CI test
    that catches it instead of the tree check's CI set: ("linkrace", its
    arguments...) runs tests/linkrace/link_race.py against the scratch
    programs, ("gtest", target, test) one test of a test program built in
    the scratch tree."""
    def __init__(self, name, path, function, pattern, replacement, fault, needs=None, also=(), check=None):
        self.name, self.path, self.function = name, path, function
        self.pattern, self.replacement = pattern, replacement
        self.fault, self.needs, self.also = fault, needs, list(also)
        self.check = tuple(check) if check else None

    def edits(self):
        yield self
        for path, function, pattern, replacement in self.also:
            yield Mutation(self.name, path, function, pattern, replacement, self.fault)


# Mends other changes bring; a mutation that undoes one of them applies only
# once its mend is in the tree. Take the mark away when it is.

MUTATIONS = [
    # The faults the check was blind to.
    Mutation("structure-deletes-changed", "engine/SyncDecisions.cpp", "DecideMissingFile",
             r"\s*&& unchangedSinceLastSync\(p, refs, path, modified\)", "",
             "the structure rule deletes a file that the other side changed since the last synchronisation"),
    Mutation("crlf-record", "copyrun/ReferenceList.cpp", "saveFrom",
             r"isFile && needsEncoding\(name\) \? encodedField\(name\) : QString\(\)", "QString()",
             "the reference list drops the record form of names holding CR or LF"),
    Mutation("hardlink-size", "engine/SyncDecisions.cpp", "MayBecomeHardLink",
             r"difference == 0 && size == fullSize", "difference == 0",
             "a differential backup hard-links a file whose size differs"),
    Mutation("replace-unchecked", "engine/CopyTarget.cpp", "entryAsSeen",
             r"\n([ \t]*)struct stat st \{\};", r"\n\1return true;\n\1struct stat st {};",
             "a target file is replaced without checking that it is unchanged since the scan"),
    # Rules of the same kind, deleting or overwriting what they must keep.
    Mutation("structure-deletes-changed-folder", "engine/SyncRules.cpp", "ChangedBelowOnDisk",
             r"if \(!UnchangedSinceLastSync\(p, refs, key, [^\n]*\)\)\n(\s*)changed = true;", r"if (false)\n\1changed = true;",
             "the structure rule deletes a folder below which the other side changed something"),
    Mutation("update-deletes", "profiles/ProfileNormalize.cpp", "",
             r"(/\* 1 update\s*\*/ \{keep, )false", r"\1true",
             "the update mode deletes target files the source lacks"),
    Mutation("fill-up-overwrites", "profiles/ProfileNormalize.cpp", "",
             r"(/\* 4 fill up\s*\*/ \{true, false, false, )0", r"\g<1>2",
             "fill-up overwrites an older file"),
    Mutation("delete-type-ignored", "engine/SyncDecisions.cpp", "kindCovered",
             r"return type == 0 \|\| type == \(folder \? 2 : 1\);", "return true;",
             "\"only files\" and \"only folders\" delete both"),
    Mutation("second-rule-and-as-or", "copyrun/CopyDecision.cpp", "CheckDateiKopieren",
             r"case CopyFileRule2AndOtherSize:\n(\s*)if \(copy\)\n(\s*)copy = sourceSize != targetSize;",
             r"case CopyFileRule2AndOtherSize:\n\1if (!copy)\n\2copy = sourceSize != targetSize;",
             "the second rule \"and the sizes differ\" is taken as \"or\""),
    Mutation("tolerance-ignored", "copyrun/CopyDecision.cpp", "CheckDateiKopieren",
             r"copy = p\.IgnoreTimeDiff \? double\(difference\) > t : difference > 0;", "copy = difference > 0;",
             "the newer-file rule ignores the time tolerance"),
    Mutation("conflict-action-swapped", "engine/SyncDecisions.cpp", "ResolveFileConflict",
             r"if \(action == ConflictAnswerCopySource && pass\.First\(\)\)",
             "if (action == ConflictAnswerCopyTarget && pass.First())",
             "the conflict action \"copy the source file\" copies the target's"),
    Mutation("master-ignored", "engine/SyncDecisions.cpp", "DecideMissingFile",
             r"if \(p\.SyncMasterActivated\) \{", "if (false) {",
             "a file the master folder lacks is copied into it instead of deleted"),
    Mutation("emptied-side-runs", "engine/SyncDecisions.cpp", "EmptyRootStopsPair",
             r"return pass\.First\(\) && pass\.TwoWay\(\)", "return false && pass.First() && pass.TwoWay()",
             "a side emptied whole is synchronised instead of taken for a missing drive"),
    Mutation("filter-ignored", "engine/SyncDecisions.cpp", "FileFiltered",
             r"\{", "{\n    return false;",
             "the file filters are ignored"),
    # The rules the mends of the same issue add.
    Mutation("protect-before-copy", "engine/DeleteItems.cpp", "DateiLöschen",
             r"\? replacing : nullptr", "? nullptr : nullptr",
             "a replaced file goes into data protection before its successor exists",
             also=[("engine/DeleteItems.cpp", "DateiLöschen", r"\? replacing : nullptr", "? nullptr : nullptr")]),
    Mutation("hardlink-mode", "engine/SyncDecisions.cpp", "HardLinkKeepsModeAndOwner",
             r"\(a\.st_mode & 07777\) != \(b\.st_mode & 07777\)", "false",
             "a differential backup hard-links a file whose mode differs"),
    Mutation("torn-copy-kept", "engine/CopyTarget.cpp", "SourceChangedWhileCopied",
             r"return ::fstat\(fd, &st\) != 0 \|\| changedSince\(st, atOpen\);", "return false;",
             "a source that changed while it was copied is put in place"),
    Mutation("star-in-name-literal", "filesystem/FileOps.cpp", "xWildcardMatch",
             r"pattern\[p\] == u'\*'\) \{", "pattern[p] == u'*' && name[n] != u'*') {",
             "a * in a name matches a pattern's * only as itself (and the archive gathers by the matcher)",
             also=[("backup/ZipComponent.cpp", "takesAll", r"return [^;]*;", "return false;")]),
    Mutation("unplugged-source-runs", "engine/PairRoots.cpp", "PairRootNotReady",
             r"\{", "{\n    return {};",
             "an unplugged source (an empty mount point) is copied as an empty folder"),
    # A bare mount point is not the disk.
    Mutation("bare-mount-point-with-a-file-ready", "engine/PairRoots.cpp", "PairRootNotReady",
             r"\{", "{\n    if (!xDirEmpty_W(root))\n        return {};",
             "a bare mount point with a file is ready"),
    Mutation("stopped-backup-counts", "backup/BackupGenerations.cpp", "listGenerations",
             r" \|\| incomplete\.contains\(name\)\)", ")",
             "an incomplete backup counts as a generation"),
    # The program's own folders inside a pair.
    Mutation("protection-base-walked", "engine/WalkBounds.cpp", "programCandidates",
             r"if \(const QString base = ProtectionBase\(p\); !base\.isEmpty\(\)\)",
             "if (const QString base = ProtectionBase(p); false)",
             "the walk enters the protection base in the target"),
    Mutation("data-folder-walked", "engine/WalkBounds.cpp", "programCandidates",
             r"if \(!data\.isEmpty\(\)\)\n", "if (false)\n",
             "the walk enters the program's data folder in the target"),
    Mutation("data-folder-holder-deleted", "engine/SyncDelete.cpp", "Sync_Löschen",
             r"if \(place == ProgramFolderPlace::HoldsOne\) \{",
             "if (false) {",
             "a surplus folder that holds the data folder is deleted as a whole",
             also=[("engine/DeleteItems.cpp", "OrdnerLöschen", r"if \(HoldsProgramFolderOfRun\(inEffect, path\)\)", "if (false)")]),
    Mutation("pair-in-protection-base-runs", "engine/WalkBounds.cpp", "ProtectionBaseRefusesPair",
             r"\{", "{\n    return {};",
             "a pair whose target is the protection folder runs"),
    Mutation("read-root-refused", "engine/WalkBounds.cpp", "ProtectionBaseRefusesPair",
             r"if \(sourceWritten\(p\)\)", "if (true)",
             "a pair whose source (only read) is the protection folder is refused"),
    Mutation("written-source-in-protection-runs", "engine/WalkBounds.cpp", "ProtectionBaseRefusesPair",
             r"if \(sourceWritten\(p\)\)", "if (false)",
             "a pair that writes its source (two-way, a move) runs with the source in the protection folder"),
    Mutation("target-beside-protection-refused", "engine/WalkBounds.cpp", "ProtectionBaseRefusesPair",
             r"isFolder\(root, base\)", "isOrLiesInside(root, base)",
             "a target beside the protection folder in the protection base is refused"),
    Mutation("backup-inside-source-copies-itself", "engine/WalkBounds.cpp", "PairOwnFolders",
             r"pair\.TargetFolderNamed\.isEmpty\(\) \? pair\.TargetFolder : pair\.TargetFolderNamed", "pair.TargetFolder",
             "a backup into a folder inside its source copies the earlier backups"),
    # A backup that takes over an old generation's data.
    Mutation("carry-over-after-read-ahead", "engine/FolderPairPass.cpp", "processFolderPair",
             r"\n\s*&& SicherungGenerationenCarryOver\(c\.CurrentTargetRoot, c\.CurrentTargetRoot\) == 0\)", " && false)",
             "the old data a backup takes over moves in after the target was read ahead, and the walk misses it",
             also=[("engine/FolderPairPass.cpp", "pairWork", r"AutoKopiermethode\(form\.Walk\);",
                    "AutoKopiermethode(form.Walk);\n    if (p.CopyMode == CopyModeBackup\n"
                    "        && SicherungGenerationenCarryOver(c.CurrentTargetRoot, c.CurrentTargetRoot) == 0)\n"
                    "        ++s.ProfileErrorCount;")]),
    # The old-backup rules, which the walk, the preview's plan and its
    # processing share.
    Mutation("carried-older-kept", "engine/SyncDecisions.cpp", "FileOnBothSidesCopies",
             r"if \(!oldBackupData\)", "if (true)",
             "a taken-over copy newer than the source's file, or of its time and another size, stays"),
    Mutation("carried-kind-kept", "engine/SyncDecisions.cpp", "OldEntryGivesWay",
             r"return oldBackupData && ", "return false && ",
             "a taken-over entry of another kind than the source's stays in its place"),
    Mutation("carried-plan-empty", "backup/BackupGenerations.cpp", "SicherungGenerationenCarriedOverFolder",
             r"if \(!d\.Applies \|\| ", "if (true || ",
             "the preview of a backup that takes over old data plans against the empty new folder: its "
             "processing makes and counts what the run finds there"),
    Mutation("carried-copies-replaced", "preview/ProcessingOps.cpp", "Abarbeiten_Datei_kopieren",
             r"if \(!FileOnBothSidesCopies\(p, pair, DateDifference\(sourceDate, oldDate\), true\)\)", "if (false)",
             "the processing of a preview planned against the empty new folder replaces every taken-over copy, "
             "changed or not",
             also=[("backup/BackupGenerations.cpp", "SicherungGenerationenCarriedOverFolder",
                    r"if \(!d\.Applies \|\| ", "if (true || ")]),
]

# The program's folders as the preview plans them: the source's folders of
# their names, and a surplus folder that holds one.
MUTATIONS += [
    Mutation("namesakes-copied-in", "engine/SyncDelete.cpp", "TwinIsProgramFolder",
             r"\{", "{\n    return false;",
             "the run and the preview copy the source's folders of the program's folders' names into them"),
    Mutation("preview-copies-namesakes-in", "preview/ReportScan.cpp", "ScanLevel::twinIsProgramFolder",
             r"\{", "{\n    return false;",
             "the preview plans the source's folders of the program's folders' names into them, as the run does not"),
    Mutation("holder-planned-deleted", "preview/ReportDecisions.cpp", "deletePass",
             r"folderKind && DeletePassCovers\(p, true\)\s+&& programFolderPlace\(w\.Bounds, c\.Path\) == ProgramFolderPlace::HoldsOne",
             "false",
             "the preview plans a surplus folder that holds the data folder deleted whole, and its processing "
             "meets the delete guard"),
]

# Races at a replacement, a move and a deletion, the tolerance where the
# reference list decides, filters in the delete pass, and a run its error
# limit ends.
MUTATIONS += [
    Mutation("unchanged-by-size", "engine/CopyTarget.cpp", "asSeen",
             r"\s*&& qint64\(st\.st_mtim\.tv_sec\) == seen\.Seconds\s*"
             r"&& \(seen\.WholeSeconds \|\| qint32\(st\.st_mtim\.tv_nsec\) == seen\.Nanoseconds\)", "",
             "a file counts as unchanged since the listing when its size is"),
    Mutation("move-deletes-changed-source", "engine/FileCopy.cpp", "settleMovedSource",
             r"if \(!verified \|\| ShadowCopy\(\)\.CopiedFromSnapshot \|\| sourceChanged\)",
             "if (!verified || ShadowCopy().CopiedFromSnapshot)",
             "a move deletes a source that changed after the listing, its copy bearing the time listed"),
    Mutation("structure-deletes-edited", "engine/SyncWalk.cpp", "WalkLevel::fileMissing",
             r"DateiLöschen\(e\.SourcePath, side, true, reason, &seen\)",
             "DateiLöschen(e.SourcePath, side, true, reason, nullptr)",
             "the structure rule deletes a file edited after the walk listed it"),
    Mutation("delete-check-by-size", "engine/DeleteItems.cpp", "stillAsSeenAt",
             r"now\.Size == was\.Size\s*&& \(seen->WholeSeconds[^;]*;", "now.Size == was.Size;",
             "a file about to be deleted counts as unchanged since the listing when its size is"),
    Mutation("list-tolerance-ignored", "copyrun/CopyDecision.cpp", "CheckDateiReferenzliste",
             r"if \(p\.IgnoreTimeDiff && double\(a\) <= t\)\n\s*return ReferenceUnchanged;", "",
             "the reference list ignores the time tolerance"),
    Mutation("delete-pass-ignores-filter", "engine/SyncDecisions.cpp", "DecideSurplusEntry",
             r"return filtered \? SurplusEntry::Filtered : SurplusEntry::Deleted;", "return SurplusEntry::Deleted;",
             "the delete pass deletes filtered entries that only the target holds"),
    Mutation("early-end-drops-unreached", "engine/CopyRun.cpp", "profileWork",
             r"\*form\.References, false, false, errorLimit\)",
             "*form.References, false, false, false)",
             "a run its error limit ends drops the reference entries of what it did not reach"),
    # A folder swapped for a link while the run works is never entered.
    Mutation("zip-folder-followed", "backup/ZipComponent.cpp", "openNamedFolder",
             r"if \(followLinks\)", "if (true)",
             "the ZIP backup opens the folders it archives following links"),
    Mutation("subfolder-followed", "platform/DeepPath.cpp", "openWalkedAt",
             r"const bool noFollow = [^;]*;", "const bool noFollow = false;",
             "the walk goes into a sub-folder through a link put in its place, and takes it for the folder listed",
             also=[("engine/SyncWalk.cpp", "WalkLevel::sameFolder", r"\{\n(\s*)QString change;",
                    r"{\n\1return true;\n\1QString change;")]),
]

# A source file swapped at the copy's open, a move's source edited before it
# is deleted, a backup name leading out of the target: staged by the race
# harness and the program's own tests, not by the tree check.
MUTATIONS += [
    Mutation("copy-reads-unlisted-source", "engine/CopyTarget.cpp", "SeenCopyFiles::SourceIsListed",
             r"if \(sameKind && sameEntry\)", "if (true)",
             "a copy reads a file from outside renamed in over its listed source (or a link to one)",
             check=("linkrace", "--modes", "0,3", "--sides", "source", "--how", "file", "--methods", "1,3,4",
                    "--trials", "1")),
    Mutation("preview-copy-reads-unlisted-source", "preview/ProcessingOps.cpp", "Abarbeiten_Datei_kopieren",
             r"sourceListed \? sourcePath : QString\(\)", "QString()",
             "the processing of a preview copies a file from outside renamed in over a source it listed",
             check=("linkrace", "--modes", "p", "--sides", "source", "--how", "file", "--methods", "1,3",
                    "--copies", "replaced", "--trials", "1")),
    Mutation("move-deletes-edited-source", "engine/FileCopy.cpp", "settleMovedSource",
             r"asRead\.Read \? &asRead : nullptr", "nullptr",
             "a move to another file system deletes a source saved anew after its copy",
             check=("linkrace", "--modes", "2mx", "--how", "edit", "--methods", "1,3", "--trials", "3")),
    Mutation("snapshot-reads-unlisted", "engine/CopyTarget.cpp", "SeenCopyFiles::SnapshotAsListed",
             r"\|\| asSeen\(st, seen->m_sourceSeen\)\)", "|| true)",
             "the retry from the snapshot copies a snapshot file other than the one listed",
             check=("gtest", "test_engine_SyncWalkTest", "SyncWalkTest.ASnapshotFileOtherThanListedIsNotCopied")),
    Mutation("backup-name-leaves-target", "copyrun/BackupNames.cpp", "RefusedBackupName",
             r"if \(!name\.isEmpty\(\) && BackupNameLeavesFolder\(name\)\)", "if (false)",
             "a backup folder or ZIP name with \"..\" makes a folder beside the target",
             check=("gtest", "test_engine_EngineBackupTest",
                    "EngineBackup.ABackupNameThatLeavesTheTargetIsRefusedBeforeAnythingIsMade")),
]

# Deletions and replacements with no second look: a folder deleted whole, a
# file a folder of the other side replaces, the move that renames its source
# over a file, a moved source taken into the protection folder.
MUTATIONS += [
    Mutation("folder-delete-unlooked", "engine/DeleteItems.cpp", "OrdnerLöschen",
             r"xDeleteFolderAsLooked_W\(path, error, true, true, &kept\)",
             "xDeleteFolderAsLooked_W(path, error, true, true, nullptr)",
             "a folder deleted whole unlinks a file inside edited after its look"),
    Mutation("aside-look-by-size", "filesystem/EntryAside.cpp", "SameEntryAs",
             r"\s*&& same\(now\.st_mtim, seen\.st_mtim\)", "",
             "a file set aside for its deletion counts as unchanged when its size is"),
    Mutation("type-change-unlooked", "engine/SyncWalk.cpp", "WalkLevel::kindClash",
             r"DateiLöschen\(e\.TargetPath, side, true, reason, &seen\)",
             "DateiLöschen(e.TargetPath, side, true, reason, nullptr)",
             "a two-way run deletes a file edited after the listing where the other side's folder takes its place"),
    Mutation("move-renames-over-unlooked", "engine/FileCopy.cpp", "moveOnce",
             r"if \(!aside\.AsSeen\(\)\) \{", "if (false) {",
             "a move by renaming replaces a target file edited after the listing"),
    Mutation("moved-into-protection-unlooked", "engine/DeleteItems.cpp", "DateiLöschen",
             r"else if \(seen\)\n", "else if (false && seen)\n",
             "a moved source goes into the protection folder after its first look only, an edit made then with it",
             check=("gtest", "test_engine_SourceRacesTest",
                    "AtTheCopysRename/SourceEditedBeforeMoveDeletesIt.TheEditStays/ProtectedEditedInPlace")),
    Mutation("around-program-folders-unlooked", "engine/SyncDelete.cpp", "DeleteAroundProgramFolders",
             r"DateiLöschen\(path, entrySide, true, reason, &seen\)", "DateiLöschen(path, entrySide, true, reason, nullptr)",
             "a file beside a program folder in a surplus folder is deleted with no look, an edit made up to it lost",
             check=("gtest", "test_engine_OwnFoldersTest",
                    "OwnFolders.AFileEditedAsTheRunEmptiesAroundTheDataFolderStays")),
]

# The program's folders in a two-way pair: a deletion by the reverse pass,
# and a side that holds nothing else.
MUTATIONS += [
    Mutation("two-way-holder-deleted", "engine/SyncWalk.cpp", "WalkLevel::deleteWalkedFolder",
             r"FolderIdOfFolderItself\(e\.SourcePath, id\)", "false && FolderIdOfFolderItself(e.SourcePath, id)",
             "a two-way deletion of a folder that holds the data folder deletes it as a whole (and is refused)"),
    Mutation("program-folders-fill-emptied-side", "engine/SyncWalk.cpp", "rootLooksEmpty",
             r"return emptyBesidesProgramFolders\(fd, bounds\);", "return false;",
             "a side that holds nothing but the program's folders is not taken for an emptied one"),
    Mutation("preview-emptied-side-holders", "preview/ReportDecisions.cpp", "ReportLevel::levelCanBeWalked",
             r"!holdsEntriesBesideProgramFolders\(m_w\.Bounds, grid, m_node, root\)", "!holdsEntries(grid, m_node)",
             "the preview takes a side that holds nothing but the data folder below folders of its own for one "
             "that holds entries, and its processing synchronises it"),
]


# Backups killed beside their generations, a copy that waited for its source
# to settle, and a target deleted after a failed copy.
MUTATIONS += [
    Mutation("backup-folder-made-unmarked", "backup/BackupGenerations.cpp", "SicherungGenerationenMarkNew",
             r"const QString own = ownFolderName\(d\);", "const QString own;",
             "a new backup folder is made before its incomplete mark is written"),
    Mutation("removed-generation-unmarked", "backup/BackupGenerations.cpp", "SicherungGenerationenCheck",
             r"error = writeMark\(d\.Dir, g\.Name, QString\(\)\);", "error.clear();",
             "a generation the upkeep removes is not marked while it is half gone"),
    Mutation("monitored-copy-judged-by-listing", "engine/FileCopy.cpp", "Datei_Kopieren",
             r"SeenCopyFiles::SourceSettled\(entry\);", "(void)0;",
             "a copy that waited for its source to settle is judged by the source as listed: in place with the old time"),
    Mutation("failed-copy-target-deleted-unprotected", "engine/FileCopy.cpp", "reportFailedCopy",
             r"const QString error = DateiLöschen\(target, side, true, reason\);",
             "QString error;\n        xDeleteFile_W(target, true, error);\n        error.clear();",
             "DelDestFileIfError deletes the old target outside the data protection"),
]


# What stands on a definition's line before the name: nothing but the
# return type and its words (template<...>, qualifiers, "Class::"), never
# a statement's keyword or an operator of an expression.
DEFINITION_HEAD = re.compile(r"^[ \t]*(?!(?:if|while|for|switch|return|else|do|case|throw|co_return|delete|new)\b)"
                             r"[\w:<>,*&~ \t]*?\b[\w:~]+\s*\($")


# The guards of the last moment: the look after an exchanging rename and
# before a deletion, a stop at a batch of replacements, a folder swapped for
# another one, the trash, the list file, and a ZIP backup's target.
MUTATIONS += [
    Mutation("exchange-look-skipped", "engine/CopyTarget.cpp", "replaceAsSeen",
             r"if \(!entryAsSeen\(folder, from, ", "if (!true && !entryAsSeen(folder, from, ",
             "a replacement does not look at the old entry after the exchange, and an edit made up to it is lost"),
    Mutation("exchange-not-traded-back", "engine/CopyTarget.cpp", "replaceAsSeen",
             r"\n[ \t]*exchangeBack\(folder, from, to\);", "",
             "an old entry found changed after the exchange is not traded back, and goes with the temporary file"),
    Mutation("delete-aside-unlooked", "engine/DeleteItems.cpp", "deleteIfStillAsSeen",
             r"if \(!stillAsSeenAt\(place\.Folder\(\), aside\.AsideName\(\)\.constData\(\), seen, true\)\)", "if (false)",
             "a file set aside for its deletion is deleted without its look, and an edit made up to it is lost"),
    Mutation("batch-placed-after-stop", "engine/CopyTarget.cpp", "placeWaiting",
             r"if \(err == 0 && \(stopped\.load\(\) \|\| stopSeen\(\)\)\)", "if (false)",
             "a batched replacement is renamed into place after a stop"),
    Mutation("batch-helpers-ignore-stop", "engine/CopyTarget.cpp", "placeWaiting",
             r"if \(finishDespiteStop\s*\|\| \(!EndSignalPending\(\)\.load\(std::memory_order_relaxed\) && RunState\(\) <= RunStatePaused\)\)",
             "if (true)",
             "the batch's helper threads do not honour a stop before their renames"),
    Mutation("folder-by-device-only", "engine/SyncWalk.cpp", "WalkLevel::sameFolder",
             r"if \(now == seen\)", "if (now.Device == seen.Device)",
             "a folder is entered when only its device matches the listing, not its inode"),
    Mutation("home-trash-walked", "engine/WalkBounds.cpp", "programCandidates",
             r"\n[ \t]*out\.push_back\(\{\{HomeTrashFolder\(\), ProgramFolderKind::Trash\}, true\}\);", "",
             "the home trash is no folder of the program, and a run walks it in a target"),
    Mutation("changed-list-names-trusted", "copyrun/ReferenceTable.cpp", "ReferenceTable::textOf",
             r"text\.Ok = text\.Ok && names == f\.FileNames && check == f\.FileCheck;",
             "text.Ok = text.Ok && names == f.FileNames;",
             "the reference table trusts names read back from a list file that changed"),
    Mutation("zip-parts-by-path", "backup/ZipComponent.cpp", "Split",
             r"const QString partsBase = archive\.Folder\(\)", "const QString partsBase = folderOf(Z.ZipFilename)",
             "a split ZIP archive's parts are made by path, through a link put in the place of the archive's folder",
             check=("linkrace", "--modes", "5z,pz", "--sides", "target", "--how", "archive", "--trials", "3")),
    Mutation("zip-target-cleared", "engine/SyncWalk.cpp", "WalkLevel::walk",
             r"const bool deletePass = p\.DeleteDestData && !p\.ZipData;", "const bool deletePass = p.DeleteDestData;",
             "a ZIP backup's delete pass clears the user's own files beside the archive"),
]

# The processing of a preview at the run's stop and pause points.
MUTATIONS += [
    Mutation("processing-without-upkeep", "preview/ProcessingActions.cpp", "Abarbeiten_Aktionen",
             r"if \(!WalkLevelUpkeep\(w, folderPath, name, true, refreshProgress\)\)", "if (false)",
             "the processing of a preview keeps no upkeep before its entries: no disk pause, no check of the "
             "folders, no stop or pause",
             check=("gtest", "test_preview_ProcessingActionsTest", "ProcessingActions.EachEntryHasTheRunsUpkeep")),
    Mutation("processing-conflict-copy-stopped", "preview/ProcessingOps.cpp", "Abarbeiten_Datei_Kopie_Erstellen",
             r"if \(seen\.TargetLeft\(\)\)\s*return;", "",
             "a conflict copy of the processing that a stop cut off counts as made, and the conflicting files "
             "are renamed half-done",
             check=("gtest", "test_preview_ProcessingActionsTest",
                    "ProcessingActions.AStopDuringAConflictsCopiesLeavesBothFilesAsTheyWere")),
    Mutation("processing-link-not-entered", "preview/ProcessingActions.cpp", "Abarbeiten_Aktionen",
             r"const EnteredFolderLinks entered\(w, child\);", "",
             "the processing of a preview refuses to copy out of and into a folder link the run enters",
             check=("gtest", "test_preview_ProcessedPreviewAgainstRunTest",
                    "ProcessedPreviewAgainstRun.AnEnteredLinkIsProcessedAsItRuns")),
    Mutation("processing-moves-through-link", "preview/ProcessingOps.cpp", "Abarbeiten_Datei_kopieren",
             r"const bool keepSource = from == 0 && LinkEntered::ThroughLink\(\);", "const bool keepSource = false;",
             "the processing of a preview that moves deletes the files an entered link leads to",
             check=("gtest", "test_preview_ProcessedPreviewAgainstRunTest",
                    "ProcessedPreviewAgainstRun.AnEnteredLinkIsProcessedAsItRuns")),
    Mutation("processing-enters-turned-link", "preview/ProcessingActions.cpp", "enteredFolderLink",
             r"return FolderIdOfPath\(", "return true || FolderIdOfPath(",
             "the processing of a preview enters a link the preview entered also where it leads elsewhere by then "
             "(into the target's own folder): it copies what it finds there",
             check=("gtest", "test_preview_ProcessingFolderPairTest",
                    "ProcessingPairs.ALinkTurnedElsewhereSinceThePreviewIsNotEntered")),
    Mutation("processing-marks-by-path", "preview/ProcessingFolderPair.cpp", "pairTargetFolder",
             r"return !named\.isEmpty\(\) && ", "return false && ",
             "the processing of a preview holds a backup's own folder, not the folder of its generations: the marks "
             "and generations are reached by path, and a link put in that folder's place leads them elsewhere",
             check=("gtest", "test_preview_ProcessingFolderPairTest",
                    "ProcessingPairs.TheBackupsFolderIsHeldForItsMarksAndGenerations")),
]

# The run's own files beside the target and in the data protection, and the
# trash.
MUTATIONS += [
    Mutation("first-mark-before-hold", "engine/FolderPairPass.cpp", "prepareTargetRoot",
             r"\n[ \t]*held\.Hold\(false, pair\.TargetFolder\);", "",
             "the first mark of a new backup folder is written by path before the target folder is held",
             also=[("engine/FolderPairPass.cpp", "processFolderPair",
                    r"(pairReady = prepareTargetRoot\(form\.Walk, pair, st, endLoop, held\);)",
                    r"\1\n        if (pairReady)\n            held.Hold(false, pair.TargetFolder);")],
             check=("gtest", "test_engine_SwappedFoldersTest",
                    "Runs/SwappedOwnFolderAtMark.TheFirstMarkOfABackupGoesIntoTheHeldTargetFolder/Run")),
    Mutation("processed-mark-before-hold", "preview/ProcessingFolderPair.cpp", "setUpPair",
             r"if \(heldBefore\)\n(\s*)held\.Hold\(false, targetHeld\);", r"(void)heldBefore;",
             "the processing of a backup's preview writes the marks by path, the folder they go into not held",
             check=("gtest", "test_engine_SwappedFoldersTest",
                    "Runs/SwappedOwnFolderAtMark.TheFirstMarkOfABackupGoesIntoTheHeldTargetFolder/Processed")),
    Mutation("protection-listed-through-link", "backup/BackupFolder.cpp", "ListProtectionFolder",
             r"if \(const std::optional<int> fd = OpenHeldProtectionFolder\(folder\)\)",
             "return ListBackupFolderAt(OpenFolder(MakeLongPath(folder), 0));\n    if (const std::optional<int> fd = OpenHeldProtectionFolder(folder))",
             "the data protection's ZIP lists the protection folder through a link put in its place",
             check=("gtest", "test_engine_SwappedFoldersTest", "SwappedOwnFolder.TheProtectionFolderIsZippedAsHeld")),
    Mutation("protection-level-moved-in", "backup/BackupFolder.cpp", "ProtectionLevel",
             r"if \(!isNew && first->second != Listed\)", "if (false)",
             "a folder moved in where the protection folder's listed one was takes the numbered copies",
             check=("gtest", "test_backup_BackupFolderTest", "BackupFolderTest.AFolderMovedInWhereTheListedOneWasIsLeftAlone")),
    Mutation("archive-written-by-path", "backup/ZipComponent.cpp", "HeldArchivePath",
             r"if \(!at\.IsValid\(\) \|\| !at\.Anchored\(\)", "if (true",
             "an archive below a held folder is written by its path, through a link put on its way",
             check=("gtest", "test_engine_SwappedFoldersTest", "SwappedOwnFolder.TheProtectionFolderIsZippedAsHeld")),
    Mutation("trash-long-name-refused", "platform/Trash.cpp", "trashEntryName",
             r"if \(name\.size\(\) \+ number\.size\(\) \+ kInfoSuffix\.size\(\) <= limit\)", "if (true)",
             "a name too long to take the trash record's \".trashinfo\" is refused by the trash",
             check=("gtest", "test_engine_OwnFoldersTest", "OwnFolders.NamesTooLongForTheTrashRecordGoThereAllTheSame")),
    Mutation("target-moved-in-entered", "engine/SyncWalk.cpp", "WalkLevel::levelAsListed",
             r"if \(FolderId listed; PrefetchFoundFolderChanged\(targetFolder, listed\)",
             "if (FolderId listed; false && PrefetchFoundFolderChanged(targetFolder, listed)",
             "the walk enters a target folder moved in from outside after the read-ahead listed the level above"),
    Mutation("target-moved-in-deleted", "engine/WalkBounds.cpp", "FolderMovedInLine",
             r"if \(!PrefetchFoundFolderChanged\(folder, listed\) \|\| listed == now\)", "if (true)",
             "the delete pass removes what a surplus target folder moved in from outside holds"),
    Mutation("surplus-moved-in-deleted", "engine/WalkBounds.cpp", "SurplusFolderMovedInLine",
             r"if \(known && !\(now == listed\)\)", "if (false)",
             "the delete pass removes a folder moved in from outside in the place of a surplus one at its own open",
             check=("gtest", "test_engine_SwappedFoldersTest", "MovedInFolder.InThePlaceOfASurplusFolderIsNotDeleted")),
    Mutation("steps-after-copy-by-path", "engine/FileCopy.cpp", "targetOf",
             r"return \{entry\.TargetFolder\(\), entry\.TargetName\(\), entry\.TargetPath\(\)\};",
             "return {-1, entry.TargetName(), entry.TargetPath()};",
             "the steps after a copy (dates, permissions, verification, attributes) reach the placed file by its "
             "path, through a folder put in the place of the one it was placed in",
             check=("gtest", "test_engine_SwappedFoldersTest", "Runs/SwappedAfterCopy.*")),
    Mutation("protection-kept-by-path", "engine/DeleteItems.cpp", "keepAndDeleteIfStillAsSeen",
             r"BackupKeepVersion\(place\.Folder\(\), place\.Name\(\), path, side, dest, error\)",
             "BackupKeepVersion(path, side, dest, error)",
             "a file deleted into the data protection is taken there by its path, from a folder moved in meanwhile",
             check=("gtest", "test_engine_SwappedFoldersTest",
                    "Runs/SwappedFolderAtProtection.TakesNothingFromOutsideIntoTheProtection/MovedInFolder")),
    Mutation("trash-replaced-by-path", "engine/DeleteItems.cpp", "trashedAtReplacement",
             r"xDeleteFileSHwideAt\(folder, QByteArray\(name\), path\)", "xDeleteFileSHwide(path, true)",
             "the old version of a replaced file goes to the trash by its path, from a folder moved in meanwhile",
             check=("gtest", "test_engine_SwappedFoldersTest",
                    "Runs/SwappedFolderAtReplacement.TheOldVersionGoesFromTheHeldFolder/Trash")),
    Mutation("protection-replaced-by-path", "engine/DeleteItems.cpp", "keptAtReplacement",
             r"BackupKeepVersion\(folder, QByteArray\(name\), path, side, \*dest, error\)",
             "BackupKeepVersion(path, side, *dest, error)",
             "the old version of a replaced file is taken into the data protection by its path, from a folder moved in"
             " meanwhile",
             check=("gtest", "test_engine_SwappedFoldersTest",
                    "Runs/SwappedFolderAtReplacement.TheOldVersionGoesFromTheHeldFolder/ProtectionFolder")),
]


def function_span(text, function):
    """Where the body of the function's definition lies: from its opening
    brace to the matching closing one (None if not found). A name with "::"
    is looked for as written."""
    if not function:
        return 0, len(text)
    for m in re.finditer(r"^[^\n;{}]*\b%s\s*\(" % re.escape(function), text, re.M):
        if not DEFINITION_HEAD.match(text[m.start():m.end()]):
            continue  # a call (if (!f(...)) {, x = f(...)), not the definition
        depth, i = 0, m.end() - 1
        # The parameter list, then what stands between it and the body.
        while i < len(text):
            c = text[i]
            if c == "(":
                depth += 1
            elif c == ")":
                depth -= 1
                if depth == 0:
                    break
            i += 1
        j = i + 1
        while j < len(text) and text[j] not in "{;":
            j += 1
        if j >= len(text) or text[j] == ";":
            continue  # a declaration
        depth, k = 0, j
        while k < len(text):
            if text[k] == "{":
                depth += 1
            elif text[k] == "}":
                depth -= 1
                if depth == 0:
                    return j, k + 1
            k += 1
    return None


def mutate(text, m):
    span = function_span(text, m.function)
    if span is None:
        return None, "function %s not found" % m.function
    a, b = span
    body, n = re.subn(m.pattern, m.replacement, text[a:b], count=1)
    if n == 0:
        return None, "pattern not found in %s" % (m.function or m.path)
    if body == text[a:b]:
        return None, "the replacement changes nothing"
    return text[:a] + body + text[b:], None


def applies(m, root):
    """None when every edit of the mutation applies to the files under
    root, else why not."""
    mutated = {}
    for e in m.edits():
        path = os.path.join(root, e.path)
        if not os.path.exists(path):
            return "%s is not there" % e.path
        text, why = mutate(mutated.get(path) or open(path, encoding="utf-8").read(), e)
        if text is None:
            return why
        mutated[path] = text
    return None


def sh(cmd, **kw):
    return subprocess.run(cmd, check=True, **kw)


def prepare(scratch):
    """The scratch copy of the tracked files, configured like every build."""
    files = subprocess.run(["git", "ls-files", "-z"], cwd=REPO, check=True, stdout=subprocess.PIPE).stdout
    # The copy drops what the tree does not hold, so it must be a folder
    # this script made: a new or empty one, one with its mark, or a copy of
    # this tree from before the mark.
    mark = os.path.join(scratch, ".mutations-scratch")
    earlier_copy = os.path.exists(os.path.join(scratch, "tests", "synccheck", "mutations.py"))
    if os.path.isdir(scratch) and os.listdir(scratch) and not os.path.exists(mark) and not earlier_copy:
        sys.exit("mutations: %s is not empty and is no scratch copy of this script; give another --scratch" % scratch)
    os.makedirs(scratch, exist_ok=True)
    open(mark, "a").close()
    # By content, and written files get the time of now: a copy that a run
    # cut off left mutated, put back with the tree's older time, would stand
    # behind the objects built from the mutation, and the build would keep
    # those.
    sh(["rsync", "-rlpgoD", "--checksum", "--from0", "--files-from=-", REPO + "/", scratch + "/"], input=files)
    # A file the tree no longer holds (moved, renamed, removed) goes from the
    # copy too, or the build's globs would still compile it.
    tracked = set(os.fsdecode(name) for name in files.split(b"\0") if name)
    for dirpath, dirnames, filenames in os.walk(scratch):
        rel = os.path.relpath(dirpath, scratch)
        if rel == ".":
            dirnames[:] = [d for d in dirnames if d != "build"]
        for name in filenames:
            path = os.path.normpath(os.path.join(rel, name))
            if path not in tracked and path != ".mutations-scratch":
                os.remove(os.path.join(dirpath, name))
    build = os.path.join(scratch, "build", "test")
    if not os.path.exists(os.path.join(build, "build.ninja")):
        sh(["cmake", "-S", scratch, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release", "-DDORADER_BUILD_TESTS=ON",
            "-DDORADER_BUILD_BENCH=ON", "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache", "-DCMAKE_C_COMPILER_LAUNCHER=ccache"],
           stdout=subprocess.DEVNULL)
    return build


def build_programs(build, jobs):
    p = subprocess.run(["cmake", "--build", build, "--target", "dorader", "preview_run", "-j%d" % jobs],
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return p.returncode == 0, p.stdout.decode("utf-8", "replace")[-3000:]


def check_command(build, jobs, cases=None):
    cmd = [sys.executable, os.path.join(HERE, "sync_check.py"), "--program", os.path.join(build, "bin", "dorader"),
           "--preview", os.path.join(build, "bin", "preview_run"), "--ci", "--jobs", str(jobs)]
    if cases is None:
        return cmd + ["--kept", "--seeds", str(sync_check.CI_SEEDS)]
    return cmd + [a for c in cases for a in ("--case", c)]


def parse_check(out):
    """What a run of the check printed: ({case: set of invariants},
    {case: the text of the check's own exception}). A failure of the check
    itself (an exception of this harness, the invariant "checker") is no
    finding about the program: it is kept apart, with its text."""
    failed, exceptions, case, invariant = {}, {}, None, None
    for line in out.splitlines():
        m = re.match(r"FAIL (\S+) ", line)
        if m:
            case, invariant = m.group(1), None
            failed[case] = set()
            continue
        if case is None:
            continue
        if line.startswith("  repeat:"):
            case = invariant = None
            continue
        m = re.match(r"    ([a-z][a-z -]*): (.*)", line)
        if m and m.group(1) in sync_check.CHECKS:
            invariant = m.group(1)
            if invariant == "checker":
                exceptions[case] = m.group(2).strip()
            else:
                failed[case].add(invariant)
        elif invariant == "checker" and line and not line.startswith((" ", "Traceback")):
            exceptions[case] = line.strip()  # the traceback's last line: the exception and its text
    return {c: inv for c, inv in failed.items() if inv}, exceptions


def run_own_check(build, jobs, check):
    """The check of a mutation that names its own (Mutation.check) against
    the scratch build: (failed, what it printed last)."""
    if check[0] == "linkrace":
        cmd = [sys.executable, os.path.join(REPO, "tests", "linkrace", "link_race.py"), "--program",
               os.path.join(build, "bin", "dorader"), "--preview", os.path.join(build, "bin", "preview_run"),
               "--jobs", str(max(1, jobs // 2))] + list(check[1:])
    else:
        target, test = check[1], check[2]
        made = subprocess.run(["cmake", "--build", build, "--target", target, "-j%d" % jobs],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if made.returncode != 0:
            return True, "does not build: " + made.stdout.decode("utf-8", "replace")[-300:]
        cmd = [os.path.join(build, "tests", target), "--gtest_filter=" + test]
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", LC_ALL="C")
    p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env)
    lines = [l for l in p.stdout.decode("utf-8", "replace").splitlines() if l.startswith(("FAIL ", "[  FAILED"))]
    return p.returncode != 0, " ".join(lines[:2])


def run_check(build, jobs, cases=None):
    """The CI set (or the cases) against the scratch programs."""
    out = subprocess.run(check_command(build, jobs, cases), stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT).stdout.decode("utf-8", "replace")
    return parse_check(out)


def confirm_alone(build, failed, per_invariant=3):
    """Each invariant's failing cases run again, each alone: {invariant:
    (cases that failed it again, cases run)}. A case run alone that fails
    no more was met by chance (the load of the whole set, a timing)."""
    out = {}
    for invariant in sorted({i for inv in failed.values() for i in inv}):
        cases = sorted((c for c, inv in failed.items() if invariant in inv),
                       key=lambda c: (int(c.split(":")[0]), c))
        again, tried = [], []
        for case in cases:
            if len(tried) >= per_invariant or again:
                break
            tried.append(case)
            alone, _ = run_check(build, 1, [case])
            if invariant in alone.get(case, ()):
                again.append(case)
        out[invariant] = (again, tried)
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("-m", "--mutation", action="append", default=[], help="only these (by name)")
    ap.add_argument("--all", action="store_true", help="also the mutations that wait for a mend")
    ap.add_argument("--list", action="store_true", help="list the mutations and stop")
    ap.add_argument("--patterns", action="store_true",
                    help="only whether each mutation applies to the tree (nothing built or run)")
    ap.add_argument("--scratch", default=os.path.join(REPO, "build", "mutations", "src"))
    ap.add_argument("--jobs", type=int, default=8, help="build and check jobs")
    args = ap.parse_args()
    if args.list:
        for m in MUTATIONS:
            print("%-34s %s:%s  %s%s" % (m.name, m.path, m.function or "-", m.fault,
                                         "  [needs: %s]" % m.needs if m.needs else ""))
        return 0
    chosen = [m for m in MUTATIONS if (m.name in args.mutation if args.mutation else (args.all or not m.needs))]
    if args.mutation and len(chosen) != len(set(args.mutation)):
        sys.exit("mutations: unknown name among %s" % args.mutation)

    # Whether each applies, before anything is built: one that does not
    # fails the run (its code changed and it wants rewriting), unless it
    # waits for a mend that has not landed.
    stale, applying = [], 0
    for m in chosen:
        why = applies(m, REPO)
        applying += why is None
        if why is not None:
            waits = " (waits for: %s)" % m.needs if m.needs else ""
            print("%s %s: %s%s" % ("waits" if m.needs else "DOES NOT APPLY", m.name, why, waits), file=sys.stderr)
            if not m.needs:
                stale.append(m.name)
    if args.patterns:
        print("%d of %d mutation(s) apply" % (applying, len(chosen)))
        return 1 if stale else 0

    scratch = os.path.abspath(args.scratch)
    build = prepare(scratch)
    ok, log = build_programs(build, args.jobs)
    if not ok:
        sys.exit("mutations: the scratch tree does not build unmutated:\n" + log)
    started = time.monotonic()
    # The tree check's CI set runs unmutated only for mutations it is to catch.
    baseline, exceptions = run_check(build, args.jobs) if any(not m.check for m in chosen) else ({}, {})
    if exceptions:
        # Catches beside exceptions of the check itself would mean nothing.
        for case, text in sorted(exceptions.items()):
            print("harness exception in %s: %s" % (case, text))
        sys.exit("mutations: the check itself fails on the unmutated tree; mend it first")
    if baseline:
        print("note: the unmutated tree fails %d case(s) of the CI set: %s" % (len(baseline), " ".join(sorted(baseline))))

    # The own checks of the mutations that name one must pass unmutated.
    own_baseline = {}
    for m in chosen:
        if m.check and m.check not in own_baseline:
            own_baseline[m.check] = run_own_check(build, args.jobs, m.check)
            if own_baseline[m.check][0]:
                print("note: the unmutated tree fails %s: %s" % (" ".join(m.check), own_baseline[m.check][1]))

    rows = []
    for m in chosen:
        pristine, mutated, why = {}, {}, None
        for e in m.edits():
            path = os.path.join(scratch, e.path)
            if path not in pristine:
                pristine[path] = open(path, encoding="utf-8").read()
            text, why = mutate(mutated.get(path, pristine[path]), e)
            if text is None:
                break
            mutated[path] = text
        if why is not None:
            rows.append((m, "does not apply", why, "", "", ""))
            continue
        try:
            for path, text in mutated.items():
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
            ok, log = build_programs(build, args.jobs)
            if not ok:
                rows.append((m, "does not build", log.strip().splitlines()[-1] if log.strip() else "", "", "", ""))
                continue
            if m.check:
                failed_own, said = run_own_check(build, args.jobs, m.check)
                caught = failed_own and not own_baseline[m.check][0]
                rows.append((m, "caught" if caught else "NOT CAUGHT", " ".join(m.check), said, "", ""))
                print("%-34s %s" % (m.name, rows[-1][1]), file=sys.stderr)
                continue
            failed, exceptions = run_check(build, args.jobs)
            failed = {c: inv for c, inv in failed.items() if c not in baseline}
            confirmed = confirm_alone(build, failed)
        finally:
            for path, text in pristine.items():
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
        # Caught only by an invariant one of whose cases fails it again alone.
        invariants = sorted(i for i, (again, _) in confirmed.items() if again)
        seeds = sorted(failed, key=lambda c: (int(c.split(":")[0]), c))
        alone = "; ".join("%s: %d of %d (%s)" % (i, len(again), len(tried), " ".join(again or tried))
                          for i, (again, tried) in sorted(confirmed.items()))
        harness = "; ".join("%s: %s" % (c, t) for c, t in sorted(exceptions.items()))
        rows.append((m, "caught" if invariants else "NOT CAUGHT", ", ".join(invariants),
                     "%d: %s" % (len(seeds), " ".join(seeds[:6]) + (" ..." if len(seeds) > 6 else "")) if seeds else "",
                     alone, harness))
        print("%-34s %s" % (m.name, rows[-1][1]), file=sys.stderr)
    build_programs(build, args.jobs)  # the scratch programs unmutated again

    print("| mutation | caught | invariants | failing cases | re-run alone (failed again of run) | harness exceptions |")
    print("|---|---|---|---|---|---|")
    for m, caught, invariants, seeds, alone, harness in rows:
        note = " (needs: %s)" % m.needs if m.needs else ""
        print("| %s: %s%s | %s | %s | %s | %s | %s |" % (m.name, m.fault, note, caught, invariants, seeds, alone,
                                                        harness.replace("|", "/")))
    print("(%d mutation(s) in %.0f s)" % (len(rows), time.monotonic() - started))
    if stale:
        print("mutations: %d mutation(s) no longer apply to the code: %s" % (len(stale), " ".join(stale)))
    # A mutation that does not apply tested nothing: it fails the run, but
    # one that waits for its mend.
    return 0 if all(r[1] == "caught" or (r[1] == "does not apply" and r[0].needs) for r in rows) else 1


if __name__ == "__main__":
    sys.exit(main())
