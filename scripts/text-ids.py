#!/usr/bin/env python3
"""Lists every text id the sources use, with its German text.

A text reaches the screen or a log through TL(id, "German", ...), through a
helper or table that hands an id and its German text on to TL, or through a
control's design tag ("1384T-", "-T5911", "109T512"). This script finds all
three in the program's sources (tests, benchmarks and fuzz targets left out).

    scripts/text-ids.py                 id, German text and files, tab-separated
    scripts/text-ids.py --lang OUT      the same as a language file (UTF-16LE,
                                        byte-order mark, CR LF, "NNNN=German")
    scripts/text-ids.py --check FILE... ids each language file lacks and ids it
                                        has that the sources do not use; exit
                                        status 1 when a file has an unknown id
                                        (or, with --complete, lacks one)
    scripts/text-ids.py --conflicts     ids given two different German texts
"""
import argparse
import collections
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE_DIRS_LEFT_OUT = {"build", "tests", "fuzz", "bench", ".git", "scripts", "cmake", "lang", "docs"}

STRINGS = r'((?:"(?:[^"\\\n]|\\.)*"\s*)+)'
WRAP = r'(?:QStringLiteral\(\s*|QString::fromUtf8\(\s*|QLatin1String\(\s*|[sn]\(\s*|u8?(?="))?'
TL_CALL = re.compile(r'\bTLv?\(\s*(\d+)\s*,\s*' + WRAP + STRINGS)
# An id followed by its German text inside a call or a table row:
# button(267, 5586, "...", ...), {2341, "..."}, label(s("x"), 1586, s("Tag(e)")).
ID_AND_TEXT = re.compile(r'(?<![\w.\-])(\d{1,4})\s*,\s*' + WRAP + STRINGS)
ID_AND_NAME = re.compile(r'\b(?:TL|TLv|tip|label|caption|heading|button)\(\s*(\d{1,4})\s*,\s*([A-Za-z_]\w*)\s*[,)]')
TAG = re.compile(r'"([0-9]+|-)T([0-9]+|-)"')

# Calls and files where a number followed by a text is something else: option
# numbers, command ids with key names, error numbers, icon names, file names.
NOT_TEXT_CALLS = {
    "b.check", "b.add", "b.spin", "AppError", "fail", "xGetTempFileNameWIDE", "savePicture",
    "reportStartupFailure", ".Write", "out.replace", "scanFolder", "rule", "row", "addPageButton",
    "AddControl", "bars->AddContextMenu", "cbrMain->AddContextMenu", "cbrLang->AddContextMenu",
    "m_cbrFilter->AddContextMenu", "m_bars->AddContextMenu", "h.SetFortschritt", "h.SetVorgangInfo",
    "host->SetVorgangInfo", "setInfo", "add", "report/ReportCommandDispatch.cpp:entry",
}
# A run of ids computed from a first id and a table of German texts:
# TL(3711 + w, QString::fromUtf8(names[w - 1])) with names[] = {"Montag", ...}.
COMPUTED = re.compile(r'\b\w+\(\s*(\d+)\s*\+\s*(\w+)\s*,\s*(?:QString::fromUtf8\(\s*)?(\w+)\[\s*\2\s*-\s*1\s*\]')
NOT_TEXT_FILES = {
    "core/LongPath.cpp", "settings/Language.cpp", "ui/Themes.cpp", "system/DialUp.cpp",
    "copyrun/CopyDecision.cpp", "system/DesktopTools.cpp", "options/OptionSchema.cpp", "system/MailSender.cpp",
}
# Words a file pairs with numbers that are no text ids (folder and language
# codes beside command ids).
NOT_TEXT_WORDS = {
    "mainwindow/MainCommandTables.cpp": {
        "deu", "eng", "spa", "fre", "ita", "dut", "German", "Spanish", "French", "Italian", "Dutch",
        "Archive", "Log", "Lang", "Profile", "Screenshot", "Scripts", "Task", "folder",
        "Windows-Benachrichtigungsbereich", "Export"},
    "mainwindow/MainCommands.cpp": {"Optionen"},
}
# Texts that are names, not words: icon names, "Section|Key", file names,
# control names, setting keys (CamelCase).
NAME_LIKE = re.compile(
    r'^[A-Z][a-z0-9]+([A-Z][a-z0-9]*)+$|'

    r'^[a-z0-9]+(-[a-z0-9]+)+$|^\w+\|\w+(\.\d+)?$|^[\w.]+\.(txt|dll|ini|log|data|csv|htm|html)$'
    r'|^(chk|txt|cbo|opt|cmd|lbl|lvw|tvw|fra|pic|img|cbr|spl|tab|lst)[A-Z]\w*(\(\d+\))?$|^[a-z]+(\.[a-z]+)+$')


