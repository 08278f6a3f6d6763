#!/usr/bin/env python3
"""Checks that the man page describes every option that the program's help lists.

Usage: check_manpage.py RAVIK_VIEW MANPAGE
Runs "ravik-view --help" and "ravik-view COMMAND --help" for every command, collects the
long options they name, and prints each one the man page lacks; exit status 1 then.
"""

import os
import re
import subprocess
import sys

COMMANDS = [[], ["run"], ["sweep"], ["sweep-show"], ["sim-server"], ["print"], ["gauss"],
            ["results"], ["results", "chart"], ["line-server"]]


def help_options(binary):
    environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    options = {}
    for command in COMMANDS:
        done = subprocess.run([binary, *command, "--help"], capture_output=True, text=True,
                              env=environment, timeout=60)
        if done.returncode != 0:
            sys.exit(f"{' '.join(['ravik-view', *command, '--help'])} ended with "
                     f"status {done.returncode}")
        for option in re.findall(r"--[a-z][a-z-]*", done.stdout + done.stderr):
            options.setdefault(option, " ".join(["ravik-view", *command]))
    return options


def main():
    binary, manpage = sys.argv[1], sys.argv[2]
    with open(manpage, encoding="utf-8") as text:
        page = text.read().replace("\\-", "-")
    missing = [(option, where) for option, where in sorted(help_options(binary).items())
               if not re.search(re.escape(option) + r"(?![a-z-])", page)]
    for option, where in missing:
        print(f"{manpage}: {option} of {where} --help is not described")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
