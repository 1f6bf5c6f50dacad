#!/usr/bin/python3
"""Expected takings per week and expected years to each title, computed from the tables in Data/.

The customer flow follows the game's fixed rules (spawn interval by public level, shopper share
by popularity, the 1/3-1/3-1/3 choice while browsing, units per purchase by industry level); the
player is modelled week by week as an expected-value simulation, so the figures are averages,
not one seeded run.

    /usr/bin/python3 tools/balance.py            tables of takings and the pacing of two players
    /usr/bin/python3 tools/balance.py --weeks    also the week-by-week log of the careful player
    /usr/bin/python3 tools/balance.py --doc      the tables of docs/balance.md in Markdown
    /usr/bin/python3 tools/balance.py --check-doc   exit 1 unless docs/balance.md holds those tables
"""

import argparse
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

WEEK_FRAMES = 3600
WEEKS_PER_YEAR = 48
# Estimated share of shoppers that never reach the register because the town is cleared under
# them (goods level rises, milestone objects) or because they are still walking when a save is
# reloaded. Walking itself only delays a sale: customers outlive the week change.
FLOW_LOSS = 0.03
REWARD_AMOUNT = [1000, 2000, 4000, 7500, 13000, 18000, 25000, 50000, 100000, 200000]
EVENT_MEAN_WEEKS = 9.0          # 4 + random 0..10
STARTING_MONEY = 5000
STARTING_STOCK_UNITS = 100      # 20 units of each of the first five goods
STARTING_POPULARITY = 70


def read_table(path, header=True):
    with open(os.path.join(ROOT, path), "rb") as f:
        lines = f.read().decode("cp932").split("\r\n")
    if lines and lines[-1] == "":
        lines.pop()
    if header:
        lines = lines[1:]
    return [line.split(",") for line in lines]


def load():
    t = {}
    t["goods"] = [dict(level=int(r[2]), base=[int(x) for x in r[3:6]], sell=[int(x) for x in r[12:15]],
                       weeks=[int(x) for x in r[15:18]], name=r[1]) for r in read_table("Data/Goods/goods_info.csv")]
    t["invest"] = [[(int(r[1]), int(r[2]), r[3]) for r in read_table("Data/Investment/%s_investment.csv" % k)]
                   for k in ("goods", "industry", "public")]
    t["peerage"] = [(r[1], int(r[2])) for r in read_table("Data/Peerage/peerage_info.csv")]
    t["publicity"] = [dict(name=r[1], cost=int(r[2]), gain=int(r[3]), peerage=int(r[4]))
                      for r in read_table("Data/Publicity/publicity_info.csv")]
    t["shop"] = [int(r[2]) for r in read_table("Data/Extention/shop_extention_info.csv")]
    t["warehouse"] = [dict(peerage=int(r[1]), cost=int(r[2]), capacity=int(r[3]))
                      for r in read_table("Data/Extention/warehouse_extention_info.csv")]
    t["objects"] = [(r[1], int(r[2])) for r in read_table("Data/Object/object_info.csv")]
    return t


# ---------------------------------------------------------------------------------------------
# The fixed rules

def spawn_interval(public_level):
    return [120, 100, 100, 80, 80, 70, 70, 70, 60, 50][public_level]


def most_units(industry_level):
    return [3, 4, 4, 4, 5, 5, 8, 8, 8, 10][industry_level]


