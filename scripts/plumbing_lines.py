#!/usr/bin/python3
"""Prints how many lines of the product sources below the given folders
are configuration plumbing: the bodies of the functions named SerializeIn,
SerializeOut, operator=, Assign, Swap, Reset, ProcessEdit or CopyFrom, as
Universal Ctags sees them (C++ function definitions, first to last line).
Tests (tests/ and testsupport/ folders) are not product sources.

    plumbing_lines.py FOLDER...          a table of the folders (lines and
                                         functions each), then the total
    plumbing_lines.py --list FOLDER...   every function, the table, the total

The total is always the last line, a number alone.

Needs Universal Ctags (the Debian package universal-ctags)."""

import json
import shutil
import subprocess
import sys

PLUMBING = {"SerializeIn", "SerializeOut", "operator =", "Assign", "Swap", "Reset", "ProcessEdit", "CopyFrom"}
NOT_PRODUCT = ("tests", "testsupport")


def functions(folders):
    """(path, name, first line, last line) of every C++ function definition."""
    ctags = shutil.which("ctags-universal") or shutil.which("ctags")
    if ctags is None:
        sys.exit("plumbing_lines.py: Universal Ctags is not installed")
    out = subprocess.run(
        [ctags, "--output-format=json", "--fields=+ne", "--kinds-C++=f", "--languages=C++", "-R", "-f", "-"]
        + folders,
        check=True, capture_output=True, text=True).stdout
    for line in out.splitlines():
        tag = json.loads(line)
        if tag.get("_type") != "tag" or tag.get("kind") != "function" or "end" not in tag:
            continue
        if any(part in NOT_PRODUCT for part in tag["path"].split("/")):
            continue
        yield tag["path"], tag["name"], tag["line"], tag["end"]


def folder_of(path, folders):
    """The given folder a source lies below (the longest that holds it)."""
    parts = path.split("/")
    best = None
    for folder in folders:
        given = [p for p in folder.rstrip("/").split("/") if p not in ("", ".")]
        if parts[:len(given)] == given and (best is None or len(given) > len(best[1])):
            best = (folder, given)
    return best[0] if best else path


def main(argv):
    listing = "--list" in argv
    folders = [a for a in argv if a != "--list"]
    if not folders:
        sys.exit(__doc__)
    lines = {folder: 0 for folder in folders}
    counts = {folder: 0 for folder in folders}
    for path, name, first, last in sorted(functions(folders)):
        if name not in PLUMBING:
            continue
        folder = folder_of(path.lstrip("./"), folders)
        lines[folder] = lines.get(folder, 0) + last - first + 1
        counts[folder] = counts.get(folder, 0) + 1
        if listing:
            print(f"{last - first + 1:5} {path}:{first} {name}")
    width = max(len("folder"), *(len(folder) for folder in lines))
    print(f"{'folder':{width}} {'lines':>6} {'functions':>9}")
    for folder in lines:
        print(f"{folder:{width}} {lines[folder]:6} {counts[folder]:9}")
    print(sum(lines.values()))


if __name__ == "__main__":
    main(sys.argv[1:])