def unescape(literals):
    text = "".join(re.findall(r'"((?:[^"\\\n]|\\.)*)"', literals))

    def one(m):
        e = m.group(1)
        if e[0] in "ux":
            return chr(int(e[1:], 16))
        return {"n": "\n", "t": "\t", "r": "\r", "0": "\0"}.get(e, e)

    return re.sub(r'\\(u[0-9a-fA-F]{4}|x[0-9a-fA-F]{2}|.)', one, text)


def enclosing_call(s, pos):
    """The name before the innermost open bracket around pos ("{" for a brace)."""
    depth, j = 0, pos - 1
    while j >= 0:
        c = s[j]
        if c in ")}]":
            depth += 1
        elif c in "({[":
            if depth == 0:
                break
            depth -= 1
        j -= 1
    if j < 0 or s[j] != "(":
        return "{"
    k = j - 1
    while k >= 0 and s[k] in " \t\n":
        k -= 1
    end = k
    while k >= 0 and (s[k].isalnum() or s[k] in "_:.>-"):
        k -= 1
    return s[k + 1:end + 1]


def strip_comments(s):
    out, i, n = [], 0, len(s)
    while i < n:
        if s.startswith("//", i):
            j = s.find("\n", i)
            i = n if j < 0 else j
        elif s.startswith("/*", i):
            j = s.find("*/", i + 2)
            i = n if j < 0 else j + 2
        elif s[i] in "\"'":
            # a string or character literal is kept whole, comment marks in it and all
            quote, j = s[i], i + 1
            while j < n and s[j] != quote and s[j] != "\n":
                j += 2 if s[j] == "\\" else 1
            out.append(s[i:j + 1])
            i = j + 1
        else:
            out.append(s[i])
            i += 1
    return "".join(out)


def source_files(root):
    for folder, dirs, files in os.walk(root):
        rel = os.path.relpath(folder, root)
        if rel.split(os.sep)[0] in SOURCE_DIRS_LEFT_OUT:
            dirs[:] = []
            continue
        dirs.sort()
        for name in sorted(files):
            if name.endswith((".cpp", ".h")):
                yield os.path.join(folder, name)


def scan(root):
    """id -> {German text -> set of files}; a tag without a text found gives ""."""
    found = collections.defaultdict(lambda: collections.defaultdict(set))
    for path in source_files(root):
        rel = os.path.relpath(path, root).replace(os.sep, "/")
        with open(path, encoding="utf-8") as f:
            s = strip_comments(f.read())
        tl_starts = set()
        for m in TL_CALL.finditer(s):
            tl_starts.add(m.start(1))
            i = int(m.group(1))
            if i > 0:
                found[i][unescape(m.group(2))].add(rel)
        if rel not in NOT_TEXT_FILES:
            for m in ID_AND_TEXT.finditer(s):
                if m.start(1) in tl_starts:
                    continue
                i, text = int(m.group(1)), unescape(m.group(2))
                if i <= 0 or text in ("", "-") or NAME_LIKE.match(text):
                    continue
                if text in NOT_TEXT_WORDS.get(rel, ()):
                    continue
                if s[max(0, m.start() - 14):m.start()].rstrip().endswith("ReadFailure{"):
                    continue
                if re.match(r'\)?\s*,\s*QStyle::', s[m.end():m.end() + 24]):
                    continue  # an icon name with its stand-in picture
                call = enclosing_call(s, m.start())
                if call in NOT_TEXT_CALLS or rel + ":" + call in NOT_TEXT_CALLS:
                    continue
                found[i][text].add(rel)
        for m in COMPUTED.finditer(s):
            tables = list(re.finditer(r'\b%s\[\d*\]\s*=\s*\{([^{}]*)\}' % m.group(3), s, 0))
            tables = [t for t in tables if t.start() < m.start()]
            if tables:
                names = [unescape(x.group(0)) for x in re.finditer(r'"(?:[^"\\\n]|\\.)*"', tables[-1].group(1))]
                for k, text in enumerate(names, 1):
                    found[int(m.group(1)) + k][text].add(rel)
        # an id with a text named just above: const QString params = s("..."); ...tip(5976, params)
        for m in ID_AND_NAME.finditer(s):
            if int(m.group(1)) <= 0:
                continue
            d = re.search(r'\b%s\s*=\s*%s%s' % (m.group(2), WRAP, STRINGS), s[max(0, m.start() - 3000):m.start()])
            if d:
                found[int(m.group(1))][unescape(d.group(1))].add(rel)
        tags = list(TAG.finditer(s))
        for m in tags:
            caption, tip = tag_texts(s, m)
            for part, text in zip(m.groups(), (caption, tip)):
                if part != "-" and int(part) > 0:
                    found[int(part)].setdefault(text, set()).add(rel)
    return found


