#!/usr/bin/env python3
"""Speed of list_notes against the tools a user would reach for.

Builds the driver fernleaf_bench_list, generates (once) a folder of 20,000
Markdown notes of about 200 MB, warms the page cache and then runs, side by
side, each best of several alternating runs:

  empty-query listing          vs  find FOLDER -type f             goal <= 1.5x
  search, word in a few notes  vs  rg -i -F -l WORD FOLDER         goal <= 2x
  search, word in no note      vs  rg -i -F -l WORD FOLDER         goal <= 2x

Every command is timed as a whole process (start-up included) under
/usr/bin/time, which reports its peak resident memory. The driver also
reports the time of the `list` call alone. Because the listing must read
every file's modification time and `find -type f` reads none, the listing is
also shown beside `find -printf '%T@ %p\n'`, which does that same work.

Python 3 standard library only.
"""

import argparse
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
NOTES = 20_000
RARE_WORD = "zanzibarite"  # placed in RARE_NOTES notes, in mixed case
RARE_NOTES = 25
ABSENT_WORD = "quuxplorative"  # in no note

WORDS = """the of and to in is that for it as was with be by on not he this are or his from at which
but have an they you were her she there been one all we their has would when if so no out up what
about who more will time can some them other into could only new like then also these two may first
any now than its over such our most very after just where even well made through back much before
over should because each those people how too little state good very make world still own see men
work long here get both between life being under never day same another know while last might us
great old year off come since against go came right used take three states himself few house use
during without again place american around however home small found thought went say part once
general high upon school every don does got united left number course war until always away
something fact though water less public put think almost hand enough far took head yet government
system better set told nothing night end why called didn eyes find going look asked later knew
meeting project draft review roadmap budget design release sprint notes ideas reading journal
migration database server client latency cache index search folder markdown editor preview""".split()

ACCENTED = ["café", "naïve", "Größe", "résumé", "Ελληνικά", "日本語", "Ünïcode", "façade",
            "São Paulo", "Kraków", "smörgåsbord", "niño", "Zürich", "Łódź", "crème brûlée"]


def sentence(rng, low, high):
    words = rng.choices(WORDS, k=rng.randint(low, high))
    if rng.random() < 0.25:
        words[rng.randrange(len(words))] = rng.choice(ACCENTED)
    text = " ".join(words)
    if rng.random() < 0.1:
        text += " — " + rng.choice(["“quoted”", "see below", "…", "🙂", "✓ done"])
    return text[0].upper() + text[1:]


def line_pool(rng, size):
    pool = []
    for _ in range(size):
        kind = rng.random()
        if kind < 0.08:
            pool.append("## " + sentence(rng, 2, 6))
        elif kind < 0.25:
            pool.append("- " + sentence(rng, 4, 12))
        elif kind < 0.32:
            pool.append("- [" + rng.choice(" x") + "] " + sentence(rng, 3, 9))
        elif kind < 0.36:
            pool.append("> " + sentence(rng, 8, 20))
        elif kind < 0.40:
            pool.append("See [" + sentence(rng, 1, 3) + "](https://example.org/" +
                        rng.choice(WORDS) + "/" + str(rng.randint(1, 999)) + ")")
        elif kind < 0.43:
            pool.append("    " + rng.choice(WORDS) + "(" + rng.choice(WORDS) + ", " +
                        str(rng.randint(0, 99)) + ");")
        elif kind < 0.55:
            pool.append("")
        else:
            pool.append(sentence(rng, 12, 40) + ".")
    return pool


def note_paths(rng):
    areas = ["Work", "Personal", "Projects", "Réunions", "Reading", "Journal", "Archive",
             "Research", "Clients", "Ideas"]
    paths = []
    for number in range(NOTES):
        area = areas[number % len(areas)]
        project = f"{area.lower()}-{(number // len(areas)) % 20:02d}"
        folder = f"{area}/{project}"
        if number % 7 == 0:
            folder += "/archive"
        if number % 31 == 0:
            folder += "/old/deeper"
        paths.append(f"{folder}/note {number:05d} {rng.choice(WORDS)}.md")
    return paths


def generate(corpus):
    marker = corpus.with_name(corpus.name + ".complete")
    if marker.exists() and corpus.is_dir():
        return
    print(f"generating {NOTES} notes in {corpus} ...", flush=True)
    if corpus.exists():
        subprocess.run(["rm", "-rf", "--", str(corpus)], check=True)
    rng = random.Random(20240611)
    pool = line_pool(rng, 30_000)
    rare = set(rng.sample(range(NOTES), RARE_NOTES))
    total = 0
    for number, relative in enumerate(note_paths(rng)):
        lines = ["# " + sentence(rng, 2, 6), ""]
        lines += rng.choices(pool, k=rng.randint(30, 230))
        if number in rare:
            at = rng.randrange(2, len(lines))
            lines[at] = lines[at] + " " + rng.choice([RARE_WORD, RARE_WORD.upper(), "Zanzibarite"])
        text = ("\r\n" if number % 9 == 0 else "\n").join(lines) + "\n"
        data = text.encode("utf-8")
        target = corpus / relative
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(data)
        total += len(data)
    marker.write_text(f"{NOTES} notes, {total} bytes\n")
    print(f"  {total / 1e6:.0f} MB written", flush=True)


