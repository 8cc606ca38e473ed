"""An arm's overrides, checked against the document each changes and the
reader cityrun takes it with, before anything runs.

A key an override names must be one the document's reader uses: for the
remote configuration and the ads configuration that is a key of the shipped
document (their readers pass over members they do not know, so a misspelt
key would run the defaults without a word); for the ad market it is any
setting of the market reader (which refuses what it does not know, and reads
formats the shipped market leaves out). A value must be one its reader takes
and the SDK acts on as written: a value the reader refuses makes the whole
ads configuration fall back to the one held before, and a value it takes but
the SDK cannot act on (an ad break every 0 s) plays something nobody asked
for. Each rule below names the reader it mirrors.
"""
import difflib
import json
import math
import re

INT32 = (-2**31, 2**31 - 1)
INT64 = (-2**63, 2**63 - 1)
FLOAT_MAX = 3.4028234663852886e38   # a C++ float's largest
DOUBLE_MAX = 1.7976931348623157e308
DAY = 86400.0                        # MarketProfile's kMaxSeconds


class Table:
    """A key whose value is a table of further keys."""


TABLE = Table()


def _is_number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool)


def _whole(v):
    return _is_number(v) and (isinstance(v, int) or (math.isfinite(v) and v == math.trunc(v)))


def _text(n):
    if isinstance(n, float) and n == math.trunc(n) and abs(n) < 1e15:
        n = int(n)
    return f"{n:g}" if isinstance(n, float) else str(n)


# The value readers of platform/engine/JsonDocument (JsonField), which every
# document reader uses: Int() takes whole numbers (2.0 is 2) compared before
# any conversion, Number() any finite number, Bool() only true or false.

def whole(lo, hi, unit="", note=""):
    def rule(v):
        if not _whole(v) or not lo <= v <= hi:
            return f"must be a whole number{unit} from {lo} to {hi}{note}"
        return None
    return rule


def number(lo, hi, note=""):
    def rule(v):
        if not _is_number(v) or not math.isfinite(v) or not lo <= v <= hi:
            return f"must be a number from {_text(lo)} to {_text(hi)}{note}"
        return None
    return rule


def flag(v):
    return None if isinstance(v, bool) else "must be true or false"


def text(v):
    return None if isinstance(v, str) else "must be a string"


def choice(*words):
    def rule(v):
        return None if v in words else f"must be one of {', '.join(words)}"
    return rule


def anything(v):
    return None


# --- The ads configuration: sdk/config/Root.cpp (Root::FromJson), the same
# reader for assets/AdsConfig.json and for the remote value "AdsConfig".
# A bad value there refuses the whole document: the remote one is dropped and
# the run goes on with the local one; a bad local one is passed over.

ROOT_SECTIONS = ("Default", "Menu", "Selection", "Selection1", "LevelComplete", "LevelFailed",
                 "GamePlay", "GamePlay1", "AdBreak", "Revive", "Reward", "SkipLevel", "Shop",
                 "BannerAds", "OpenAds", "RVInters", "Configs")
ROOT_FORMATS = ("Inter", "RV", "SimpleBanner", "MedRect", "OpenAd", "RVInter", "Config")
ROOT_FLAGS = ("Enabled", "DoubleAds", "Adaptive", "ExpandableBanner", "ShowOnLaunch",
              "ShowOnResume", "PreLoadOpenAd", "SDKEnableLogs", "SDKDoubleBannerAds",
              "SDKEnableQualityControl", "SDKEnableFirebaseLogs", "SDKTestMode",
              "SDKEnableNoInternetCheck", "SDKEnableInAppReview", "EnableNativeAds",
              "DisableSDKOnLowMemory", "SendRevDataToBB", "EnableQualityAdjuster",
              "LogAdRequests", "LogBannerAdData", "SDKEnableAdBreak", "byPassCutomRateUsDialog",
              "ScreenNeverSleep", "SDKEnableForceUpdate", "LogAFExtraEvents")
ROOT_WHOLES = {
    # Root.cpp reads every whole member into 32 bits, refusing what does not fit.
    "StartFromSession": whole(*INT32),
    "LaunchOpenAdSessionNumber": whole(*INT32),
    "ResumeOpenAdSessionNumber": whole(*INT32),
    "UserReviewLevelNo": whole(*INT32),
    "SDKAdsCounterForTracking": whole(*INT32),
    # AdType's network readers map a code they do not expect onto a fallback
    # network (interNetwork: anything but 2 and 3 is MAX), so a mistyped code
    # would silently serve from another network.
    "Network": whole(0, 3, note=" (0 none, 1 MAX, 2 AdMob, 3 MAX's second interstitial unit)"),
    # Tallyra::AdBreakCoroutine and AdBreak::AdBreakLoop wait this long
    # between breaks; a wait of 0 or less ends at the next frame, so a break is
    # due every frame and only the interstitial spacing holds it back.
    "SDKAdBreakTimer": whole(1, INT32[1], " of seconds",
                             " (SDKEnableAdBreak = false turns the break off)"),
    # Tallyra::canShowInterBecauseOfTimeCheck: elapsed > SDK_adTimerInter; a
    # spacing below 0 reads as none.
    "SDK_adTimerInter": whole(0, INT32[1], " of seconds"),
    # OpenAdsManager::MaxWaitToSwitchScenes puts its built-in wait in the
    # place of one below 0.
    "SDKmaxWaitToShowOpenAd": whole(0, INT32[1], " of seconds"),
    # RateUsOrientationManager shows type 1 for 1 and type 2 for anything else.
    "ReviewDialogType": whole(1, 2),
}


