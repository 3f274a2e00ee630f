#!/usr/bin/env python3
"""Fails when a library below the windows reaches for the window system.

The data libraries (the data folders of cmake/Layers.txt; of the scheduler
its own folder and the timelines and reports, not its window folders) include
no header of the window libraries, of Qt Widgets or of Qt Gui, and use none of
the window system's classes named in CLASSES: a command-line run loads
neither Qt library. An owner window reaches them as an opaque QObject*, a
colour is a plain number (core/RgbColor.h), a picture the bytes, path or key
the window side draws it from. Comments and strings are not looked at.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import layers  # noqa: E402

CLASSES = ["QWidget", "QApplication", "QGuiApplication", "QCursor", "QScreen", "QClipboard",
           "QDesktopServices", "QSessionManager", "QSystemTrayIcon", "QMessageBox", "QFileDialog",
           "QInputDialog", "QDialog", "QMainWindow"]
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.MULTILINE)
COMMENT = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"', re.DOTALL)
WINDOW_FOLDERS = []
USE = re.compile(r"\b(" + "|".join(CLASSES) + r")\b")


def module_headers(folder, module):
    """The headers of a Qt module (QLabel, QtWidgets/QLabel, qlabel.h ...) from
    its include folder, and the module's own header."""
    names = set()
    if folder and os.path.isdir(folder):
        for name in os.listdir(folder):
            names.add(name)
            names.add(module + "/" + name)
    names.update({module, module + "/" + module})
    return names


def data_files(root):
    data = layers.folders(root, "data")
    # Folders nested in a data folder that are libraries above the data.
    not_data = layers.folders(root, "window", "driver")
    for folder in data:
        for dirpath, dirs, files in os.walk(os.path.join(root, folder)):
            rel = os.path.relpath(dirpath, root).replace(os.sep, "/")
            if rel != folder and rel in data:
                dirs[:] = []
                continue
            if any(rel == n or rel.startswith(n + "/") for n in not_data):
                dirs[:] = []
                continue
            for name in sorted(files):
                if name.endswith((".cpp", ".h")):
                    yield rel + "/" + name


def window_header(path, header):
    """A header of a window library, named from the root or ("../") from the
    including file's folder."""
    named = [os.path.normpath(header), os.path.normpath(os.path.join(os.path.dirname(path), header))]
    folders = [os.path.dirname(n).replace(os.sep, "/") for n in named]
    return any(f == w or f.startswith(w + "/") for f in folders for w in WINDOW_FOLDERS)


def faults_of(root, path, window_headers):
    with open(os.path.join(root, path), encoding="utf-8") as f:
        text = f.read()
    found = []
    for m in INCLUDE.finditer(text):
        header = m.group(1)
        if header.split("/")[0] in ("QtWidgets", "QtGui") or header in window_headers or window_header(path, header):
            found.append(f"includes {header}")
    code = COMMENT.sub(" ", text)
    for name in sorted(set(USE.findall(code))):
        found.append(f"uses {name}")
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    # The Qt include folders given after the root; those of Qt Widgets and Qt
    # Gui list their headers.
    WINDOW_FOLDERS.extend(layers.folders(root, "window"))
    window_headers = set()
    for module in ("QtWidgets", "QtGui"):
        folder = next((d for d in sys.argv[2:] if os.path.basename(d.rstrip("/")) == module), None)
        window_headers |= module_headers(folder, module)
    faults = []
    for path in data_files(root):
        faults.extend(f"{path} {what}" for what in faults_of(root, path, window_headers))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