def build(build_dir):
    subprocess.run(["cmake", "-S", str(REPO), "-B", str(build_dir), "-DFERNLEAF_BUILD_BENCH=ON",
                    "-DFERNLEAF_BUILD_UI=OFF", "-DFERNLEAF_BUILD_TESTS=OFF",
                    "-DCMAKE_BUILD_TYPE=Release"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", str(build_dir), "-j2", "--target", "fernleaf_bench_list"],
                   check=True, stdout=subprocess.DEVNULL)
    return build_dir / "bench" / "list_notes" / "fernleaf_bench_list"


def run(command):
    """Wall time in ms, peak RSS in KiB and standard output of one process."""
    with tempfile.NamedTemporaryFile("r") as usage:
        start = time.perf_counter()
        done = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", usage.name] + command,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        elapsed = (time.perf_counter() - start) * 1000
        rss = int(usage.read().split()[-1])
    return elapsed, rss, done.stdout.decode("utf-8", "replace")


def fields(output):
    return dict(item.split("=", 1) for item in output.split())


def compare(label, ours, reference, runs, goal):
    ours_times, ref_times, call_times = [], [], []
    ours_rss = ref_rss = 0
    ours_out = ref_out = ""
    for _ in range(runs):  # alternate so that both see the same machine load
        elapsed, rss, ours_out = run(ours)
        ours_times.append(elapsed)
        ours_rss = max(ours_rss, rss)
        call_times.append(float(fields(ours_out)["best_ms"]))
        elapsed, rss, ref_out = run(reference)
        ref_times.append(elapsed)
        ref_rss = max(ref_rss, rss)
    ours_ms, ref_ms, call_ms = min(ours_times), min(ref_times), min(call_times)
    ratio = ours_ms / ref_ms
    found = fields(ours_out)
    ref_count = len(ref_out.splitlines())
    print(f"{label:<38} {ours_ms:8.1f} ms {ref_ms:8.1f} ms {ratio:6.2f}x  (goal <= {goal}x) "
          f"{'ok' if ratio <= goal else 'MISSED'}")
    print(f"{'':<38} the list call alone {call_ms:.1f} ms = {call_ms / ref_ms:.2f}x; medians "
          f"{statistics.median(ours_times):.1f} vs {statistics.median(ref_times):.1f} ms")
    print(f"{'':<38} files {found['entries']} vs {ref_count}, warnings {found['warnings']}, "
          f"peak RSS {ours_rss / 1024:.1f} MiB vs {ref_rss / 1024:.1f} MiB")
    return ratio <= goal and int(found["entries"]) == ref_count


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--corpus", type=Path, default=Path("/tmp/fernleaf-bench-notes"))
    parser.add_argument("--build-dir", type=Path, default=REPO / "build-bench")
    parser.add_argument("--driver", type=Path, help="use this fernleaf_bench_list, do not build")
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()

    driver = args.driver or build(args.build_dir)
    generate(args.corpus)
    folder = str(args.corpus)

    # Warm the page cache: every byte once, then one run of each command.
    subprocess.run(["rg", "-c", "-F", "-i", ABSENT_WORD, folder], stdout=subprocess.DEVNULL)
    run(["find", folder, "-type", "f"])
    run([str(driver), folder, ""])

    print(f"{'':<38} {'fernleaf':>11} {'reference':>11}   ratio   (best of {args.runs}, whole "
          f"processes, cores: {os.cpu_count()})")
    ok = compare("list, empty query / find -type f", [str(driver), folder, ""],
                 ["find", folder, "-type", "f"], args.runs, 1.5)
    compare("list, empty query / find -printf %T@", [str(driver), folder, ""],
            ["find", folder, "-type", "f", "-printf", "%T@ %p\\n"], args.runs, 1.5)
    ok &= compare(f"search '{RARE_WORD}' / rg -i -F -l", [str(driver), folder, RARE_WORD],
                  ["rg", "-i", "-F", "-l", RARE_WORD, folder], args.runs, 2)
    ok &= compare(f"search '{ABSENT_WORD}' / rg -i -F -l", [str(driver), folder, ABSENT_WORD],
                  ["rg", "-i", "-F", "-l", ABSENT_WORD, folder], args.runs, 2)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
