"""A process and everything it started, read from /proc: who they are, how
much memory they take (PSS, so shared pages are split fairly between the
processes that map them), and ending them all."""

import os
import signal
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
