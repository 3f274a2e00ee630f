#!/usr/bin/env python3
"""Makes the program's help folders from the texts the program holds.

Every page of the help (the names table of ui/HelpNames.cpp) gets a short
HTML page: its title, the captions and tooltips of the window or page that
opens it, and links to the pages of its group. The texts are the program's
own: the German texts of the sources (scripts/text-ids.py) for the German
help, the language files for the others, so a text reads on the page as it
reads in the window.

    scripts/make-help.py --out FOLDER [--out FOLDER...] [--lang-dir lang] [--stamp FILE]

lays out, beside the program:
    FOLDER/Dorader.help/html/<German name>.htm             German
    FOLDER/DoraderManual.help/html/<English name>.htm      English
    FOLDER/DoraderManual.help/<code>/html/<English name>.htm
                                                           each other language file
                                                           lang_<code>.txt
A topic opened in the sources that the names table lacks gets no page and is
reported (the help test fails on it).
"""
import argparse
import html
import os
import re
import runpy
import shutil
import sys
import types

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The scan of the texts the sources use, shared with scripts/text-ids.py.
text_ids = types.SimpleNamespace(**runpy.run_path(os.path.join(ROOT, "scripts", "text-ids.py")))

TOPIC = re.compile(r'"([A-Za-z0-9_.-]+)\.htm(#[^"]*)?"')
# A window's or a page's title handed to its caption.
CAPTION = re.compile(r'(?:setWindowTitle|SetFormCaptionW)\(\s*(?:this\s*,\s*)?TLv?\(\s*(\d+)')
# Pages that show the program's notes rather than a window's controls.
NOTES = {
    "wichtige-hinweise": [2318, 6628, 3235, 3236, 3237],
}
MAX_ITEMS = 40
HTML_LANG = {"eng": "en", "dut": "nl", "fre": "fr", "ita": "it", "spa": "es"}


def page_names(root):
    with open(os.path.join(root, "ui", "HelpNames.cpp"), encoding="utf-8") as f:
        return re.findall(r'\{"([a-z0-9_-]+)",\s*"([a-z0-9_-]+)"\}', f.read())


def sources(root):
    out = {}
    for path in text_ids.source_files(root):
        rel = os.path.relpath(path, root).replace(os.sep, "/")
        with open(path, encoding="utf-8") as f:
            out[rel] = text_ids.strip_comments(f.read())
    return out


def opened_topics(files):
    """page -> {file -> [positions of the literal]}."""
    topics = {}
    for rel, s in files.items():
        if rel == "ui/HelpNames.cpp":
            continue
        for m in TOPIC.finditer(s):
            topics.setdefault(m.group(1), {}).setdefault(rel, []).append(m.start())
    return topics


def is_caption(german):
    return (bool(german) and "%" not in german and "\n" not in german and len(german) <= 120
            and not german.rstrip().endswith(("!", "?")) and any(c.isalpha() for c in german))


def ids_in(s, rel, found, start=0, end=None):
    """The text ids of captions and tooltips in s[start:end], in their order."""
    end = len(s) if end is None else end
    hits = []
    for rx in (text_ids.TL_CALL, text_ids.ID_AND_TEXT):
        for m in rx.finditer(s, start, end):
            hits.append((m.start(1), int(m.group(1))))
    for m in text_ids.TAG.finditer(s, start, end):
        for k, part in enumerate(m.groups()):
            if part != "-":
                hits.append((m.start() + k, int(part)))
    out = []
    for _, i in sorted(hits):
        if i in found and rel in set().union(*found[i].values()) and is_caption(text_ids.german_of(found[i])):
            if i not in out:
                out.append(i)
    return out


def function_body(s, name):
    m = re.search(r'\b%s\(\)\s*\n\{' % re.escape(name), s)
    if not m:
        return None
    end = s.find("\n}\n", m.end())
    return m.end(), (len(s) if end < 0 else end)


def editor_pages(files, found):
    """German page name -> (title id, item ids) of the profile editor's pages."""
    pages = {}
    s = files.get("editor/EditorPages.cpp", "")
    m = re.search(r'HelpTopicOfPage\(int page\)(.*?)\};', s, re.S)
    if not m:
        return pages
    topics = [t.group(1) for t in TOPIC.finditer(m.group(1))]
    titles = {}
    for row in re.finditer(r'\{(\d+),\s*-?\d+,\s*-?\d+,\s*"[^"]*",\s*(-?\d+),', s):
        titles.setdefault(int(row.group(1)), int(row.group(2)))
    layouts = {}
    for rel in sorted(files):
        if not rel.startswith("editor/PageLayouts"):
            continue
        ls = files[rel]
        for case in re.finditer(r'case (\d+):\s*return (\w+)\(\);', ls):
            body = function_body(ls, case.group(2))
            if body:
                layouts[int(case.group(1))] = ids_in(ls, rel, found, *body)
    for index, topic in enumerate(topics):
        if topic in pages:
            continue
        title = titles.get(index, 0)
        pages[topic] = (title if title > 0 else 0, layouts.get(index, []))
    return pages


