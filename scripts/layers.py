#!/usr/bin/env python3
"""Prints which folders include which, and fails on an include the build refuses.

The tree's libraries, their folders and the libraries each links are listed
once, in cmake/layers.txt, which CMakeLists.txt links them by. A source file
may include headers of its own folder's library and of every library that
library links, directly or through another. The build enforces the same
through each library's own include folder; this check names every offending
line at once and runs in a second, before any build.

Exit code: 0 when every include is of a library linked below, 1 on one that is
not or on a source folder that belongs to no library.
"""

import argparse
import collections
import pathlib
import re
import sys

HERE = pathlib.Path(__file__).resolve().parent.parent


def read_table(path):
    """[(library, folder, [linked libraries])], bottom first, from the table."""
    rows = []
    for n, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        words = line.split()
        if not words or words[0].startswith("#"):
            continue
        if len(words) < 2:
            raise SystemExit(f"{path}:{n}: a row names a library and its folder")
        rows.append((words[0], words[1], words[2:]))
    return rows


def reachable(rows):
    """For each folder, the folders of every library its library links."""
    folder_of = {lib: folder for lib, folder, _ in rows}
    links = {lib: linked for lib, _, linked in rows}
    out = {}
    for lib, folder, _ in rows:
        seen, todo = set(), list(links[lib])
        while todo:
            dep = todo.pop()
            if dep in seen or dep not in links:
                continue
            seen.add(dep)
            todo.extend(links[dep])
        out[folder] = {folder_of[d] for d in seen}
    return out


INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def layer_of(path, layers):
    """The folder of the library a path (relative to the source root) lies in, or None."""
    best = None
    for layer in layers:
        if path == layer or path.startswith(layer + "/"):
            if best is None or len(layer) > len(best):
                best = layer
    return best


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=str(pathlib.Path(__file__).resolve().parent.parent),
                        help="the source root (default: this script's repository)")
    parser.add_argument("--table", help="the libraries' table (default: ROOT/cmake/layers.txt, "
                                         "else this script's repository's)")
    args = parser.parse_args()
    root = pathlib.Path(args.root)
    if args.table:
        table = pathlib.Path(args.table)
        if not table.is_file():
            print(f"layers.py: --table {table}: no such table", file=sys.stderr)
            return 1
    else:
        # A tree without its own table (a test's scratch tree) is checked
        # against this repository's.
        table = root / "cmake" / "layers.txt"
        if not table.is_file():
            table = HERE / "cmake" / "layers.txt"
    rows = read_table(table)
    layers = [folder for _, folder, _ in rows]
    allowed = reachable(rows)
    rank = {layer: i for i, layer in enumerate(layers)}

    edges = collections.Counter()
    upward = []
    unplaced = set()
    for top in ("platform", "sdk", "game", "content", "app"):
        for f in sorted((root / top).rglob("*")):
            if f.suffix not in (".h", ".cpp") or not f.is_file():
                continue
            rel = f.relative_to(root).as_posix()
            src = layer_of(rel, layers)
            if src is None or (src == "app" and rel.count("/") > 1):
                # A folder the order does not name has no library either.
                unplaced.add(rel.rsplit("/", 1)[0])
                continue
            for n, line in enumerate(f.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                dst = layer_of(m.group(1), layers)
                if dst is None:
                    continue
                if dst != src:
                    edges[(src, dst)] += 1
                if dst != src and dst not in allowed[src]:
                    where = "a layer above it" if rank[dst] > rank[src] else "a library it does not link"
                    upward.append(f"{rel}:{n}: {src} includes {m.group(1)} of {dst}, {where}")

    print("layers, bottom first: " + " < ".join(layers))
    for src in layers:
        outs = [(dst, c) for (s, dst), c in edges.items() if s == src]
        outs.sort(key=lambda e: rank[e[0]])
        if outs:
            print(f"{src} -> " + ", ".join(f"{dst} ({c})" for dst, c in outs))
    for line in upward:
        print(line, file=sys.stderr)
    for folder in sorted(unplaced):
        print(f"{folder}: a folder that is in no layer (add it to cmake/layers.txt and to CMakeLists.txt)",
              file=sys.stderr)
    if upward:
        print(f"layers.py: {len(upward)} include(s) of a library not linked below", file=sys.stderr)
    return 1 if upward or unplaced else 0


if __name__ == "__main__":
    sys.exit(main())
