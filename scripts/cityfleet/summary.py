"""What the team reads: per arm, over players, retention, engagement and
revenue with 95% intervals, each arm against the first, a breakdown by
device, network and style, the run's health and its assumptions; plots of
the same (summary.md and summary-*.png)."""
import math

from . import stats
from .player import FORMATS, FULL_SCREEN, NETWORKS

RETENTION_DAYS = (1, 3, 7)
REVENUE_DAYS = (1, 3, 7)


class Player:
    """One player's sums under one arm, from its session rows."""

    def __init__(self, first, days):
        self.arm, self.index = first["arm"], first["player"]
        self.device, self.network, self.style = first["device"], first["network"], first["style"]
        self.active = set()
        self.revenue_by_day = [0.0] * days
        self.sessions = 0
        self.minutes = 0.0
        self.left = 0
        self.impressions = {f: 0 for f in FORMATS}
        self.by_network = {(f, n): [0, 0, 0, 0.0] for f in FORMATS for n in NETWORKS}

    def add(self, row):
        self.active.add(row["day"])
        self.revenue_by_day[row["day"] - 1] += row["revenue"] or 0.0
        self.sessions += 1
        self.minutes += (row["sim_seconds"] or 0.0) / 60.0
        self.left += row["left_after_ad"] or 0
        for f in FORMATS:
            for n in NETWORKS:
                counts = self.by_network[(f, n)]
                counts[0] += row[f"{f}_{n}_impressions"] or 0
                counts[1] += row[f"{f}_{n}_fills"] or 0
                counts[2] += row[f"{f}_{n}_no_fills"] or 0
                counts[3] += row[f"{f}_{n}_revenue"] or 0.0
                self.impressions[f] += row[f"{f}_{n}_impressions"] or 0

    @property
    def days_played(self):
        return len(self.active)

    @property
    def revenue(self):
        return sum(self.revenue_by_day)

    def full_screen(self):
        return sum(self.impressions[f] for f in FULL_SCREEN)


def players_of(rows, days):
    out = {}
    for r in rows:
        key = (r["arm"], r["player"])
        if key not in out:
            out[key] = Player(r, days)
        out[key].add(r)
    return out


def metrics(days):
    """(key, label, kind, unit, value): kind "mean" takes value(player) as a
    number, "ratio" as (numerator, denominator)."""
    out = []
    for k in RETENTION_DAYS:
        if k < days:
            out.append((f"d{k}", f"D{k} retention", "mean", "pct",
                        lambda p, k=k: 1.0 if k + 1 in p.active else 0.0))
    for d in sorted(set(d for d in REVENUE_DAYS if d <= days) | {days}):
        out.append((f"rev{d}", f"revenue per player by day {d} (USD)", "mean", "usd",
                    lambda p, d=d: sum(p.revenue_by_day[:d])))
    out += [
        ("arpdau", "ARPDAU (USD)", "ratio", "usd", lambda p: (p.revenue, p.days_played)),
        ("sessions", "sessions per daily player", "ratio", "num",
         lambda p: (p.sessions, p.days_played)),
        ("minutes", "minutes per daily player", "ratio", "num",
         lambda p: (p.minutes, p.days_played)),
        ("impressions", "impressions per daily player", "ratio", "num",
         lambda p: (sum(p.impressions.values()), p.days_played)),
        ("fullscreen", "full-screen ads per daily player", "ratio", "num",
         lambda p: (p.full_screen(), p.days_played)),
        ("ended", "sessions ended by an ad", "ratio", "pct", lambda p: (p.left, p.sessions)),
    ]
    return out


def values_of(kind, value, players):
    """Per-player values whose mean is the metric (linearised for a ratio);
    None when a ratio has no denominator."""
    if kind == "mean":
        return [value(p) for p in players]
    pairs = [value(p) for p in players]
    return stats.linearise([y for y, _ in pairs], [x for _, x in pairs])


def estimate(kind, value, players):
    if kind == "mean":
        return stats.mean([value(p) for p in players])
    pairs = [value(p) for p in players]
    return stats.ratio([y for y, _ in pairs], [x for _, x in pairs])


