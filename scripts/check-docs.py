#!/usr/bin/env python3
"""Checks the user documents against the tree they describe.

1. Every relative link and picture in README.md and docs/*.md names a file
   that exists, and a link's #anchor into a Markdown file names one of its
   headings.
2. Every caption or message the guides quote in 「…」 is a whole line of a
   text in the editor's sources (.ui templates, the menu table, the code's
   string literals). A source text's "%1".."%9" stand for any value, so a
   guide may quote a message with the figures a user would see; a menu's
   "(&X)" and "&" marks are not part of what is shown.
3. Every key the guides give in backticks (`Ctrl+T`, `F3`, `Alt+1`) is bound
   in the editor's sources, as a key-sequence string or as Qt key names.

Usage: check-docs.py ROOT. Prints each problem and exits 1 when there is one.
"""
import html
import pathlib
import re
import sys

GUIDES = ["docs/GUIDE.ja.md", "docs/GUIDE.md"]
LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
QUOTED = re.compile(r"「([^「」]+)」")
KEY = re.compile(r"`((?:(?:Ctrl|Shift|Alt)\+)*(?:F[0-9]{1,2}|[A-Z0-9]|Enter|Esc|Delete|Del|Tab))`")
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
UI_STRING = re.compile(r"<string[^>]*>([^<]*)</string>")
MNEMONIC = re.compile(r"\(&[A-Za-z0-9]\)")
QT_MODIFIERS = {"Ctrl": ("CTRL", "ControlModifier"), "Shift": ("SHIFT", "ShiftModifier"),
                "Alt": ("ALT", "AltModifier")}
HEADING = re.compile(r"^#{1,6}\s+(.*)$")
PLACEHOLDER = re.compile(r"%[1-9]")
WORD = re.compile(r"\w")
MIN_LITERAL_CHARS = 2
KEY_WINDOW = 4
DIGIT_RANGE = re.compile(r"Qt::Key_([0-9])\s*\+\s*(\w+)")
INT_CONSTANT = re.compile(r"constexpr\s+int\s+(\w+)\s*=\s*([0-9]+)\s*;")
QT_KEY_NAMES = {"Enter": ("Return", "Enter"), "Esc": ("Escape",), "Del": ("Delete",),
                "Delete": ("Delete",), "Tab": ("Tab",)}


def heading_anchors(text):
    """The anchors a Markdown renderer gives the headings of `text`, as GitHub
    makes them: lower case, punctuation dropped, spaces as hyphens, a repeated
    heading numbered."""
    anchors, seen, fenced = set(), {}, False
    for line in text.splitlines():
        if line.startswith("```"):
            fenced = not fenced
        match = None if fenced else HEADING.match(line)
        if match:
            slug = re.sub(r"[^\w\- ]", "", match.group(1).strip().lower()).replace(" ", "-")
            count = seen.get(slug, 0)
            seen[slug] = count + 1
            anchors.add(slug if count == 0 else f"{slug}-{count}")
    return anchors


def check_links(root):
    problems = []
    documents = [root / "README.md"] + sorted((root / "docs").glob("*.md"))
    for document in documents:
        text = document.read_text(encoding="utf-8")
        for target in LINK.findall(text):
            if re.match(r"^[a-z]+:", target):
                continue
            name, _, anchor = target.partition("#")
            path = (document.parent / name).resolve() if name else document
            if not path.exists():
                problems.append(f"{document.relative_to(root)}: no such file: {target}")
            elif anchor and path.suffix == ".md" and anchor not in heading_anchors(
                    path.read_text(encoding="utf-8")):
                problems.append(f"{document.relative_to(root)}: no such heading: {target}")
    return problems


def source_texts(root):
    """The texts the editor can show, and its source lines for the keys."""
    texts, lines = [], []
    for path in sorted((root / "editor").rglob("*")):
        if path.suffix == ".ui":
            raw = path.read_text(encoding="utf-8")
            texts += [html.unescape(s) for s in UI_STRING.findall(raw)]
            lines += raw.splitlines()
        elif path.suffix in (".cpp", ".h"):
            raw = path.read_text(encoding="utf-8")
            texts += [s.replace("\\n", "\n").replace('\\"', '"') for s in LITERAL.findall(raw)]
            lines += raw.splitlines()
    return [MNEMONIC.sub("", t).replace("&", "") for t in texts], lines


