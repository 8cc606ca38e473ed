#!/usr/bin/env python3
"""Draws a picture of one cityrun run.

    python3 scripts/plot_run.py --trace trace.jsonl [--events events.jsonl]
                                [--log run.log] [--city assets/city.json]
                                [-o run.png|run.svg]

Above, the part of the city the run went through (the city faint beneath),
with the player's path coloured by the wanted level and ticked along its
time, and a mark with a label for each thing that happened there: a kill, a
vehicle taken or left, busted or wasted, a mission offered, started,
completed or failed, a full-screen ad. Beside it, the legend and the whole
city with the frame drawn in. Below, on one time axis: the scenes, the same
happenings, the ad impressions and the revenue they paid, the wanted level
and the coins.

The trace is cityrun's --trace (a JSON object each simulated second), the
events its --events (one JSON object a line), the log what it prints (for
the kills and the mission offers, which neither of the others holds). The
output's extension chooses PNG or SVG.
"""
import argparse
import bisect
import json
import math
import os
import re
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
from matplotlib.lines import Line2D  # noqa: E402
from matplotlib.patches import Patch, Rectangle  # noqa: E402

# One colour a wanted level, 0 to 5 stars.
WANTED_COLOURS = ["#2ca02c", "#e6c619", "#ff7f0e", "#d62728", "#9467bd", "#111111"]
FORMAT_COLOURS = {
    "interstitial": "#d62728", "rewarded": "#2ca02c", "rewardedinterstitial": "#17becf",
    "appopen": "#9467bd", "banner": "#7f7f7f", "mrec": "#8c564b", "native": "#e377c2",
}
# The ads that take the whole screen, each a mark of its own.
FULL_SCREEN = ("interstitial", "appopen", "rewarded", "rewardedinterstitial")
FIGURE_INCHES = (13, 16)
DPI = 100

# What a mark looks like, by what happened: matplotlib's marker, its face
# and edge colours, and the legend's words.
KINDS = {
    "kill": ("X", "#d62728", "black", "kill"),
    "taken": ("^", "#ff00ff", "black", "vehicle taken"),
    "left": ("v", "white", "#ff00ff", "vehicle left"),
    "busted": ("s", "#1f3a93", "white", "busted"),
    "wasted": ("s", "#7b0000", "white", "wasted"),
    "offered": ("o", "white", "#6a3d9a", "mission offered"),
    "started": (">", "#6a3d9a", "black", "mission started"),
    "completed": ("*", "#2ca02c", "black", "mission completed"),
    "failed": ("D", "#ff7f0e", "black", "mission failed"),
    "ad": ("d", None, "black", "full-screen ad"),
}
# The timeline's rows, top to bottom, and the kinds on each.
TIMELINE_ROWS = [
    ("kills", ("kill",)),
    ("vehicle", ("taken", "left")),
    ("busted / wasted", ("busted", "wasted")),
    ("missions", ("offered", "started", "completed", "failed")),
    ("full-screen ads", ("ad",)),
]
# Where the facts come from: what the legend says when that input is missing.
NEEDS = {"kill": "log", "offered": "log", "busted": "events", "wasted": "events",
         "started": "events", "completed": "events", "failed": "events", "ad": "events"}

# The frame round the visited part: a tenth of its size on each side, at
# least this many metres, and never narrower than this.
MARGIN_SHARE = 0.1
MARGIN_METRES = 25.0
SMALLEST_HALF = 60.0
# Marks closer than this on the picture share one label.
CLUSTER_PIXELS = 14.0
LABEL_FONT = 7

LOG_LINE = re.compile(r"^\[(\d+(?:\.\d+)?)\] (.*)$")
LOG_KILL = re.compile(r"^Pilot: (?:(.+) is down|rammed (.+))$")
LOG_OFFER = re.compile(r'^ActivityManager: offering "(.*)" \((-?\d+)\)$')


class InputError(Exception):
    pass


def read_json_lines(path, what, shape):
    """The file's JSON lines as (line number, value); `shape` tells what the
    file should have held."""
    rows = []
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                if not line.strip():
                    continue
                try:
                    rows.append((number, json.loads(line)))
                except json.JSONDecodeError as e:
                    raise InputError(f"{path}:{number}: not a JSON line of {what} ({e.msg}); "
                                     f"{shape}")
    except OSError as e:
        raise InputError(f"{path}: cannot read {what}: {e.strerror}")
    return rows


def is_number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool) and math.isfinite(v)


