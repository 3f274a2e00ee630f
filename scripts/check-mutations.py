#!/usr/bin/env python3
"""Puts each fault the layer checks exist for into a scratch copy of the tree
and shows that its check fails on it (and passes on the tree as it is).

    scripts/check-mutations.py [--no-cmake] [--before TREE] [--qt-include DIR]

The copy holds the files git knows of and the new ones not ignored. Each
fault is put in alone: an include that reaches up written <folder/...> or
"../...", a folder in no level, the read-me's layout list in another order,
a window header or class in a nested data folder, a library linking one above
it or a data library linking Qt Widgets (the configure of CMakeLists.txt,
left out with --no-cmake), an include back up in a library folder (also
written <engine/...>, "../engine/..." and "./..."), a window folder's listed
cycle that is gone, a hook slot listed twice and a fuzz target without a seed
corpus. Prints one line per fault; fails
when a check missed one.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def copy_tree(target):
    files = subprocess.run(["git", "-C", ROOT, "ls-files", "-co", "--exclude-standard", "-z"],
                           check=True, capture_output=True).stdout.decode().split("\0")
    for rel in filter(None, files):
        src = os.path.join(ROOT, rel)
        if not os.path.isfile(src) or rel.startswith("build"):
            continue
        dst = os.path.join(target, rel)
        os.makedirs(os.path.dirname(dst), exist_ok=True)
        shutil.copy2(src, dst)


class Scratch:
    """A file changed for one fault and put back afterwards."""

    def __init__(self, root):
        self.root = root
        self.saved = []

    def write(self, rel, text):
        path = os.path.join(self.root, rel)
        old = open(path, encoding="utf-8").read() if os.path.exists(path) else None
        self.saved.append((path, old))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def replace(self, rel, old, new):
        text = open(os.path.join(self.root, rel), encoding="utf-8").read()
        if old not in text:
            raise SystemExit(f"{rel}: the text to change is not there: {old!r}")
        self.write(rel, text.replace(old, new, 1))

    def undo(self):
        for path, old in reversed(self.saved):
            if old is None:
                os.remove(path)
            else:
                with open(path, "w", encoding="utf-8") as f:
                    f.write(old)
        self.saved = []


def move_readme_item(tree, folder, after):
    """Moves the read-me's layout item of folder/ below the one of after/."""
    lines = open(os.path.join(tree.root, "README.md"), encoding="utf-8").read().split("\n")
    item = next(line for line in lines if line.startswith(f"- `{folder}/`"))
    lines.remove(item)
    at = next(n for n, line in enumerate(lines) if line.startswith(f"- `{after}/`"))
    lines.insert(at + 1, item)
    tree.write("README.md", "\n".join(lines))


