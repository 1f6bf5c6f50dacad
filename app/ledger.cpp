// The ledger: the shop's weekly rows, the notices and the log's lines kept for the F2 overlay,
// their text file beside each save, and the overlay's pages of charts and lists.
#include "app/game.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>

namespace app {
namespace {

// Sales and purchases add up in the ledger's running row until endOfWeek closes it into the kept
// weeks, starts a fresh row and autosaves. serializeLedger and parseLedger are mirror images of
// one line-based text form, so a change to one needs the same change in the other. writeLedger and
// readLedger put that text beside a save and fetch it again, and a ledger that cannot be read is
// replaced by an empty one. updateLedger turns key presses into the open flag and the page number,
// and drawLedger picks a chart or list from them. Both count the pages through ledgerPageCount,
// since the number of list pages grows with the records.
constexpr std::string_view Header = "veltrask ledger 1";
// A ledger file is a few tens of kilobytes; anything far larger is not one.
constexpr std::size_t MaxLedgerBytes = 1 << 20;

// ---- Records ---------------------------------------------------------------------------------------

template <class T>
void keepLast(std::deque<T>& items, std::size_t count) {
    while (items.size() > count) items.pop_front();
}

// The limit is compared before the addition, because signed overflow is undefined in C++. With b =
// 5, any a above INT64_MAX - 5 gives INT64_MAX instead of wrapping to a negative amount.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    if (b > 0 && a > INT64_MAX - b) return INT64_MAX;
    if (b < 0 && a < INT64_MIN - b) return INT64_MIN;
    return a + b;
}

// Dates are stored counting from 0 and shown counting from 1: year 0, month 3, week 1 reads as
// year 1, month 4, week 2. The month is padded to two places so that dates in a list line up
// better.
std::string dateText(const core::GameDate& date) {
    return core::format("%d年目 %2d月 %d週", date.year + 1, date.month + 1, date.week + 1);
}

// ---- The file ---------------------------------------------------------------------------------------

// Texts go one to a line: a line break inside one would end it early.
std::string oneLine(std::string_view text) {
    std::string line(text);
    // Each break becomes one blank, so a "\r\n" pair leaves two blanks and the length in bytes
    // stays the same.
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    return line;
}

// frameInWeek is not written. The ledger sets it to 0 when it records a date, so nothing is lost.
void writeDate(std::string& out, const core::GameDate& date) {
    out += std::to_string(date.year) + ' ' + std::to_string(date.month) + ' ' + std::to_string(date.week);
}

// The order here is the order readWeek expects: date, takings, purchases, money, popularity, then
// one count per goods item. Adding or moving a number in one of the two alone makes readWeek
// refuse the line or fill the wrong fields.
void writeWeek(std::string& out, std::string_view tag, const LedgerWeek& week) {
    out += tag;
    out += ' ';
    writeDate(out, week.date);
    for (std::int64_t v : {week.takings, week.purchases, week.money, std::int64_t{week.popularity}})
        out += ' ' + std::to_string(v);
    for (std::int32_t units : week.unitsSold) out += ' ' + std::to_string(units);
    out += '\n';
}

// Reads the blank-separated numbers of a line in turn; a missing or malformed one fails the line.
struct Fields {
    // A view into the caller's text that shrinks from the front as numbers are taken, so that text
    // must outlive the Fields.
    std::string_view rest;
    // Once false it stays false. Callers can therefore read a whole line and test it once at the
    // end.
    bool ok = true;

