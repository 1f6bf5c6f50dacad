#!/usr/bin/env python3
"""Writes docs/balance.md: plays every strategy of veltrask-sim for seeds 1-8 and ten years, and
the careful and relaxed players from a standstill, and prints the whole page as Markdown. Every
figure on the page comes from these runs; after a change to the rules or the tables, write the
page anew with

    /usr/bin/python3 tools/sim_report.py build/tools/sim/veltrask-sim > docs/balance.md

The 96 runs take about 45 s of CPU, spread over the machine's cores.
"""
import concurrent.futures
import csv
import io
import os
import statistics
import subprocess
import sys
import tempfile

STRATEGIES = ["careful", "relaxed", "poor", "idle", "farm", "hoard"]
SEEDS = list(range(1, 9))
YEARS = 10
WEEKS_PER_YEAR = 48
STANDSTILL_MONEY = [0, -250000]
STANDSTILL_STRATEGIES = ["careful", "relaxed", "idle"]
STANDSTILL_WEEKS = 48

PLAYERS = {
    "careful": "acts every week: restocks each good to cover its delivery time and two weeks more "
               "(from the sales it has seen), keeps a reserve of 1500 + 1000 per title (none while "
               "nothing is on sale or on order), runs the cheapest campaign that lifts popularity back "
               "to 70 when it sags below 60, fills the goods gauge and saves for a shop extension when "
               "the title allows it, extends the warehouse when it is three quarters full, pays the "
               "rest into the track whose next level is nearest",
    "relaxed": "acts once a month (at once when nothing is on sale or on order): restocks for five "
               "weeks, extends when it can, pays half of its spare money in, never advertises; its "
               "reserve of 1000 goes too when nothing is on sale or on order",
    "poor": "acts every third month: up to eight of each good, everything else into the nearest level",
    "idle": "does nothing at all, not even close a notice",
    "farm": "plays against the standstill rule: never orders after the starting stock, and every "
            "week pays all its money into the tracks, nearest level first, within each track's "
            "weekly limit",
    "hoard": "plays against the warehouse rule: every week orders the most the free space allows, "
             "shared among the offered goods as far as the money goes, and never invests",
}


def parse(text):
    rows = list(csv.DictReader(io.StringIO("\n".join(l for l in text.splitlines() if not l.startswith("#")))))
    summary = {}
    for line in text.splitlines():
        if line.startswith("# ") and "," in line:
            key, value = line[2:].split(",", 1)
            summary[key] = value
    return rows, summary


def play(job):
    sim, args = job
    with tempfile.NamedTemporaryFile(suffix=".csv") as out:
        done = subprocess.run([sim] + args + ["--csv", out.name], stdout=subprocess.PIPE, text=True)
        text = open(out.name, encoding="ascii").read()
    cpu = 0.0
    for line in done.stdout.splitlines():
        if line.startswith("speed: "):
            cpu = float(line.split(" in ")[1].split(" s")[0])
    rows, summary = parse(text)
    return rows, summary, done.returncode, cpu


def spread(values):
    """min / median / max of the values, '-' for none."""
    values = [v for v in values if v is not None]
    if not values:
        return "-"
    median = statistics.median(values)
    median = int(median) if median == int(median) else median
    return "%s / %s / %s" % (min(values), median, max(values))