def shopper_share(popularity):
    return (int(popularity) // 2 + 25) / 100.0


def lead_weeks(base, public_level):
    if public_level >= 7:
        return max(1, base - 2)
    if public_level >= 4:
        return max(1, base - 1)
    return base


def stage_of(goods_level):
    return 0 if goods_level <= 3 else (1 if goods_level <= 6 else 2)


def spawn_chances(public_level):
    return math.ceil(WEEK_FRAMES / spawn_interval(public_level))


def purchases_per_week(public_level, popularity, events=True):
    """Expected register visits per week. Each spawn chance succeeds with 1/2; a shopper that
    browses leaves for the register with 1/3, browses again with 1/3 and gives up with 1/3, so
    it ends at the register with probability 1/2."""
    spawns = spawn_chances(public_level) / 2.0
    share = shopper_share(popularity)
    if events:
        # Boom (all shoppers) and plague (half the spawns) each stay 4 weeks; one random event
        # in 14 is each of them, one event every 9 weeks. From public level 6 half the plagues
        # are drawn again.
        active = 4.0 / EVENT_MEAN_WEEKS / 14.0
        plague = active * (0.5 + 0.5 / 14.0 if public_level >= 6 else 1.0)
        spawns *= 1.0 - 0.5 * plague
        share = (1.0 - active) * share + active * 1.0
    return spawns * share * 0.5 * (1.0 - FLOW_LOSS)


def unlocked(tables, goods_level):
    return [g for g in tables["goods"] if g["level"] <= goods_level]


def week_figures(tables, goods_level, industry_level, public_level, popularity, events=True):
    stage = stage_of(goods_level)
    goods = unlocked(tables, goods_level)
    purchases = purchases_per_week(public_level, popularity, events)
    units = purchases * (most_units(industry_level) + 1) / 2.0
    sell = sum(g["sell"][stage] for g in goods) / len(goods)
    base = sum(g["base"][stage] for g in goods) / len(goods)
    return dict(purchases=purchases, units=units, takings=units * sell, cost=units * base,
                profit=units * (sell - base))


# ---------------------------------------------------------------------------------------------
# The player model

class Player:
    """Expected-value model of a player. `invest_share` is the share of spare money paid into
    the tracks each week; `campaigns` whether a campaign is run whenever popularity sags."""

    def __init__(self, tables, invest_share, campaigns, stock_weeks):
        self.t = tables
        self.invest_share = invest_share
        self.campaigns = campaigns
        self.stock_weeks = stock_weeks
        self.money = float(STARTING_MONEY)
        self.free_stock = STARTING_STOCK_UNITS * 1.0   # units held at the start, already paid for
        self.level = [0, 0, 0]
        self.done = [0, 0, 0]
        self.planned = [0, 0, 0]
        self.total = [0, 0, 0]
        self.peerage = 0
        self.warehouse = 0
        self.popularity = float(STARTING_POPULARITY)
        self.units_sold = 0.0
        self.week = 0
        self.title_week = {0: 0}
        self.object_week = {}
        self.stage_week = {}
        self.log = []
        self.min_money = self.money
        self.units_at_top = None

    def stage(self):
        return stage_of(self.level[0])

    def stock_need(self, units):
        goods = unlocked(self.t, self.level[0])
        lead = max(lead_weeks(g["weeks"][self.stage()], self.level[2]) for g in goods)
        # enough for the lead time and one week more, spread over every goods item, plus a margin
        return units * (lead + 1) * 1.3 + 3 * len(goods)

    def run_week(self):
        t = self.t
        f = week_figures(t, self.level[0], self.level[1], self.level[2], self.popularity)
        capacity = t["warehouse"][self.warehouse]["capacity"]
        sold_share = min(1.0, capacity / self.stock_need(f["units"]))
        units = f["units"] * sold_share
        takings = f["takings"] * sold_share
        cost = f["cost"] * sold_share
        if self.free_stock > 0:           # the starting stock was a gift
            free = min(self.free_stock, units)
            self.free_stock -= free
            cost *= 1.0 - free / units
        self.money += takings - cost
        self.units_sold += units
        stockouts = f["purchases"] * (1.0 - sold_share)
        self.popularity -= f["purchases"] * sold_share / 10.0 + stockouts
        self.popularity -= 5.0 / 14.0 / EVENT_MEAN_WEEKS          # +20, -20 and -5 events
        self.money += 5000.0 / 14.0 / EVENT_MEAN_WEEKS            # the tax measure
        self.popularity = max(0.0, min(100.0, self.popularity))
        if self.campaigns and self.week % 4 == 0:
            self.run_campaign(f["profit"])
        self.spend(f["cost"])
        self.settle()
        self.week += 1
        for i, (_, need) in enumerate(t["objects"]):
            if i not in self.object_week and self.units_sold >= need:
                self.object_week[i] = self.week
                break
        self.min_money = min(self.min_money, self.money)
        self.log.append((self.week, self.money, list(self.level), self.peerage, self.popularity, takings))

    def run_campaign(self, weekly_profit):
        best = None
        for c in self.t["publicity"]:
            if c["peerage"] > self.peerage or self.popularity + c["gain"] > 100 + c["gain"] / 2:
                continue
            # worth it when the popularity gained pays back within a month of takings
            if c["cost"] > self.money * 0.5 or c["cost"] > weekly_profit * 4 * c["gain"] / 20.0 + 500:
                continue
            if best is None or c["gain"] > best["gain"]:
                best = c
        if best is not None:
            self.money -= best["cost"]
            self.popularity = min(100.0, self.popularity + best["gain"])

    def spend(self, weekly_cost):
        t = self.t
        reserve = weekly_cost * self.stock_weeks
        # shop extension as soon as the rules allow it
        s = self.stage()
        if s < 2:
            gate = (3, 6)[s]
            full = self.level[0] == gate and self.done[0] >= t["invest"][0][gate + 1][0]
            if self.peerage >= gate and full:
                if self.money - reserve >= t["shop"][s]:
                    self.money -= t["shop"][s]
                    self.level[0] += 1
                    self.done[0] = 0
                    self.stage_week[s + 1] = self.week
                else:
                    return                  # save up for it
        # warehouse when it holds back sales
        f = week_figures(t, self.level[0], self.level[1], self.level[2], self.popularity)
        w = t["warehouse"][self.warehouse]
        if self.warehouse < 9 and self.peerage >= w["peerage"] and \
                self.stock_need(f["units"]) > w["capacity"] and self.money - reserve >= w["cost"]:
            self.money -= w["cost"]
            self.warehouse += 1
        spare = (self.money - reserve) * self.invest_share
        if spare <= 0:
            return
        # goods first (new goods and the shop stages pay best), then the track whose next level
        # is nearest; never more than four weekly instalments ahead, and never past a goods
        # gauge that waits for the shop extension
        order = sorted(range(3), key=lambda k: self.remaining(k))
        for k in order:
            if self.level[k] >= 9 or spare <= 0:
                continue
            cost, limit, _ = t["invest"][k][self.level[k] + 1]
            room = 4 * limit - self.planned[k]
            if k == 0 and self.level[0] in (3, 6):
                room = min(room, cost - self.done[0] - self.planned[0])
            pay = max(0.0, min(spare, room))
            self.planned[k] += pay
            self.money -= pay
            spare -= pay

    def remaining(self, k):
        if self.level[k] >= 9:
            return float("inf")
        if k == 0 and self.level[0] in (3, 6) and self.done[0] >= self.t["invest"][0][self.level[0] + 1][0]:
            return float("inf")
        return self.t["invest"][k][self.level[k] + 1][0] - self.done[k] - self.planned[k]

    def settle(self):
        t = self.t
        for k in range(3):
            level = self.level[k]
            if self.planned[k] <= 0 or level >= 9:
                continue
            cost, limit, _ = t["invest"][k][level + 1]
            pay = min(self.planned[k], limit)
            self.planned[k] -= pay
            if self.done[k] + pay < cost:
                self.done[k] += pay
                self.total[k] += pay
                continue
            if k == 0 and level in (3, 6):
                self.done[k] = cost
                self.planned[k] = 0
                self.total[k] += pay
                continue
            if level + 1 < 9:
                self.planned[k] += self.done[k] + pay - cost
            else:
                self.planned[k] = 0
            self.total[k] += pay
            self.level[k] += 1
            self.done[k] = 0
        if self.peerage < 9 and sum(self.total) >= t["peerage"][self.peerage + 1][1]:
            self.peerage += 1
            self.title_week[self.peerage] = self.week + 1


def simulate(tables, invest_share, campaigns, stock_weeks, years=12):
    p = Player(tables, invest_share, campaigns, stock_weeks)
    while p.week < years * WEEKS_PER_YEAR:
        p.run_week()
        if p.peerage == 9 and p.units_at_top is None:
            p.units_at_top = p.units_sold
    return p


# ---------------------------------------------------------------------------------------------
# Report

def years(week):
    return "%5.2f" % (week / float(WEEKS_PER_YEAR)) if week is not None else "  -  "


def report(tables, show_weeks):
    print("Expected takings per week (popularity 80, no shortage of stock)")
    print("%-38s %9s %7s %10s %10s" % ("development", "purchases", "units", "takings", "profit"))
    cases = [("start: all levels 0", 0, 0, 0), ("stage 0: all tracks at 1", 1, 1, 1),
             ("stage 0: all tracks at 3", 3, 3, 3), ("stage 1: all tracks at 4", 4, 4, 4),
             ("stage 1: all tracks at 6", 6, 6, 6), ("stage 2: all tracks at 7", 7, 7, 7),
             ("stage 2: all tracks at 8", 8, 8, 8), ("stage 2: all tracks at 9", 9, 9, 9)]
    for label, g, i, pub in cases:
        f = week_figures(tables, g, i, pub, 80)
        print("%-38s %9.1f %7.1f %10.0f %10.0f" % (label, f["purchases"], f["units"], f["takings"], f["profit"]))
    print()
    players = [("careful player (reinvests all spare money, campaigns)", simulate(tables, 1.0, True, 3)),
               ("relaxed player (reinvests half, no campaigns)", simulate(tables, 0.5, False, 4))]
    print("Expected years to each title (a year is 48 weeks, 48 minutes of play)")
    print("%-4s %-18s %12s   %s" % ("", "title", "investment", "   ".join(["careful", "relaxed"])))
    for k, (name, need) in enumerate(tables["peerage"]):
        cells = ["%7s" % years(p.title_week.get(k)) for _, p in players]
        print("%-4d %-18s %12d   %s" % (k, name, need, "   ".join(cells)))
    print()
    for label, p in players:
        print("%s:" % label)
        print("  shop stage 1 after %s years, stage 2 after %s years" %
              (years(p.stage_week.get(1)), years(p.stage_week.get(2))))
        print("  lowest money %.0f; units sold by the highest title %s" %
              (p.min_money, "%.0f" % p.units_at_top if p.units_at_top else "-"))
        objects = ", ".join("%d:%s" % (i, years(p.object_week.get(i)).strip()) for i in range(len(tables["objects"])))
        print("  milestone objects (years): %s" % objects)
    print()
    print("Levies: what the special levy takes at each title against a week of takings there")
    careful = players[0][1]
    for k in range(10):
        week = careful.title_week.get(k)
        if week is None:
            continue
        _, _, level, _, pop, takings = careful.log[max(0, week - 1)] if week else (0, 0, [0, 0, 0], 0, 70, 0)
        f = week_figures(tables, level[0], level[1], level[2], pop)
        print("  title %d: levy %7d, weekly takings %9.0f, profit %9.0f -> %.1f weeks of profit" %
              (k, REWARD_AMOUNT[k], f["takings"], f["profit"], REWARD_AMOUNT[k] / max(1.0, f["profit"])))
    if show_weeks:
        print()
        for week, money, level, peerage, pop, takings in careful.log:
            print("week %4d money %10.0f levels %s title %d popularity %5.1f takings %9.0f" %
                  (week, money, level, peerage, pop, takings))


def markdown(tables):
    """The figure tables of docs/balance.md, as Markdown lines."""
    careful = simulate(tables, 1.0, True, 3)
    relaxed = simulate(tables, 0.5, False, 4)
    out = ["| Development | Purchases | Units | Takings | Profit |", "|---|---|---|---|---|"]
    for k in range(10):
        if k in (2, 5):
            continue
        label = "start: all levels 0" if k == 0 else "stage %d: all tracks at %d" % (stage_of(k), k)
        f = week_figures(tables, k, k, k, 80)
        out.append("| %s | %.1f | %.1f | %.0f | %.0f |" % (label, f["purchases"], f["units"], f["takings"], f["profit"]))
    out += ["", "| Title | Investment | Careful (years) | Relaxed (years) |", "|---|---|---|---|"]
    for k, (name, need) in enumerate(tables["peerage"]):
        out.append("| %d %s | %d | %s | %s |" % (k, name, need, years(careful.title_week.get(k)).strip(),
                                                 years(relaxed.title_week.get(k)).strip()))
    out += ["", "| Title | Levy | Weekly takings there | Weekly profit there |", "|---|---|---|---|"]
    for k in range(10):
        week = careful.title_week.get(k)
        if week is None:
            continue
        level, pop = careful.log[max(0, week - 1)][2], careful.log[max(0, week - 1)][4]
        f = week_figures(tables, level[0], level[1], level[2], pop)
        out.append("| %d | %d | %.0f | %.0f |" % (k, REWARD_AMOUNT[k], f["takings"], f["profit"]))
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--weeks", action="store_true", help="print the careful player's weeks")
    parser.add_argument("--doc", action="store_true", help="print the tables of docs/balance.md")
    parser.add_argument("--check-doc", action="store_true", help="check docs/balance.md against the tables")
    args = parser.parse_args()
    tables = load()
    if args.doc or args.check_doc:
        lines = markdown(tables)
        if args.doc:
            print("\n".join(lines))
            return 0
        with open(os.path.join(ROOT, "docs", "balance.md"), encoding="utf-8") as f:
            doc = set(f.read().split("\n"))
        stale = [line for line in lines if line and line not in doc]
        for line in stale:
            print("balance: docs/balance.md lacks: %s" % line, file=sys.stderr)
        if stale:
            print("balance: refresh docs/balance.md from tools/balance.py --doc", file=sys.stderr)
            return 1
        print("balance: docs/balance.md matches the tables")
        return 0
    report(tables, args.weeks)
    return 0


if __name__ == "__main__":
    sys.exit(main())
