#!/usr/bin/env python3
"""Builds the Debian package of a build with CPack into a temporary folder and checks it
with lintian: no error, no warning, no hardening tag at any level (the release binary is
built with the distribution's hardening flags) and no misspelling but those the station's
own texts keep on purpose.

Usage: check_package.py BUILD_DIR
Prints the tags found; exit status 1 then. Exit status 77 (skipped) when lintian is not
installed.
"""

import glob
import os
import shutil
import subprocess
import sys
import tempfile

SKIPPED = 77

# Words of operator texts that the station shows as its original did, misspelt or not: the
# help menu's "Abount" and the graph setup's "Graphic Text of the bellow:".
KEPT_SPELLINGS = {"Abount", "bellow"}


def refused(tag):
    if tag.startswith(("E:", "W:")) or " hardening-" in tag:
        return True
    if " spelling-error-" in tag:
        return tag.split(" spelling-error-", 1)[1].split()[1] not in KEPT_SPELLINGS
    return False


def main():
    build = os.path.abspath(sys.argv[1])
    if shutil.which("lintian") is None:
        print("lintian is not installed (scripts/install-deps.sh installs it): "
              "the package check is skipped")
        return SKIPPED
    with tempfile.TemporaryDirectory() as out:
        made = subprocess.run(["cpack", "--config", os.path.join(build, "CPackConfig.cmake"),
                               "-B", out], capture_output=True, text=True, cwd=build)
        packages = glob.glob(os.path.join(out, "*.deb"))
        if made.returncode != 0 or len(packages) != 1:
            print(made.stdout + made.stderr)
            return 1
        # Informational tags shown too: the hardening ones are informational since lintian
        # 2.105 and must not be there either.
        checked = subprocess.run(["lintian", "--display-info", "--no-tag-display-limit",
                                  packages[0]], capture_output=True, text=True)
    tags = checked.stdout.splitlines()
    problems = [t for t in tags if refused(t)]
    for tag in tags:
        print(tag)
    # Status 1 only says that tags were found; anything above is lintian's own failure.
    if problems or checked.returncode > 1:
        print(checked.stderr)
        print(f"{len(problems)} tag(s) refused")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
