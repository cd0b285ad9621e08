#!/usr/bin/env python3
"""Speed and memory of list_notes against the tools a user would reach for.

Builds the driver fernleaf_bench_list, generates (once) a folder of Markdown
notes, by default 100,000 notes of about 0.5 KB in 20 folders, warms the page
cache and then runs, side by side in one run, each best of several runs:

  listing, empty query   vs  find FOLDER -type f -printf '%T@ %p\\n'
  search, word in a few notes  vs  rg -i -F -l WORD FOLDER
  search, word in no note      vs  rg -i -F -l WORD FOLDER

For fernleaf the driver runs list_notes as the program does (activated
folder with its watcher, dispatcher, blocking pool, the reply written out as
the text the shell sends) and reports three times: a fresh walk alone, the
first call after activation (which walks), and the best later call (which
reuses the walk, nothing having changed). The references are whole
processes. Each time is given as wall-clock time and as CPU time (user and
system, all threads), which a busy machine disturbs much less. The driver
also reports its memory (RSS and PSS) when idle after activation and after
the replies are gone.

Goals: every fernleaf wall time under 1 s at 100,000 notes; memory after
listing within 50 MiB of idle. The ratios against the references are printed
for the record.

With --against DRIVER (a fernleaf_bench_list built from another commit), that
driver runs in the same alternation, and the ratio of this build's times to
its times is printed: how a change moved the listing, measured in one run.

Python 3 standard library only.
"""

import argparse
import os
import random
import resource
import statistics
import subprocess
import sys
import time
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
RARE_WORD = "zanzibarite"  # in one note of every RARE_EVERY, in mixed case
RARE_EVERY = 4000
ABSENT_WORD = "quuxplorative"  # in no note
GOAL_MS = 1000
GOAL_MEMORY_MIB = 50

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
        elif kind < 0.55:
            pool.append("")
        else:
            pool.append(sentence(rng, 6, 20) + ".")
    return pool


def folder_names(count):
    areas = ["Work", "Personal", "Projects", "Réunions", "Reading", "Journal", "Archive",
             "Research", "Clients", "Ideas"]
    return [f"{areas[i % len(areas)]}/{2020 + i // len(areas)}" for i in range(count)]


def generate(corpus, notes, note_bytes, folders):
    marker = corpus.with_name(corpus.name + ".complete")
    expected = f"{notes} notes of {note_bytes} bytes in {folders} folders"
    if marker.exists() and corpus.is_dir() and marker.read_text().startswith(expected):
        return
    print(f"generating {expected} in {corpus} ...", flush=True)
    if corpus.exists():
        subprocess.run(["rm", "-rf", "--", str(corpus)], check=True)
    rng = random.Random(20240611)
    pool = line_pool(rng, 20_000)
    places = folder_names(folders)
    total = 0
    for number in range(notes):
        lines = ["# " + sentence(rng, 2, 6), ""]
        size = 0
        while size < note_bytes:
            line = rng.choice(pool)
            lines.append(line)
            size += len(line.encode("utf-8")) + 1
        if number % RARE_EVERY == 17:
            at = rng.randrange(2, len(lines))
            lines[at] += " " + rng.choice([RARE_WORD, RARE_WORD.upper(), "Zanzibarite"])
        text = ("\r\n" if number % 9 == 0 else "\n").join(lines) + "\n"
        data = text.encode("utf-8")
        target = corpus / places[number % folders] / f"note {number:06d} {rng.choice(WORDS)}.md"
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(data)
        total += len(data)
    marker.write_text(f"{expected}, {total} bytes\n")
    print(f"  {total / 1e6:.0f} MB written", flush=True)