def summarise(rows, experiment, failed):
    days = experiment.population["days"]
    arm_names = [a["name"] for a in experiment.arms]
    everyone = players_of(rows, days)
    paired = experiment.design == "paired"
    arms = []
    for name in arm_names:
        mine = sorted((p for (a, _), p in everyone.items() if a == name), key=lambda p: p.index)
        arm = {"arm": name, "players": mine, "sessions": sum(p.sessions for p in mine),
               "failed": [f for f in failed if f["arm"] == name], "estimates": {}}
        for key, _, kind, _, value in metrics(days):
            arm["estimates"][key] = estimate(kind, value, mine)
        arms.append(arm)
    first = arms[0]
    for arm in arms[1:]:
        a_players, b_players = first["players"], arm["players"]
        if paired:
            common = {p.index for p in a_players} & {p.index for p in b_players}
            a_players = [p for p in a_players if p.index in common]
            b_players = [p for p in b_players if p.index in common]
        arm["against"] = {}
        for key, _, kind, _, value in metrics(days):
            a = values_of(kind, value, a_players)
            b = values_of(kind, value, b_players)
            if a is None or b is None or not a or not b:
                arm["against"][key] = (dict(value=math.nan, low=math.nan, high=math.nan, n=0),) * 2
                continue
            diff = stats.paired_difference(a, b) if paired else stats.difference(a, b)
            arm["against"][key] = (diff, stats.relative(a, b, paired))
    return {"arms": arms, "days": days, "paired": paired, "rows": rows, "failed": failed}


# ---- text

def number(value, unit):
    if value is None or math.isnan(value):
        return "—"
    if unit == "pct":
        return f"{100 * value:.1f}%"
    if unit == "usd":
        return f"{value:.4f}"
    return f"{value:.2f}"


def with_interval(e, unit):
    if math.isnan(e["value"]):
        return "—"
    if math.isnan(e["low"]):
        return number(e["value"], unit) + " (no interval)"
    half = (e["high"] - e["low"]) / 2
    if unit == "pct":
        return f"{100 * e['value']:.1f}% ± {100 * half:.1f}"
    return f"{number(e['value'], unit)} ± {number(half, unit)}"


def signed(e, unit):
    """A difference and its interval: +1.2 points (−0.4 to +2.8)."""
    if math.isnan(e["value"]):
        return "—"
    scale, suffix, digits = 1, "", 2
    if unit == "pct":
        scale, suffix, digits = 100, " points", 1
    elif unit == "usd":
        digits = 4
    text = f"{scale * e['value']:+.{digits}f}{suffix}"
    if not math.isnan(e["low"]):
        text += f" ({scale * e['low']:+.{digits}f} to {scale * e['high']:+.{digits}f})"
    return text.replace("-", "−")


def percent(e):
    if math.isnan(e["value"]):
        return "—"
    text = f"{100 * e['value']:+.0f}%"
    if not math.isnan(e["low"]):
        text += f" ({100 * e['low']:+.0f}% to {100 * e['high']:+.0f}%)"
    return text.replace("-", "−")


def assumptions(response):
    if not response["enabled"]:
        return ("Assumption ([response] enabled = false): players do not react to ads; every "
                "player plays every drawn session of every day.")
    r = response
    keep = 1 - r["ad_fatigue"]
    return ("Assumptions, not measurements ([response]): after each full-screen ad "
            "(interstitial, app-open, rewarded interstitial) a player leaves the session with "
            f"chance {100 * r['leave_after_ad']:g}% + {100 * r['leave_growth']:g} percentage "
            "point(s) for each such ad seen before in that session; comes back the next day "
            f"with chance {100 * r['return_next_day']:g}% × {keep:g}^(full-screen ads of the day before), "
            "or is gone for the rest of the experiment; plays each further session of a day "
            f"(up to its drawn sessions_per_day) with chance {keep:g}^(full-screen ads of that "
            "day so far).")


def design_line(experiment, summary):
    counts = ", ".join(f"{a['arm']} {len(a['players'])} players" for a in summary["arms"])
    if experiment.design == "paired":
        return ("Design: paired. Every player plays under every arm with the same random draws "
                "(common random numbers), so each difference is measured within players; the "
                f"shares are not used ({counts}).")
    shares = ", ".join(f"{a['name']} {a['share']:g}" for a in experiment.arms)
    return ("Design: split. Each player plays under one arm, assigned within each mix of style, "
            f"device and network in proportion to the shares ({shares}): {counts}.")


def reading(arm, first, days):
    """The line a product manager reads for one arm against the first."""
    against = arm["against"]
    diff, rel = against[f"rev{days}"]
    parts = [f"**{arm['arm']}** against {first['arm']}: earns {percent(rel)} per player by day "
             f"{days} ({signed(diff, 'usd')} USD)"]
    retention = [k for k in RETENTION_DAYS if k < days]
    if retention:
        k = retention[-1]
        parts.append(f"D{k} retention {signed(against[f'd{k}'][0], 'pct')}")
    parts.append(f"sessions per daily player {signed(against['sessions'][0], 'num')}")
    parts.append(f"minutes per daily player {signed(against['minutes'][0], 'num')}")
    sure = []
    sure.append("the revenue difference in USD is clear (its interval leaves out 0)"
                if stats.clear(diff)
                else "the revenue difference is not told apart at this size (its interval "
                     "holds 0): more players or days would")
    if retention:
        k = retention[-1]
        sure.append(f"the D{k} retention difference is clear" if stats.clear(against[f"d{k}"][0])
                    else f"the D{k} retention difference is not told apart")
    sure = "; ".join(sure)
    return "; ".join(parts) + ". " + sure[0].upper() + sure[1:] + "."


