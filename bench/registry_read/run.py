#!/usr/bin/env python3
"""Speed of reading a registry with a very long folder list.

Builds the driver fernleaf_bench_registry, writes registry files of 100,000
and 1,000,000 folders (in both entry forms, objects and pairs), and runs the
driver beside `jq empty FILE`, a C JSON reader that parses the same text and
keeps nothing:

  1,000,000 folders                  vs  jq empty FILE            goal <= 1x

Reading once took minutes for a million folders because every entry
rescanned the list; the 100,000-folder line shows that the time now grows
with the size (about a tenth of the million).

Python 3 standard library only.
"""

import argparse
import os
import subprocess
import tempfile
import time
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]


def write_registry(path, folders):
    entries = []
    for number in range(folders):
        folder = f"/home/someone/Notes/area {number % 97}/project {number}"
        name = f"project {number}"
        if number % 2:
            entries.append(f'["{folder}","{name}"]')
        else:
            entries.append(f'{{"path":"{folder}","name":"{name}"}}')
    path.write_text('{"active":"/home/someone/Notes","folders":[' + ",".join(entries) + "]}")


def build(build_dir):
    subprocess.run(["cmake", "-S", str(REPO), "-B", str(build_dir), "-DFERNLEAF_BUILD_BENCH=ON",
                    "-DFERNLEAF_BUILD_UI=OFF", "-DFERNLEAF_BUILD_TESTS=OFF",
                    "-DCMAKE_BUILD_TYPE=Release"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", str(build_dir), "-j2", "--target", "fernleaf_bench_registry"],
                   check=True, stdout=subprocess.DEVNULL)
    return build_dir / "bench" / "registry_read" / "fernleaf_bench_registry"


def timed(command):
    """Wall time in ms and standard output of one whole process."""
    start = time.perf_counter()
    done = subprocess.run(command, stdout=subprocess.PIPE, check=True)
    return (time.perf_counter() - start) * 1000, done.stdout.decode()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", type=Path, default=REPO / "build-bench")
    parser.add_argument("--driver", type=Path, help="use this fernleaf_bench_registry, do not build")
    args = parser.parse_args()
    driver = args.driver or build(args.build_dir)

    print(f"{'':<22} {'fernleaf':>11} {'jq empty':>11}   ratio   (one run each, cores: {os.cpu_count()})")
    with tempfile.TemporaryDirectory() as folder:
        ok = True
        for folders in (100_000, 1_000_000):
            registry = Path(folder) / f"workspace-{folders}.json"
            write_registry(registry, folders)
            ours_ms, output = timed([str(driver), str(registry)])
            reference_ms, _ = timed(["jq", "empty", str(registry)])
            found = dict(item.split("=", 1) for item in output.split())
            ratio = ours_ms / reference_ms
            goal = folders < 1_000_000 or ratio <= 1
            ok = ok and goal and int(found["folders"]) == folders
            print(f"{folders:>9,} folders {registry.stat().st_size / 1e6:5.0f} MB {ours_ms:8.0f} ms "
                  f"{reference_ms:8.0f} ms {ratio:6.2f}x  decode alone {float(found['decode_ms']):.0f} ms, "
                  f"peak RSS {int(found['peak_rss_kib']) / 1024:.0f} MiB"
                  + ("" if folders < 1_000_000 else f"  (goal <= 1x) {'ok' if goal else 'MISSED'}"))
    return 0 if ok else 1


if __name__ == "__main__":
    raise SystemExit(main())
