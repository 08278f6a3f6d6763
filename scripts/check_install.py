#!/usr/bin/env python3
"""Installs a build into a temporary prefix and checks the tree a Linux desktop expects,
with the desktop entry and the AppStream file validated by their own checkers.

Usage: check_install.py BUILD_DIR
Prints what is missing or refused; exit status 1 then.
"""

import os
import shutil
import subprocess
import sys
import tempfile

EXPECTED = [
    "bin/ravik-view",
    "share/applications/ravik-view.desktop",
    "share/metainfo/com.ravik.RavikView.metainfo.xml",
    "share/icons/hicolor/scalable/apps/ravik-view.svg",
    "share/icons/hicolor/48x48/apps/ravik-view.png",
    "share/icons/hicolor/128x128/apps/ravik-view.png",
    "share/icons/hicolor/256x256/apps/ravik-view.png",
    "share/man/man1/ravik-view.1.gz",
    "share/doc/ravik-view/README.md",
    "share/doc/ravik-view/copyright",
    "share/doc/ravik-view/changelog.gz",
    "lib/udev/rules.d/99-ravik-ftdi.rules",
]

CHECKERS = [
    (["desktop-file-validate"], "share/applications/ravik-view.desktop", "desktop-file-utils"),
    (["appstreamcli", "validate", "--no-net"], "share/metainfo/com.ravik.RavikView.metainfo.xml",
     "appstream"),
]


def main():
    build = sys.argv[1]
    problems = []
    with tempfile.TemporaryDirectory() as prefix:
        done = subprocess.run(["cmake", "--install", build, "--prefix", prefix],
                              capture_output=True, text=True)
        if done.returncode != 0:
            print(done.stdout + done.stderr)
            return 1
        for relative in EXPECTED:
            if not os.path.isfile(os.path.join(prefix, relative)):
                problems.append(f"{relative} is not installed")
        for command, relative, package in CHECKERS:
            if shutil.which(command[0]) is None:
                problems.append(f"{command[0]} is missing: install {package} "
                                "(scripts/install-deps.sh)")
                continue
            checked = subprocess.run(command + [os.path.join(prefix, relative)],
                                     capture_output=True, text=True)
            if checked.returncode != 0:
                problems.append(f"{command[0]} refuses {relative}:\n"
                                + checked.stdout + checked.stderr)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