def is_point(v):
    return isinstance(v, list) and len(v) >= 3 and all(is_number(c) for c in v[:3])


TRACE_SHAPE = ('a trace is what cityrun --trace writes, a line a second with "t", "scene", '
               '"player", "vehicle", "wanted"')
EVENTS_SHAPE = ('an events file is what cityrun --events writes, a line an event with "time", '
                '"frame", "service", "name", "params"')


def looks_like_event(row):
    return isinstance(row, dict) and "service" in row and "time" in row and "t" not in row


def looks_like_trace(row):
    return isinstance(row, dict) and "t" in row and "scene" in row and "service" not in row


def check_trace(path, numbered):
    """The trace's rows; a file of another kind, or a line of a wrong shape, refused."""
    if not numbered:
        raise InputError(f"{path}: the trace is empty ({TRACE_SHAPE})")
    if looks_like_event(numbered[0][1]):
        raise InputError(f"{path}: this is an events file (cityrun --events), not a trace; "
                         f"give it as --events ({TRACE_SHAPE})")
    rows = []
    for number, row in numbered:
        where = f"{path}:{number}"
        if not isinstance(row, dict):
            raise InputError(f"{where}: not a trace line: not a JSON object ({TRACE_SHAPE})")
        if looks_like_event(row):
            raise InputError(f"{where}: an events line in the trace ({TRACE_SHAPE})")
        for key in ("t", "scene"):
            if key not in row:
                raise InputError(f'{where}: not a trace line: no "{key}" ({TRACE_SHAPE})')
        if not is_number(row["t"]):
            raise InputError(f'{where}: "t" is {json.dumps(row["t"])}, not a number of seconds')
        if rows and row["t"] <= rows[-1]["t"]:
            raise InputError(f'{where}: "t" goes from {rows[-1]["t"]:g} back to {row["t"]:g}; '
                             "a trace is one run's, a line each second in order")
        if not isinstance(row["scene"], str):
            raise InputError(f'{where}: "scene" is {json.dumps(row["scene"])}, not a name')
        for key in ("player", "helicopter"):
            if row.get(key) is not None and not is_point(row[key]):
                raise InputError(f'{where}: "{key}" is {json.dumps(row[key])[:60]}, '
                                 "not null or a position [x, y, z]")
        if row.get("vehicle") is not None and not isinstance(row["vehicle"], str):
            raise InputError(f'{where}: "vehicle" is {json.dumps(row["vehicle"])[:60]}, '
                             "not null or a name")
        for key in ("wanted", "coins", "busted"):
            if row.get(key) is not None and not is_number(row[key]):
                raise InputError(f'{where}: "{key}" is {json.dumps(row[key])[:60]}, '
                                 "not a number")
        for key in ("police", "pedestrians", "vehicles"):
            value = row.get(key)
            if value is not None and not (isinstance(value, list)
                                          and all(is_point(p) for p in value)):
                raise InputError(f'{where}: "{key}" is not a list of positions [x, y, z]')
        rows.append(row)
    return rows


def check_events(path, numbered):
    """The events; a file of another kind, or a line of a wrong shape, refused."""
    if numbered and looks_like_trace(numbered[0][1]):
        raise InputError(f"{path}: this is a trace (cityrun --trace), not an events file; "
                         f"give it as --trace ({EVENTS_SHAPE})")
    events = []
    for number, row in numbered:
        where = f"{path}:{number}"
        if not isinstance(row, dict):
            raise InputError(f"{where}: not an events line: not a JSON object ({EVENTS_SHAPE})")
        for key in ("time", "service", "name"):
            if key not in row:
                raise InputError(f'{where}: not an events line: no "{key}" ({EVENTS_SHAPE})')
        if not is_number(row["time"]):
            raise InputError(f'{where}: "time" is {json.dumps(row["time"])[:60]}, '
                             "not a number of seconds")
        params = row.get("params", [])
        if not isinstance(params, list) or not all(
                isinstance(p, dict) and isinstance(p.get("name"), str) for p in params):
            raise InputError(f'{where}: "params" is not a list of {{"name", "type", "value"}}')
        events.append(row)
    return events


def read_log(path):
    """The log's lines as (simulated seconds, text); cityrun prints each
    line of the run behind its time in brackets."""
    lines = []
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                line = line.rstrip("\n")
                if not lines and line.startswith("{"):
                    raise InputError(
                        f"{path}: this is a JSON lines file (a trace or events), not the log; "
                        "the log is what cityrun prints, e.g. cityrun ... > run.log")
                m = LOG_LINE.match(line)
                if m:
                    lines.append((float(m.group(1)), m.group(2)))
    except OSError as e:
        raise InputError(f"{path}: cannot read the log: {e.strerror}")
    if not lines:
        raise InputError(f"{path}: no line of a cityrun log (\"[12.500] ...\"); the log is what "
                         "cityrun prints without --quiet, e.g. cityrun ... > run.log")
    return lines


