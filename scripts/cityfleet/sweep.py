"""Where the answer turns: the experiment over the values of one response
parameter, the winner on revenue per player by the last day at each, and
the value where the winner changes."""
import math

from . import stats
from .summary import percent, signed


def winner(made):
    """The arm with the most revenue per player by the last day, and the
    arms ranked, from a summary. An arm with no figure (every player of it
    failed) is not ranked: it cannot win."""
    days = made["days"]
    key = f"rev{days}"
    known = [a for a in made["arms"] if not math.isnan(a["estimates"][key]["value"])]
    ranked = sorted(known, key=lambda a: -a["estimates"][key]["value"])
    return (ranked[0]["arm"] if ranked else "no arm"), ranked


def told_apart(made):
    """Whether the winner's lead is clear: its difference from the first arm,
    or, when the first arm wins, the runner-up's difference from it, has an
    interval that leaves out zero."""
    name, ranked = winner(made)
    if len(ranked) < 2:
        return False
    against = lead(made)
    other = name if name in against else ranked[1]["arm"]
    return other in against and stats.clear(against[other][0])


def lead(made):
    """Each later arm's revenue by the last day less the first arm's."""
    key = f"rev{made['days']}"
    return {a["arm"]: a["against"][key] for a in made["arms"][1:]}


def crossing(x0, y0, x1, y1):
    """Where the straight line between two points crosses zero."""
    if y1 == y0:
        return (x0 + x1) / 2
    return x0 + (x1 - x0) * (0 - y0) / (y1 - y0)


def turning_point(experiment, parameter, points):
    """One sentence: who wins where, and the value where the winner changes."""
    winners = [(value, winner(made)[0]) for value, made in points]
    changes = []
    for (v0, w0), (v1, w1) in zip(winners, winners[1:]):
        if w0 != w1:
            # Interpolated on the difference the two winners' revenue makes.
            d0 = _gap(points, v0, w0, w1)
            d1 = _gap(points, v1, w0, w1)
            changes.append((v0, v1, w0, w1, crossing(v0, d0, v1, d1)))
    unclear = sum(not told_apart(made) for _, made in points)
    caveat = (f" (the lead is not told apart from no difference at {unclear} of "
              f"{len(points)} values)" if unclear else "")
    if not changes:
        return (f"{winners[0][1]} wins on revenue per player at every {parameter} from "
                f"{winners[0][0]:g} to {winners[-1][0]:g}" + caveat)
    parts = []
    for v0, v1, w0, w1, at in changes:
        parts.append(f"{w0} wins while {parameter} is below about {at:.3g} (between {v0:g} and "
                     f"{v1:g}), {w1} from there")
    return "; ".join(parts) + caveat


def _gap(points, value, a, b):
    made = dict(points)[value]
    key = f"rev{made['days']}"
    by_name = {arm["arm"]: arm["estimates"][key]["value"] for arm in made["arms"]}
    return by_name[a] - by_name[b]


def markdown(experiment, parameter, points):
    days = points[0][1]["days"]
    first = experiment.arms[0]["name"]
    others = [a["name"] for a in experiment.arms[1:]]
    out = [f"# Sweep of {parameter}, {experiment.path}", "",
           turning_point(experiment, parameter, points) + ".", "",
           f"Each value is the whole experiment played again ({experiment.design} design) with "
           f"only {parameter} changed; every other assumption is the experiment's "
           "[response]. Revenue is per player by the last day (day "
           f"{days}), 95% intervals over players.", "",
           f"| {parameter} | winner | " + " | ".join(
               f"{n} against {first}" for n in others) + " | failed players |",
           "|---|---|" + "---|" * len(others) + "---|"]
    for value, made in points:
        against = lead(made)
        cells = []
        for n in others:
            diff, rel = against[n]
            cells.append(f"{signed(diff, 'usd')} USD, {percent(rel)}")
        name = winner(made)[0] + ("" if told_apart(made) else " (not told apart)")
        out.append(f"| {value:g} | {name} | " + " | ".join(cells) +
                   f" | {len(made['failed'])} |")
    out += ["", "![Revenue per player by the last day](sweep.png)", ""]
    return "\n".join(out)


def plot(experiment, parameter, points, path):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    days = points[0][1]["days"]
    key = f"rev{days}"
    fig, ax = plt.subplots(figsize=(6, 4), dpi=100)
    for arm in experiment.arms:
        es = [next(a for a in made["arms"] if a["arm"] == arm["name"])["estimates"][key]
              for _, made in points]
        ax.errorbar([v for v, _ in points], [e["value"] for e in es],
                    yerr=[0 if math.isnan(e["low"]) else (e["high"] - e["low"]) / 2 for e in es],
                    capsize=4, marker="o", label=arm["name"])
    ax.set_xlabel(parameter)
    ax.set_ylabel(f"USD per player by day {days}")
    ax.set_title("Revenue per player, 95% interval")
    ax.legend()
    fig.tight_layout()
    fig.savefig(path)
    plt.close(fig)

