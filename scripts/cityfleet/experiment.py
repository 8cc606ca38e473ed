"""The experiment file: arms, a population and a seed, read from TOML and
checked whole before anything runs.

    seed = 7
    [population]
    players = 20            # how many simulated players
    days = 3                # days each plays
    sessions_per_day = [1, 3]   # a number, or [min, max] drawn evenly (whole)
    session_seconds = [120, 600]
    devices = { low = 1, mid = 2, flagship = 1 }     # weights; assets/devices/NAME.json
    networks = { wifi = 3, carrier = 1 }            # weights; wifi, carrier or none
    styles = { menu = 1, roamer = 2, missions = 1, rewarded = 1 }

    [[arm]]
    name = "break-90"
    share = 1               # shares are weights, normalised over the arms
    [arm.remote_config.values.AdsConfig.Configs.Config]
    SDKAdBreakTimer = 90    # deep-merged into assets/remote-config.json
    # [arm.ad_market...] into assets/ad-market.json, [arm.ads_config...] into
    # assets/AdsConfig.json

    design = "split"        # or "paired": every player under every arm
    [response]              # how players answer ads (RESPONSE_DEFAULTS)
    enabled = true
    leave_after_ad = 0.03
    [sweep]                 # fleet.py sweep: one response parameter's values
    parameter = "leave_after_ad"
    values = [0, 0.05, 0.1]

A player's device, network, style and sessions are drawn from the seed and
the player's number alone, so they do not depend on how the work is spread;
its arm (split design) from those of the whole population (`assign_arms`).
"""
import hashlib
import random
import tomllib

from . import styles
from . import validate

NETWORKS = ("wifi", "carrier", "none")
DESIGNS = ("split", "paired")
# The response model's assumptions; each a chance or a factor from 0 to 1.
RESPONSE_DEFAULTS = {
    "leave_after_ad": 0.03,   # leaving the session after a full-screen ad
    "leave_growth": 0.01,     # added to it for each full-screen ad seen before in the session
    "return_next_day": 0.75,  # coming back the next day, before any ad
    "ad_fatigue": 0.03,       # each full-screen ad of the day before (for a return) or of
                              # the day so far (for another session) multiplies the chance
                              # of playing on by 1 - ad_fatigue
}
SWEEP_KEYS = {"parameter", "values"}
POPULATION_KEYS = {"players", "days", "sessions_per_day", "session_seconds", "devices",
                   "networks", "styles"}
ARM_KEYS = {"name", "share", "remote_config", "ad_market", "ads_config"}
LIMITS = {"players": (1, 1_000_000), "days": (1, 365), "sessions_per_day": (1, 48),
          "session_seconds": (1, 86_400)}


class ExperimentError(Exception):
    """A bad experiment file; the message names the file and the key."""


def rng_for(seed, *names):
    """A random source of its own for each purpose, from the seed and names."""
    digest = hashlib.sha256(repr((seed,) + names).encode()).digest()
    return random.Random(int.from_bytes(digest[:8], "big"))


class Experiment:
    def __init__(self, path, seed, population, arms, devices_dir, design="split",
                 response=None, sweep=None):
        self.path = path
        self.seed = seed
        self.population = population
        self.arms = arms
        self.devices_dir = devices_dir
        self.design = design
        self.response = response if response is not None else dict(
            RESPONSE_DEFAULTS, enabled=True)
        self.sweep = sweep

    def with_response(self, key, value):
        """The same experiment with one response parameter changed (a sweep's point)."""
        response = dict(self.response, **{key: value})
        return Experiment(self.path, self.seed, self.population, self.arms, self.devices_dir,
                          self.design, response, self.sweep)

    def player(self, index):
        """The device, network and style of player `index`, and the sessions
        each of its days would hold (the plan a response may cut short)."""
        r = rng_for(self.seed, "player", index)
        pop = self.population
        days = []
        for day in range(pop["days"]):
            count = draw_int(r, pop["sessions_per_day"])
            days.append([draw_int(r, pop["session_seconds"]) for _ in range(count)])
        return {
            "index": index,
            "device": weighted(r, pop["devices"]),
            "network": weighted(r, pop["networks"]),
            "style": weighted(r, pop["styles"]),
            "days": days,
        }

    def assign_arms(self, players):
        """Each player's arm in the split design, stratified: within each mix
        of style, device and network, players in the order of their numbers
        take arms by largest deficit against the shares (ties to the first
        arm), starting at a drawn point of that sequence, so every stratum
        holds each arm within one player of its share."""
        total = sum(a["share"] for a in self.arms)
        shares = [a["share"] / total for a in self.arms]
        strata = {}
        for p in players:
            strata.setdefault((p["style"], p["device"], p["network"]), []).append(p["index"])
        arms = {}
        for key in sorted(strata):
            members = sorted(strata[key])
            start = rng_for(self.seed, "stratum", *key).randrange(64)
            sequence = deficit_sequence(shares, start + len(members))[start:]
            for index, arm in zip(members, sequence):
                arms[index] = self.arms[arm]["name"]
        return arms

    def jobs(self):
        """(arm name, player) for every player-arm this experiment plays."""
        players = [self.player(i) for i in range(self.population["players"])]
        if self.design == "paired":
            return [(a["name"], p) for p in players for a in self.arms]
        arms = self.assign_arms(players)
        return [(arms[p["index"]], p) for p in players]