def read_city(path):
    try:
        with open(path, encoding="utf-8") as f:
            city = json.load(f)
    except OSError as e:
        raise InputError(f"{path}: cannot read the city: {e.strerror}")
    except json.JSONDecodeError as e:
        raise InputError(f"{path}:{e.lineno}:{e.colno}: the city is not JSON ({e.msg}); "
                         "the city is one JSON object, as assets/city.json")
    if not isinstance(city, dict) or not any(k in city for k in ("bounds", "streets",
                                                                  "buildings")):
        raise InputError(f'{path}: not a city (a JSON object with "bounds", "junctions", '
                         '"streets", "buildings", as assets/city.json)')
    return city


# ---- What happened, and when


class Mark:
    def __init__(self, time, kind, text, colour=None):
        self.time, self.kind, self.text = float(time), kind, text
        self.colour = colour or KINDS[kind][1]

    def __repr__(self):
        return f"Mark({self.time:g}, {self.kind!r}, {self.text!r})"


def params_of(event):
    return {p.get("name"): p.get("value") for p in event.get("params") or []}


def vehicle_marks(trace):
    """A vehicle taken or left where the trace's vehicle changes (to the
    second: the trace is written once a second)."""
    marks, previous = [], None
    for row in trace:
        vehicle = row.get("vehicle")
        if vehicle != previous:
            if previous:
                marks.append(Mark(row["t"], "left", f"left {previous}"))
            if vehicle:
                marks.append(Mark(row["t"], "taken", f"took {vehicle}"))
        previous = vehicle
    return marks


def log_marks(log):
    """Kills and mission offers: the log is the only output that tells them."""
    marks = []
    for time, text in log:
        m = LOG_KILL.match(text)
        if m:
            marks.append(Mark(time, "kill", f"killed {m.group(1) or m.group(2)}"))
            continue
        m = LOG_OFFER.match(text)
        if m:
            marks.append(Mark(time, "offered", f"offered {m.group(1)}"))
    return marks


def mission_marks(events, log):
    """Missions started, completed and failed, from the analytics the game
    sends (Firebase's, or ByteBrew's when no Firebase one came)."""
    level_events = ("LevelStart", "LevelComplete", "LevelFailed")
    chosen = [e for e in events if e["service"] == "firebase" and e["name"] in level_events]
    if not chosen:
        chosen = [e for e in events if e["service"] == "bytebrew" and e["name"] in level_events]
    names = {}
    for time, text in log:
        m = LOG_OFFER.match(text)
        if m:
            names[str(int(m.group(2)))] = m.group(1)
    name_texts = [(e["time"], params_of(e).get("text")) for e in events
                  if e["service"] == "ui" and e["name"] == "text"
                  and str(params_of(e).get("path", "")).endswith("/MissionNameText")]
    marks, running = [], set()
    for e in chosen:
        p = params_of(e)
        number = str(p.get("LevelNo"))
        if e["name"] == "LevelStart":
            shown = [text for t, text in name_texts if abs(t - e["time"]) <= 1.0 and text]
            if shown:
                names[number] = shown[0]
            running.add(number)
            name = names.get(number, "mission " + number)
            marks.append(Mark(e["time"], "started", f"started {name}"))
            continue
        # The game reports being busted or wasted outside a mission as a failed
        # level too; with no mission under way that is the panel's mark alone.
        if number not in running:
            continue
        running.discard(number)
        name = names.get(number, "mission " + number)
        if e["name"] == "LevelComplete":
            marks.append(Mark(e["time"], "completed", f"completed {name}"))
        else:
            reason = p.get("LevelFailReason") or p.get("FailReason")
            marks.append(Mark(e["time"], "failed",
                              f"failed {name}" + (f" ({reason})" if reason else "")))
    return marks


def event_marks(events):
    marks = []
    for e in events:
        p = params_of(e)
        if e["service"] == "ui" and e["name"] == "text" and p.get("text") in ("BUSTED", "WASTED"):
            kind = p["text"].lower()
            marks.append(Mark(e["time"], kind, p["text"]))
        elif e["service"] in ("admob", "max") and e["name"] == "paid":
            fmt = str(p.get("format", "?"))
            if fmt in FULL_SCREEN:
                marks.append(Mark(e["time"], "ad", f"{fmt} ({e['service']})",
                                  FORMAT_COLOURS.get(fmt, "#333333")))
    return marks


