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

A player's arm, device, network and style are drawn from the seed and the
player's number alone, so they do not depend on how the work is spread.
"""
import hashlib
import random
import tomllib

from . import styles
from . import validate

NETWORKS = ("wifi", "carrier", "none")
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
    def __init__(self, path, seed, population, arms, devices_dir):
        self.path = path
        self.seed = seed
        self.population = population
        self.arms = arms
        self.devices_dir = devices_dir

    def player(self, index):
        """The arm, device, network and style of player `index`, and the
        sessions of each of its days."""
        r = rng_for(self.seed, "player", index)
        total = sum(a["share"] for a in self.arms)
        pick, arm = r.random() * total, self.arms[-1]
        for a in self.arms:
            if pick < a["share"]:
                arm = a
                break
            pick -= a["share"]
        pop = self.population
        days = []
        for day in range(pop["days"]):
            count = draw_int(r, pop["sessions_per_day"])
            days.append([draw_int(r, pop["session_seconds"]) for _ in range(count)])
        return {
            "index": index,
            "arm": arm["name"],
            "device": weighted(r, pop["devices"]),
            "network": weighted(r, pop["networks"]),
            "style": weighted(r, pop["styles"]),
            "days": days,
        }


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

    unknown = set(doc) - {"seed", "population", "arm"}
    if unknown:
        fail(sorted(unknown)[0], "unknown key (the keys are seed, population, arm)")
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
    return Experiment(str(path), seed, population, checked, devices_dir)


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