def root_rule(path):
    if len(path) == 1:
        return TABLE if path[0] in ROOT_SECTIONS else None
    if len(path) == 2:
        if path[1] == "Name":
            return text
        return TABLE if path[1] in ROOT_FORMATS else None
    if len(path) == 3:
        if path[2] in ROOT_FLAGS:
            return flag
        return ROOT_WHOLES.get(path[2])
    return None


# --- The remote configuration: platform/vendors/firebase/RemoteConfig.cpp
# (LoadProfileText) reads the document, which cityrun refuses (exit 2) when it
# is bad; the game and the SDK then read each value through ConfigValue.

def remote_long(lo, hi, unit=""):
    """ConfigValue::LongValue: a whole number, a whole float or a string of
    one (trimmed, a leading + allowed); game/RemoteValues.cpp keeps the value
    in force when it throws."""
    def rule(v):
        if isinstance(v, str):
            t = v.strip()
            t = t[1:] if t.startswith("+") else t
            v = int(t) if re.fullmatch(r"-?[0-9]+", t) else None
        if not _whole(v) or (isinstance(v, float) and abs(v) >= 9.2e18) or not lo <= v <= hi:
            return f"must be a whole number{unit} from {lo} to {hi}"
        return None
    return rule


def remote_bool(v):
    """ConfigValue::BooleanValue: true or false, 0 or 1, or a word for them."""
    if isinstance(v, bool):
        return None
    if _is_number(v) and v in (0, 1) and isinstance(v, int):
        return None
    if isinstance(v, str) and v.strip().lower() in ("1", "true", "t", "yes", "y", "on", "0",
                                                   "false", "f", "no", "n", "off"):
        return None
    return "must be true or false"


def ltv_float(v):
    # sdk/analytics/RootObject.cpp reads each threshold as a float
    # (JsonField::Float): a number a float holds.
    if not _is_number(v) or not abs(v) <= FLOAT_MAX:
        return f"must be a number from {-FLOAT_MAX:g} to {FLOAT_MAX:g}"
    return None


REMOTE_GAME_VALUES = {
    # game/RemoteValues.cpp. MissionAskTime and PoliceStarsDecreaseTime are
    # waits, which end at once below 0; the gun prices are cut to 32 bits
    # (UiManager::GunPriceFromRemote).
    "MissionAskTime": remote_long(0, INT64[1], " of seconds"),
    "PoliceStarsDecreaseTime": remote_long(0, INT64[1], " of seconds"),
    "GunPickDefaultCash": remote_long(0, INT32[1], " of coins"),
    "GunPickIncreaseCash": remote_long(0, INT32[1], " of coins"),
    "AdBreakUI": remote_bool,
    "EasyMode": remote_bool,
    "SkipCutSceneOnRV": remote_bool,
}
LTV_FIELDS = tuple(f"AdLTV_OneDay_Top{n}Percent" for n in (10, 20, 30, 40, 50))


def remote_rule(path):
    head = path[0]
    if len(path) == 1:
        return {"values": TABLE, "fetch": choice("answer", "never", "fail"),
                "fetchDelaySeconds": number(0, DOUBLE_MAX)}.get(head)
    if head != "values":
        return None
    name, rest = path[1], path[2:]
    if name == "AdsConfig":
        return root_rule(rest) if rest else TABLE
    if name == "LTVjson_Android":
        if not rest or rest == ("ltvjson",):
            return TABLE
        return ltv_float if len(rest) == 2 and rest[0] == "ltvjson" and \
            rest[1] in LTV_FIELDS else None
    return None if rest else REMOTE_GAME_VALUES.get(name)


# --- The ad market: platform/vendors/market/MarketProfile.cpp (Parse), which
# cityrun refuses (exit 2) on any key it does not know or value out of range.

def span(hi):
    """RangeOf: a number, or [min, max], each from 0 to hi."""
    def rule(v):
        ok = number(0, hi)
        if isinstance(v, list):
            if len(v) == 2 and not ok(v[0]) and not ok(v[1]):
                return None if v[0] <= v[1] else "is a range whose min is above its max"
        elif not ok(v):
            return None
        return f"must be a number from 0 to {_text(hi)} or a range [min, max] within it"
    return rule