def norm(text):
    t = text.lower()
    for a, b in (("ä", "ae"), ("ö", "oe"), ("ü", "ue"), ("ß", "ss")):
        t = t.replace(a, b)
    return re.sub(r'[^a-z0-9]+', '-', t).strip('-')


def plan(root):
    """[(German name, English name, title id or 0, item ids, group)]."""
    names = page_names(root)
    files = sources(root)
    found = text_ids.scan(root)
    topics = opened_topics(files)
    known = {g for g, _ in names}
    unknown = sorted(t for t in topics if t not in known)
    editor = editor_pages(files, found)
    by_text = {}
    for i in sorted(found):
        by_text.setdefault(norm(text_ids.german_of(found[i])), []).append(i)

    rows = []
    for german, english in names:
        openers = topics.get(german, {})
        title, items = 0, []
        # the row that names the topic names its title too: {1, 1, 742, "Allgemein", "optionen_allgemein.htm", 183}
        for rel, positions in sorted(openers.items()):
            s = files[rel]
            for pos in positions:
                line_start, line_end = s.rfind("\n", 0, pos) + 1, s.find("\n", pos)
                row = ids_in(s, rel, found, line_start, line_end)
                if row and not title:
                    title = row[0]
                # a command that opens the topic: case 313: return "..."; ... Button(313, T(3189, ...))
                case = re.search(r'case (\d+):\s*return\s*(?:QStringLiteral\()?$', s[max(0, pos - 60):pos])
                if case and not title:
                    cmd = re.search(r'\(\s*%s\s*,\s*(?:T|TL)\(\s*(\d+)' % case.group(1), s)
                    if cmd:
                        title = int(cmd.group(1))
        if german in editor:
            title = title or editor[german][0]
            items = list(editor[german][1])
        # a window that opens this page alone: its caption and its controls
        single = [rel for rel in sorted(openers)
                  if {t for t, f in topics.items() if rel in f} == {german}]
        if not items:
            for rel in single:
                for i in ids_in(files[rel], rel, found):
                    if i not in items:
                        items.append(i)
        if not title:
            last = german.rsplit("_", 1)[-1]
            if last == "index" and "_" in german:
                last = norm(german.rsplit("_", 2)[-2])
            candidates = by_text.get(norm(german.replace("_", "-")), []) or by_text.get(last, [])
            preferred = [i for i in candidates if set().union(*found[i].values()) & set(openers)]
            if preferred or candidates:
                title = (preferred or candidates)[0]
        if not title:
            for rel in single:
                m = CAPTION.search(files[rel])
                if m and int(m.group(1)) in found:
                    title = int(m.group(1))
                    break
        items = NOTES[german] if german in NOTES else [i for i in items if i != title]
        group = german.rsplit("_", 1)[0] if "_" in german else ""
        rows.append((german, english, title, items[:MAX_ITEMS], group))
    return rows, unknown, found


def clean(text):
    text = text.replace("%0", " ").replace("&&", "\0").replace("&", "").replace("\0", "&")
    return " ".join(text.split())


def heading(text):
    return clean(text).rstrip(" :")


def pretty(name, german):
    """A title made of the page's name where the program has no text for it."""
    parts = name.split("_")
    last = parts[-2] if parts[-1] == "index" and len(parts) > 1 else parts[-1]
    if german:
        return "-".join(p[:1].upper() + p[1:] for p in last.split("-"))
    last = last.replace("-", " ")
    return last[:1].upper() + last[1:]


STYLE = """body{font-family:sans-serif;margin:1.5em 2em;max-width:48em;line-height:1.45;color:#1d1d1d;background:#fdfdfd}
a{color:#1a5fb4}h1{font-size:1.5em;margin:.4em 0 .6em}p.nav{font-size:.9em;margin:0}
ul{padding-left:1.3em}li{margin:.15em 0}
@media (prefers-color-scheme: dark){body{color:#e6e6e6;background:#1e1f22}a{color:#8cb4ff}}"""