def build(build_dir):
    subprocess.run(["cmake", "-S", str(REPO), "-B", str(build_dir), "-DFERNLEAF_BUILD_BENCH=ON",
                    "-DFERNLEAF_BUILD_UI=OFF", "-DFERNLEAF_BUILD_TESTS=OFF",
                    "-DCMAKE_BUILD_TYPE=Release"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", str(build_dir), "-j2", "--target", "fernleaf_bench_list"],
                   check=True, stdout=subprocess.DEVNULL)
    return build_dir / "bench" / "list_notes" / "fernleaf_bench_list"


def run(command):
    """Wall time and CPU time (user + system) in ms, and standard output, of one process."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    wall = (time.perf_counter() - start) * 1000
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = ((after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)) * 1000
    return wall, cpu, done.stdout.decode("utf-8", "replace")


def fields(output):
    return {key: float(value) for key, value in (item.split("=", 1) for item in output.split())}


def compare(label, driver, folder, query, reference, runs, against=None):
    """Best of `runs` alternating runs; returns whether the goals were met."""
    ours, theirs, ref_wall, ref_cpu, ref_out = [], [], [], [], ""
    for _ in range(runs):  # alternate so that both see the same machine load
        ours.append(fields(run([str(driver), folder, query, "5"])[2]))
        if against:
            theirs.append(fields(run([str(against), folder, query, "5"])[2]))
        wall, cpu, ref_out = run(reference)
        ref_wall.append(wall)
        ref_cpu.append(cpu)
    ref_ms, ref_cpu_ms = min(ref_wall), min(ref_cpu)
    print(f"{label}")
    print(f"  {'':<34} {'wall ms':>9} {'cpu ms':>9} {'wall ratio':>11} {'cpu ratio':>10}")
    print(f"  {'reference ' + ' '.join(reference[:1]):<34} {ref_ms:9.1f} {ref_cpu_ms:9.1f}"
          f"   ({len(ref_out.splitlines())} lines)")
    ok = True
    for key, what in (("fresh", "fernleaf fresh walk"), ("first", "fernleaf first call (walks)"),
                      ("best", "fernleaf later call (kept walk)")):
        wall = min(r[key + "_ms"] for r in ours)
        cpu = min(r[key + "_cpu_ms"] for r in ours)
        met = wall < GOAL_MS
        ok &= met
        print(f"  {what:<34} {wall:9.1f} {cpu:9.1f} {wall / ref_ms:10.2f}x {cpu / ref_cpu_ms:9.2f}x"
              f"   goal < {GOAL_MS} ms: {'ok' if met else 'MISSED'}")
    if against:
        for key, what in (("fresh", "fresh walk"), ("first", "first call (walks)"), ("best", "later call")):
            mine = min(r[key + "_cpu_ms"] for r in ours)
            other = min(r[key + "_cpu_ms"] for r in theirs)
            mine_wall = min(r[key + "_ms"] for r in ours)
            other_wall = min(r[key + "_ms"] for r in theirs)
            print(f"  against {str(against)[-40:]}: {what:<20} cpu {other:9.1f} -> {mine:9.1f} ms"
                  f" ({mine / other:.3f}x), wall {other_wall:9.1f} -> {mine_wall:9.1f} ms"
                  f" ({mine_wall / other_wall:.3f}x)")
    last = ours[-1]
    grown_pss = (last["after_pss_kib"] - last["idle_pss_kib"]) / 1024
    grown_rss = (last["after_rss_kib"] - last["idle_rss_kib"]) / 1024
    met = grown_pss <= GOAL_MEMORY_MIB and grown_rss <= GOAL_MEMORY_MIB
    ok &= met
    print(f"  memory idle {last['idle_rss_kib'] / 1024:.1f} MiB RSS / {last['idle_pss_kib'] / 1024:.1f}"
          f" MiB PSS; after the calls +{grown_rss:.1f} MiB RSS / +{grown_pss:.1f} MiB PSS; peak "
          f"{last['peak_rss_kib'] / 1024:.1f} MiB RSS   goal <= +{GOAL_MEMORY_MIB} MiB: "
          f"{'ok' if met else 'MISSED'}")
    print(f"  entries {int(last['entries'])}, warnings {int(last['warnings'])}")
    return ok


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--corpus", type=Path, default=Path("/tmp/fernleaf-bench-notes-100k"))
    parser.add_argument("--notes", type=int, default=100_000)
    parser.add_argument("--note-bytes", type=int, default=500)
    parser.add_argument("--folders", type=int, default=20)
    parser.add_argument("--build-dir", type=Path, default=REPO / "build-bench")
    parser.add_argument("--driver", type=Path, help="use this fernleaf_bench_list, do not build")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--against", type=Path, help="a fernleaf_bench_list of another commit, timed alongside")
    args = parser.parse_args()

    driver = args.driver or build(args.build_dir)
    generate(args.corpus, args.notes, args.note_bytes, args.folders)
    folder = str(args.corpus)

    # Warm the page cache: every byte once.
    subprocess.run(["rg", "-c", "-F", "-i", ABSENT_WORD, folder], stdout=subprocess.DEVNULL)
    run(["find", folder, "-type", "f", "-printf", "%T@ %p\\n"])

    print(f"{args.notes} notes of about {args.note_bytes} bytes in {args.folders} folders; "
          f"best of {args.runs}; cores: {os.cpu_count()}; load average "
          f"{os.getloadavg()[0]:.1f} (wall times stretch with it, CPU times much less)")
    ok = compare("list, empty query", driver, folder, "",
                 ["find", folder, "-type", "f", "-printf", "%T@ %p\\n"], args.runs, args.against)
    ok &= compare(f"search '{RARE_WORD}'", driver, folder, RARE_WORD,
                  ["rg", "-i", "-F", "-l", RARE_WORD, folder], args.runs, args.against)
    ok &= compare(f"search '{ABSENT_WORD}'", driver, folder, ABSENT_WORD,
                  ["rg", "-i", "-F", "-l", ABSENT_WORD, folder], args.runs, args.against)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
