#!/usr/bin/env python3
"""Draws a picture of one cityrun run.

    python3 scripts/plot_run.py --trace trace.jsonl [--events events.jsonl]
                                [--city assets/city.json] [-o run.png|run.svg]

Above, the city seen from overhead (streets, buildings, the lake, the ramps)
with the player's path coloured by the wanted level, where a vehicle was
taken, the police as they were seen each second and the helicopter's circle.
Below, on one time axis: the scenes, the ad impressions and the revenue they
paid, the wanted level and the coins.

The trace is cityrun's --trace (a JSON object each simulated second), the
events its --events (one JSON object a line; the ad networks' "paid" records
give the impressions). The output's extension chooses PNG or SVG.
"""
import argparse
import json
import os
import sys

# Debian's matplotlib belongs to Debian's interpreter; a python3 of another
# installation earlier on the PATH hands the script over to it.
try:
    import matplotlib
except ImportError:  # pragma: no cover
    if os.path.exists("/usr/bin/python3") and os.path.realpath(sys.executable) != os.path.realpath(
            "/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    sys.exit("plot_run.py: matplotlib is missing (Debian: apt-get install python3-matplotlib)")

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib.collections import LineCollection  # noqa: E402
from matplotlib.patches import Rectangle  # noqa: E402

# One colour a wanted level, 0 to 5 stars.
WANTED_COLOURS = ["#2ca02c", "#e6c619", "#ff7f0e", "#d62728", "#9467bd", "#111111"]
FORMAT_COLOURS = {
    "interstitial": "#d62728", "rewarded": "#2ca02c", "rewardedinterstitial": "#17becf",
    "appopen": "#9467bd", "banner": "#7f7f7f", "mrec": "#8c564b", "native": "#e377c2",
}
FIGURE_INCHES = (10, 13)
DPI = 100


class InputError(Exception):
    pass


def read_json_lines(path, what):
    rows = []
    try:
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                if not line.strip():
                    continue
                try:
                    rows.append(json.loads(line))
                except json.JSONDecodeError as e:
                    raise InputError(f"{path}:{number}: not a JSON line of a {what} ({e.msg})")
    except OSError as e:
        raise InputError(f"{path}: cannot read the {what}: {e.strerror}")
    return rows


def read_city(path):
    try:
        with open(path, encoding="utf-8") as f:
            city = json.load(f)
    except OSError as e:
        raise InputError(f"{path}: cannot read the city: {e.strerror}")
    except json.JSONDecodeError as e:
        raise InputError(f"{path}:{e.lineno}:{e.colno}: the city is not JSON ({e.msg})")
    if not isinstance(city, dict):
        raise InputError(f"{path}: the city is not a JSON object")
    return city


def rect_xz(center, size, **style):
    """A box of the city (centre and size in x, y, z) seen from above."""
    cx, cz = center[0], center[2]
    sx, sz = size[0], size[2]
    return Rectangle((cx - sx / 2, cz - sz / 2), sx, sz, **style)


def draw_city(ax, city):
    junctions = {j["id"]: j["pos"] for j in city.get("junctions", [])}
    streets = []
    for s in city.get("streets", []):
        a, b = junctions.get(s.get("from")), junctions.get(s.get("to"))
        if a and b:
            streets.append([(a[0], a[2]), (b[0], b[2])])
    ax.add_collection(LineCollection(streets, colors="#d9d9d9", linewidths=3, zorder=1))
    for b in city.get("buildings", []):
        ax.add_patch(rect_xz(b["center"], b["size"], facecolor="#bfbfbf", edgecolor="none",
                             zorder=0))
    for w in city.get("water", []):
        ax.add_patch(rect_xz(w["center"], w["size"], facecolor="#9ecae1", edgecolor="#3182bd",
                             zorder=0))
    for r in city.get("ramps", []):
        ax.add_patch(rect_xz(r["center"], r["size"], facecolor="#fdae6b", edgecolor="#e6550d",
                             zorder=2))


def frame_map(ax, city, trace, whole_city):
    """The whole city, or the part the run moved in with a block around it."""
    bounds = city.get("bounds")
    points = [] if whole_city else [
        (p[0], p[2]) for r in trace for p in [r.get("player")] + (r.get("police") or []) if p]
    if points:
        xs, zs = [p[0] for p in points], [p[1] for p in points]
        half = max(max(xs) - min(xs), max(zs) - min(zs), 150.0) / 2 + 50.0
        cx, cz = (max(xs) + min(xs)) / 2, (max(zs) + min(zs)) / 2
        ax.set_xlim(cx - half, cx + half)
        ax.set_ylim(cz - half, cz + half)
    elif bounds:
        ax.set_xlim(bounds["min"][0], bounds["max"][0])
        ax.set_ylim(bounds["min"][2], bounds["max"][2])


def player_segments(trace):
    """Consecutive player positions as segments, each with the wanted level
    at its end; a gap in the player (a scene without one) breaks the path."""
    segments, levels = [], []
    last = None
    for row in trace:
        p = row.get("player")
        if not p:
            last = None
            continue
        here = (p[0], p[2])
        if last is not None:
            segments.append([last, here])
            levels.append(max(0, min(5, int(row.get("wanted") or 0))))
        last = here
    return segments, levels


def draw_run(ax, trace):
    for row in trace:
        for p in row.get("police") or []:
            ax.plot(p[0], p[2], ".", color="#1f77b4", markersize=2, alpha=0.35, zorder=3)
    heli = [(r["helicopter"][0], r["helicopter"][2]) for r in trace if r.get("helicopter")]
    if heli:
        ax.plot(*zip(*heli), ":", color="#393b79", linewidth=1, zorder=4, label="helicopter")
    segments, levels = player_segments(trace)
    if segments:
        ax.add_collection(LineCollection(segments, colors=[WANTED_COLOURS[w] for w in levels],
                                         linewidths=2.5, zorder=5))
    # Where each vehicle was taken, with its name.
    previous = None
    for row in trace:
        vehicle, p = row.get("vehicle"), row.get("player")
        if vehicle and vehicle != previous and p:
            ax.plot(p[0], p[2], "s", color="black", markersize=6, zorder=6)
            ax.annotate(vehicle, (p[0], p[2]), textcoords="offset points", xytext=(5, 5),
                        fontsize=8, zorder=6)
        previous = vehicle
    for level, colour in enumerate(WANTED_COLOURS):
        ax.plot([], [], color=colour, linewidth=2.5, label=f"{level} stars")
    ax.plot([], [], ".", color="#1f77b4", label="police")
    ax.plot([], [], "s", color="black", label="vehicle taken")
    ax.legend(loc="upper right", fontsize=7, ncol=2, framealpha=0.8)


def draw_scenes(ax, trace):
    spans = []
    for row in trace:
        scene, t = row.get("scene", ""), row.get("t", 0)
        if spans and spans[-1][0] == scene:
            spans[-1][2] = t + 1
        else:
            spans.append([scene, t, t + 1])
    palette = plt.get_cmap("tab20")
    names = sorted({s[0] for s in spans})
    for scene, start, end in spans:
        colour = palette(names.index(scene) % 20)
        ax.barh(0, end - start, left=start, color=colour, edgecolor="white")
        ax.text((start + end) / 2, 0, scene, ha="center", va="center", fontsize=7, clip_on=True)
    ax.set_yticks([])
    ax.set_ylabel("scene")


def draw_ads(ax, events):
    paid = [e for e in events if e.get("name") == "paid" and e.get("service") in ("admob", "max")]
    total, times, totals = 0.0, [0.0], [0.0]
    by_format = {}
    for e in paid:
        params = {p.get("name"): p.get("value") for p in e.get("params", [])}
        revenue = params.get("revenue")
        revenue = float(revenue) if isinstance(revenue, (int, float)) else 0.0
        total += revenue
        times.append(e.get("time", 0.0))
        totals.append(total)
        by_format.setdefault(str(params.get("format", "?")), []).append(e.get("time", 0.0))
    ax.step(times, totals, where="post", color="black", linewidth=1.2, label="revenue (USD)")
    ax.set_ylabel("revenue")
    marks = ax.twinx()
    for row, (fmt, ts) in enumerate(sorted(by_format.items())):
        marks.plot(ts, [row] * len(ts), "|", markersize=10, markeredgewidth=2,
                   color=FORMAT_COLOURS.get(fmt, "#333333"), label=fmt)
    marks.set_yticks(range(len(by_format)))
    marks.set_yticklabels(sorted(by_format), fontsize=7)
    marks.set_ylim(-1, max(1, len(by_format)))
    ax.set_title(f"{len(paid)} ad impressions paid, {total:.4f} USD", fontsize=9, loc="left")


def draw_wanted_and_coins(ax, trace):
    ts = [r.get("t", 0) for r in trace]
    ax.step(ts, [r.get("wanted") or 0 for r in trace], where="post", color="#d62728")
    ax.set_ylim(-0.3, 5.3)
    ax.set_ylabel("wanted", color="#d62728")
    if any("coins" in r for r in trace):
        coins = ax.twinx()
        coins.step(ts, [r.get("coins") for r in trace], where="post", color="#bcbd22")
        coins.set_ylabel("coins", color="#8c8c00")
    ax.set_xlabel("simulated seconds")


def render(trace, events, city, title=None, whole_city=False):
    """The figure and its map axes (whose data coordinates are the city's x
    and z in metres)."""
    fig = plt.figure(figsize=FIGURE_INCHES, dpi=DPI)
    grid = fig.add_gridspec(4, 1, height_ratios=[7, 0.6, 1.5, 1.5], hspace=0.35)
    city_ax = fig.add_subplot(grid[0])
    city_ax.set_aspect("equal")
    city_ax.set_facecolor("#f7f7f7")
    draw_city(city_ax, city)
    draw_run(city_ax, trace)
    frame_map(city_ax, city, trace, whole_city)
    city_ax.set_title(title or "cityrun", fontsize=11)
    scenes_ax = fig.add_subplot(grid[1])
    draw_scenes(scenes_ax, trace)
    ads_ax = fig.add_subplot(grid[2], sharex=scenes_ax)
    draw_ads(ads_ax, events)
    wanted_ax = fig.add_subplot(grid[3], sharex=scenes_ax)
    draw_wanted_and_coins(wanted_ax, trace)
    end = max([r.get("t", 0) + 1 for r in trace] + [e.get("time", 0) for e in events] + [1])
    scenes_ax.set_xlim(0, end)
    return fig, city_ax


def default_city():
    assets = os.environ.get("CITYRUN_ASSETS") or os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "assets")
    return os.path.join(assets, "city.json")


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--trace", required=True, help="cityrun's --trace file")
    parser.add_argument("--events", help="cityrun's --events file")
    parser.add_argument("--city", default=default_city(), help="the city file (assets/city.json)")
    parser.add_argument("-o", "--output", default="run.png", help="the picture: .png or .svg")
    parser.add_argument("--title", help="a title above the map")
    parser.add_argument("--whole-city", action="store_true",
                        help="show the whole city, not only where the run went")
    args = parser.parse_args(argv)
    extension = os.path.splitext(args.output)[1].lower()
    if extension not in (".png", ".svg"):
        parser.error(f"--output {args.output}: the picture must end in .png or .svg")
    try:
        trace = read_json_lines(args.trace, "trace")
        events = read_json_lines(args.events, "events file") if args.events else []
        city = read_city(args.city)
    except InputError as e:
        print(f"plot_run.py: {e}", file=sys.stderr)
        return 2
    if not trace:
        print(f"plot_run.py: {args.trace}: the trace is empty", file=sys.stderr)
        return 2
    fig, _ = render(trace, events, city, args.title, args.whole_city)
    try:
        fig.savefig(args.output, format=extension[1:])
    except OSError as e:
        print(f"plot_run.py: {args.output}: cannot write the picture: {e.strerror}",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
