#!/usr/bin/env python3
"""The graph of the source folders by their includes, in Graphviz's dot language.

Every quoted include of a file under src/ or apps/ is an edge from the file's folder
to the folder of the file it names (an include is looked up under src/, then under
apps/). With --check nothing is printed unless the folders break the layering, and
the exit status says which: 1 when two folders reach each other (a cycle), or when a
folder of the services (src/platform) or of the hosts (src/hosts) includes anything
above the services.

Usage: scripts/folder_graph.py [--check] > docs/folders.dot
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOURCE_ROOTS = [ROOT / "src", ROOT / "apps"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(path):
    return str(path.parent.relative_to(ROOT))


def included_folder(name, including):
    for base in SOURCE_ROOTS + [including.parent]:
        target = base / name
        if target.is_file():
            return folder_of(target.resolve())
    return None


def edges():
    found = {}
    for base in SOURCE_ROOTS:
        for path in sorted(base.rglob("*")):
            if path.suffix not in (".cpp", ".h"):
                continue
            here = folder_of(path)
            found.setdefault(here, set())
            for name in INCLUDE.findall(path.read_text(encoding="utf-8")):
                there = included_folder(name, path)
                if there is not None and there != here:
                    found[here].add(there)
    return found


def cycles(graph):
    """The folders that lie on a cycle, each cycle once, by depth-first search."""
    state, stack, found = {}, [], []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == "open":
                found.append(stack[stack.index(nxt):] + [nxt])
            elif nxt not in state:
                visit(nxt)
        stack.pop()
        state[node] = "done"

    for node in sorted(graph):
        if node not in state:
            visit(node)
    return found


def upward(graph):
    """Includes from the services or the hosts into anything above the services."""
    below = ("src/platform",)
    bad = []
    for here, theres in sorted(graph.items()):
        if not (here.startswith("src/platform") or here.startswith("src/hosts")):
            continue
        for there in sorted(theres):
            allowed = there.startswith(below) or (here.startswith("src/hosts") and there == here)
            if not allowed:
                bad.append((here, there))
    return bad


def main():
    graph = edges()
    if "--check" in sys.argv[1:]:
        failed = False
        for cycle in cycles(graph):
            print("folders include each other: " + " -> ".join(cycle))
            failed = True
        for here, there in upward(graph):
            print(f"{here} includes {there}, a layer above it")
            failed = True
        return 1 if failed else 0
    print('digraph "varnoke_folders" {')
    print('node [\n  fontsize = "12"\n];')
    for here in sorted(graph):
        print(f'    "{here}" [ shape = folder ];')
    for here in sorted(graph):
        for there in sorted(graph[here]):
            print(f'    "{here}" -> "{there}"')
    print("}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
