#!/usr/bin/python3
"""Fails (exit 1) when a quoted include of a target's sources resolves to a
header of a target it does not link, and names each such include. Such an
include is a dependency the link graph does not show; when the header's
target links the includer, it is a loop the link-graph check cannot see.

    check_include_graph.py INCLUDE_GRAPH TARGET_GRAPH
    check_include_graph.py INCLUDE_GRAPH TARGET_GRAPH --keep-out HEADER FOLDERS

INCLUDE_GRAPH is the file configuring writes (cmake/TargetGraph.cmake,
protoemu_write_include_graph): tab-separated lines "target NAME TYPE DIR",
"source NAME FILE" and "include NAME DIR", DIR and FILE absolute or
relative to the file's own folder. TARGET_GRAPH has one edge "TARGET
DEPENDENCY" per line (protoemu_write_target_graph).

A header belongs to the libraries of the deepest target folder that holds
the folder it was found in, among those that have that folder on their
include path or their sources in it; an include resolves as the compiler
resolves it: the including file's folder first, then the target's include
path in order. Headers outside the source tree, found nowhere, or of no
library (those test programs share) are not checked.

With --keep-out it checks one rule instead: HEADER (relative to the source
tree) reaches, through its quoted includes as the library that owns it
resolves them, no header of a folder that the file FOLDERS lists (one a
line, relative to the tree). The port's configuration holder is included
by most of the library; a protocol's header it pulled in would be compiled
by all of them."""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE = re.compile(r"\.(c|cc|cpp|h|hpp)$")


def read_include_graph(path):
    base = os.path.dirname(os.path.abspath(path))
    targets, sources, paths = {}, {}, {}

    def absolute(p):
        return os.path.normpath(p if os.path.isabs(p) else os.path.join(base, p))

    with open(path, encoding="utf-8") as facts:
        for line in facts:
            parts = line.rstrip("\n").split("\t")
            if parts[0] == "target" and len(parts) == 4:
                targets[parts[1]] = (parts[2], absolute(parts[3]))
                sources.setdefault(parts[1], [])
                paths.setdefault(parts[1], [])
            elif parts[0] == "source" and len(parts) == 3:
                sources.setdefault(parts[1], []).append(absolute(parts[2]))
            elif parts[0] == "include" and len(parts) == 3 and parts[2]:
                known = paths.setdefault(parts[1], [])
                folder = absolute(parts[2])
                if folder not in known:
                    known.append(folder)
    return targets, sources, paths


def read_links(path):
    links = {}
    with open(path, encoding="utf-8") as edges:
        for line in edges:
            parts = line.split()
            if len(parts) == 2:
                links.setdefault(parts[0], set()).add(parts[1])
    return links


def closure(links, target):
    seen, work = set(), [target]
    while work:
        for dep in links.get(work.pop(), ()):
            if dep not in seen:
                seen.add(dep)
                work.append(dep)
    return seen


def within(folder, root):
    return folder == root or folder.startswith(root + os.sep)


