"""A process and everything it started, read from /proc: who they are, how
much memory they take (PSS, so shared pages are split fairly between the
processes that map them), how busy they are, and ending them all.

Also a command for benchmarks in other languages:

  process_tree.py pss PID [--quiet]

prints {"pss_kib": {name: KiB}, "waited_s": S} as JSON; with --quiet, the
memory is read once the tree has been quiet for a while (see wait_until_quiet).
"""

import json
import os
import signal
import sys
import time
from pathlib import Path


def _stat_fields(pid):
    """Fields of /proc/PID/stat after the command name (state first), or None."""
    try:
        text = Path(f"/proc/{pid}/stat").read_text()
    except OSError:
        return None
    return text[text.rindex(")") + 2:].split()


def descendants(root):
    """PIDs of every living process below ROOT, parents before children."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            fields = _stat_fields(entry)
            if fields and fields[0] != "Z":
                children.setdefault(int(fields[1]), []).append(int(entry))
    found, queue = [], [root]
    while queue:
        for child in children.get(queue.pop(0), []):
            found.append(child)
            queue.append(child)
    return found


def name(pid):
    try:
        return Path(f"/proc/{pid}/comm").read_text().strip()
    except OSError:
        return "?"


def pss_kib(pid):
    """Proportional set size of one process in KiB, 0 if it is gone."""
    try:
        for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
            if line.startswith("Pss:"):
                return int(line.split()[1])
    except OSError:
        pass
    return 0


def main_thread_cpu_ms(pid):
    """CPU time the main thread of PID has run so far, in ms (0 if it is gone).
    Unlike wall time, it hardly depends on what else the machine is doing."""
    try:
        return int(Path(f"/proc/{pid}/schedstat").read_text().split()[0]) / 1e6
    except (OSError, IndexError, ValueError):
        return 0.0


def tree_cpu_s(root):
    """CPU time (user + system) ROOT and its living descendants have used, in s."""
    ticks = 0
    for pid in [root] + descendants(root):
        fields = _stat_fields(pid)
        if fields:
            ticks += int(fields[11]) + int(fields[12])
    return ticks / os.sysconf("SC_CLK_TCK")


def wait_until_quiet(root, window=1.5, busy=0.1, timeout=120.0):
    """Waits until ROOT's tree used less than BUSY of one core over the last
    WINDOW seconds (start-up work such as a first scan of a folder is over),
    at most TIMEOUT seconds; returns the seconds waited."""
    start = time.monotonic()
    last = tree_cpu_s(root)
    while time.monotonic() - start < timeout:
        time.sleep(window)
        now = tree_cpu_s(root)
        if now - last < busy * window:
            break
        last = now
    return time.monotonic() - start


def tree_pss(root):
    """{name: KiB} for ROOT and its descendants, summed per process name."""
    by_name = {}
    for pid in [root] + descendants(root):
        key = name(pid)
        by_name[key] = by_name.get(key, 0) + pss_kib(pid)
    return by_name


def kill_tree(process, timeout=10.0):
    """SIGKILLs a started subprocess.Popen and every process below it, and
    waits until all of them are gone (zombies whose parent died count as gone)."""
    below = descendants(process.pid)
    for pid in [process.pid] + below:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    process.wait()
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        alive = [pid for pid in below if (_stat_fields(pid) or ["Z"])[0] != "Z"]
        if not alive:
            return
        time.sleep(0.01)
    raise RuntimeError(f"processes {alive} did not end after SIGKILL")


if __name__ == "__main__":
    sys.dont_write_bytecode = True
    if len(sys.argv) < 3 or sys.argv[1] != "pss":
        sys.exit("usage: process_tree.py pss PID [--quiet]")
    pid = int(sys.argv[2])
    waited = wait_until_quiet(pid) if "--quiet" in sys.argv[3:] else 0.0
    print(json.dumps({"pss_kib": tree_pss(pid), "waited_s": round(waited, 2)}))