LITERAL = re.compile(WRAP + STRINGS)


def is_text(t):
    return bool(t) and not TAG.fullmatch('"%s"' % t) and not NAME_LIKE.match(t) and not t.startswith(("cmd", "lbl"))


def statement_bounds(s, pos):
    start = max(s.rfind(";", 0, pos), s.rfind("{\n", 0, pos), s.rfind("}", 0, pos)) + 1
    end = s.find(";", pos)
    return start, len(s) if end < 0 else end


def tooltip_set_beside(s, pos):
    """A tooltip the statement after pos gives the same control, if any."""
    tip = re.match(r';\s*[\w\->.\[\]()]*setToolTip\(\s*' + LITERAL.pattern, s[pos:pos + 300])
    return unescape(tip.group(1)) if tip else ""


def tag_texts(s, m):
    """The German caption and tooltip that a design tag stands beside."""
    # "3T-", "Ziel :" -- the text straight after the tag
    following, pos = [], m.end()
    while len(following) < 3:
        after = re.match(r'\s*,\s*' + LITERAL.pattern + r'\)?', s[pos:pos + 600])
        if not after:
            empty = re.match(r'\s*,\s*QString\(\)', s[pos:pos + 40])
            if empty:
                pos += empty.end()
                continue
            break
        following.append(unescape(after.group(1)))
        pos += after.end()
    worded = [t for t in following if is_text(t) and any(c.isalpha() for c in t)]
    if worded:
        has_caption = m.group(1) != "-"
        return worded[0], worded[1] if has_caption and len(worded) > 1 else worded[0]
    # makeButton(this, "cmdWeiter", QStringLiteral("Weiter"), "443T-") -- the text just before the tag
    before = re.search(LITERAL.pattern + r'\)?\s*,\s*$', s[max(0, m.start() - 400):m.start()])
    if before and m.group(1) != "-":
        text = unescape(before.group(1))
        if is_text(text) and any(c.isalpha() for c in text) and not re.fullmatch(r'[A-Za-z_]+\d+(\(\d+\))?', text):
            return text, text
    # new QLabel(QStringLiteral("Kopiermodus")), "lblText2", "1004T-" -- a text in the same statement
    start, end = statement_bounds(s, m.start())
    control = re.match(r'\s*([\w\[\]().]+?)\s*(?:=[^=]|->setProperty\(\s*"Tag")', s[start:m.start()])
    own_tip = ""
    if control:
        tip = re.search(re.escape(control.group(1)) + r'->setToolTip\(\s*' + LITERAL.pattern, s[end:end + 1500])
        own_tip = unescape(tip.group(1)) if tip else ""
    for lit in LITERAL.finditer(s, start, end):
        text = unescape(lit.group(1))
        if lit.start() != m.start() and is_text(text) and re.search(r'new Q\w+\(\s*$', s[max(0, lit.start() - 40):lit.start()]):
            return text, own_tip or tooltip_set_beside(s, end)
    # const char* tags[3] = {...}; const char* texts[3] = {...}; -- arrays paired by index,
    # the array whose name shares the longest beginning with the tags' array first
    arr = re.compile(r'(\w+)\[(\d+)\]\s*=\s*\{([^{};]*)\}')
    here = None
    for a in arr.finditer(s, max(0, m.start() - 300), min(len(s), m.end() + 300)):
        if a.start(3) <= m.start() < a.end(3):
            here = a
    if here:
        items = [x.group(0) for x in re.finditer(r'"(?:[^"\\\n]|\\.)*"', here.group(3))]
        index = items.index(m.group(0)) if m.group(0) in items else -1
        candidates = []
        for a in arr.finditer(s, max(0, here.start() - 400), min(len(s), here.end() + 400)):
            if a.start() == here.start() or a.group(2) != here.group(2):
                continue
            texts = [unescape(x.group(0)) for x in re.finditer(r'"(?:[^"\\\n]|\\.)*"', a.group(3))]
            if len(texts) == len(items) and index >= 0 and all(is_text(t) for t in texts):
                shared = len(os.path.commonprefix([a.group(1), here.group(1)]))
                candidates.append((-shared, abs(a.start() - here.start()), texts[index]))
        if candidates:
            text = min(candidates)[2]
            return text, text
    # cmdX = NamedControl(..., "-T6068"); ... cmdX->setToolTip("...") -- the control's own tooltip
    if own_tip:
        return "", own_tip
    return "", ""


