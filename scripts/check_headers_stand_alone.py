#!/usr/bin/python3
"""Fails (exit 1) when a public header does not compile on its own: each is
the one include of a translation unit of its own, compiled to an object in
WORK with the include paths and definitions of its library, through the
compiler cache when there is one. The cache keeps objects, not the verdicts
of -fsyntax-only (which it does not cache at all), so a second run compiles
only the headers that changed, or whose includes did, and takes the others'
objects from the cache.

    check_headers_stand_alone.py LISTS ROOT WORK [--jobs N] [--cc CC] [--cxx CXX] [--launcher CCACHE]
                                 [--implicit DIR:DIR...] [--record FILE] [--write-record FILE]

LISTS is a folder of files as configuring writes them
(cmake/HeadersStandAlone.cmake): the language (C or CXX), a line of
include flags, a line of definition flags (tab-separated), then the
library's headers below ROOT, the source tree; WORK is a folder for the
translation units. A header that several libraries hand out (the include/
folder of their one folder) needs to compile with one of them. Each unit includes its header by its path below ROOT,
so that the units, and the cache's entries, are the same in every clone of
the tree.

With --record, a header whose inputs (the compiler, its library's flags
and every file its includes reach, scripts/green_record.py) are those of
a green run in the record takes its verdict from there and is not
compiled: a fresh clone compiles only what changed since the record was
last written. --write-record writes the record of a run that found every
header green."""

import argparse
import concurrent.futures
import os
import subprocess
import sys
import time

import green_record

STANDARD = {"C": "-std=gnu11", "CXX": "-std=c++20"}
SUFFIX = {"C": ".c", "CXX": ".cpp"}


def read_lists(folder, implicit):
    """Each header with the (language, flags, library) of every library
    that hands it out, in the order of the lists."""
    jobs = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), encoding="utf-8") as listing:
            lines = listing.read().split("\n")
        if len(lines) < 3:
            continue
        lang = lines[0].strip()
        flags = [f for f in (lines[1].split("\t") + lines[2].split("\t"))
                 if f not in ("", "-I", "-D") and not (f.startswith("-I") and os.path.normpath(f[2:]) in implicit)]
        for header in lines[3:]:
            if header.strip():
                jobs.setdefault(header.strip(), []).append((lang, flags, name[:-4]))
    return sorted(jobs.items())


def header_key(keys, job, facts):
    """The key of a header's unit with the first library that hands it out,
    or None when its includes cannot be read."""
    header, owners = job
    lang, flags, _ = owners[0]
    version, implicit = facts[lang]
    key = keys.key(header, '#include "%s"\n' % header, lang, [STANDARD[lang]] + flags, "", version, implicit)
    return None if key is None else key + "-" + lang


def _keys_of(root, jobs, facts):
    keys = green_record.Keys(root)
    return [(job[0], header_key(keys, job, facts)) for job in jobs]


def header_keys(root, jobs, facts, workers):
    """The key of every header, the headers shared out over WORKERS
    processes by their first library (whose files they mostly reach)."""
    groups = {}
    for job in jobs:
        groups.setdefault(job[1][0][2], []).append(job)
    shares = [[] for _ in range(max(1, min(workers, len(groups))))]
    for group in sorted(groups.values(), key=len, reverse=True):
        min(shares, key=len).extend(group)
    with concurrent.futures.ProcessPoolExecutor(max_workers=len(shares)) as pool:
        done = pool.map(_keys_of, [root] * len(shares), shares, [facts] * len(shares))
        return {header: key for share in done for header, key in share}


def compile_one(job, root, work, compilers, launcher):
    """The header, the library it compiles with (or the first that hands it
    out), the compiler's status and its output for that library."""
    header, owners = job
    first = None
    for lang, flags, library in owners:
        status, output = compile_with(header, lang, flags, root, work, compilers, launcher)
        if status == 0:
            return header, library, status, output
        first = first or (header, library, status, output)
    return first


def compile_with(header, lang, flags, root, work, compilers, launcher):
    unit = os.path.join(work, header.replace(os.sep, "__") + SUFFIX[lang])
    text = '#include "%s"\n' % header
    try:
        with open(unit, encoding="utf-8") as old:
            same = old.read() == text
    except OSError:
        same = False
    if not same:
        with open(unit, "w", encoding="utf-8") as new:
            new.write(text)
    obj = unit + ".o"
    command = launcher + [compilers[lang], STANDARD[lang], "-c", "-o", obj, "-w", "-iquote", root] + flags + [unit]
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return result.returncode, result.stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("lists")
    parser.add_argument("root")
    parser.add_argument("work")
    parser.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)))
    parser.add_argument("--cc", default="cc")
    parser.add_argument("--cxx", default="c++")
    parser.add_argument("--launcher", default="")
    parser.add_argument("--implicit", default="", help="the compilers' own include folders, ':'-separated")
    parser.add_argument("--record", default="", help="verdicts of green runs to take")
    parser.add_argument("--write-record", default="", help="where a green run writes its record")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    os.makedirs(args.work, exist_ok=True)
    compilers = {"C": args.cc, "CXX": args.cxx}
    launcher = [args.launcher] if args.launcher else []
    if launcher:
        # The same header compiled in another clone of the tree is the same
        # cache entry: paths below ROOT are hashed relative to it.
        os.environ.setdefault("CCACHE_BASEDIR", root)
        os.environ.setdefault("CCACHE_NOHASHDIR", "1")
    jobs = read_lists(args.lists, {os.path.normpath(d) for d in args.implicit.split(":") if d})
    started = time.monotonic()
    keyed = {}
    if args.record or args.write_record:
        facts = {lang: green_record.compiler_facts(compilers[lang], lang) for lang in compilers}
        keyed = header_keys(root, jobs, facts, args.jobs)
    green = green_record.read_record(args.record) if args.record else set()
    todo = [job for job in jobs if keyed.get(job[0]) is None or keyed[job[0]] not in green]
    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(args.jobs, 1)) as pool:
        for header, library, status, output in pool.map(
                lambda job: compile_one(job, root, args.work, compilers, launcher), todo):
            if status != 0:
                failed.append(header)
                print("%s (of %s) does not compile on its own:" % (header, library))
                print("\n".join("    " + line for line in output.strip().split("\n")[:6]))
    print("%d public headers, %d do not compile on their own (%d compiled, the others as a green run recorded; "
          "%.1f s, %d at a time)" % (len(jobs), len(failed), len(todo), time.monotonic() - started, args.jobs))
    if args.write_record and jobs and not failed and all(keyed.get(job[0]) for job in jobs):
        green_record.write_record(args.write_record, [(h, keyed[h]) for h, _ in jobs],
                                  "public headers that compile on their own: key, header")
    return 1 if failed or not jobs else 0


if __name__ == "__main__":
    sys.exit(main())