def run(cmd, cwd):
    r = subprocess.run(cmd, cwd=cwd, capture_output=True, text=True)
    return r.returncode, (r.stdout + r.stderr).strip()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--no-cmake", action="store_true", help="leave out the faults the configure catches")
    parser.add_argument("--before", metavar="TREE",
                        help="take the checks (the layer scripts, fuzz.sh, core/HookSlots.h, the CMake files) "
                             "from another tree, such as one before a change, to see what they miss")
    parser.add_argument("--qt-include", default="/usr/include/x86_64-linux-gnu/qt6",
                        help="Qt's include folder (for the window-free check's lists of Qt headers)")
    args = parser.parse_args()

    scratch_root = tempfile.mkdtemp(prefix="dorader-checks-")
    try:
        copy_tree(scratch_root)
        if args.before:
            for rel in ("scripts/check-layers.py", "scripts/check-window-free.py", "scripts/fuzz.sh",
                        "core/HookSlots.h", "CMakeLists.txt", "cmake/DoraderLibrary.cmake"):
                if os.path.isfile(os.path.join(args.before, rel)):
                    shutil.copy2(os.path.join(args.before, rel), os.path.join(scratch_root, rel))
        tree = Scratch(scratch_root)
        qt = [os.path.join(args.qt_include, m) for m in ("QtWidgets", "QtGui")]
        layers = [sys.executable, "scripts/check-layers.py", "."]
        window_free = [sys.executable, "scripts/check-window-free.py", "."] + qt
        build = os.path.join(scratch_root, "build-check")
        configure = ["cmake", "-S", ".", "-B", build, "-DDORADER_BUILD_TESTS=OFF", "-DDORADER_BUILD_BENCH=OFF"]
        cycles = [sys.executable, "scripts/include-graph.py", "--layers", "data,window",
                  "--allow", "tests/include-cycles.txt"]
        hooks = [os.environ.get("CXX", "c++"), "-std=c++20", "-fsyntax-only", "-I.", "-x", "c++", "hookslots.cpp"]
        hook_table = ("#include \"core/HookSlots.h\"\n"
                      "struct Table { void (*A)(); void (*B)(); int (*C)(int); };\n"
                      "constexpr auto kSlots = ListHookSlots(%s);\n"
                      "static_assert(ListsEveryMember<Table>(kSlots));\n")
        whole = 'HookSlotOf("A", &Table::A), HookSlotOf("B", &Table::B), HookSlotOf("C", &Table::C)'
        twice = 'HookSlotOf("A", &Table::A), HookSlotOf("A2", &Table::A), HookSlotOf("C", &Table::C)'

        # Not a check that fails: "caught" here says that the run takes the
        # new target up.
        def fuzz_targets_has_scratch(cwd):
            code, out = run(["bash", "scripts/fuzz.sh", "targets"], cwd)
            listed = code == 0 and "scratch" in out.split()
            return (1, "scripts/fuzz.sh run runs it") if listed else (0, out)

        # A stand-in for the built target (the real ones need the clang
        # build): the run must start it on an empty corpus.
        def fuzz_run_without_corpus(cwd):
            program = os.path.join(cwd, "build", "fuzz", "bin", "fuzz_scratch")
            os.makedirs(os.path.dirname(program), exist_ok=True)
            with open(program, "w", encoding="utf-8") as f:
                f.write('#!/bin/sh\nfor a; do last="$a"; done\n[ -d "$last" ] || exit 3\n'
                        'echo "stat::number_of_executed_units: 7"\n')
            os.chmod(program, 0o755)
            try:
                code, out = run(["bash", "scripts/fuzz.sh", "run", "1", "scratch"], cwd)
            finally:
                shutil.rmtree(os.path.join(cwd, "build", "fuzz"), ignore_errors=True)
            ran = code == 0 and "scratch: 7 executions, no finding" in out
            return (1, "ran from an empty corpus: " + out.splitlines()[-1]) if ran else (0, out)

        # (what, check, put the fault in)
        cases = [
            ("an include <mainwindow/...> in engine/", layers,
             lambda: tree.write("engine/ScratchUp.cpp", "#include <mainwindow/frmMain.h>\n")),
            ('an include "../ui/..." in core/', layers,
             lambda: tree.write("core/ScratchUp.cpp", '#include "../ui/MsgBoxW.h"\n')),
            ('an include "../../mainwindow/..." in scheduler/timelines/', layers,
             lambda: tree.write("scheduler/timelines/ScratchUp.cpp", '#include "../../mainwindow/frmMain.h"\n')),
            ("a folder tools/scratch/ in no level", layers,
             lambda: tree.write("tools/scratch/Scratch.cpp", "int scratch;\n")),
            ("a top folder scratch/ in no level", layers,
             lambda: tree.write("scratch/Scratch.h", "#pragma once\n")),
            ("the read-me lists scheduler/timelines/ after scheduler/views/", layers,
             lambda: move_readme_item(tree, "scheduler/timelines", "scheduler/views")),
            ('a window header "../ui/..." in core/', window_free,
             lambda: tree.write("core/ScratchUp.cpp", '#include "../ui/MsgBoxW.h"\n')),
            ("QWidget used in scheduler/reports/", window_free,
             lambda: tree.write("scheduler/reports/ScratchUp.cpp", "class QWidget; QWidget* w;\n")),
            ("the rules include the run back (engine/SyncDecisions.cpp includes CopyRun.h)", cycles,
             lambda: tree.replace("engine/SyncDecisions.cpp", '#include "engine/SyncDecisions.h"\n',
                                  '#include "engine/SyncDecisions.h"\n#include "engine/CopyRun.h"\n')),
            ("the rules include the run back as <engine/CopyRun.h>", cycles,
             lambda: tree.replace("engine/SyncDecisions.cpp", '#include "engine/SyncDecisions.h"\n',
                                  '#include "engine/SyncDecisions.h"\n#include <engine/CopyRun.h>\n')),
            ('the rules include the run back as "../engine/CopyRun.h"', cycles,
             lambda: tree.replace("engine/SyncDecisions.cpp", '#include "engine/SyncDecisions.h"\n',
                                  '#include "engine/SyncDecisions.h"\n#include "../engine/CopyRun.h"\n')),
            ('the rules include the run back as "./CopyRun.h"', cycles,
             lambda: tree.replace("engine/SyncDecisions.cpp", '#include "engine/SyncDecisions.h"\n',
                                  '#include "engine/SyncDecisions.h"\n#include "./CopyRun.h"\n')),
            ("the profile record includes a section back (profiles/CurrentProfile.h)", cycles,
             lambda: tree.replace("profiles/CurrentProfile.h", '#include "profiles/ProfileBackupOptions.h"\n',
                                  '#include "profiles/ProfileBackup.h"\n')),
            ("the text lookup includes the language back (settings/Translate.cpp)", cycles,
             lambda: tree.replace("settings/Translate.cpp", '#include "settings/LanguageInForce.h"\n',
                                  '#include "settings/Language.h"\n')),
            ("a window folder's listed cycle untied (controls/frmAbout.cpp)", cycles,
             lambda: tree.replace("controls/frmAbout.cpp", '#include "controls/ProgressBar.h"\n', "")),
            ("the statistics include the folder pairs back (copyrun/RunStatistics.h)", cycles,
             lambda: tree.replace("copyrun/RunStatistics.h", '#include "copyrun/FolderPair.h"\n',
                                  '#include "copyrun/FolderPairs.h"\n')),
            ("a hook slot listed twice in place of another", hooks,
             lambda: tree.write("hookslots.cpp", hook_table % twice)),
            ("a fuzz target without a seed corpus", fuzz_targets_has_scratch,
             lambda: tree.write("fuzz/fuzz_scratch.cpp", "int scratch;\n")),
            ("a fuzz target without a seed corpus, run", fuzz_run_without_corpus,
             lambda: tree.write("fuzz/fuzz_scratch.cpp", "int scratch;\n")),
        ]
        if not args.no_cmake:
            cases += [
                ("scheduler/reports/ declared below scheduler/timelines/, which it links", configure,
                 lambda: tree.replace("cmake/Layers.txt", "data scheduler/timelines\ndata scheduler/reports\n",
                                      "data scheduler/reports\ndata scheduler/timelines\n")),
                ("a data library (engine) linking Qt Widgets", configure,
                 lambda: tree.replace("CMakeLists.txt", "dorader_library(engine     LIBS dorader_backup",
                                      "dorader_library(engine     LIBS Qt6::Widgets dorader_backup")),
                ("a library in no level of cmake/Layers.txt", configure,
                 lambda: tree.replace("cmake/Layers.txt", "data start\n", "")),
            ]

        missed = 0
        # The tree as it is passes every check.
        tree.write("hookslots.cpp", hook_table % whole)
        clean = [("check-layers.py", layers), ("check-window-free.py", window_free), ("include cycles", cycles),
                 ("hook slots", hooks)]
        if not args.no_cmake:
            clean.append(("configure", configure))
        for name, check in clean:
            code, out = run(check, scratch_root)
            print(f"{'passes' if code == 0 else 'FAILS'}  the tree as it is: {name}")
            if code != 0:
                print("    " + out.replace("\n", "\n    ")[:2000])
                missed += 1
        tree.undo()
        for what, check, put_in in cases:
            if check is hooks:
                tree.write("hookslots.cpp", hook_table % whole)
                tree.saved.clear()
            put_in()
            code, out = check(scratch_root) if callable(check) else run(check, scratch_root)
            tree.undo()
            first = next((line for line in out.splitlines() if line.strip()), "")
            if check is hooks:
                first = next((line for line in out.splitlines() if "error" in line), first)
            if check is cycles:
                first = next((line.strip() for line in out.splitlines()
                              if ("cycle of" in line and "(allowed:" not in line) or " is gone" in line), first)
            if check is configure and "CMake Error" in out:
                after = out[out.index("CMake Error"):].splitlines()[1:]
                first = next((line.strip() for line in after if line.strip()), first)
            if code != 0:
                print(f"caught  {what}: {first[:160]}")
            else:
                print(f"MISSED  {what}")
                missed += 1
        return 1 if missed else 0
    finally:
        shutil.rmtree(scratch_root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