def week(value):
    value = int(value)
    return None if value < 0 else value


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sim = sys.argv[1]
    jobs = {}
    for strategy in STRATEGIES:
        for seed in SEEDS:
            jobs[(strategy, seed)] = [sim, ["--strategy", strategy, "--seed", str(seed), "--years", str(YEARS)]]
    for strategy in STANDSTILL_STRATEGIES:
        for money in STANDSTILL_MONEY:
            for seed in SEEDS:
                jobs[(strategy, seed, money)] = [sim, ["--strategy", strategy, "--seed", str(seed), "--weeks",
                                                       str(STANDSTILL_WEEKS), "--standstill", str(money)]]
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        results = dict(zip(jobs, pool.map(play, jobs.values())))
    cpu = sum(r[3] for r in results.values())
    failed = sorted(" ".join(map(str, k)) for k, r in results.items() if r[2] != 0)

    out = []
    p = out.append
    p("# Economy and pacing, measured\n")
    p("This page is written by `tools/sim_report.py` from runs of `veltrask-sim`, the game itself played")
    p("headless: the real frame loop and the real walking customers, nothing drawn, a player strategy")
    p("acting through the same operations as the menus. There is no separate model of the rules and no")
    p("figure on this page comes from anywhere else. After a change to the rules or to the tables in")
    p("`tools/content/` (regenerated with `/usr/bin/python3 tools/gen_tables.py`), write it anew:\n")
    p("    /usr/bin/python3 tools/sim_report.py build/tools/sim/veltrask-sim > docs/balance.md\n")
    p("`scripts/check-balance.sh`, run by `scripts/run-tests.sh`, plays seeds 1-8 for ten years and fails")
    p("when careful does not reach the highest title in years 4-8 on every seed, when relaxed reaches it")
    p("within ten years on fewer than 6 seeds, when farm reaches title 4 or does not end below relaxed,")
    p("when careful or relaxed sell nothing within 4 weeks of a standstill at money 0 or -250,000, when")
    p("the debt of a standstill at -250,000 is gone after week 1, or when a run breaks a weekly invariant")
    p("(money within its limits, stock within 0..capacity, levels within 0..9, no counter wrapped, every")
    p("order arriving whole).\n")
    p("## The players\n")
    p("| Strategy | Plays like |")
    p("|---|---|")
    for strategy in STRATEGIES:
        p("| %s | %s |" % (strategy, PLAYERS[strategy]))
    p("\nA week is a minute of play (3600 frames); a game year is 48 weeks. Figures given as")
    p("\"a / b / c\" are the minimum, the median and the maximum over the seeds or the weeks named.\n")
    p("## The rules these runs play against\n")
    p("- **A standstill** (nothing offered in stock, nothing on order, no money for one unit of any")
    p("  offered good) is relieved at the end of the week. First the money planned for investment and")
    p("  not yet applied comes back (\"投資予定額…を払い戻しました\"). When that is not enough, the")
    p("  merchants' guild stocks one unit of every offered good on credit and takes its price from the")
    p("  money, which may fall below 0: each unit costs its buy price and three quarters of what its")
    p("  sale price adds, so the shop keeps a quarter of the profit of selling it. The log says what")
    p("  the guild did and on what terms (\"商人組合が品を1個ずつ、掛けで納めてくれました\",")
    p("  \"代金…（仕入値に儲けの4分の3を足した額）を資金から差し引きました\") and the caution window")
    p("  shows \"商人組合が品を掛けで納めてくれました\". No debt is cancelled. The save layout is")
    p("  unchanged: nothing about the help is stored.")
    p("- **Orders arrive whole.** The goods a goods level rise or the shop extension hands out (up to")
    p("  10 of each new good) take only the free space that the orders already placed leave; when it")
    p("  is short the log says \"倉庫に空きが足りず、新しい品は一部しか届きませんでした\". The goods")
    p("  screen shows the warehouse as units held + units on their way / capacity, which leaves the")
    p("  free space the quantity window shows. The simulator counts an order that does not arrive")
    p("  whole as a broken invariant (\"lost units\" below).")
    p("- **Warehouse steps**: every step of the warehouse table adds at least 15 % of the capacity")
    p("  before it (150, 175, 210, 250, 310, 380, 460, 550, 650, 800); `tools/gen_tables.py` refuses a")
    p("  table that does not.\n")

    p("## Titles (seeds 1-8, %d years)\n" % YEARS)
    p("Week in which each title came, min / median / max over the seeds that reached it, and how many")
    p("of the 8 seeds reached it:\n")
    p("| Strategy | " + " | ".join("T%d" % t for t in range(1, 10)) + " |")
    p("|---" * 10 + "|")
    for strategy in STRATEGIES:
        cells = []
        for t in range(1, 10):
            weeks = [week(results[(strategy, s)][1]["title_%d_week" % t]) for s in SEEDS]
            reached = [w for w in weeks if w is not None]
            cells.append("%s (%d)" % (spread(reached), len(reached)) if reached else "- (0)")
        p("| %s | %s |" % (strategy, " | ".join(cells)))
    p("\nThe title each seed ended with, and the week of its highest title:\n")
    p("| Strategy | " + " | ".join("seed %d" % s for s in SEEDS) + " |")
    p("|---" * (len(SEEDS) + 1) + "|")
    for strategy in STRATEGIES:
        cells = []
        for s in SEEDS:
            summary = results[(strategy, s)][1]
            title = int(summary["final_title"])
            cells.append("%d (week %s)" % (title, summary["title_%d_week" % title]) if title > 0 else "0")
        p("| %s | %s |" % (strategy, " | ".join(cells)))

    p("\n## Trade, money and popularity per seed (%d years)\n" % YEARS)
    p("Units sold and ordered over the ten years; money at the end of each week (min / median / max")
    p("over the weeks); popularity at the end of each week after year 1 (min / median / max); the")
    p("guild's help: weeks with goods on credit and what they were charged, and the planned money")
    p("paid back; the longest run of weeks in which the strategy neither ordered, invested, ran a")
    p("campaign nor built; ordered units that did not fit in the warehouse.\n")
    p("| Strategy | Seed | Sold | Ordered | Money | Popularity after year 1 | Credit weeks | Credit charged |"
      " Refunds | Longest without acting | Lost units |")
    p("|---|---|---|---|---|---|---|---|---|---|---|")
    for strategy in STRATEGIES:
        for s in SEEDS:
            rows, summary, _, _ = results[(strategy, s)]
            later = rows[WEEKS_PER_YEAR:]
            p("| %s | %d | %d | %d | %s | %s | %s | %s | %s | %s | %s |" % (
                strategy, s, sum(int(r["units_sold"]) for r in rows), sum(int(r["units_ordered"]) for r in rows),
                spread([int(r["money"]) for r in rows]), spread([int(r["popularity"]) for r in later]),
                summary["relief_weeks"], summary["relief_total"], summary["refund_total"],
                summary["longest_without_acting_weeks"], summary["lost_units"]))

    p("\n### Weekly minimum of popularity after year 1\n")
    p("The lowest popularity any week after the first year reached, per seed:\n")
    p("| Strategy | " + " | ".join("seed %d" % s for s in SEEDS) + " | mean of the weekly values |")
    p("|---" * (len(SEEDS) + 2) + "|")
    for strategy in STRATEGIES:
        lows, means = [], []
        for s in SEEDS:
            later = [int(r["popularity"]) for r in results[(strategy, s)][0][WEEKS_PER_YEAR:]]
            lows.append(str(min(later)))
            means.append(statistics.mean(later))
        p("| %s | %s | %.1f-%.1f |" % (strategy, " | ".join(lows), min(means), max(means)))

    p("\n## From a standstill (%d weeks)\n" % STANDSTILL_WEEKS)
    p("`veltrask-sim --standstill MONEY` empties the stock and the orders of a new game and sets the")
    p("money. Per seed: the week of the first sale, the money at the end of week 1, the first week in")
    p("which the strategy ordered again, and the money after %d weeks (- never).\n" % STANDSTILL_WEEKS)
    p("| Strategy | Money | " + " | ".join("seed %d" % s for s in SEEDS) + " |")
    p("|---" * (len(SEEDS) + 2) + "|")
    for strategy in STANDSTILL_STRATEGIES:
        for money in STANDSTILL_MONEY:
            cells = []
            for s in SEEDS:
                rows, summary, _, _ = results[(strategy, s, money)]
                ordered = next((int(r["week"]) for r in rows if int(r["units_ordered"]) > 0), None)
                cells.append("sale %s, %s, order %s, %s" % (
                    summary["first_sale_week"] if int(summary["first_sale_week"]) > 0 else "-",
                    summary["week_1_money"], ordered if ordered else "-", rows[-1]["money"]))
            p("| %s | %d | %s |" % (strategy, money, " | ".join(cells)))

    p("\n## The runs\n")
    p("%d runs took %.1f s of CPU in all (the simulator's own figures)." % (len(results), cpu))
    if failed:
        p("These runs ended with a failure (a broken invariant or an early end): %s." % ", ".join(failed))
    else:
        p("Every run held the weekly invariants.")
    print("\n".join(out))


if __name__ == "__main__":
    main()