    // Takes one number within min and max, both included. From " 12 7" it returns 12 and leaves "
    // 7". A failure returns 0, which callers can tell from a real 0 only by `ok`.
    std::int64_t next(std::int64_t min, std::int64_t max) {
        // std::from_chars does not skip leading blanks, so they are removed first.
        const std::size_t start = rest.find_first_not_of(' ');
        if (start == std::string_view::npos) {
            ok = false;
            return 0;
        }
        rest.remove_prefix(start);
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
        // The character after the digits must be a blank or the end of the line, so "12x" fails
        // instead of reading as 12. A number too large for 64 bits comes back as an error as well.
        if (error != std::errc{} || (end != rest.data() + rest.size() && *end != ' ') || value < min || value > max) {
            ok = false;
            return 0;
        }
        // The blank after the number stays in `rest`; text() depends on finding it there.
        rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
        return value;
    }
    // The three reads are separate statements because their order matters: year, month, week, as
    // writeDate puts them.
    core::GameDate date() {
        core::GameDate d;
        d.year = static_cast<std::int32_t>(next(0, 9998));
        d.month = static_cast<std::int32_t>(next(0, 11));
        d.week = static_cast<std::int32_t>(next(0, 4));
        return d;
    }
    // The text after a date: one blank, then the rest of the line.
    std::string text() {
        // Only the one separating blank is dropped, so a title keeps its own blanks. An empty
        // title is written as that blank alone and reads back as empty text.
        if (rest.empty() || rest[0] != ' ') {
            ok = false;
            return {};
        }
        return std::string(rest.substr(1));
    }
    // Leftover text counts as a failure too, so a line with too many numbers is refused like one
    // with too few.
    bool atEnd() const { return ok && rest.find_first_not_of(' ') == std::string_view::npos; }
};

// `week` is partly filled even when the result is false, so the caller must then discard it.
bool readWeek(std::string_view line, LedgerWeek& week) {
    Fields f{line};
    week.date = f.date();
    // The amounts may use the full 64-bit range, since takings and purchases are held at its ends
    // by saturatingAdd and money may be negative.
    week.takings = f.next(INT64_MIN, INT64_MAX);
    week.purchases = f.next(INT64_MIN, INT64_MAX);
    week.money = f.next(INT64_MIN, INT64_MAX);
    week.popularity = static_cast<std::int32_t>(f.next(0, 100));
    for (std::int32_t& units : week.unitsSold) units = static_cast<std::int32_t>(f.next(0, INT32_MAX));
    return f.atEnd();
}

// ---- The overlay ---------------------------------------------------------------------------------

constexpr int PanelLeft = 16, PanelTop = 16, PanelRight = 624, PanelBottom = 464;
constexpr platform::Colour Paper{250, 243, 224};
constexpr platform::Colour Ink{72, 52, 32};
constexpr platform::Colour Grid{214, 200, 170};
constexpr platform::Colour TakingsColour{40, 90, 200};
constexpr platform::Colour PurchasesColour{200, 50, 40};
constexpr platform::Colour ProfitColour{30, 140, 60};
constexpr platform::Colour MoneyColour{170, 120, 0};
constexpr platform::Colour PopularityColour{190, 60, 150};
// Rows start at y 66 and are 24 pixels apart, so the fifteenth stands at 66 + 14 * 24 = 402, above
// the key hint at 440.
constexpr int NoticesPerPage = 15;
// At 20 pixels a row the eighteenth line stands at 66 + 17 * 20 = 406, also clear of the key hint.
constexpr int LogLinesPerPage = 18;
// Must match the fixed pages 0 to 2 that drawLedger tests for; the notice pages begin at this
// number.
constexpr int ChartPages = 3;

// One line of a chart. The position in `values` is also the position on the week axis, so the
// values must run parallel to the ledger's weeks.
struct Series {
    std::vector<std::int64_t> values;  // one per kept week, oldest first
    platform::Colour colour;
    const char* label;
};

struct Area {
    int left, top, right, bottom;
};

// A round step for about four gridlines over the range.
std::int64_t gridStep(std::int64_t range) {
    // Tries 1, 2, 5, 10, 20, 50 and so on until the range holds at most four whole steps. For 900,
    // a step of 100 gives 9, which is too many, and 200 gives 4, so 200 is returned.
    std::int64_t step = 1;
    while (range / step > 4) {
        if (range / (step * 2) <= 4) return step * 2;
        if (range / (step * 5) <= 4) return step * 5;
        step *= 10;
    }
    return step;
}

std::string amountText(std::int64_t value) {
    // Amounts from ten million up are shortened to units of ten thousand so that they fit the axis
    // margin: 12,345,678 becomes 1234万, with the remainder cut off.
    const std::int64_t size = value < 0 ? -value : value;
    if (size >= 10'000'000) return core::format("%lld万", static_cast<long long>(value / 10'000));
    return std::to_string(value);
}

// A line of two-pixel dots between two points.
void drawSegment(int x1, int y1, int x2, int y2, platform::Colour colour) {
    // Stepping along the longer side moves each dot by at most one pixel on either axis, so steep
    // lines have no gaps. Equal end points give 0 steps, and the tests below then draw a single
    // dot without dividing by zero.
    const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    for (int i = 0; i <= steps; ++i) {
        const int x = steps == 0 ? x1 : x1 + (x2 - x1) * i / steps;
        const int y = steps == 0 ? y1 : y1 + (y2 - y1) * i / steps;
        platform::drawBox(x - 1, y - 1, x + 1, y + 1, colour, true);
    }
}

// A chart of the kept weeks: the value axis with round gridlines and their amounts, the week axis
// with the dates of the first and the last week, the series as lines and their names above.
void drawChart(const Game& game, Area area, const std::vector<Series>& series, std::int64_t fixedMin = 1,
               std::int64_t fixedMax = 0) {
    const std::deque<LedgerWeek>& weeks = game.ledger.weeks;
    // Starting from 0 keeps zero inside the range even when all values lie on one side of it.
    std::int64_t low = 0, high = 0;
    for (const Series& s : series)
        for (std::int64_t v : s.values) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    // The default arguments, 1 and 0, are a reversed pair that means no fixed range. A caller that
    // passes real ends, such as 0 and 100, overrides what the values gave.
    if (fixedMin <= fixedMax) {
        low = fixedMin;
        high = fixedMax;
    }
    // Round ends on the gridlines, zero always among them.
    const std::int64_t step = gridStep(std::max<std::int64_t>(high - low, 1));
    // Both ends are rounded away from zero to a whole step. For -150 to 750 the range is 900 and
    // the step 200, so the axis runs from -200 to 800.
    low = low >= 0 ? 0 : -((-low + step - 1) / step) * step;
    high = high <= 0 ? 0 : ((high + step - 1) / step) * step;
    // When every value is 0 both ends are 0, and yOf would divide by zero; one step of height
    // prevents that.
    if (high == low) high = low + step;

    // The margins hold what is drawn around the plot: amounts on the left, the legend above and
    // the dates below.
    const int plotLeft = area.left + 64;
    const int plotRight = area.right - 8;
    const int plotTop = area.top + 22;
    const int plotBottom = area.bottom - 20;
    // Screen y grows downwards, so the share is taken off the bottom edge. With a plot from 92 to
    // 410 and an axis of 0 to 800, the value 200 is a quarter of 318 pixels, cut to 79, and lands
    // at y 331.
    const auto yOf = [&](std::int64_t v) {
        const double share = static_cast<double>(v - low) / static_cast<double>(high - low);
        return plotBottom - static_cast<int>(share * (plotBottom - plotTop));
    };
    // Weeks are spaced for a full history of LedgerWeeks, not for the number present, so a young
    // ledger fills only the left part and its points do not shift as weeks are added.
    const auto xOf = [&](std::size_t i) {
        return plotLeft + static_cast<int>((plotRight - plotLeft) * static_cast<long long>(i) /
                                           static_cast<long long>(LedgerWeeks - 1));
    };

    // Legend above the plot.
    int legendX = plotLeft;
    for (const Series& s : series) {
        platform::drawBox(legendX, area.top + 6, legendX + 14, area.top + 12, s.colour, true);
        drawText(game, legendX + 18, area.top + 1, s.label, Ink, core::Font16);
        // Moves past the 14-pixel swatch, its gap and the measured label, then leaves 16 pixels
        // before the next entry.
        legendX += 18 + textWidth(game, s.label, core::Font16) + 16;
    }
    // Gridlines with their amounts, then the axes.
    for (std::int64_t v = low; v <= high; v += step) {
        const int y = yOf(v);
        // `low` is a multiple of the step, so the loop lands exactly on 0 and that line can be
        // drawn darker.
        platform::drawBox(plotLeft, y, plotRight, y + 1, v == 0 ? Ink : Grid, true);
        const std::string text = amountText(v);
        drawText(game, plotLeft - 6 - textWidth(game, text, core::Font16), y - 8, text, Ink, core::Font16);
    }
    platform::drawBox(plotLeft - 1, plotTop, plotLeft + 1, plotBottom + 1, Ink, true);
    platform::drawBox(plotLeft - 1, plotBottom, plotRight, plotBottom + 2, Ink, true);
    // An empty ledger still shows its axes, but must leave here: front() and back() below are
    // undefined on an empty deque.
    if (weeks.empty()) {
        drawTextCentred(game, {(plotLeft + plotRight) / 2, (plotTop + plotBottom) / 2 - 8}, "まだ記録がありません", Ink,
                        core::Font16);
        return;
    }
    drawText(game, plotLeft, plotBottom + 3, dateText(weeks.front().date), Ink, core::Font16);
    const std::string last = dateText(weeks.back().date);
    const int lastWidth = textWidth(game, last, core::Font16);
    // The date is centred under the last point, then pulled left if it would pass the plot's right
    // edge.
    const int lastX = std::min(xOf(weeks.size() - 1) - lastWidth / 2, plotRight - lastWidth);
    // With few weeks the two dates would overlap, so the last one is left out until it clears the
    // first by more than 8 pixels.
    if (weeks.size() > 1 && lastX > plotLeft + textWidth(game, dateText(weeks.front().date), core::Font16) + 8)
        drawText(game, lastX, plotBottom + 3, last, Ink, core::Font16);
    for (const Series& s : series) {
        for (std::size_t i = 0; i < s.values.size(); ++i) {
            const int x = xOf(i), y = yOf(s.values[i]);
            // The first value has no earlier point to join, so it is a lone dot; this makes a
            // ledger with a single week visible.
            if (i == 0) drawSegment(x, y, x, y, s.colour);
            else drawSegment(xOf(i - 1), yOf(s.values[i - 1]), x, y, s.colour);
        }
    }
}

// Picks one number out of each kept week, in the deque's order, which gives the parallel values
// that Series requires.
template <class Get>
std::vector<std::int64_t> column(const Game& game, Get get) {
    std::vector<std::int64_t> values;
    for (const LedgerWeek& week : game.ledger.weeks) values.push_back(get(week));
    return values;
}

// The three series share one scale so they can be compared. The difference is not stored in the
// ledger but worked out here, and a week with more purchases than takings pulls the axis below
// zero.
void drawSalesPage(const Game& game) {
    drawChart(game, {PanelLeft + 8, 70, PanelRight - 8, 430},
              {{column(game, [](const LedgerWeek& w) { return w.takings; }), TakingsColour, "売上"},
               {column(game, [](const LedgerWeek& w) { return w.purchases; }), PurchasesColour, "仕入"},
               {column(game, [](const LedgerWeek& w) { return saturatingAdd(w.takings, -w.purchases); }),
                ProfitColour, "差引（売上−仕入）"}});
}

void drawMoneyPage(const Game& game) {
    // Money and popularity have separate charts because their scales have nothing in common.
    // Popularity is given the fixed range 0 to 100, for which gridStep returns 50, so its lines
    // always stand at 0, 50 and 100.
    drawChart(game, {PanelLeft + 8, 66, PanelRight - 8, 246},
              {{column(game, [](const LedgerWeek& w) { return w.money; }), MoneyColour, "週末の資金"}});
    drawChart(game, {PanelLeft + 8, 252, PanelRight - 8, 432},
              {{column(game, [](const LedgerWeek& w) { return std::int64_t{w.popularity}; }), PopularityColour,
                "週末の人気"}},
              0, 100);
}

// Units sold per goods over the kept weeks, as bars along a counted axis.
void drawGoodsPage(const Game& game) {
    std::array<std::int64_t, economy::GoodsCount> totals{};
    for (const LedgerWeek& week : game.ledger.weeks)
        for (std::size_t i = 0; i < totals.size(); ++i) totals[i] += week.unitsSold[i];
    // At least 1, so that `top` is not 0 when nothing was sold; the bar and grid positions are
    // divided by it.
    const std::int64_t most = std::max<std::int64_t>(*std::max_element(totals.begin(), totals.end()), 1);
    const std::int64_t step = gridStep(most);
    // Rounded up to a whole step so the last gridline closes the axis: with 37 as the largest
    // total the step is 10 and the top 40.
    const std::int64_t top = ((most + step - 1) / step) * step;
    constexpr int NameRight = 180, BarLeft = 188, BarRight = PanelRight - 40, FirstRow = 82, Row = 18;
    const int rows = static_cast<int>(totals.size());
    const int axisY = FirstRow + rows * Row + 2;
    drawText(game, BarLeft, FirstRow - 22, "最近の週に売れた数（商品ごと）", Ink, core::Font16);
    for (std::int64_t v = 0; v <= top; v += step) {
        const int x = BarLeft + static_cast<int>((BarRight - BarLeft) * v / top);
        platform::drawBox(x, FirstRow, x + 1, axisY, v == 0 ? Ink : Grid, true);
        drawTextCentred(game, {x, axisY + 3}, std::to_string(v), Ink, core::Font16);
    }
    for (int i = 0; i < rows; ++i) {
        const int y = FirstRow + i * Row;
        const auto index = static_cast<std::size_t>(i);
        // The counters have a fixed number of goods, while the catalogue may hold fewer rows; a
        // goods item without a row is shown by its number, counted from 1.
        const std::string name = index < game.goods.size() ? game.goods[index].name : std::to_string(i + 1);
        drawText(game, NameRight - textWidth(game, name, core::Font16), y + 1, name, Ink, core::Font16);
        // Scaled against the rounded top, not the largest total: 37 of 40 over 396 pixels gives a
        // width of 366.
        const int width = static_cast<int>((BarRight - BarLeft) * totals[index] / top);
        if (width > 0) platform::drawBox(BarLeft + 1, y + 4, BarLeft + 1 + width, y + Row - 2, TakingsColour, true);
        // A small total can round to a width of 0 and have no bar, as 1 of 1000 does, but its
        // number is still written.
        if (totals[index] > 0)
            drawText(game, BarLeft + width + 6, y + 1, std::to_string(totals[index]), Ink, core::Font16);
    }
    platform::drawBox(BarLeft, axisY - 1, BarRight, axisY + 1, Ink, true);
}

// Rounds up, so 16 notices need 2 pages. An empty list still has one page, where the text for no
// entries is shown.
int noticePages(const Game& game) {
    return std::max(1, (static_cast<int>(game.ledger.notices.size()) + NoticesPerPage - 1) / NoticesPerPage);
}
int logPages(const Game& game) {
    return std::max(1, (static_cast<int>(game.messageHistory.size()) + LogLinesPerPage - 1) / LogLinesPerPage);
}

// A list page, newest first: `texts` holds the page's lines.
void drawList(const Game& game, const std::vector<std::string>& texts, int rowHeight, std::string_view empty) {
    // Both list pages start at the same height, and the caller must pass no more lines than fit at
    // its row height.
    if (texts.empty()) drawTextCentred(game, {(PanelLeft + PanelRight) / 2, 220}, empty, Ink, core::Font16);
    int y = 66;
    for (const std::string& text : texts) {
        drawText(game, PanelLeft + 24, y, text, Ink, core::Font16);
        y += rowHeight;
    }
}

void drawNoticePage(const Game& game, int page) {
    const auto& notices = game.ledger.notices;
    std::vector<std::string> texts;
    for (int i = page * NoticesPerPage; i < (page + 1) * NoticesPerPage && i < static_cast<int>(notices.size()); ++i) {
        // Notices are stored oldest first, so `i` counts back from the end. With 20 notices, page
        // 1 runs from i = 15 to 19, which are the stored positions 4 down to 0.
        const LedgerNotice& n = notices[notices.size() - 1 - static_cast<std::size_t>(i)];
        texts.push_back(dateText(n.date) + "　" + n.title);
    }
    drawList(game, texts, 24, "まだお知らせはありません");
}

void drawLogPage(const Game& game, int page) {
    // Paged like the notices, newest line first, but the lines carry no date.
    const auto& log = game.messageHistory;
    std::vector<std::string> texts;
    for (int i = page * LogLinesPerPage; i < (page + 1) * LogLinesPerPage && i < static_cast<int>(log.size()); ++i)
        texts.push_back(log[log.size() - 1 - static_cast<std::size_t>(i)]);
    drawList(game, texts, 20, "まだ記録がありません");
}

}  // namespace

// ---- Records ---------------------------------------------------------------------------------------

void ledgerSale(Game& game, int goodsIndex, std::int32_t quantity, std::int64_t revenue) {
    LedgerWeek& week = game.ledger.running;
    week.takings = saturatingAdd(week.takings, revenue);
    // A sale with an index outside the goods still counts in the takings; it only has no unit
    // counter to add to.
    if (goodsIndex >= 0 && goodsIndex < economy::GoodsCount)
        core::addSaturating(week.unitsSold[static_cast<std::size_t>(goodsIndex)], quantity);
}

// The cost is added as a positive amount; the sales page does the subtracting.
void ledgerPurchase(Game& game, std::int64_t cost) {
    game.ledger.running.purchases = saturatingAdd(game.ledger.running.purchases, cost);
}

// The id is a position in game.events, and one outside it is ignored, so nothing is recorded.
void ledgerNotice(Game& game, int noticeId) {
    if (noticeId < 0 || noticeId >= static_cast<int>(game.events.size())) return;
    game.ledger.notices.push_back({game.date, game.events[static_cast<std::size_t>(noticeId)].title});
    game.ledger.notices.back().date.frameInWeek = 0;
    keepLast(game.ledger.notices, LedgerNotices);
}

// Money and popularity are taken from the shop only now, because the row shows them as they stand
// at the week's end; takings, purchases and units were gathered during the week.
void endOfWeek(Game& game) {
    Ledger& ledger = game.ledger;
    LedgerWeek week = ledger.running;
    week.money = game.shop.money;
    week.popularity = game.shop.popularity;
    ledger.weeks.push_back(week);
    keepLast(ledger.weeks, LedgerWeeks);
    // The running row must be emptied before the autosave. Otherwise the file would hold the same
    // week both as closed and as running, and a reload would count it twice.
    ledger.running = LedgerWeek{};
    // The new row is labelled with the date the game holds at the moment of this call.
    ledger.running.date = game.date;
    ledger.running.date.frameInWeek = 0;
    autosave(game);
}

// Weeks, notices and log lines are written oldest first, and parseLedger appends them as it meets
// them, so the order survives a round trip.
std::string serializeLedger(const Game& game) {
    std::string out(Header);
    out += '\n';
    for (const LedgerWeek& week : game.ledger.weeks) writeWeek(out, "week", week);
    // Written even when it is empty, because parseLedger refuses a file without a running row.
    writeWeek(out, "running", game.ledger.running);
    for (const LedgerNotice& n : game.ledger.notices) {
        out += "notice ";
        writeDate(out, n.date);
        out += ' ' + oneLine(n.title) + '\n';
    }
    for (const std::string& line : game.messageHistory) out += "log " + oneLine(line) + '\n';
    return out;
}

bool parseLedger(std::string_view text, Ledger& ledger, std::deque<std::string>& log) {
    // Everything is read into locals and moved out only after the last check, so a refused file
    // leaves the caller's ledger and log as they were.
    Ledger read;
    std::deque<std::string> lines;
    bool headerSeen = false, runningSeen = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) return false;  // a file cut short
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (!headerSeen) {
            // The first line must match exactly, so a changed header makes files with the earlier
            // one unreadable. Empty text never gets here and is refused by the final check.
            if (line != Header) return false;
            headerSeen = true;
            continue;
        }
        const std::size_t blank = line.find(' ');
        if (blank == std::string_view::npos) return false;
        // `rest` keeps its leading blank. Fields::text needs it, and it guarantees that substr(1)
        // on a log line stays in range even when the line is empty.
        const std::string_view tag = line.substr(0, blank), rest = line.substr(blank);
        if (tag == "week" || tag == "running") {
            LedgerWeek week;
            if (!readWeek(rest, week)) return false;
            if (tag == "week") read.weeks.push_back(week);
            else read.running = week;
            // Remembers that a running row was met; if there are several, the last one counts.
            runningSeen = runningSeen || tag == "running";
        } else if (tag == "notice") {
            Fields f{rest};
            LedgerNotice n;
            n.date = f.date();
            n.title = f.text();
            // One test covers both the date and the title, since a failure in either leaves `ok`
            // false.
            if (!f.ok) return false;
            read.notices.push_back(std::move(n));
        } else if (tag == "log") {
            lines.emplace_back(rest.substr(1));
        } else {
            return false;
        }
    }
    // A file with more entries than the game keeps is refused, not trimmed. More weeks than
    // LedgerWeeks would also place points beyond the chart's right edge.
    if (!headerSeen || !runningSeen || read.weeks.size() > LedgerWeeks || read.notices.size() > LedgerNotices ||
        lines.size() > core::MessageHistoryLines)
        return false;
    // Whether the overlay is open and on which page is not part of the file, so both are carried
    // over before the ledger is replaced. The page may now be too high; updateLedger and
    // drawLedger clamp it.
    read.open = ledger.open;
    read.page = ledger.page;
    ledger = std::move(read);
    log = std::move(lines);
    return true;
}