def deficit_sequence(shares, length):
    """Arm numbers, each step the arm furthest behind its share so far."""
    counts = [0] * len(shares)
    out = []
    for step in range(1, length + 1):
        best = max(range(len(shares)), key=lambda i: (step * shares[i] - counts[i], -i))
        counts[best] += 1
        out.append(best)
    return out


def draw_int(r, spec):
    low, high = spec
    return r.randint(low, high)


def weighted(r, weights):
    names = sorted(weights)
    total = sum(weights[n] for n in names)
    pick = r.random() * total
    for n in names:
        if pick < weights[n]:
            return n
        pick -= weights[n]
    return names[-1]


def load(path, devices_dir):
    try:
        with open(path, "rb") as f:
            doc = tomllib.load(f)
    except OSError as e:
        raise ExperimentError(f"{path}: cannot read the experiment: {e.strerror}")
    except tomllib.TOMLDecodeError as e:
        raise ExperimentError(f"{path}: not a TOML file: {e}")
    except UnicodeDecodeError as e:
        line = e.object[:e.start].count(b"\n") + 1
        raise ExperimentError(f"{path}: not a TOML file: not UTF-8 text (line {line}, "
                              f"byte {e.start})")

    def fail(key, problem):
        raise ExperimentError(f"{path}: {key}: {problem}")

    unknown = set(doc) - {"seed", "population", "arm", "design", "response", "sweep"}
    if unknown:
        fail(sorted(unknown)[0], "unknown key (the keys are arm, design, population, response, "
             "seed, sweep)")
    design = doc.get("design", "split")
    if design not in DESIGNS:
        fail("design", f"must be one of {', '.join(DESIGNS)}")
    response = read_response(fail, doc.get("response", {}))
    sweep = read_sweep(fail, doc.get("sweep"))
    if sweep and not response["enabled"]:
        # Every point would play the same experiment and name the same winner.
        fail("sweep.parameter", f"sweeps response.{sweep['parameter']}, but response.enabled "
             "is false, so no value of it is played")
    seed = doc.get("seed", 0)
    if not isinstance(seed, int) or isinstance(seed, bool) or not 0 <= seed < 2**63:
        fail("seed", "must be a whole number from 0 to 2^63-1")

    pop = doc.get("population")
    if not isinstance(pop, dict):
        fail("population", "missing, or not a table")
    for key in sorted(set(pop) - POPULATION_KEYS):
        fail(f"population.{key}", f"unknown key (the keys are {', '.join(sorted(POPULATION_KEYS))})")
    population = {}
    for key in ("players", "days"):
        population[key] = whole(fail, f"population.{key}", pop.get(key, 1), LIMITS[key])
    for key, default in (("sessions_per_day", 1), ("session_seconds", 300)):
        population[key] = whole_range(fail, f"population.{key}", pop.get(key, default), LIMITS[key])
    available_devices = sorted(p.stem for p in devices_dir.glob("*.json"))
    population["devices"] = weights(fail, "population.devices", pop.get("devices", {"mid": 1}),
                                    available_devices)
    population["networks"] = weights(fail, "population.networks",
                                     pop.get("networks", {"wifi": 1}), NETWORKS)
    population["styles"] = weights(fail, "population.styles", pop.get("styles", {"roamer": 1}),
                                   sorted(styles.STYLES))

    arms = doc.get("arm")
    if not isinstance(arms, list) or not arms:
        fail("arm", "at least one [[arm]] is needed")
    names = set()
    checked = []
    for i, arm in enumerate(arms):
        where = f"arm[{i}]"
        if not isinstance(arm, dict):
            fail(where, "not a table")
        for key in sorted(set(arm) - ARM_KEYS):
            fail(f"{where}.{key}", f"unknown key (the keys are {', '.join(sorted(ARM_KEYS))})")
        name = arm.get("name")
        if not isinstance(name, str) or not name or not name.replace("-", "").replace(
                "_", "").isalnum():
            fail(f"{where}.name", "must be a name of letters, digits, - and _")
        if name in names:
            fail(f"{where}.name", f"'{name}' names two arms")
        names.add(name)
        share = arm.get("share", 1)
        if isinstance(share, bool) or not isinstance(share, (int, float)) or not share > 0:
            fail(f"{where}.share", "must be a number above 0")
        entry = {"name": name, "share": float(share)}
        for key in ("remote_config", "ad_market", "ads_config"):
            value = arm.get(key, {})
            if not isinstance(value, dict):
                fail(f"{where}.{key}", "must be a table of overrides")
            entry[key] = value
        checked.append(entry)
    validate.check_arms(checked, devices_dir.parent, fail)
    return Experiment(str(path), seed, population, checked, devices_dir, design, response, sweep)