def markdown(summary, experiment, wall_seconds):
    arms, days = summary["arms"], summary["days"]
    rows = summary["rows"]
    first = arms[0]
    ms = metrics(days)
    out = [f"# Experiment {experiment.path}", "",
           f"{sum(len(a['players']) for a in arms)} player-arms played, {days} day(s) each at "
           f"most, {len(rows)} sessions, seed {experiment.seed}; {wall_seconds:.0f} s of wall "
           "time.", "",
           design_line(experiment, summary), "",
           assumptions(experiment.response), ""]
    # The run's health before its figures: a figure over failed players lies.
    failed = summary["failed"]
    out.append(f"Failed players: {len(failed)}" + (
        " (left out of every figure below; their sessions failed twice):" if failed else "."))
    for f in failed[:10]:
        out.append(f"- {f['arm']} player {f['player']}, {f['attempts']} tries, exit "
                   f"{f['exit_code'] if f['exit_code'] is not None else '—'}: {f['message']}")
    if len(failed) > 10:
        out.append(f"- ... and {len(failed) - 10} more (the failed_players table)")
    for column, label in (("failed_lines", "Failed style lines"),
                          ("unused_lines", "Unused scripted answers"),
                          ("errors", "App errors")):
        total = sum(r[column] or 0 for r in rows)
        sessions = sum(1 for r in rows if r[column])
        out.append(f"{label}: {total} in {sessions} of {len(rows)} sessions.")
    out += ["", "Intervals are 95%, Student's t over players. Rates per daily player (ARPDAU, "
            "sessions, minutes, impressions, eCPM, fill rate, sessions ended by an ad) are "
            "ratios of sums over players with delta-method intervals. Differences from the "
            "first arm are " + ("within players (paired t)." if summary["paired"]
                               else "Welch's t between the arms' players."), ""]

    out += ["## The answer", ""]
    for arm in arms[1:]:
        out.append("- " + reading(arm, first, days))
    if len(arms) == 1:
        out.append("- One arm: nothing to compare.")
    out.append("")

    out += ["## Per arm", "", "| | " + " | ".join(a["arm"] for a in arms) + " |",
            "|---|" + "---|" * len(arms)]
    out.append("| players | " + " | ".join(str(len(a["players"])) for a in arms) + " |")
    out.append("| sessions | " + " | ".join(str(a["sessions"]) for a in arms) + " |")
    for key, label, _, unit, _ in ms:
        out.append(f"| {label} | " + " | ".join(with_interval(a["estimates"][key], unit)
                                                for a in arms) + " |")
    out.append("")
    if len(arms) > 1:
        out += ["## Against " + first["arm"], "",
                "| | " + " | ".join(a["arm"] for a in arms[1:]) + " |",
                "|---|" + "---|" * (len(arms) - 1)]
        for key, label, _, unit, _ in ms:
            cells = []
            for a in arms[1:]:
                diff, rel = a["against"][key]
                cell = signed(diff, unit)
                if unit == "usd":
                    cell += f", {percent(rel)}"
                cells.append(cell)
            out.append(f"| {label} | " + " | ".join(cells) + " |")
        out.append("")

    out += ["## By day", "", "| day | " + " | ".join(
        f"{a['arm']} daily players | {a['arm']} ARPDAU | {a['arm']} revenue per player so far"
        for a in arms) + " |", "|---|" + "---|---|---|" * len(arms)]
    for d in range(1, days + 1):
        cells = []
        for a in arms:
            ps = a["players"]
            active = sum(1 for p in ps if d in p.active)
            share = active / len(ps) if ps else math.nan
            arpdau = stats.ratio([p.revenue_by_day[d - 1] for p in ps],
                                 [1 if d in p.active else 0 for p in ps])
            cum = stats.mean([sum(p.revenue_by_day[:d]) for p in ps])
            cells += [f"{active} ({number(share, 'pct')})", with_interval(arpdau, "usd"),
                      with_interval(cum, "usd")]
        out.append(f"| {d} | " + " | ".join(cells) + " |")
    out.append("")

    out += ["## Impressions per daily player, by format", "",
            "| format | " + " | ".join(a["arm"] for a in arms) + " |",
            "|---|" + "---|" * len(arms)]
    for f in FORMATS:
        cells = [with_interval(stats.ratio([p.impressions[f] for p in a["players"]],
                                           [p.days_played for p in a["players"]]), "num")
                 for a in arms]
        out.append(f"| {f} | " + " | ".join(cells) + " |")
    out.append("")

    out += ["## eCPM (USD) and fill rate, by format and network", "",
            "| format | network | " + " | ".join(f"{a['arm']} eCPM | {a['arm']} fill rate"
                                                 for a in arms) + " |",
            "|---|---|" + "---|---|" * len(arms)]
    for f in FORMATS:
        for n in NETWORKS:
            requests = sum(p.by_network[(f, n)][1] + p.by_network[(f, n)][2]
                           for a in arms for p in a["players"])
            if not requests:
                continue
            cells = []
            for a in arms:
                c = [p.by_network[(f, n)] for p in a["players"]]
                ecpm = stats.ratio([1000 * x[3] for x in c], [x[0] for x in c])
                fill = stats.ratio([x[1] for x in c], [x[1] + x[2] for x in c])
                cells += [with_interval(ecpm, "usd"), with_interval(fill, "pct")]
            out.append(f"| {f} | {n} | " + " | ".join(cells) + " |")
    out.append("")

    out += ["## By device, network and style", ""]
    last = [k for k in RETENTION_DAYS if k < days]
    for a in arms:
        header = (f"| {a['arm']} | players | sessions per daily player | ARPDAU (USD) | "
                  f"revenue per player by day {days} (USD)")
        header += f" | D{last[-1]} retention |" if last else " |"
        out += [header, "|---|---|---|---|---|" + ("---|" if last else "")]
        for attribute in ("device", "network", "style"):
            for value in sorted({getattr(p, attribute) for p in a["players"]}):
                ps = [p for p in a["players"] if getattr(p, attribute) == value]
                cells = [str(len(ps)),
                         with_interval(stats.ratio([p.sessions for p in ps],
                                                   [p.days_played for p in ps]), "num"),
                         with_interval(stats.ratio([p.revenue for p in ps],
                                                   [p.days_played for p in ps]), "usd"),
                         with_interval(stats.mean([p.revenue for p in ps]), "usd")]
                if last:
                    cells.append(with_interval(stats.mean(
                        [1.0 if last[-1] + 1 in p.active else 0.0 for p in ps]), "pct"))
                out.append(f"| {attribute} {value} | " + " | ".join(cells) + " |")
        out.append("")

    out += ["![Retention by day](summary-retention.png)",
            "![Revenue per player by day](summary-revenue.png)",
            "![ARPDAU by day](summary-arpdau.png)",
            "![Impressions per daily player](summary-rates.png)", ""]
    return "\n".join(out)