def german_of(texts):
    """The German text of an id: the one used in most files, words before none."""
    named = [(len(files), t) for t, files in texts.items() if t]
    if not named:
        return ""
    named.sort(key=lambda x: (-x[0], x[1]))
    return named[0][1]


def read_language_file(path):
    with open(path, "rb") as f:
        data = f.read()
    text = data.decode("utf-16-le", errors="replace")
    ids = {}
    for line in text.split("\r\n"):
        if line.startswith("\ufeff") or line.startswith("#"):
            continue
        if len(line.strip()) > 5 and line[4:5] == "=" and line[:4].isdigit():
            ids[int(line[:4])] = line[5:]
    return ids


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--root", default=ROOT)
    p.add_argument("--lang", metavar="OUT")
    p.add_argument("--check", nargs="+", metavar="FILE")
    p.add_argument("--complete", action="store_true", help="with --check: a missing id is a fault too")
    p.add_argument("--conflicts", action="store_true")
    a = p.parse_args()

    found = scan(a.root)
    if a.lang:
        lines = ["# The program's own German texts by id, made from the sources"]
        for i in sorted(found):
            text = german_of(found[i])
            lines.append("%04d=%s" % (i, text.replace("\r", "").replace("\n", "%0") if text else "?"))
        data = "\ufeff" + "\r\n".join(lines) + "\r\n"
        tmp = a.lang + ".tmp"
        with open(tmp, "wb") as f:
            f.write(data.encode("utf-16-le"))
        os.replace(tmp, a.lang)
        return 0
    if a.check:
        status = 0
        for path in a.check:
            try:
                ids = read_language_file(path)
            except OSError as e:
                print("%s: cannot be read: %s" % (path, e.strerror))
                status = 1
                continue
            unknown = sorted(set(ids) - set(found))
            missing = sorted(set(found) - set(ids))
            for i in unknown:
                print("%s: %04d is not used by the sources" % (path, i))
            if a.complete:
                for i in missing:
                    print("%s: %04d (%s) is missing" % (path, i, german_of(found[i])))
            else:
                print("%s: %d of %d ids, %d missing" % (path, len(set(ids) & set(found)), len(found), len(missing)))
            if unknown or (a.complete and missing):
                status = 1
        return status
    if a.conflicts:
        for i in sorted(found):
            named = {t: f for t, f in found[i].items() if t}
            if len(named) > 1:
                print("%04d" % i)
                for t, files in sorted(named.items()):
                    print("\t%s\t%s" % (t, " ".join(sorted(files))))
        return 0
    for i in sorted(found):
        files = set().union(*found[i].values())
        text = german_of(found[i])
        print("%04d\t%s\t%s" % (i, text.replace("\n", "%0") if text else "?", " ".join(sorted(files))))
    return 0


if __name__ == "__main__":
    sys.exit(main())