def page_html(lang, title, items, links, home, contents):
    out = ['<!DOCTYPE html>', '<html lang="%s"><head><meta charset="utf-8">' % lang,
           '<meta name="color-scheme" content="light dark">',
           '<title>Dorader - %s</title>' % html.escape(title, False), '<style>%s</style></head><body>' % STYLE]
    if home:
        out.append('<p class="nav"><a href="%s">%s</a></p>' % (home, html.escape(contents, False)))
    out.append('<h1>%s</h1>' % html.escape(title, False))
    if items:
        out.append('<ul>')
        out += ['<li>%s</li>' % html.escape(t, False) for t in items]
        out.append('</ul>')
    if links:
        out.append('<ul class="pages">')
        out += ['<li><a href="%s">%s</a></li>' % (href, html.escape(t, False)) for href, t in links]
        out.append('</ul>')
    out.append('</body></html>')
    return "\n".join(out) + "\n"


def write_help(folder, lang, rows, text, german_names):
    """One language's pages into folder/html; text(id) gives the language's text."""
    tmp = folder + ".tmp"
    shutil.rmtree(tmp, ignore_errors=True)
    os.makedirs(os.path.join(tmp, "html"))
    name_of = {g: (g if german_names else e) for g, e, *_ in rows}
    title_of = {}
    for german, english, title, _, _ in rows:
        title_of[german] = heading(text(title)) if title else pretty(name_of[german], german_names)
    index_of_group = {g: g + "_index" for _, _, _, _, g in rows if g and g + "_index" in name_of}
    index_of_group[""] = "index"
    contents = title_of["index"]
    for german, english, title, items, group in rows:
        links = []
        if german == "index":
            members = [g for g, *_ in rows if g != "index" and (not g.count("_") or g.endswith("_index"))]
        elif german.endswith("_index"):
            own = german[:-len("_index")]
            members = [g for g, *_ in rows if g != german and (g.rsplit("_", 1)[0] == own or
                                                                   (g.startswith(own + "_") and g.endswith("_index")))]
            if own == "anleitungen":
                members = [g for g, *_ in rows if "_" not in g and g != "index"]
        else:
            members = []
        links = [(name_of[g] + ".htm", title_of[g]) for g in members]
        seen, texts = set(), []
        for i in items:
            t = clean(text(i))
            if t and t.lower() != title_of[german].lower() and t not in seen:
                seen.add(t)
                texts.append(t)
        home = None if german == "index" else name_of[index_of_group.get(group, "index")] + ".htm"
        with open(os.path.join(tmp, "html", name_of[german] + ".htm"), "w", encoding="utf-8") as f:
            f.write(page_html(lang, title_of[german], texts, links, home, contents))
    shutil.rmtree(folder, ignore_errors=True)
    os.replace(tmp, folder)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--root", default=ROOT)
    p.add_argument("--out", required=True, action="append")
    p.add_argument("--lang-dir", default=None)
    p.add_argument("--stamp", default=None)
    a = p.parse_args()
    lang_dir = a.lang_dir or os.path.join(a.root, "lang")

    rows, unknown, found = plan(a.root)
    for t in unknown:
        print("make-help: the sources open the topic %s.htm, which the help's names table lacks" % t,
              file=sys.stderr)

    missing = sorted(i for ids in NOTES.values() for i in ids if i not in found)
    for i in missing:
        print("make-help: the sources no longer use text %04d of the notes pages" % i, file=sys.stderr)
    if missing:
        return 1

    def german(i):
        return text_ids.german_of(found[i]) if i in found else ""

    languages = sorted(n for n in os.listdir(lang_dir) if re.fullmatch(r'lang_[a-z]+\.txt', n))
    for out in a.out:
        os.makedirs(out, exist_ok=True)
        write_help(os.path.join(out, "Dorader.help"), "de", rows, german, True)
        manual = os.path.join(out, "DoraderManual.help")
        tmp_manual = manual + ".new"
        shutil.rmtree(tmp_manual, ignore_errors=True)
        os.makedirs(tmp_manual)
        for name in languages:
            code = name[5:-4]
            texts = text_ids.read_language_file(os.path.join(lang_dir, name))
            write_help(os.path.join(tmp_manual, code), HTML_LANG.get(code, code), rows,
                       lambda i, texts=texts: texts.get(i) or german(i), False)
        # English is the help of every language without pages of its own.
        os.replace(os.path.join(tmp_manual, "eng", "html"), os.path.join(tmp_manual, "html"))
        os.rmdir(os.path.join(tmp_manual, "eng"))
        shutil.rmtree(manual, ignore_errors=True)
        os.replace(tmp_manual, manual)
    if a.stamp:
        with open(a.stamp, "w") as f:
            f.write("%d pages\n" % len(rows))
    return 0


if __name__ == "__main__":
    sys.exit(main())