// For "a.sav" the ledger is "a.sav.ledger", and for the backup "a.sav.bak" it is
// "a.sav.ledger.bak". The ending moves to the back because a file's backup is named by adding
// .bak, so loading a backup finds the ledger saved with it.
std::string ledgerPath(const std::string& savePath) {
    constexpr std::string_view Backup = ".bak";
    if (savePath.size() >= Backup.size() && savePath.compare(savePath.size() - Backup.size(), Backup.size(), Backup) == 0)
        return savePath.substr(0, savePath.size() - Backup.size()) + ".ledger.bak";
    return savePath + ".ledger";
}

// The error goes back to the caller: saveGame still reports a finished save, while autosave treats
// it as a failed one.
platform::FileError writeLedger(const Game& game, const std::string& savePath) {
    return platform::writeUserFileAtomically(ledgerPath(savePath), serializeLedger(game), true);
}

// Must run after the save has been applied, because a fresh ledger takes its date from game.date.
// A failure here does not stop the load; the player is only told of it.
void readLedger(Game& game, const std::string& savePath) {
    const platform::UserFileRead file = platform::readUserFile(ledgerPath(savePath), MaxLedgerBytes);
    Ledger& ledger = game.ledger;
    if (file.bytes && parseLedger(*file.bytes, ledger, game.messageHistory)) return;
    const bool open = ledger.open;
    ledger = Ledger{};
    ledger.open = open;
    ledger.running.date = game.date;
    ledger.running.date.frameInWeek = 0;
    // Without this the log of the game played before the load would stay in the new game's ledger.
    game.messageHistory.clear();
    addMessage(game, file.error == platform::FileError::Missing ? "帳簿のファイルがないので、帳簿は空から始めます"
                                                                : "帳簿のファイルが読めないので、帳簿は空から始めます");
}

