#!/usr/bin/python3
"""Fails (exit 1) when Clang's thread safety analysis finds a fault in the
sources of a list: a field touched without the lock that guards it, a
function called without the lock it requires, a lock held at the end of a
function that does not say it returns with it, locks taken against their
order. Each source is compiled (-c, through the compiler cache when there
is one, so that a second run costs little) with -Wthread-safety,
-Wthread-safety-beta and -Werror=thread-safety; other warnings are not
looked at.

    check_thread_safety.py LIST [LIST...] ROOT WORK --cxx CLANG [--jobs N] [--launcher CCACHE]
                           [--record FILE] [--write-record FILE]

A LIST is a file as configuring writes it (cmake/ThreadSafety.cmake): a
line of include flags, a line of definition flags (tab-separated), then
the sources below ROOT, the source tree, that compile with them; several
lists are the sources of several targets, checked as one run. WORK is a
folder for the objects.
Without the compiler it says so and exits 77, which the tests take as
skipped.

With --record, a source whose inputs (the compiler, the flags and every
file its includes reach, scripts/green_record.py) are those of a green run
in the record takes its verdict from there and is not compiled;
--write-record writes the record of a run that found every source green."""

import argparse
import concurrent.futures
import hashlib
import os
import shutil
import subprocess
import sys

import green_record

FLAGS = ["-std=c++20", "-O0", "-Wthread-safety", "-Wthread-safety-beta", "-Werror=thread-safety",
         "-Wno-unknown-warning-option"]


# The exit status CTest reads as a skipped test (SKIP_RETURN_CODE).
SKIPPED = 77


def read_list(path):
    with open(path, encoding="utf-8") as listing:
        lines = listing.read().split("\n")
    flags = [f for f in (lines[0].split("\t") + lines[1].split("\t")) if f not in ("", "-I", "-D")]
    return flags, [line.strip() for line in lines[2:] if line.strip()]


def compile_one(source, flags, root, work, cxx, launcher):
    name = hashlib.sha1(source.encode()).hexdigest()[:12] + "-" + os.path.basename(source) + ".o"
    command = ([launcher] if launcher else []) + [cxx] + FLAGS + flags + [
        "-c", os.path.join(root, source), "-o", os.path.join(work, name)]
    done = subprocess.run(command, cwd=root, capture_output=True, text=True)
    return source, done.returncode, done.stdout + done.stderr


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n", 1)[0])
    parser.add_argument("lists", nargs="+", metavar="list")
    parser.add_argument("root")
    parser.add_argument("work")
    parser.add_argument("--cxx", required=True)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--launcher", default="")
    parser.add_argument("--record", default="", help="verdicts of green runs to take")
    parser.add_argument("--write-record", default="", help="where a green run writes its record")
    args = parser.parse_args()
    if shutil.which(args.cxx) is None:
        print("%s not found: the thread safety analysis is skipped" % args.cxx)
        return SKIPPED
    # Each source with the flags of the list that names it.
    flagged = {}
    for listing in args.lists:
        flags, named = read_list(listing)
        for source in named:
            flagged.setdefault(source, flags)
    sources = list(flagged)
    os.makedirs(args.work, exist_ok=True)
    if args.launcher:
        # The same source compiled in another clone of the tree is the same
        # cache entry: paths below ROOT are hashed relative to it.
        os.environ.setdefault("CCACHE_BASEDIR", os.path.abspath(args.root))
        os.environ.setdefault("CCACHE_NOHASHDIR", "1")
    root = os.path.abspath(args.root)
    keyed = {}
    if args.record or args.write_record:
        keys = green_record.Keys(root)
        version, implicit = green_record.compiler_facts(args.cxx, "CXX")
        for source in sources:
            with open(os.path.join(root, source), encoding="utf-8") as text:
                keyed[source] = keys.key(source, text.read(), "CXX", FLAGS + flagged[source], "", version, implicit)
    green = green_record.read_record(args.record) if args.record else set()
    todo = [s for s in sources if keyed.get(s) is None or keyed[s] not in green]
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        jobs = [pool.submit(compile_one, s, flagged[s], root, os.path.abspath(args.work),
                            args.cxx, args.launcher) for s in todo]
        for job in jobs:
            source, status, output = job.result()
            if status != 0:
                failed += 1
                print("%s fails the thread safety analysis:\n%s" % (source, output.rstrip()))
    print("%d sources, %d fail the thread safety analysis (%d compiled, the others as a green run recorded)"
          % (len(sources), failed, len(todo)))
    if args.write_record and sources and not failed and all(keyed.get(s) for s in sources):
        green_record.write_record(args.write_record, [(s, keyed[s]) for s in sources],
                                  "sources that pass the thread safety analysis: key, source")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