# ---- plots

def _bars(ax, e):
    return [0 if math.isnan(x["low"]) else (x["high"] - x["low"]) / 2 for x in e]


def plot(summary, path_prefix):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    arms, days = summary["arms"], summary["days"]
    day_axis = list(range(1, days + 1))

    def by_day(make, unit_label, title, name, start=1):
        fig, ax = plt.subplots(figsize=(6, 4), dpi=100)
        for a in arms:
            es = [make(a["players"], d) for d in day_axis[start - 1:]]
            ax.errorbar(day_axis[start - 1:], [e["value"] for e in es], yerr=_bars(ax, es),
                        capsize=4, marker="o", label=a["arm"])
        ax.set_xlabel("day")
        ax.set_ylabel(unit_label)
        ax.set_title(title)
        ax.set_xticks(day_axis)
        ax.legend()
        fig.tight_layout()
        fig.savefig(f"{path_prefix}-{name}.png")
        plt.close(fig)

    by_day(lambda ps, d: stats.mean([1.0 if d in p.active else 0.0 for p in ps]),
           "share of players playing", "Retention by day, 95% interval", "retention")
    by_day(lambda ps, d: stats.mean([sum(p.revenue_by_day[:d]) for p in ps]),
           "USD per player", "Cumulative ad revenue per player, 95% interval", "revenue")
    by_day(lambda ps, d: stats.ratio([p.revenue_by_day[d - 1] for p in ps],
                                     [1 if d in p.active else 0 for p in ps]),
           "USD per daily player", "ARPDAU by day, 95% interval", "arpdau")

    fig, ax = plt.subplots(figsize=(8, 4), dpi=100)
    width = 0.8 / max(1, len(arms))
    for i, a in enumerate(arms):
        es = [stats.ratio([p.impressions[f] for p in a["players"]],
                          [p.days_played for p in a["players"]]) for f in FORMATS]
        ax.bar([j + i * width for j in range(len(FORMATS))],
               [0 if math.isnan(e["value"]) else e["value"] for e in es], width,
               yerr=_bars(ax, es), capsize=3, label=a["arm"])
    ax.set_xticks([j + width * (len(arms) - 1) / 2 for j in range(len(FORMATS))])
    ax.set_xticklabels(FORMATS, rotation=20)
    ax.set_ylabel("impressions per daily player")
    ax.set_title("Impressions per player-day, by format, 95% interval")
    ax.legend()
    fig.tight_layout()
    fig.savefig(f"{path_prefix}-rates.png")
    plt.close(fig)
