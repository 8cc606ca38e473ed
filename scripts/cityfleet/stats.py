"""The fleet's statistics: means, ratios and differences with 95% intervals
over players (Student's t), with nothing beyond the standard library.

An estimate is a dict {"value", "low", "high", "n"}; low and high are NaN
where an interval cannot be had (fewer than two players, or a ratio whose
denominator is zero everywhere).

- A mean over players: the t interval of the values.
- A rate per daily player (ARPDAU, sessions per daily player, eCPM ...) is a
  ratio of sums over players, sum(y) / sum(x); its interval is the delta
  method's: each player's linearised value u = r + (y - r x) / mean(x), whose
  mean is r, then the t interval of the u.
- A difference of two arms: Welch's t on the two arms' values (split
  design), or the t interval of the within-player differences (paired
  design, the players matched by number).
- A relative difference (b / a - 1) is a ratio too: its interval is the
  delta method's on the same linearised values.
"""
import math
import statistics

LEVEL = 0.95
NAN = float("nan")


def _betacf(a, b, x):
    """The continued fraction of the incomplete beta function (Lentz)."""
    tiny = 1e-300
    qab, qap, qam = a + b, a + 1.0, a - 1.0
    c, d = 1.0, 1.0 - qab * x / qap
    d = 1.0 / (d if abs(d) > tiny else tiny)
    h = d
    for m in range(1, 300):
        m2 = 2 * m
        aa = m * (b - m) * x / ((qam + m2) * (a + m2))
        d = 1.0 + aa * d
        d = 1.0 / (d if abs(d) > tiny else tiny)
        c = 1.0 + aa / c if abs(1.0 + aa / c) > tiny else tiny
        h *= d * c
        aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2))
        d = 1.0 + aa * d
        d = 1.0 / (d if abs(d) > tiny else tiny)
        c = 1.0 + aa / c if abs(1.0 + aa / c) > tiny else tiny
        delta = d * c
        h *= delta
        if abs(delta - 1.0) < 1e-15:
            break
    return h


def _betainc(a, b, x):
    """The regularised incomplete beta function I_x(a, b)."""
    if x <= 0:
        return 0.0
    if x >= 1:
        return 1.0
    front = math.exp(math.lgamma(a + b) - math.lgamma(a) - math.lgamma(b) + a * math.log(x)
                     + b * math.log1p(-x))
    if x < (a + 1) / (a + b + 2):
        return front * _betacf(a, b, x) / a
    return 1.0 - front * _betacf(b, a, 1 - x) / b


def t_cdf(t, df):
    x = df / (df + t * t)
    tail = 0.5 * _betainc(df / 2.0, 0.5, x)
    return 1.0 - tail if t > 0 else tail


def t_quantile(p, df):
    """The p-quantile of Student's t with df degrees of freedom (df may be
    fractional, as Welch's is), by bisection on the distribution."""
    if df <= 0 or not 0 < p < 1:
        return NAN
    low, high = -1e3, 1e3
    for _ in range(200):
        mid = (low + high) / 2
        if t_cdf(mid, df) < p:
            low = mid
        else:
            high = mid
    return (low + high) / 2


def _estimate(value, half, n):
    return {"value": value, "low": value - half, "high": value + half, "n": n}


def mean(values):
    """The mean over players and its t interval."""
    n = len(values)
    if n == 0:
        return {"value": NAN, "low": NAN, "high": NAN, "n": 0}
    m = statistics.fmean(values)
    if n < 2:
        return {"value": m, "low": NAN, "high": NAN, "n": n}
    half = t_quantile(0.5 + LEVEL / 2, n - 1) * statistics.stdev(values) / math.sqrt(n)
    return _estimate(m, half, n)


def linearise(ys, xs):
    """Each player's linearised value of the ratio sum(ys) / sum(xs): their
    mean is the ratio, their t interval the delta method's. None when the
    denominators sum to zero."""
    total = sum(xs)
    if not xs or total == 0:
        return None
    r = sum(ys) / total
    xbar = total / len(xs)
    return [r + (y - r * x) / xbar for y, x in zip(ys, xs)]


def ratio(ys, xs):
    """sum(ys) / sum(xs) over players with its delta-method t interval."""
    u = linearise(ys, xs)
    if u is None:
        return {"value": NAN, "low": NAN, "high": NAN, "n": len(xs)}
    out = mean(u)
    if sum(1 for x in xs if x) < 2:
        # One player holds the whole denominator: no spread to measure.
        out["low"] = out["high"] = NAN
    out["value"] = sum(ys) / sum(xs)  # exact, not the mean's rounding
    return out


def difference(a, b):
    """mean(b) - mean(a) of two independent groups, Welch's t interval."""
    na, nb = len(a), len(b)
    if na == 0 or nb == 0:
        return {"value": NAN, "low": NAN, "high": NAN, "n": na + nb}
    d = statistics.fmean(b) - statistics.fmean(a)
    if na < 2 or nb < 2:
        return {"value": d, "low": NAN, "high": NAN, "n": na + nb}
    va, vb = statistics.variance(a) / na, statistics.variance(b) / nb
    se2 = va + vb
    if se2 == 0:
        return _estimate(d, 0.0, na + nb)
    df = se2 * se2 / (va * va / (na - 1) + vb * vb / (nb - 1))
    return _estimate(d, t_quantile(0.5 + LEVEL / 2, df) * math.sqrt(se2), na + nb)


def paired_difference(a, b):
    """mean(b - a) over matched players, the t interval of the differences."""
    if len(a) != len(b):
        raise ValueError("paired values need one of each per player")
    return mean([y - x for x, y in zip(a, b)])


def relative(a, b, paired):
    """b's mean over a's, less one (+0.1 is 10% more), with its delta-method
    interval; a and b are per-player values (linearised where they are rates)."""
    if not a or not b:
        return {"value": NAN, "low": NAN, "high": NAN, "n": 0}
    ma, mb = statistics.fmean(a), statistics.fmean(b)
    if ma == 0:
        return {"value": NAN, "low": NAN, "high": NAN, "n": len(a) + len(b)}
    r = mb / ma
    if paired:
        est = mean([(y - r * x) / ma for x, y in zip(a, b)])
        return _estimate(r - 1, est["high"] - est["value"], len(a))
    # Independent groups: the two linearised terms, Welch's t between them.
    est = difference([r * x / ma for x in a], [y / ma for y in b])
    return _estimate(r - 1, est["high"] - est["value"], len(a) + len(b))


def clear(estimate):
    """True when the interval leaves out zero."""
    return not math.isnan(estimate["low"]) and (estimate["low"] > 0 or estimate["high"] < 0)
