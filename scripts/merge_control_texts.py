#!/usr/bin/env python3
"""Merge window control-text templates into the shipped control text files.

When a station folder has no Language/ravik.lst, every window that is shown writes a
template of its translatable controls: Language/<Window>.lst (the texts) and <Window>.dt
(the complemented keys, in the station folder itself). This script merges such templates
into resources/station/Language/ravik.lst and resources/station/Language/ravik.dt under
the window's "***<section>" header, keeping the two files line-aligned.

Making templates for a window:
  1. Start the station on a scratch folder and remove its control text file:
       ravik-view --station /tmp/tpl   (close it again), rm /tmp/tpl/Language/ravik.lst
  2. Start it again on /tmp/tpl and open the window (or, in a test, call
     WriteControlTextTemplate(&window, "Setup") with the station folder set to /tmp/tpl).
  3. Merge:  python3 scripts/merge_control_texts.py --from /tmp/tpl Setup
  4. Rebuild (the station files are built into the program) and commit both files.

Rules:
  - A control already in the section keeps its text line (translations are not lost);
    --replace takes the template's line instead.
  - New controls are appended at the end of the window's section; a missing section is
    appended to both files.
  - The template's "germany" and "french" columns are filled with the design text unless
    --keep-markers is given, so that another language column never shows the markers.
  - --prune removes entries of the section whose controls are not in the template.
  - A control without a design text (a blank caption and no items) is not merged: its
    entry would blank whatever the window shows there on every show. --skip NAME leaves
    out further controls by object name (data labels that carry a design value).
  - Texts holding ";", a quote, "#" or "|" would be split wrongly by the reader; they are
    reported and the merge stops.
  - New edits ("TRZEDIT") are listed: the window puts their text into the edit every time
    it is shown. An edit whose content must survive (a folder path, a typed value) is
    opted out in the window with setProperty("controlKind", "") and merged again with
    --prune.
Files are single-byte text with CR LF line ends.
"""

import argparse
import os
import sys

SECTION_OF_WINDOW = {"trimmprogress": "trimprogress"}
NO_CONTROL_TEXTS = {"progress"}


def read_lines(path):
    with open(path, "rb") as f:
        data = f.read().decode("latin-1")
    lines = data.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return [line[:-1] if line.endswith("\r") else line for line in lines]


