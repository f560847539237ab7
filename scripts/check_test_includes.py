#!/usr/bin/python3
"""Fails (exit 1) when a target takes a source or an include path from
another folder's tests/, or hands a tests/ folder to what links it, or when
a source includes a file of another folder's tests/ by a relative path.
What tests of several folders share lives in the folder's testsupport/, as
the library <component>_testsupport (cmake/Protoemu.cmake).

    check_test_includes.py TARGETS ROOT [--build DIR] [--exclude DIR]...

TARGETS is the file configuring writes (cmake/TestIncludes.cmake): one
"<target> <folder> <kind> <path>" a line, tab-separated; paths may be
relative to ROOT, the source tree, whose C and C++ files are read for their
relative includes (folders given with --exclude, and the build folder, are
left out)."""

import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCES = (".c", ".cc", ".cpp", ".h", ".hpp")


def tests_folder(path, root):
    """The path up to its last folder named tests below the root, or None
    (also for a path outside the root)."""
    relative = os.path.relpath(os.path.normpath(path), root)
    if relative == os.pardir or relative.startswith(os.pardir + os.sep):
        return None
    parts = relative.split(os.sep)
    for i in range(len(parts) - 1, -1, -1):
        if parts[i] == "tests":
            return os.path.join(root, *parts[:i + 1])
    return None


def home(path, root):
    """The folder whose tests/ a file of its own belongs to: the one above
    its tests/, or the one it is in."""
    tests = tests_folder(path, root)
    return os.path.dirname(tests) if tests else os.path.dirname(os.path.normpath(path))


def inside(path, folder):
    return folder and (path == folder or path.startswith(folder.rstrip(os.sep) + os.sep))


def check_targets(listing, root, build):
    found = []
    with open(listing, encoding="utf-8") as lines:
        for line in lines:
            fields = line.rstrip("\n").split("\t")
            if len(fields) != 4:
                continue
            target, folder, kind, path = fields
            folder = os.path.normpath(os.path.join(root, folder))
            path = os.path.normpath(os.path.join(root, path))
            if inside(path, build):
                continue
            tests = tests_folder(path, root)
            if tests is None:
                continue
            if kind == "interface":
                found.append("%s hands the tests folder %s to what links it" % (target, tests))
            elif tests != folder and os.path.dirname(tests) != folder:
                found.append("%s takes the %s %s from another folder's tests/ (%s)" %
                             (target, "source" if kind == "source" else "include path", path,
                              os.path.dirname(tests)))
    return found


def check_sources(root, excluded):
    found = []
    for top, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and
                         not any(inside(os.path.join(top, d), e) for e in excluded))
        for name in sorted(files):
            if not name.endswith(SOURCES):
                continue
            source = os.path.join(top, name)
            try:
                with open(source, encoding="utf-8", errors="replace") as text:
                    for number, line in enumerate(text, 1):
                        match = INCLUDE.match(line)
                        if not match or "/" not in match.group(1):
                            continue
                        included = os.path.normpath(os.path.join(top, match.group(1)))
                        tests = tests_folder(included, root)
                        if tests is None or not os.path.exists(included):
                            continue
                        if os.path.dirname(tests) != home(source, root):
                            found.append("%s:%d includes %s from another folder's tests/ (%s)" %
                                         (os.path.relpath(source, root), number, match.group(1),
                                          os.path.relpath(os.path.dirname(tests), root)))
            except OSError:
                continue
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("targets")
    parser.add_argument("root")
    parser.add_argument("--build", default="")
    parser.add_argument("--exclude", action="append", default=[])
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    build = os.path.abspath(args.build) if args.build else ""
    excluded = [os.path.normpath(os.path.join(root, e)) for e in args.exclude] + ([build] if build else [])
    found = check_targets(args.targets, root, build) + check_sources(root, excluded)
    for line in found:
        print(line)
    if found:
        print("%d uses of another folder's tests/: share them through that folder's testsupport/" % len(found))
        return 1
    print("no target and no source takes what another folder's tests/ holds")
    return 0


if __name__ == "__main__":
    sys.exit(main())
