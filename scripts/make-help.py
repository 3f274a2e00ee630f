#!/usr/bin/env python3
"""Makes the program's help folders from the texts the program holds.

Every page of the help (the names table of ui/HelpNames.cpp) gets an HTML
page: its title (the program's own text for the window or page, German from
the sources, English from lang/lang_eng.txt, so it reads as the window's
caption), the page's written text, and links to the pages of its group.

The written text of a page is an HTML fragment in the source tree:
    help/de/<German name>.html      the German page
    help/en/<English name>.html     the English page
holding the page's body only (paragraphs, headings from h2, lists, tables,
code); links to other pages name them as "<page name>.htm" of the same
language, and a link to a page that does not exist is an error. A page whose
fragment is missing gets only its title and its links (the help test fails
on it).

    scripts/make-help.py --out FOLDER [--out FOLDER...] [--stamp FILE]

lays out, beside the program:
    FOLDER/Dorader.help/html/<German name>.htm             German
    FOLDER/DoraderManual.help/html/<English name>.htm      English, the help of
                                                           every other language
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


def editor_pages(files):
    """German page name -> title id of the profile editor's pages."""
    pages = {}
    s = files.get("editor/EditorPages.cpp", "")
    m = re.search(r'HelpTopicOfPage\(int page\)(.*?)\};', s, re.S)
    if not m:
        return pages
    topics = [t.group(1) for t in TOPIC.finditer(m.group(1))]
    titles = {}
    for row in re.finditer(r'\{(\d+),\s*-?\d+,\s*-?\d+,\s*"[^"]*",\s*(-?\d+),', s):
        titles.setdefault(int(row.group(1)), int(row.group(2)))
    for index, topic in enumerate(topics):
        if topic not in pages:
            pages[topic] = max(titles.get(index, 0), 0)
    return pages


def norm(text):
    t = text.lower()
    for a, b in (("ä", "ae"), ("ö", "oe"), ("ü", "ue"), ("ß", "ss")):
        t = t.replace(a, b)
    return re.sub(r'[^a-z0-9]+', '-', t).strip('-')