// ---- The overlay ---------------------------------------------------------------------------------

int ledgerPageCount(const Game& game) { return ChartPages + noticePages(game) + logPages(game); }

// Returns true whenever the overlay took part in this frame, including the frames in which it
// opens or closes; false means it was closed and stayed so.
bool updateLedger(Game& game) {
    Ledger& ledger = game.ledger;
    const core::InputState& in = game.input;
    if (!ledger.open) {
        if (in.f2 != 1 || game.scene != InGame) return false;
        ledger.open = true;
        ledger.page = 0;
        playEffect(game, core::Confirm);
        return true;
    }
    const int pages = ledgerPageCount(game);
    // The page count can shrink between frames, for example after a load, so the page is brought
    // into range before it is moved.
    ledger.page = std::clamp(ledger.page, 0, pages - 1);
    if (leftPressed(in)) {
        // Adding pages - 1 steps back without going negative: from page 0 of 5 it gives 4, so the
        // first page leads to the last.
        ledger.page = (ledger.page + pages - 1) % pages;
        playEffect(game, core::Cursor);
    } else if (rightPressed(in)) {
        ledger.page = (ledger.page + 1) % pages;
        playEffect(game, core::Cursor);
    } else if (in.anyPressed && in.f12 != 1) {
        // F12 photographs the ledger rather than closing it.
        ledger.open = false;
        playEffect(game, core::Cancel);
    }
    return true;
}

