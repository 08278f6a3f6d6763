#!/usr/bin/env python3
"""Checks the floors of the program: a folder may include its own files and those of the
folders below it, never one above it or one outside the program.

Usage: check_layers.py [ROOT]   (ROOT: the repository, by default this script's parent)
Prints every offending include as "file:line: folder includes folder above it" and exits
with 1 when there is one, 0 otherwise. The order is the one of the README's layout table.
"""

import os
import re
import sys

# Bottom to top.
ORDER = [
    "base",
    "language",
    "widgets",
    "sim",
    "link",
    "config",
    "testprogram",
    "instrument",
    "results",
    "station",
    "run",
    "reports",
    "statistics",
    "sweep",
    "line",
    "cli",
    "app",
]

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"/]+)/')


def offences(root):
    rank = {folder: floor for floor, folder in enumerate(ORDER)}
    for folder in ORDER:
        path = os.path.join(root, folder)
        if not os.path.isdir(path):
            continue
        for name in sorted(os.listdir(path)):
            if not name.endswith((".h", ".cpp")):
                continue
            file = os.path.join(path, name)
            with open(file, encoding="utf-8", errors="replace") as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    target = match.group(1)
                    where = f"{folder}/{name}:{number}: {line.strip()}"
                    if target not in rank:
                        yield f"{where}: {folder}/ includes {target}/, which is no folder of the program"
                    elif rank[target] > rank[folder]:
                        yield f"{where}: {folder}/ includes {target}/, a floor above it"


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    found = list(offences(root))
    for offence in found:
        print(offence)
    if found:
        print(f"{len(found)} include(s) against the floors: " + " < ".join(ORDER))
        return 1
    print("floors hold: " + " < ".join(ORDER))
    return 0


if __name__ == "__main__":
    sys.exit(main())
