#!/usr/bin/python3
"""Fails (exit 1) when the build's link graph has a cycle, and names the
targets of each cycle. The graph is the file that configuring writes
(cmake/TargetGraph.cmake): one edge "<target> <dependency>" per line, and
one line "target <name> <type> <folder>" per target (the folder relative to
the source root).

    check_target_graph.py GRAPH
    check_target_graph.py GRAPH --never FOLDER TARGET[,TARGET...] [--never ...]

With --never it checks those rules instead: no library of FOLDER (a
library target whose folder is FOLDER or below it, test support aside)
reaches any of the TARGETs, directly or through other targets."""

import sys


def read_graph(path):
    graph = {}
    with open(path, encoding="utf-8") as edges:
        for line in edges:
            parts = line.split()
            if len(parts) != 2:
                continue
            graph.setdefault(parts[0], set()).add(parts[1])
            graph.setdefault(parts[1], set())
    return graph


def read_folders(path):
    """target -> (type, folder) from the graph's "target" lines."""
    found = {}
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            parts = line.split()
            if len(parts) == 4 and parts[0] == "target":
                found[parts[1]] = (parts[2], parts[3].rstrip("/"))
    return found


def is_test_support(name, folder):
    parts = folder.split("/")
    return (name == "testsupport" or name.endswith("_testsupport") or "tests" in parts
            or "testsupport" in parts)


def path_to(graph, start, goals):
    """The shortest link path from `start` to one of `goals`, or None."""
    came_from = {start: None}
    queue = [start]
    while queue:
        node = queue.pop(0)
        if node != start and node in goals:
            path = [node]
            while came_from[path[-1]] is not None:
                path.append(came_from[path[-1]])
            return list(reversed(path))
        for child in sorted(graph.get(node, ())):
            if child not in came_from:
                came_from[child] = node
                queue.append(child)
    return None


def never_faults(graph, folders, rules):
    """One text per library that reaches what its folder's rule forbids."""
    faults = []
    for folder, forbidden in rules:
        root = folder.rstrip("/")
        libraries = [name for name, (kind, home) in sorted(folders.items())
                     if kind.endswith("_LIBRARY") and not is_test_support(name, home)
                     and (home == root or home.startswith(root + "/"))]
        # A graph without its target lines would pass every rule unread.
        if not libraries:
            faults.append("the graph names no library of %s" % root)
        for name in libraries:
            path = path_to(graph, name, forbidden)
            if path is not None:
                faults.append("library %s of %s reaches %s: %s" % (name, root, path[-1], " -> ".join(path)))
    return faults


def strongly_connected(graph):
    """Tarjan's components, without recursion (the graph is a few hundred
    targets deep at most, but a loop keeps the stack bounded anyway)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = 0
    for root in sorted(graph):
        if root in index:
            continue
        work = [(root, iter(sorted(graph[root])))]
        index[root] = low[root] = counter
        counter += 1
        stack.append(root)
        on_stack.add(root)
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(graph[child]))))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1 or node in graph[node]:
                    found.append(sorted(component))
    return found


def main():
    args = sys.argv[1:]
    rules = []
    while len(args) >= 4 and args[-3] == "--never":
        rules.insert(0, (args[-2], set(args[-1].split(","))))
        args = args[:-3]
    if len(args) != 1:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    graph = read_graph(args[0])
    if rules:
        folders = read_folders(args[0])
        faults = never_faults(graph, folders, rules)
        for fault in faults:
            print(fault)
        if faults:
            print("%d faults" % len(faults))
            return 1
        for folder, forbidden in rules:
            print("no library of %s reaches %s" % (folder, " or ".join(sorted(forbidden))))
        return 0
    cycles = strongly_connected(graph)
    for members in cycles:
        print("link cycle among: " + " ".join(members))
    if cycles:
        return 1
    print("%d targets, no link cycle" % len(graph))
    return 0


if __name__ == "__main__":
    sys.exit(main())