def happenings(trace, events, log):
    marks = vehicle_marks(trace) + log_marks(log) + mission_marks(events, log) + event_marks(events)
    return sorted(marks, key=lambda m: m.time)


def player_at(trace, time):
    """The player's place at a moment, between the trace's seconds; None
    where the trace has no player within a second of it."""
    times = [row["t"] for row in trace]
    index = bisect.bisect_right(times, time)
    before = trace[index - 1] if index > 0 else None
    after = trace[index] if index < len(trace) else None
    a = before.get("player") if before else None
    b = after.get("player") if after and after["t"] - time <= 1.0 else None
    if a and b:
        share = (time - before["t"]) / (after["t"] - before["t"])
        return (a[0] + (b[0] - a[0]) * share, a[2] + (b[2] - a[2]) * share)
    if a and time - before["t"] <= 1.0:
        return (a[0], a[2])
    if b:
        return (b[0], b[2])
    return None


def tick_seconds(end):
    """Every 30 s along the path, or coarser on a long run so that there are
    at most 20 ticks."""
    for step in (30, 60, 120, 300, 600, 1800, 3600):
        if end / step <= 20:
            return step
    return 3600 * math.ceil(end / 3600 / 20)


# ---- The map


def rect_xz(center, size, **style):
    """A box of the city (centre and size in x, y, z) seen from above."""
    cx, cz = center[0], center[2]
    sx, sz = size[0], size[2]
    return Rectangle((cx - sx / 2, cz - sz / 2), sx, sz, **style)


def draw_city(ax, city, faint=True):
    """The city beneath the run, pale so the run stands out on it."""
    alpha = 0.45 if faint else 1.0
    junctions = {j.get("id"): j.get("pos") for j in city.get("junctions", [])
                 if isinstance(j, dict)}
    streets = []
    for s in city.get("streets", []):
        a, b = junctions.get(s.get("from")), junctions.get(s.get("to"))
        if a and b:
            streets.append([(a[0], a[2]), (b[0], b[2])])
    ax.add_collection(LineCollection(streets, colors="#d0d0d0", linewidths=3, zorder=1,
                                     alpha=alpha))
    for b in city.get("buildings", []):
        ax.add_patch(rect_xz(b["center"], b["size"], facecolor="#c8c8c8", edgecolor="none",
                             zorder=0, alpha=alpha))
    for w in city.get("water", []):
        ax.add_patch(rect_xz(w["center"], w["size"], facecolor="#9ecae1", edgecolor="#6baed6",
                             zorder=0, alpha=alpha))
    for r in city.get("ramps", []):
        ax.add_patch(rect_xz(r["center"], r["size"], facecolor="#fdae6b", edgecolor="#e6550d",
                             zorder=2, alpha=alpha))


def city_limits(city):
    bounds = city.get("bounds")
    if isinstance(bounds, dict) and is_point(bounds.get("min")) and is_point(bounds.get("max")):
        return (bounds["min"][0], bounds["max"][0]), (bounds["min"][2], bounds["max"][2])
    return None


def visited_frame(points):
    """A square round the places the run visited, with a margin: x and z limits."""
    xs, zs = [p[0] for p in points], [p[1] for p in points]
    span = max(max(xs) - min(xs), max(zs) - min(zs))
    half = max(span / 2 + max(span * MARGIN_SHARE, MARGIN_METRES), SMALLEST_HALF)
    cx, cz = (max(xs) + min(xs)) / 2, (max(zs) + min(zs)) / 2
    return (cx - half, cx + half), (cz - half, cz + half)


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


def draw_path(ax, trace):
    police = [(p[0], p[2]) for row in trace for p in row.get("police") or []]
    if police:
        ax.plot(*zip(*police), ".", color="#1f77b4", markersize=2, alpha=0.35, zorder=3,
                linestyle="none")
    heli = [(r["helicopter"][0], r["helicopter"][2]) for r in trace if r.get("helicopter")]
    if heli:
        ax.plot(*zip(*heli), ":", color="#393b79", linewidth=1, zorder=4)
    segments, levels = player_segments(trace)
    if segments:
        ax.add_collection(LineCollection(segments, colors=[WANTED_COLOURS[w] for w in levels],
                                         linewidths=2.5, zorder=5))