void drawLedger(const Game& game) {
    const Ledger& ledger = game.ledger;
    if (!ledger.open) return;
    const int pages = ledgerPageCount(game);
    platform::drawImage(0, 0, game.blackImage, {.alpha = 128});
    platform::drawBox(PanelLeft, PanelTop, PanelRight, PanelBottom, Paper, true);
    platform::drawBox(PanelLeft, PanelTop, PanelRight, PanelBottom, Ink, false);
    platform::drawBox(PanelLeft + 3, PanelTop + 3, PanelRight - 3, PanelBottom - 3, Ink, false);

    // The game is const here, so a local copy is clamped and the stored page is left for
    // updateLedger to correct.
    const int page = std::clamp(ledger.page, 0, pages - 1);
    // With two notice pages the notices take pages 3 and 4 and the log starts at 5. The title
    // above and the page drawn below must test these bounds in the same order.
    const int firstNoticePage = ChartPages, firstLogPage = ChartPages + noticePages(game);
    std::string title;
    if (page == 0) title = "帳簿　売上と仕入（週ごと）";
    else if (page == 1) title = "帳簿　資金と人気（週末）";
    else if (page == 2) title = "帳簿　商品ごとの売れ行き";
    else if (page < firstLogPage) title = "帳簿　お知らせ（新しい順）";
    else title = "帳簿　メッセージ（新しい順）";
    drawText(game, PanelLeft + 16, PanelTop + 10, title, Ink, core::Font20);
    const std::string number = core::format("%d / %d", page + 1, pages);
    drawText(game, PanelRight - 16 - textWidth(game, number, core::Font16), PanelTop + 14, number, Ink, core::Font16);
    platform::drawBox(PanelLeft + 12, PanelTop + 38, PanelRight - 12, PanelTop + 39, Ink, true);
    drawTextCentred(game, {(PanelLeft + PanelRight) / 2, PanelBottom - 24}, "←→でページをめくる　ほかのキーで閉じる",
                    core::Red, core::Font16);

    // The list pages are given a number counted from their own first page, not from the start of
    // the overlay.
    if (page == 0) drawSalesPage(game);
    else if (page == 1) drawMoneyPage(game);
    else if (page == 2) drawGoodsPage(game);
    else if (page < firstLogPage) drawNoticePage(game, page - firstNoticePage);
    else drawLogPage(game, page - firstLogPage);
}

}  // namespace app
