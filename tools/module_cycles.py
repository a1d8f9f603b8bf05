#!/usr/bin/env python3
"""The include graph of the game's modules (a header and its source count as one module) and its
circles. Usage: tools/module_cycles.py <source root> <folder>...   (the game's folders, lowest
library first). Prints each circle of two or more modules, largest first, with the folders it
spans, and exits 1 when a circle spans two folders."""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    root, folders = sys.argv[1], sys.argv[2:]
    modules = {}
    for folder in folders:
        path = os.path.join(root, folder)
        for name in sorted(os.listdir(path)):
            stem, ext = os.path.splitext(name)
            if ext not in ('.h', '.cpp'):
                continue
            modules.setdefault(f'{folder}/{stem}', []).append(os.path.join(path, name))

    def module_of(header):
        stem = os.path.splitext(header)[0]
        if stem in modules:
            return stem
        # A source without a header of its own (GameFieldFlow.cpp) joins the module whose name
        # begins its own: GameFieldFlow belongs to GameField.
        return None

    owner = {}
    for module in modules:
        if any(f.endswith('.h') for f in modules[module]):
            owner[module] = module
    for module in modules:
        if module in owner:
            continue
        folder, stem = module.rsplit('/', 1)
        best = max((m for m in owner if m.startswith(folder + '/') and stem.startswith(m.rsplit('/', 1)[1])),
                   key=len, default=module)
        owner[module] = best

    edges = {m: set() for m in set(owner.values())}
    for module, files in modules.items():
        source = owner[module]
        for file in files:
            with open(file, encoding='utf-8', errors='replace') as handle:
                for line in handle:
                    found = INCLUDE.match(line)
                    if not found:
                        continue
                    target = module_of(found.group(1))
                    if target is not None and owner[target] != source:
                        edges[source].add(owner[target])

    # Tarjan's strongly connected components.
    index, low, stack, on_stack, components = {}, {}, [], set(), []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(edges[node]):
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
            components.append(sorted(component))

    sys.setrecursionlimit(10000)
    for node in sorted(edges):
        if node not in index:
            visit(node)

    circles = sorted((c for c in components if len(c) > 1), key=len, reverse=True)
    status = 0
    print(f'{len(edges)} modules, {sum(len(e) for e in edges.values())} include edges, {len(circles)} circles')
    for circle in circles:
        spans = sorted({m.rsplit('/', 1)[0] for m in circle})
        print(f'circle of {len(circle)} modules in {", ".join(spans)}: {" ".join(m.rsplit("/", 1)[1] for m in circle)}')
        if len(spans) > 1:
            status = 1
    return status


if __name__ == '__main__':
    sys.exit(main())