def draw_mark(ax, x, y, mark, size=9, zorder=8):
    shape, _, edge, _ = KINDS[mark.kind]
    ax.plot(x, y, shape, markersize=size, markerfacecolor=mark.colour,
            markeredgecolor=edge, markeredgewidth=1, zorder=zorder, linestyle="none")


class Label:
    """A text to place near an anchor on the map (display pixels)."""

    def __init__(self, anchor, text, time):
        self.anchor, self.text, self.time = anchor, text, time


def clusters(anchored):
    """Labels whose anchors lie within CLUSTER_PIXELS of each other, joined
    into one (time order kept)."""
    groups = []
    for anchor, text, time in anchored:
        for g in groups:
            if math.dist(g["anchor"], anchor) <= CLUSTER_PIXELS:
                g["lines"].append((time, text))
                break
        else:
            groups.append({"anchor": anchor, "lines": [(time, text)]})
    labels = []
    for g in groups:
        lines = sorted(g["lines"])
        labels.append(Label(g["anchor"], "\n".join(text for _, text in lines), lines[0][0]))
    return labels


def overlaps(a, b, pad=2.0):
    return not (a[2] + pad <= b[0] or b[2] + pad <= a[0] or a[3] + pad <= b[1]
                or b[3] + pad <= a[1])


def candidate_boxes(anchor, width, height):
    """Places for a text box round its anchor, nearest first: (box, ha, va,
    offset); the box is (x0, y0, x1, y1) in display pixels."""
    ax_, ay = anchor
    for radius in (10, 22, 38, 58, 85, 120, 165):
        for step in range(16):
            angle = 2 * math.pi * step / 16 + math.pi / 4
            dx, dy = radius * math.cos(angle), radius * math.sin(angle)
            ha = "left" if dx > 1 else "right" if dx < -1 else "center"
            va = "bottom" if dy > 1 else "top" if dy < -1 else "center"
            x0 = ax_ + dx if ha == "left" else ax_ + dx - width if ha == "right" \
                else ax_ + dx - width / 2
            y0 = ay + dy if va == "bottom" else ay + dy - height if va == "top" \
                else ay + dy - height / 2
            yield (x0, y0, x0 + width, y0 + height), ha, va, (dx, dy)


def place_labels(fig, ax, labels, avoid):
    """Puts each label where it overlaps no other label, inside the map;
    returns the labels that found no place."""
    renderer = fig.canvas.get_renderer()
    frame = ax.get_window_extent(renderer)
    inside = (frame.x0 + 2, frame.y0 + 2, frame.x1 - 2, frame.y1 - 2)
    placed = []
    unplaced = []
    # The points the labels stand for are kept clear of other labels' text.
    dots = [((x, y), (x - 4, y - 4, x + 4, y + 4)) for x, y in avoid]
    for label in sorted(labels, key=lambda lab: lab.time):
        others = [box for point, box in dots if point != label.anchor]
        probe = ax.text(0, 0, label.text, fontsize=LABEL_FONT, transform=None)
        box = probe.get_window_extent(renderer)
        probe.remove()
        width, height = box.width + 4, box.height + 2
        chosen = None
        for candidate, ha, va, offset in candidate_boxes(label.anchor, width, height):
            if (candidate[0] < inside[0] or candidate[1] < inside[1] or candidate[2] > inside[2]
                    or candidate[3] > inside[3]):
                continue
            if any(overlaps(candidate, other) for other in placed):
                continue
            if any(overlaps(candidate, box, 0) for box in others):
                continue
            chosen = (candidate, ha, va, offset)
            break
        if chosen is None:
            unplaced.append(label)
            continue
        candidate, ha, va, (dx, dy) = chosen
        placed.append(candidate)
        # The box was measured with a 2 px inset on each side; the text sits in it.
        nudge_x = 2 if ha == "left" else -2 if ha == "right" else 0
        nudge_y = 1 if va == "bottom" else -1 if va == "top" else 0
        px_to_pt = 72.0 / fig.dpi
        ax.annotate(label.text, xy=ax.transData.inverted().transform(label.anchor),
                    xytext=((dx + nudge_x) * px_to_pt, (dy + nudge_y) * px_to_pt),
                    textcoords="offset points", ha=ha, va=va, fontsize=LABEL_FONT, zorder=9,
                    annotation_clip=False,
                    arrowprops=None if math.hypot(dx, dy) < 15 else dict(
                        arrowstyle="-", color="#666666", linewidth=0.6, shrinkA=0, shrinkB=3))
    return unplaced


