"""Ending the fleet's local process pool at once, its players' cityrun
sessions with it, where the pool itself would wait for the players in
flight (a session cityrun refuses: every other would be refused too)."""
import os
import signal


def stop(pool):
    """Ends a local pool at once: nothing queued starts, and the players in
    flight end with their cityrun sessions, not waited for."""
    # Taken before the shutdown, which forgets them.
    workers = [p.pid for p in (getattr(pool, "_processes", None) or {}).values()]
    pool.shutdown(wait=False, cancel_futures=True)
    # Stopped first, so none starts a session between the look for their
    # sessions and the end.
    signal_all(workers, signal.SIGSTOP)
    signal_all(children_of(set(workers)), signal.SIGKILL)
    signal_all(workers, signal.SIGKILL)


def signal_all(pids, number):
    for pid in pids:
        try:
            os.kill(pid, number)
        except OSError:
            pass


def children_of(parents):
    """The processes whose parent is one of `parents` (Linux's /proc)."""
    found = []
    for entry in os.listdir("/proc") if os.path.isdir("/proc") else []:
        try:
            with open(f"/proc/{entry}/stat") as f:
                # The fourth field, after the name in parentheses, is the parent.
                ppid = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, ValueError, IndexError):
            continue
        if ppid in parents:
            found.append(int(entry))
    return found