def plan(root):
    """[(German name, English name, title id or 0, group)]."""
    names = page_names(root)
    files = sources(root)
    found = text_ids.scan(root)
    topics = opened_topics(files)
    known = {g for g, _ in names}
    unknown = sorted(t for t in topics if t not in known)
    editor = editor_pages(files)
    by_text = {}
    for i in sorted(found):
        by_text.setdefault(norm(text_ids.german_of(found[i])), []).append(i)

    rows = []
    for german, english in names:
        openers = topics.get(german, {})
        title = 0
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
            title = title or editor[german]
        # a window that opens this page alone
        single = [rel for rel in sorted(openers)
                  if {t for t, f in topics.items() if rel in f} == {german}]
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
        group = german.rsplit("_", 1)[0] if "_" in german else ""
        rows.append((german, english, title, group))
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
ul{padding-left:1.3em}li{margin:.15em 0}dt{font-weight:bold;margin-top:.4em}dd{margin-left:1.5em}
table{border-collapse:collapse}td,th{border:1px solid #888888;padding:.2em .5em;text-align:left;vertical-align:top}
@media (prefers-color-scheme: dark){body{color:#e6e6e6;background:#1e1f22}a{color:#8cb4ff}}"""


FRAGMENT_LINK = re.compile(r'<a\s+href="([^"#]*)(#[^"]*)?"')


def read_fragments(folder, names):
    """page name -> its written text from folder/<name>.html; links checked."""
    out, faults = {}, []
    known = set(names)
    for name in names:
        path = os.path.join(folder, name + ".html")
        if not os.path.isfile(path):
            continue
        with open(path, encoding="utf-8") as f:
            text = f.read().strip()
        for m in FRAGMENT_LINK.finditer(text):
            target = m.group(1)
            if target and not re.match(r'[a-z]+:', target) and target[:-4] not in known:
                faults.append("%s links to %s, which is no page of its help" % (path, target))
        out[name] = text
    extra = sorted(n[:-5] for n in os.listdir(folder) if n.endswith(".html") and n[:-5] not in known) \
        if os.path.isdir(folder) else []
    for n in extra:
        faults.append("%s/%s.html names no page of its help" % (folder, n))
    return out, faults


def page_html(lang, title, body, links, home, contents):
    out = ['<!DOCTYPE html>', '<html lang="%s"><head><meta charset="utf-8">' % lang,
           '<meta name="color-scheme" content="light dark">',
           '<title>Dorader - %s</title>' % html.escape(title, False), '<style>%s</style></head><body>' % STYLE]
    if home:
        out.append('<p class="nav"><a href="%s">%s</a></p>' % (home, html.escape(contents, False)))
    out.append('<h1>%s</h1>' % html.escape(title, False))
    if body:
        out.append(body)
    if links:
        out.append('<ul class="pages">')
        out += ['<li><a href="%s">%s</a></li>' % (href, html.escape(t, False)) for href, t in links]
        out.append('</ul>')
    out.append('</body></html>')
    return "\n".join(out) + "\n"


def write_help(folder, lang, rows, text, german_names, fragments):
    """One language's pages into folder/html; text(id) gives the language's text."""
    tmp = folder + ".tmp"
    shutil.rmtree(tmp, ignore_errors=True)
    os.makedirs(os.path.join(tmp, "html"))
    name_of = {g: (g if german_names else e) for g, e, *_ in rows}
    title_of = {}
    for german, english, title, _ in rows:
        title_of[german] = heading(text(title)) if title else pretty(name_of[german], german_names)
    index_of_group = {g: g + "_index" for _, _, _, g in rows if g and g + "_index" in name_of}
    index_of_group[""] = "index"
    contents = title_of["index"]
    for german, english, title, group in rows:
        if german == "index":
            members = [g for g, *_ in rows if g != "index" and (not g.count("_") or g.endswith("_index"))]
        elif german.endswith("_index"):
            own = german[:-len("_index")]
            members = [g for g, *_ in rows if g != german and (g.rsplit("_", 1)[0] == own or
                                                                   (g.startswith(own + "_") and g.endswith("_index")))]
            if own == "anleitungen":
                members = []
        else:
            members = []
        links = [(name_of[g] + ".htm", title_of[g]) for g in members]
        home = None if german == "index" else name_of[index_of_group.get(group, "index")] + ".htm"
        with open(os.path.join(tmp, "html", name_of[german] + ".htm"), "w", encoding="utf-8") as f:
            f.write(page_html(lang, title_of[german], fragments.get(name_of[german], ""), links, home, contents))
    shutil.rmtree(folder, ignore_errors=True)
    os.replace(tmp, folder)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--root", default=ROOT)
    p.add_argument("--out", required=True, action="append")
    p.add_argument("--stamp", default=None)
    a = p.parse_args()

    rows, unknown, found = plan(a.root)
    for t in unknown:
        print("make-help: the sources open the topic %s.htm, which the help's names table lacks" % t,
              file=sys.stderr)

    german_texts, faults = read_fragments(os.path.join(a.root, "help", "de"), [g for g, *_ in rows])
    english_texts, more = read_fragments(os.path.join(a.root, "help", "en"), [e for _, e, *_ in rows])
    for fault in faults + more:
        print("make-help: " + fault, file=sys.stderr)
    if faults or more:
        return 1

    def german(i):
        return text_ids.german_of(found[i]) if i in found else ""

    english = text_ids.read_language_file(os.path.join(a.root, "lang", "lang_eng.txt"))
    for out in a.out:
        os.makedirs(out, exist_ok=True)
        write_help(os.path.join(out, "Dorader.help"), "de", rows, german, True, german_texts)
        write_help(os.path.join(out, "DoraderManual.help"), "en", rows,
                   lambda i: english.get(i) or german(i), False, english_texts)
    if a.stamp:
        with open(a.stamp, "w") as f:
            f.write("%d pages\n" % len(rows))
    return 0


if __name__ == "__main__":
    sys.exit(main())