def write_lines(path, lines):
    tmp = path + ".part"
    with open(tmp, "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("latin-1"))
    os.replace(tmp, path)


def split_fields(line, separator):
    """The reader's field splitting: empty fields dropped, quotes keep separators."""
    fields, pos, size = [], 0, len(line)
    while pos < size:
        while pos < size and line[pos] in "\r\n":
            pos += 1
        head, quote = pos, None
        while pos < size:
            c = line[pos]
            if quote:
                if c == quote:
                    quote = None
            elif c in "'\"":
                quote = c
            elif c == separator or c in "\r\n":
                break
            pos += 1
        if pos > head:
            fields.append(line[head:pos])
        pos += 1
    return fields


def complement(text):
    return "".join(chr(255 - (ord(c) & 0xFF)) for c in text)


def plain_key(stored):
    fields = split_fields(complement(stored), ";")
    return (fields[0].upper() if fields else "", fields[1].upper() if len(fields) > 1 else "")


def columns(text):
    cols = split_fields(text, ";")
    return cols[0] if cols else " "


def english_columns(line):
    """Repeats the design text of the caption and of every item in all three columns."""
    def fill(part):
        design = columns(part)
        return "%s;%s;%s;" % (design, design, design)

    if "#" not in line:
        return fill(line)
    parts = split_fields(line, "#")
    caption = fill(parts[0]) if parts else " ; ; ;"
    items = split_fields(parts[1], "|") if len(parts) > 1 else []
    return caption + "#" + "".join(fill(item) + "|" for item in items) + "#"


def bad_text(line):
    if "#" in line:
        parts = line.split("#")
        if len(parts) != 3 or parts[2] != "":
            return True
        texts = [parts[0]] + [p for p in parts[1].split("|") if p]
    else:
        texts = [line]
    for text in texts:
        if "'" in text or '"' in text or "|" in text:
            return True
        if len(split_fields(text, ";")) != 3:
            return True
    return False


def section_bounds(lines, section):
    """Index of the section's header and of the line after its last entry, or None."""
    for i, line in enumerate(lines):
        if line.startswith("***") and line[3:].lower() == section:
            end = i + 1
            while end < len(lines) and not lines[end].startswith("***"):
                end += 1
            return i, end
    return None


def merge(args, window):
    name = window.lower()
    if name in NO_CONTROL_TEXTS:
        print("%s: this window gets no control texts; nothing merged" % window)
        return True
    section = SECTION_OF_WINDOW.get(name, name)
    tpl_lst = os.path.join(args.source, "Language", window + ".lst")
    tpl_dt = os.path.join(args.source, window + ".dt")
    for path in (tpl_lst, tpl_dt):
        if not os.path.isfile(path):
            print("%s: template %s not found" % (window, path), file=sys.stderr)
            return False
    texts, keys = read_lines(tpl_lst), read_lines(tpl_dt)
    if len(texts) != len(keys):
        print("%s: %s has %d lines but %s has %d" % (window, tpl_lst, len(texts), tpl_dt,
                                                    len(keys)), file=sys.stderr)
        return False
    bad = [t for t in texts if bad_text(t)]
    if bad:
        print("%s: texts the reader would split wrongly:\n  %s" % (window, "\n  ".join(bad)),
              file=sys.stderr)
        return False
    if not args.keep_markers:
        texts = [english_columns(t) for t in texts]

    lst_path = os.path.join(args.target, "ravik.lst")
    dt_path = os.path.join(args.target, "ravik.dt")
    lst, dt = read_lines(lst_path), read_lines(dt_path)
    if len(lst) != len(dt):
        print("%s has %d lines but %s has %d: fix the pairing first" % (lst_path, len(lst),
                                                                       dt_path, len(dt)),
              file=sys.stderr)
        return False

    bounds = section_bounds(lst, section)
    if bounds is None:
        lst.append("***" + section)
        dt.append("***" + section)
        bounds = (len(lst) - 1, len(lst))
    start, end = bounds
    existing = {plain_key(dt[i]): i for i in range(start + 1, end)}
    template_keys = set()
    new_lst, new_dt = [], []
    skip = {name.upper() for name in args.skip}
    for key, text in zip(keys, texts):
        pk = plain_key(key)
        if pk[1] in skip or ("#" not in text and not columns(text).strip()):
            continue
        template_keys.add(pk)
        if pk in existing:
            if args.replace:
                lst[existing[pk]] = text
        else:
            new_lst.append(text)
            new_dt.append(key)
            if pk[0] == "TRZEDIT":
                print("%s: edit %s gets the text %r on every show" % (window, pk[1],
                                                                       columns(text)))
    kept = [i for i in range(start + 1, end)
            if not args.prune or plain_key(dt[i]) in template_keys]
    section_lst = [lst[i] for i in kept] + new_lst
    section_dt = [dt[i] for i in kept] + new_dt
    lst[start + 1:end] = section_lst
    dt[start + 1:end] = section_dt
    write_lines(lst_path, lst)
    write_lines(dt_path, dt)
    print("%s: %d added, %d removed, section ***%s" % (window, len(new_lst),
                                                      end - start - 1 - len(kept), section))
    return True


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("windows", nargs="+", help="window names, as passed to ApplyControlTexts")
    parser.add_argument("--from", dest="source", required=True,
                        help="station folder holding the templates")
    parser.add_argument("--target", default=os.path.join(here, "..", "resources", "station", "Language"),
                        help="folder of ravik.lst and ravik.dt (default: the shipped station)")
    parser.add_argument("--replace", action="store_true",
                        help="take the template's text for controls already present")
    parser.add_argument("--prune", action="store_true",
                        help="drop entries of controls that the template lacks")
    parser.add_argument("--skip", action="append", default=[], metavar="NAME",
                        help="leave out the control of this object name (repeatable)")
    parser.add_argument("--keep-markers", action="store_true",
                        help="keep the template's germany/french markers")
    args = parser.parse_args()
    ok = all([merge(args, window) for window in args.windows])
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