class Graph:
    def __init__(self, targets, sources, paths, links):
        self.targets = {t: d for t, (_, d) in targets.items()}
        # Only a library has headers another target can link; a header
        # that only programs (tests) share is theirs to share.
        self.libraries = {t for t, (kind, _) in targets.items() if kind.endswith("_LIBRARY")}
        self.sources, self.paths, self.links = sources, paths, links
        # The source tree: the folder every target's folder lies in. A
        # folder whose deepest target folder is the tree's own (shared
        # headers, generated ones in the build folder) belongs to no target.
        self.root = os.path.commonpath(list(self.targets.values())) if targets else "/"
        self.owner_cache, self.include_cache = {}, {}
        self.closures = {t: closure(links, t) for t in self.targets}

    def owners(self, folder):
        """The targets a header found in `folder` belongs to."""
        if folder in self.owner_cache:
            return self.owner_cache[folder]
        homes = [d for d in set(self.targets.values()) if within(folder, d)]
        found = set()
        home = max(homes, key=len) if homes else self.root
        if home != self.root:
            local = [t for t, d in self.targets.items() if d == home and t in self.libraries]
            found = {t for t in local if folder == home or folder in self.paths.get(t, ())
                     or any(os.path.dirname(s) == folder for s in self.sources.get(t, ()))}
        self.owner_cache[folder] = found
        return found

    def includes(self, path):
        if path not in self.include_cache:
            names = []
            try:
                with open(path, encoding="utf-8", errors="replace") as text:
                    for line in text:
                        m = INCLUDE.match(line)
                        if m:
                            names.append(m.group(1))
            except OSError:
                pass
            self.include_cache[path] = names
        return self.include_cache[path]

    def resolve(self, target, including, name):
        for folder in [os.path.dirname(including)] + self.paths.get(target, []):
            candidate = os.path.normpath(os.path.join(folder, name))
            if os.path.isfile(candidate):
                return candidate, os.path.dirname(candidate) if folder == os.path.dirname(including) else folder
        return None, None

    def check(self, target):
        """Yields one text per include of the target that its links do not
        cover."""
        allowed = self.closures[target] | {target}
        seen = set()
        work = [s for s in self.sources.get(target, []) if SOURCE.search(s)]
        while work:
            path = work.pop()
            if path in seen:
                continue
            seen.add(path)
            for name in self.includes(path):
                header, folder = self.resolve(target, path, name)
                if header is None or not within(header, self.root):
                    continue
                owners = self.owners(folder)
                if owners and not owners & allowed:
                    where = os.path.relpath(path, self.root)
                    holders = " ".join(sorted(owners))
                    loop = sorted(o for o in owners if target in self.closures.get(o, ()))
                    if loop:
                        yield ("include loop: %s includes %s (%s) of %s, which links %s"
                               % (target, name, where, " ".join(loop), target))
                    else:
                        yield ("%s includes %s (%s), a header of %s, which it does not link"
                               % (target, name, where, holders))
                work.append(header)


def keep_out(graph, header_name, folders_file):
    """One text per listed folder that the header's includes reach, with
    the first chain of includes that reaches it."""
    header = os.path.normpath(os.path.join(graph.root, header_name))
    with open(folders_file, encoding="utf-8") as lines:
        folders = [f.strip().rstrip("/") for f in lines if f.strip()]
    if not os.path.isfile(header):
        return ["%s: no such header" % header_name]
    owners = sorted(graph.owners(os.path.dirname(header)))
    if not owners:
        return ["%s belongs to no library" % header_name]
    target = owners[0]
    came_from, queue, reached = {header: None}, [header], {}
    while queue:
        path = queue.pop(0)
        for name in graph.includes(path):
            found, _ = graph.resolve(target, path, name)
            if found is None or not within(found, graph.root) or found in came_from:
                continue
            came_from[found] = path
            home = next((f for f in folders if within(found, os.path.join(graph.root, f))), None)
            if home is None:
                queue.append(found)
            elif home not in reached:
                chain = [found]
                while came_from[chain[-1]] is not None:
                    chain.append(came_from[chain[-1]])
                reached[home] = " -> ".join(os.path.relpath(p, graph.root) for p in reversed(chain))
    return ["%s includes a header of the protocol folder %s: %s" % (os.path.basename(header_name), home, chain)
            for home, chain in sorted(reached.items())]


def main():
    args = sys.argv[1:]
    if len(args) not in (2, 5) or (len(args) == 5 and args[2] != "--keep-out"):
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    targets, sources, paths = read_include_graph(args[0])
    graph = Graph(targets, sources, paths, read_links(args[1]))
    if len(args) == 5:
        found = keep_out(graph, args[3], args[4])
        for text in found:
            print(text)
        if found:
            return 1
        print("%s includes no header of a listed folder" % args[3])
        return 0
    found = []
    for target in sorted(targets):
        for text in graph.check(target):
            if text not in found:
                found.append(text)
    for text in found:
        print(text)
    if found:
        return 1
    print("%d targets, every quoted include a header of the target or of one it links" % len(targets))
    return 0


if __name__ == "__main__":
    sys.exit(main())