def draw_map(fig, ax, trace, marks, city, whole_city):
    ax.set_aspect("equal")
    ax.set_facecolor("#f7f7f7")
    draw_city(ax, city)
    draw_path(ax, trace)
    path = [(r["player"][0], r["player"][2]) for r in trace if r.get("player")]
    limits = city_limits(city)
    if path and not whole_city:
        xlim, zlim = visited_frame(path)
    elif limits:
        xlim, zlim = limits
    elif path:
        xlim, zlim = visited_frame(path)
    else:
        xlim, zlim = (0, 1), (0, 1)
    ax.set_xlim(*xlim)
    ax.set_ylim(*zlim)
    ax.set_xlabel("x (m)")
    ax.set_ylabel("z (m)")

    end = max(r["t"] for r in trace)
    step = tick_seconds(end)
    anchored = []  # (data point, text, time)
    first = next((r for r in trace if r.get("player")), None)
    last = next((r for r in reversed(trace) if r.get("player")), None)
    if first:
        p = (first["player"][0], first["player"][2])
        ax.plot(*p, "o", markersize=7, markerfacecolor="white", markeredgecolor="black", zorder=7)
        anchored.append((p, f"{first['t']:g} s start", first["t"]))
    for t in range(step, int(end) + 1, step):
        p = player_at(trace, t)
        if p:
            ax.plot(*p, "o", markersize=4, color="black", zorder=7)
            anchored.append((p, f"{t} s", t))
    if last and last is not first:
        p = (last["player"][0], last["player"][2])
        ax.plot(*p, "o", markersize=7, color="black", zorder=7)
        anchored.append((p, f"{last['t']:g} s end", last["t"]))
    for mark in marks:
        p = player_at(trace, mark.time)
        if p:
            draw_mark(ax, p[0], p[1], mark)
            anchored.append((p, f"{mark.time:.0f} s {mark.text}", mark.time))

    # The labels are placed in pixels, on the frame as it will be drawn.
    fig.canvas.draw()
    to_pixels = ax.transData.transform
    shown = [(tuple(to_pixels(p)), text, t) for p, text, t in anchored
             if xlim[0] <= p[0] <= xlim[1] and zlim[0] <= p[1] <= zlim[1]]
    labels = clusters(shown)
    return place_labels(fig, ax, labels, [lab.anchor for lab in labels]), (xlim, zlim)


def draw_side(fig, axes, marks, inputs, city, trace, frame, unplaced):
    legend_ax, notes_ax, overview_ax = axes
    legend_ax.axis("off")
    notes_ax.axis("off")
    handles = [Line2D([], [], color=c, linewidth=2.5, label=f"path, {n} stars")
               for n, c in enumerate(WANTED_COLOURS)]
    handles += [
        Line2D([], [], marker="o", markerfacecolor="white", markeredgecolor="black",
               linestyle="none", label="start"),
        Line2D([], [], marker="o", color="black", markersize=4, linestyle="none",
               label=f"every {tick_seconds(max(r['t'] for r in trace))} s"),
        Line2D([], [], marker="o", color="black", linestyle="none", label="end"),
        Line2D([], [], marker=".", color="#1f77b4", linestyle="none", label="police seen"),
        Line2D([], [], linestyle=":", color="#393b79", label="helicopter"),
    ]
    for kind, (shape, face, edge, words) in KINDS.items():
        if kind == "ad":
            continue
        count = sum(1 for m in marks if m.kind == kind)
        missing = NEEDS.get(kind)
        said = f"{words}: {count}" if not missing or missing in inputs else \
            f"{words}: unknown (no --{missing})"
        handles.append(Line2D([], [], marker=shape, markerfacecolor=face,
                              markeredgecolor=edge, markersize=8, linestyle="none", label=said))
    for fmt in FULL_SCREEN:
        count = sum(1 for m in marks if m.kind == "ad" and m.text.startswith(fmt + " "))
        said = f"{fmt}: {count}" if "events" in inputs else f"{fmt}: unknown (no --events)"
        handles.append(Line2D([], [], marker="d", markerfacecolor=FORMAT_COLOURS[fmt],
                              markeredgecolor="black", markersize=8, linestyle="none",
                              label=said))
    legend_ax.legend(handles=handles, loc="upper left", fontsize=8, frameon=False,
                     borderaxespad=0)
    if unplaced:
        # As many lines as the panel holds, and the count of the rest.
        lines = [line for label in unplaced for line in label.text.split("\n")]
        renderer = fig.canvas.get_renderer()
        room = notes_ax.get_window_extent(renderer)
        for count in range(len(lines), -1, -1):
            shown = lines[:count]
            if count < len(lines):
                shown.append(f"and {len(lines) - count} more (on the timeline)")
            notes = notes_ax.text(0, 1, "labels with no room on the map:\n" + "\n".join(shown),
                                  fontsize=6.5, va="top", transform=notes_ax.transAxes)
            if notes.get_window_extent(renderer).height <= room.height or count == 0:
                break
            notes.remove()

    overview_ax.set_aspect("equal")
    overview_ax.set_facecolor("#f7f7f7")
    draw_city(overview_ax, city, faint=False)
    segments, _ = player_segments(trace)
    if segments:
        overview_ax.add_collection(LineCollection(segments, colors="black", linewidths=1,
                                                  zorder=5))
    (x0, x1), (z0, z1) = frame
    overview_ax.add_patch(Rectangle((x0, z0), x1 - x0, z1 - z0, fill=False,
                                    edgecolor="#d62728", linewidth=1.2, zorder=6))
    limits = city_limits(city)
    if limits:
        overview_ax.set_xlim(*limits[0])
        overview_ax.set_ylim(*limits[1])
    overview_ax.set_xticks([])
    overview_ax.set_yticks([])
    overview_ax.set_title("the whole city, the map's frame in red", fontsize=8)


