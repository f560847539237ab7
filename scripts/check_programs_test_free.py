#!/usr/bin/python3
"""Fails (exit 1) when a program of the tree (a daemon stand-in, the host
stand-in, a tool) links the test framework: testsupport or a component's
<component>_testsupport, directly or through a library. Programs are the
targets named as the tree names them (protoemu-..., nsm-...). The graph is
the file that configuring writes (cmake/TargetGraph.cmake): one edge
"<target> <dependency>" per line."""

import re
import sys

from check_target_graph import read_graph

PROGRAMS = re.compile(r"^(protoemu-|nsm-)")


def is_test_library(name):
    return name == "testsupport" or name.endswith("_testsupport")


def test_path(graph, program):
    """The first link path from `program` to a test library, or None."""
    came_from = {program: None}
    queue = [program]
    while queue:
        node = queue.pop(0)
        if node != program and is_test_library(node):
            path = [node]
            while came_from[path[-1]] is not None:
                path.append(came_from[path[-1]])
            return list(reversed(path))
        for child in sorted(graph.get(node, ())):
            if child not in came_from:
                came_from[child] = node
                queue.append(child)
    return None


def main():
    if len(sys.argv) != 2:
        print("usage: check_programs_test_free.py GRAPH", file=sys.stderr)
        return 2
    graph = read_graph(sys.argv[1])
    programs = sorted(name for name in graph if PROGRAMS.match(name))
    found = 0
    for program in programs:
        path = test_path(graph, program)
        if path is not None:
            print("%s links the test framework: %s" % (program, " -> ".join(path)))
            found += 1
    if found:
        return 1
    print("%d programs, none links the test framework" % len(programs))
    return 0


if __name__ == "__main__":
    sys.exit(main())
