#!/usr/bin/env python3
"""Include arrows between the folders of game/world, and the cycles among them.

    python3 scripts/world-includes.py [--files] [--model]

Prints "from -> to  (count)" for each pair of folders where a file of the first
includes a header of the second, then each strongly connected set of folders (a
cycle). --files lists the including files under each arrow. --model lists the
world's files that include the sound or display side (game/world/sound,
game/world/rendering, engine/sound, engine/app, platform/display). The exit status
is 1 when there is a cycle or, with --model, such a file; 0 otherwise.
"""

import re
import sys
from collections import defaultdict
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
WORLD = ROOT / "game" / "world"
INCLUDE = re.compile(r'^\s*#\s*include\s+"game/world/([^/"]+)/[^"]+"', re.M)
ANY_INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
# The view side: what a model file must not reach.
VIEW_HEADERS = ("game/world/sound/", "game/world/rendering/", "engine/sound/", "engine/app/",
                "platform/display/", "platform/sound/")
VIEW_FOLDERS = ("sound", "rendering")


def sources():
    for path in sorted(WORLD.rglob("*")):
        if path.suffix in (".h", ".cpp") and path.parent != WORLD:
            yield path


def arrows():
    found = defaultdict(list)
    for path in sources():
        folder = path.relative_to(WORLD).parts[0]
        for target in INCLUDE.findall(path.read_text(errors="replace")):
            if target != folder:
                found[(folder, target)].append(path.relative_to(ROOT))
    return found


def cycles(edges):
    """Tarjan's strongly connected components with more than one folder."""
    graph = defaultdict(set)
    for a, b in edges:
        graph[a].add(b)
        graph.setdefault(b, set())
    index, low, stack, on_stack, result = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(graph[node]):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            component = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                component.append(top)
                if top == node:
                    break
            if len(component) > 1:
                result.append(sorted(component))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return result


def model_files_reaching_view():
    for path in sources():
        if path.relative_to(WORLD).parts[0] in VIEW_FOLDERS:
            continue
        for header in ANY_INCLUDE.findall(path.read_text(errors="replace")):
            if header.startswith(VIEW_HEADERS):
                yield path.relative_to(ROOT), header


def main(argv):
    show_files = "--files" in argv
    found = arrows()
    for (a, b), files in sorted(found.items()):
        print(f"{a} -> {b}  ({len(files)})")
        if show_files:
            for f in files:
                print(f"    {f}")
    failed = False
    for component in cycles(found):
        failed = True
        print("cycle: " + " ".join(component))
    if "--model" in argv:
        for path, header in model_files_reaching_view():
            failed = True
            print(f"model file reaches the view: {path} includes {header}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