def line_patterns(texts):
    """One pattern for each line of each source text, matched whole: a guide
    quotes a caption or a line of a message, never a piece of one. A line that
    is only placeholders and punctuation ("%1: %2") would match anything, so
    it stands for nothing."""
    patterns = []
    for text in texts:
        for line in text.splitlines():
            line = line.strip()
            if len(WORD.findall(PLACEHOLDER.sub("", line))) < MIN_LITERAL_CHARS:
                continue
            parts = PLACEHOLDER.split(line)
            patterns.append(re.compile(".+".join(re.escape(p) for p in parts), re.S))
    return patterns


def check_quotes(root, texts):
    problems = []
    patterns = line_patterns(texts)
    for guide in GUIDES:
        path = root / guide
        if not path.exists():
            problems.append(f"{guide}: missing")
            continue
        for quoted in sorted(set(QUOTED.findall(path.read_text(encoding="utf-8")))):
            shown = MNEMONIC.sub("", quoted).replace("&", "")
            if not any(p.fullmatch(shown.strip()) for p in patterns):
                problems.append(f"{guide}: 「{quoted}」 is not a text of the editor")
    return problems


def modifiers_near(lines, at, modifiers):
    """True when every modifier is named on line `at` or the few lines after it
    (a key event's modifiers are often tested a line below its key)."""
    window = " ".join(lines[at:at + KEY_WINDOW])
    return all(any(f"Qt::{m}" in window for m in QT_MODIFIERS[mod]) for mod in modifiers)


def loop_limit(lines, at, variable, constants):
    """The bound of `for (...; variable < NAME; ...)` just above line `at`."""
    for line in reversed(lines[max(0, at - KEY_WINDOW):at + 1]):
        match = re.search(rf"\b{variable}\s*<\s*(\w+)", line)
        if match:
            name = match.group(1)
            return int(name) if name.isdigit() else constants.get(name)
    return None


def digit_in_range(key, lines, constants):
    """A digit key bound as `Qt::Key_1 + i` in a loop over a named count."""
    *modifiers, last = key.split("+")
    if not last.isdigit():
        return False
    for at, line in enumerate(lines):
        for first, variable in DIGIT_RANGE.findall(line):
            limit = loop_limit(lines, at, variable, constants)
            if (limit is not None and int(first) <= int(last) < int(first) + limit
                    and modifiers_near(lines, at, modifiers)):
                return True
    return False


def key_bound(key, lines, constants):
    if any(f'"{key}"' in line for line in lines):
        return True
    *modifiers, last = key.split("+")
    names = QT_KEY_NAMES.get(last, (last,))
    for at, line in enumerate(lines):
        if any(re.search(rf"Qt::Key_{n}\b(?!\s*\+)", line) for n in names):
            if modifiers_near(lines, at, modifiers):
                return True
    return digit_in_range(key, lines, constants)


def check_keys(root, lines):
    problems = []
    constants = {name: int(value) for name, value in
                 (m for line in lines for m in INT_CONSTANT.findall(line))}
    for guide in GUIDES:
        path = root / guide
        if path.exists():
            for key in sorted(set(KEY.findall(path.read_text(encoding="utf-8")))):
                if not key_bound(key, lines, constants):
                    problems.append(f"{guide}: key `{key}` is not bound in the editor")
    return problems


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    texts, lines = source_texts(root)
    problems = check_links(root) + check_quotes(root, texts) + check_keys(root, lines)
    for problem in problems:
        print(problem)
    readme_lines = len((root / "README.md").read_text(encoding="utf-8").splitlines())
    if readme_lines >= 150:
        problems.append(f"README.md: {readme_lines} lines, not under 150")
        print(problems[-1])
    print(f"docs check: {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