# ---- The timeline


def draw_scenes(fig, ax, trace):
    """The scenes as bars, each named inside its bar where the name fits;
    the colours are named in a legend beside."""
    spans = []
    for row in trace:
        scene, t = row.get("scene", ""), row["t"]
        if spans and spans[-1][0] == scene:
            spans[-1][2] = t + 1
        else:
            spans.append([scene, t, t + 1])
    palette = plt.get_cmap("tab20")
    names = []
    for s in spans:
        if s[0] not in names:
            names.append(s[0])
    for scene, start, end in spans:
        ax.barh(0, end - start, left=start, color=palette(names.index(scene) % 20),
                edgecolor="white")
    ax.set_yticks([])
    ax.set_ylabel("scene")
    ax.legend(handles=[Patch(color=palette(i % 20), label=n) for i, n in enumerate(names)],
              loc="upper left", bbox_to_anchor=(1.01, 1.15), fontsize=7, frameon=False)
    return spans


def name_scenes(fig, ax, spans):
    """Writes each scene's name in its bar where it fits, once the time axis is set."""
    fig.canvas.draw()
    renderer = fig.canvas.get_renderer()
    for scene, start, end in spans:
        text = ax.text((start + end) / 2, 0, scene, ha="center", va="center", fontsize=7)
        box = text.get_window_extent(renderer)
        left, right = ax.transData.transform([(start, 0), (end, 0)])[:, 0]
        frame = ax.get_window_extent(renderer)
        if box.x0 < max(left, frame.x0) + 2 or box.x1 > min(right, frame.x1) - 2:
            text.remove()


def draw_happenings(ax, marks, inputs):
    rows = len(TIMELINE_ROWS)
    for index, (name, kinds) in enumerate(TIMELINE_ROWS):
        y = rows - 1 - index
        for mark in marks:
            if mark.kind in kinds:
                draw_mark(ax, mark.time, y, mark, size=8, zorder=5)
    labels = []
    for name, kinds in TIMELINE_ROWS:
        needs = {NEEDS.get(k) for k in kinds} - {None} - set(inputs)
        labels.append(name + (f" (no --{'/--'.join(sorted(needs))})" if needs else ""))
    ax.set_yticks(range(rows))
    ax.set_yticklabels(list(reversed(labels)), fontsize=7)
    ax.set_ylim(-0.7, rows - 0.3)
    ax.grid(axis="x", color="#dddddd", linewidth=0.6)


def draw_ads(ax, events):
    paid = [e for e in events if e["name"] == "paid" and e["service"] in ("admob", "max")]
    total, times, totals = 0.0, [0.0], [0.0]
    by_format = {}
    for e in paid:
        params = params_of(e)
        revenue = params.get("revenue")
        revenue = float(revenue) if is_number(revenue) else 0.0
        total += revenue
        times.append(e["time"])
        totals.append(total)
        by_format.setdefault(str(params.get("format", "?")), []).append(e["time"])
    ax.step(times, totals, where="post", color="black", linewidth=1.2)
    ax.set_ylabel("revenue (USD)", fontsize=8)
    marks = ax.twinx()
    for row, (fmt, ts) in enumerate(sorted(by_format.items())):
        marks.plot(ts, [row] * len(ts), "|", markersize=10, markeredgewidth=2,
                   color=FORMAT_COLOURS.get(fmt, "#333333"))
    marks.set_yticks(range(len(by_format)))
    marks.set_yticklabels(sorted(by_format), fontsize=7)
    marks.set_ylim(-1, max(1, len(by_format)))
    ax.set_title(f"{len(paid)} ad impressions paid, {total:.4f} USD", fontsize=9, loc="left")