def refresh(v):
    if number(0, DAY)(v) or 0 < v < 1:
        return f"must be 0 (no refresh) or a number from 1 to {_text(DAY)}"
    return None


def sources(v):
    if not isinstance(v, list) or not 1 <= len(v) <= 64 or \
            not all(isinstance(s, str) and 1 <= len(s) <= 100 for s in v):
        return "must be a list of 1 to 64 network names of 1 to 100 characters"
    return None


MARKET_NETWORKS = ("admob", "max")
MARKET_SECTIONS = ("all", "banner", "mrec", "interstitial", "rewarded", "rewardedinterstitial",
                   "appopen", "native")
MARKET_SETTINGS = {
    "fillRate": number(0, 1), "displayFailureRate": number(0, 1), "watchRate": number(0, 1),
    "clickRate": number(0, 1), "loadSeconds": span(DAY), "onScreenSeconds": span(DAY),
    "skipAfterSeconds": span(DAY),
    "revenue": span(100),   # US dollars an impression
    "precision": choice("exact", "estimated", "publisher_defined", "undefined"),
    "expirySeconds": number(0, 7 * DAY), "refreshSeconds": refresh, "sources": sources,
}


def market_rule(path):
    if path[-1] == "comment" and len(path) <= 3:
        return anything
    if len(path) == 1:
        return TABLE if path[0] in MARKET_NETWORKS else None
    if len(path) == 2:
        return TABLE if path[1] in MARKET_SECTIONS else None
    if len(path) == 3:
        return MARKET_SETTINGS.get(path[2])
    return None


def market_keys(path):
    """The keys the market reader knows at a level."""
    levels = [MARKET_NETWORKS, MARKET_SECTIONS, tuple(MARKET_SETTINGS)]
    return levels[len(path)] + ("comment",) if len(path) < len(levels) else ()


# Each arm key: the base document's file name, its rule, and the top-level
# keys its reader takes beyond the shipped document's (the remote profile's
# own settings, beside its values), or None where the reader's own keys are
# the list (the ad market).
DOCUMENTS = {
    "remote_config": ("remote-config.json", remote_rule, ("fetch", "fetchDelaySeconds")),
    "ads_config": ("AdsConfig.json", root_rule, ()),
    "ad_market": ("ad-market.json", market_rule, None),
}


def _json_ready(v):
    """What json.dump writes as a JSON value cityrun parses: no dates (TOML
    has them) and no infinity or NaN (which JSON has not)."""
    if isinstance(v, dict):
        return all(_json_ready(x) for x in v.values())
    if isinstance(v, list):
        return all(_json_ready(x) for x in v)
    if isinstance(v, float):
        return math.isfinite(v)
    return isinstance(v, (str, int, bool))


def _show(v):
    try:
        return json.dumps(v, allow_nan=False)
    except (TypeError, ValueError):
        return str(v)


def _nearest(key, candidates):
    candidates = sorted(set(candidates))
    close = difflib.get_close_matches(key, candidates, n=3, cutoff=0.6)
    if not close:
        close = difflib.get_close_matches(key, candidates, n=3, cutoff=0.0)
    return ", ".join(close) if close else "none"


def check_arms(arms, assets, fail):
    """Refuses, through fail(key, problem), the first override of any arm
    that names a key its document's reader does not use or gives a value it
    does not take. `assets` holds the base documents."""
    bases = {}
    for i, arm in enumerate(arms):
        for kind, (name, rule_for, extra) in DOCUMENTS.items():
            if not arm.get(kind):
                continue
            if kind not in bases:
                bases[kind] = _base(assets / name, fail)
            _walk(f"arm[{i}].{kind}", assets / name, bases[kind], arm[kind], (), rule_for,
                  extra, fail)


def _base(path, fail):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except OSError as e:
        fail(str(path), f"cannot read the document the overrides change: {e.strerror}")
    except ValueError as e:
        fail(str(path), f"not a JSON document: {e}")


def _walk(where, file, base, over, path, rule_for, extra, fail):
    """A key the ads configuration's reader knows but the shipped document
    leaves out is one the SDK never looks at (a switch in a format that
    carries none), so there the shipped keys are the list."""
    base = base if isinstance(base, dict) else {}
    top = extra if extra and not path else ()
    for key, value in over.items():
        p = path + (key,)
        at = f"{where}.{'.'.join(p)}"
        rule = rule_for(p)
        if rule is None or (extra is not None and key not in base and key not in top):
            known = market_keys(path) if extra is None else list(base) + list(top)
            fail(at, f"no such key in {file} (nearest: {_nearest(key, known)})")
        if rule is TABLE:
            if not isinstance(value, dict):
                fail(at, f"is a table in {file}; override the keys within it")
            _walk(where, file, base.get(key), value, p, rule_for, extra, fail)
            continue
        if isinstance(value, dict):
            fail(at, f"is a single value in {file}, not a table")
        problem = rule(value) if _json_ready(value) else "is not a value JSON can hold"
        if problem:
            fail(at, f"{_show(value)} {problem}")