def read_response(fail, section):
    if not isinstance(section, dict):
        fail("response", "must be a table")
    keys = set(RESPONSE_DEFAULTS) | {"enabled"}
    for key in sorted(set(section) - keys):
        fail(f"response.{key}", f"unknown key (the keys are {', '.join(sorted(keys))})")
    enabled = section.get("enabled", True)
    if not isinstance(enabled, bool):
        fail("response.enabled", "must be true or false")
    response = {"enabled": enabled}
    for key, default in RESPONSE_DEFAULTS.items():
        response[key] = chance(fail, f"response.{key}", section.get(key, default))
    return response


def chance(fail, key, value):
    if isinstance(value, bool) or not isinstance(value, (int, float)) or not 0 <= value <= 1:
        fail(key, "must be a number from 0 to 1")
    return float(value)


def read_sweep(fail, section):
    if section is None:
        return None
    if not isinstance(section, dict):
        fail("sweep", "must be a table")
    for key in sorted(set(section) - SWEEP_KEYS):
        fail(f"sweep.{key}", "unknown key (the keys are parameter, values)")
    parameter = section.get("parameter")
    if parameter not in RESPONSE_DEFAULTS:
        fail("sweep.parameter", f"must name a response parameter "
             f"({', '.join(sorted(RESPONSE_DEFAULTS))})")
    values = section.get("values")
    if not isinstance(values, list) or len(values) < 2:
        fail("sweep.values", "must be a list of at least two values")
    checked = [chance(fail, f"sweep.values[{i}]", v) for i, v in enumerate(values)]
    if checked != sorted(set(checked)):
        fail("sweep.values", "must rise, each value once")
    if len({f"{v:g}" for v in checked}) != len(checked):
        # Each value's results go to a folder named by it, to 6 figures.
        fail("sweep.values", "must differ within 6 significant figures")
    return {"parameter": parameter, "values": checked}


def whole(fail, key, value, limits):
    if isinstance(value, bool) or not isinstance(value, int):
        fail(key, "must be a whole number")
    if not limits[0] <= value <= limits[1]:
        fail(key, f"must be from {limits[0]} to {limits[1]}")
    return value


def whole_range(fail, key, value, limits):
    if isinstance(value, list):
        if len(value) != 2:
            fail(key, "a range is [min, max]")
        low, high = (whole(fail, key, v, limits) for v in value)
        if low > high:
            fail(key, "a range's min is above its max")
        return (low, high)
    v = whole(fail, key, value, limits)
    return (v, v)


def weights(fail, key, value, allowed):
    if not isinstance(value, dict) or not value:
        fail(key, "must be a table of names and weights")
    for name, w in value.items():
        if name not in allowed:
            fail(f"{key}.{name}", f"unknown (one of {', '.join(allowed)})")
        if isinstance(w, bool) or not isinstance(w, (int, float)) or w < 0:
            fail(f"{key}.{name}", "a weight is a number of 0 or more")
    if not any(w > 0 for w in value.values()):
        fail(key, "every weight is 0")
    return {n: float(w) for n, w in value.items() if w > 0}
