#!/usr/bin/env python3
"""Plays every strategy of veltrask-sim for seeds 1-5 and prints the measured tables of
docs/balance.md as Markdown: the year each title came, the money and the average popularity
at the end of each year, and the longest stretches without progress or without a way to act.

    /usr/bin/python3 tools/sim_report.py build/tools/sim/veltrask-sim > /tmp/tables.md
"""
import csv
import io
import subprocess
import sys
import tempfile

STRATEGIES = ["careful", "relaxed", "poor", "idle"]
SEEDS = [1, 2, 3, 4, 5]
YEARS = 8
WEEKS_PER_YEAR = 48


def play(sim, strategy, seed):
    with tempfile.NamedTemporaryFile(suffix=".csv") as out:
        subprocess.run([sim, "--strategy", strategy, "--seed", str(seed), "--years", str(YEARS),
                        "--csv", out.name], check=True, stdout=subprocess.DEVNULL)
        text = open(out.name, encoding="ascii").read()
    rows = list(csv.DictReader(io.StringIO("\n".join(l for l in text.splitlines() if not l.startswith("#")))))
    summary = {}
    for line in text.splitlines():
        if line.startswith("# ") and "," in line:
            key, value = line[2:].split(",", 1)
            summary[key] = value
    return rows, summary


def years(week):
    return "-" if int(week) < 0 else "%.1f" % (int(week) / WEEKS_PER_YEAR)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sim = sys.argv[1]
    longest = []
    for strategy in STRATEGIES:
        runs = [(seed, *play(sim, strategy, seed)) for seed in SEEDS]
        print("### %s\n" % strategy)
        print("Year in which each title came (- not within %d years):\n" % YEARS)
        print("| Seed | " + " | ".join("T%d" % t for t in range(1, 10)) + " |")
        print("|---" * 10 + "|")
        for seed, _, summary in runs:
            print("| %d | " % seed + " | ".join(years(summary["title_%d_week" % t]) for t in range(1, 10)) + " |")
        print("\nMoney / average popularity in each year:\n")
        print("| Seed | " + " | ".join("Y%d" % y for y in range(1, YEARS + 1)) + " |")
        print("|---" * (YEARS + 1) + "|")
        for seed, rows, _ in runs:
            cells = []
            for y in range(YEARS):
                year = rows[y * WEEKS_PER_YEAR:(y + 1) * WEEKS_PER_YEAR]
                if not year:
                    cells.append("-")
                    continue
                popularity = sum(int(r["popularity"]) for r in year) / len(year)
                cells.append("%s / %.0f" % (year[-1]["money"], popularity))
            print("| %d | " % seed + " | ".join(cells) + " |")
        print()
        for seed, rows, summary in runs:
            popularity = sum(int(r["popularity"]) for r in rows) / len(rows)
            longest.append((strategy, seed, summary["longest_without_progress_weeks"],
                            summary["longest_unable_to_act_weeks"], summary["lowest_money"], "%.1f" % popularity))
    print("### Stretches over %d years\n" % YEARS)
    print("| Strategy | Seed | Longest without progress (weeks) | Longest unable to act (weeks) |"
          " Lowest money | Average popularity |")
    print("|---|---|---|---|---|---|")
    for row in longest:
        print("| %s | %d | %s | %s | %s | %s |" % row)


if __name__ == "__main__":
    main()