def draw_wanted_and_coins(ax, trace):
    ts = [r["t"] for r in trace]
    ax.step(ts, [r.get("wanted") or 0 for r in trace], where="post", color="#d62728")
    ax.set_ylim(-0.3, 5.3)
    ax.set_ylabel("wanted", color="#d62728")
    if any("coins" in r for r in trace):
        coins = ax.twinx()
        coins.step(ts, [r.get("coins") for r in trace], where="post", color="#bcbd22")
        coins.set_ylabel("coins", color="#8c8c00")
    ax.set_xlabel("simulated seconds")


def render(trace, events, city, title=None, whole_city=False, log=(), inputs=None):
    """The figure and its map axes (whose data coordinates are the city's x
    and z in metres). `inputs` names the files given ("events", "log"), for
    the legend to tell a count of none from a count not known."""
    if inputs is None:
        inputs = {"events", "log"}
    marks = happenings(trace, events, list(log))
    fig = plt.figure(figsize=FIGURE_INCHES, dpi=DPI)
    outer = fig.add_gridspec(2, 1, height_ratios=[8, 6.2], hspace=0.12, left=0.07, right=0.86,
                             top=0.96, bottom=0.04)
    top = outer[0].subgridspec(3, 2, width_ratios=[8, 3.2], height_ratios=[5.4, 1.6, 3],
                               wspace=0.05, hspace=0.1)
    city_ax = fig.add_subplot(top[:, 0])
    legend_ax = fig.add_subplot(top[0, 1])
    notes_ax = fig.add_subplot(top[1, 1])
    overview_ax = fig.add_subplot(top[2, 1])
    city_ax.set_title(title or "cityrun", fontsize=11)
    below = outer[1].subgridspec(4, 1, height_ratios=[0.5, 1.6, 1.4, 1.4], hspace=0.45)
    scenes_ax = fig.add_subplot(below[0])
    spans = draw_scenes(fig, scenes_ax, trace)
    happen_ax = fig.add_subplot(below[1], sharex=scenes_ax)
    draw_happenings(happen_ax, marks, inputs)
    ads_ax = fig.add_subplot(below[2], sharex=scenes_ax)
    draw_ads(ads_ax, events)
    wanted_ax = fig.add_subplot(below[3], sharex=scenes_ax)
    draw_wanted_and_coins(wanted_ax, trace)
    end = max([r["t"] + 1 for r in trace] + [e["time"] for e in events] + [1])
    scenes_ax.set_xlim(0, end)
    for ax in (scenes_ax, happen_ax, ads_ax):
        ax.tick_params(labelbottom=False)
    unplaced, frame = draw_map(fig, city_ax, trace, marks, city, whole_city)
    draw_side(fig, (legend_ax, notes_ax, overview_ax), marks, inputs, city, trace, frame,
              unplaced)
    name_scenes(fig, scenes_ax, spans)
    return fig, city_ax


def default_city():
    assets = os.environ.get("CITYRUN_ASSETS") or os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "assets")
    return os.path.join(assets, "city.json")


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--trace", required=True, help="cityrun's --trace file")
    parser.add_argument("--events", help="cityrun's --events file")
    parser.add_argument("--log", help="what cityrun printed (its log, without --quiet): "
                                      "the kills and the mission offers")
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
        trace = check_trace(args.trace, read_json_lines(args.trace, "a trace", TRACE_SHAPE))
        events = check_events(args.events, read_json_lines(args.events, "an events file",
                                                           EVENTS_SHAPE)) if args.events else []
        log = read_log(args.log) if args.log else []
        city = read_city(args.city)
    except InputError as e:
        print(f"plot_run.py: {e}", file=sys.stderr)
        return 2
    inputs = {name for name, given in (("events", args.events), ("log", args.log)) if given}
    fig, _ = render(trace, events, city, args.title, args.whole_city, log, inputs)
    try:
        fig.savefig(args.output, format=extension[1:])
    except OSError as e:
        print(f"plot_run.py: {args.output}: cannot write the picture: {e.strerror}",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
