#!/usr/bin/python3
"""Fails (exit 1) when the build's link graph has a cycle, and names the
targets of each cycle. The graph is the file that configuring writes
(cmake/TargetGraph.cmake): one edge "<target> <dependency>" per line."""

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
    if len(sys.argv) != 2:
        print("usage: check_target_graph.py GRAPH", file=sys.stderr)
        return 2
    graph = read_graph(sys.argv[1])
    cycles = strongly_connected(graph)
    for members in cycles:
        print("link cycle among: " + " ".join(members))
    if cycles:
        return 1
    print("%d targets, no link cycle" % len(graph))
    return 0


if __name__ == "__main__":
    sys.exit(main())
