#!/usr/bin/env python3
"""Prints which folders include which, and fails on an include that goes up.

The layers, from the bottom up, are listed in LAYERS; a source file may
include headers of its own layer and of the layers below it. The build
enforces the same through each library's own include folder; this check
names every offending line at once and runs in a second, before any build.

Exit code: 0 when every include goes down or stays level, 1 on one that goes
up or on a source folder that is in no layer.
"""

import argparse
import collections
import pathlib
import re
import sys

# Bottom first. The app's library is below the program's main.
LAYERS = [
    "platform/engine",
    "platform/physics",
    "platform/nav",
    "platform/ui",
    "platform/vendors",
    "platform/media",
    "platform/tween",
    "platform/packages",
    "sdk",
    "game",
    "content",
    "app/lib",
    "app",
]

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def layer_of(path):
    """The layer a path (relative to the source root) lies in, or None."""
    best = None
    for layer in LAYERS:
        if path == layer or path.startswith(layer + "/"):
            if best is None or len(layer) > len(best):
                best = layer
    return best


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=str(pathlib.Path(__file__).resolve().parent.parent),
                        help="the source root (default: this script's repository)")
    args = parser.parse_args()
    root = pathlib.Path(args.root)
    rank = {layer: i for i, layer in enumerate(LAYERS)}

    edges = collections.Counter()
    upward = []
    unplaced = set()
    for top in ("platform", "sdk", "game", "content", "app"):
        for f in sorted((root / top).rglob("*")):
            if f.suffix not in (".h", ".cpp") or not f.is_file():
                continue
            rel = f.relative_to(root).as_posix()
            src = layer_of(rel)
            if src is None or (src == "app" and rel.count("/") > 1):
                # A folder the order does not name has no library either.
                unplaced.add(rel.rsplit("/", 1)[0])
                continue
            for n, line in enumerate(f.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                dst = layer_of(m.group(1))
                if dst is None:
                    continue
                if dst != src:
                    edges[(src, dst)] += 1
                if rank[dst] > rank[src]:
                    upward.append(f"{rel}:{n}: {src} includes {m.group(1)} of {dst}, a layer above it")

    print("layers, bottom first: " + " < ".join(LAYERS))
    for src in LAYERS:
        outs = [(dst, c) for (s, dst), c in edges.items() if s == src]
        outs.sort(key=lambda e: rank[e[0]])
        if outs:
            print(f"{src} -> " + ", ".join(f"{dst} ({c})" for dst, c in outs))
    for line in upward:
        print(line, file=sys.stderr)
    for folder in sorted(unplaced):
        print(f"{folder}: a folder that is in no layer (add it to LAYERS and to CMakeLists.txt)",
              file=sys.stderr)
    if upward:
        print(f"layers.py: {len(upward)} include(s) go up a layer", file=sys.stderr)
    return 1 if upward or unplaced else 0


if __name__ == "__main__":
    sys.exit(main())
