// The layout fits, checked on the game's own drawing: every menu screen and step, the caution and
// notice windows, the title screen, the date and effect windows and the message log are drawn
// with the widest texts their places can show, text measured with the game's font, and the
// recorded draws must fit. Every text lies inside the window it is drawn on, 2 px clear of its side edges, with
// its em box (size high) below its top; every box, cursor, gauge and level mark lies inside its
// window; no two texts on one window overlap. A draw belongs to the last window drawn before it.
#include "menus_fixture.h"

#include <algorithm>
#include <set>
#include <sstream>

namespace {

using platform::fake::Draw;

struct Rect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

bool overlap(const Rect& a, const Rect& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

std::string rectText(const Rect& r) {
    std::ostringstream out;
    out << "(" << r.x0 << "," << r.y0 << ")-(" << r.x1 << "," << r.y1 << ")";
    return out.str();
}

// The layout point a text was placed by: at its top-left corner or centred on it.
std::string pointOf(const Game& game, const Draw& d, int width) {
    for (const auto& [name, p] : game.layoutPoints)
        if (p.y == d.y && (p.x == d.x || p.x - width / 2 == d.x)) return name;
    return "no point";
}

std::string describe(const Game& game, const Draw& d, int width) {
    return "\"" + platform::fake::textAsUtf8(d.text) + "\" (" + pointOf(game, d, width) + ")";
}

struct Fault {
    std::string text;  // the text at fault (Shift-JIS), empty for a box or an image
    std::string message;
};

// Every layout fault of one frame's draws, with these images as the windows; draws before the
// first window belong to `screen` when one is given.
std::vector<Fault> layoutFaults(const Game& game, const std::vector<Draw>& draws, const std::vector<int>& windows,
                                std::optional<Rect> screen = std::nullopt) {
    const auto& fake = platform::fake::state();
    const auto isWindow = [&](int handle) { return std::find(windows.begin(), windows.end(), handle) != windows.end(); };
    const auto imageRect = [&](const Draw& d) {
        const auto& image = fake.images[static_cast<std::size_t>(d.handle)];
        return Rect{d.x, d.y, d.x + image.width, d.y + image.height};
    };
    struct Placed {
        Rect box;
        std::string what;
        std::string text;
    };
    std::vector<Fault> faults;
    std::optional<Rect> window = screen;
    std::vector<Placed> texts;  // on the current window
    const auto checkOverlaps = [&] {
        for (std::size_t i = 0; i < texts.size(); ++i)
            for (std::size_t j = i + 1; j < texts.size(); ++j)
                if (overlap(texts[i].box, texts[j].box))
                    faults.push_back({texts[i].text, texts[i].what + " overlaps " + texts[j].what});
        texts.clear();
    };
    const auto inside = [&](const Rect& r, int margin, const std::string& what, const std::string& text = {}) {
        if (!window) {
            faults.push_back({text, what + " at " + rectText(r) + " is drawn on no window"});
        } else if (r.x0 < window->x0 + margin || r.y0 < window->y0 || r.x1 > window->x1 - margin ||
                   r.y1 > window->y1) {
            faults.push_back({text, what + " at " + rectText(r) + " leaves its window " + rectText(*window)});
        }
    };
    for (const Draw& d : draws) {
        switch (d.kind) {
            case Draw::Kind::Image:
                if (d.handle == game.blackImage) break;  // the dim layer covers the screen
                if (isWindow(d.handle)) {
                    checkOverlaps();
                    window = imageRect(d);
                } else {
                    inside(imageRect(d), 0, "image " + fake.images[static_cast<std::size_t>(d.handle)].path);
                }
                break;
            case Draw::Kind::Box: inside(Rect{d.x, d.y, d.x2, d.y2}, 0, "box"); break;
            case Draw::Kind::Text: {
                if (d.text.empty()) break;
                const int width = platform::textWidth(d.text, d.handle);
                const int height = fake.fontSizes[static_cast<std::size_t>(d.handle)];
                const Rect box{d.x, d.y, d.x + width, d.y + height};
                const std::string what = describe(game, d, width);
                inside(box, 2, what, d.text);
                texts.push_back({box, what, d.text});
                break;
            }
        }
    }
    checkOverlaps();
    return faults;
}

std::vector<Fault> menuLayoutFaults(const Game& game, const std::vector<Draw>& draws) {
    return layoutFaults(game, draws, {game.menu.windowImages.begin(), game.menu.windowImages.end()});
}

// The font file the game registers when its window opens, measured as the SDL backend measures it;
// loaded once.
const std::shared_ptr<const platform::fake::FontMetrics>& gameFont() {
    static const std::shared_ptr<const platform::fake::FontMetrics> metrics = [] {
        test::resetMachine();
        const std::string file = "Data/Font/meiryo.ttc";
        EXPECT_TRUE(platform::fake::measureTextWithFont(file))
            << file << " cannot be measured (scripts/setup.sh puts the game's font there)";
        return platform::fake::state().fontMetrics;
    }();
    return metrics;
}

std::string fullWidth(int characters) {
    std::string text;
    for (int i = 0; i < characters; ++i) text += "国";
    return text;
}

// The widest figures and names every place can hold. Even variants show the shop side of the
// extension screen and a warehouse without orders ("%d / %d", five digits each); odd ones the
// warehouse side and units on their way ("%d+%d / %d", three digits each, within a small
// warehouse), the overpayment note of the amount entry and the other choice of every pair. The
// digit positions and cursor places run through their range over the variants.
void fillWidest(Game& game, int variant) {
    using menus::MenuState;
    MenuState& menu = game.menu;
    economy::ShopState& shop = game.shop;
    const bool second = variant % 2 == 1;

    constexpr std::int32_t Price = 88888888;
    for (economy::Goods& g : game.goods) {
        g.name = fullWidth(6);
        g.basePrice = g.sellPrice = {Price, Price, Price};
        g.priceRange = {0, 0, 0};
        g.purchaseWeeks = {88, 88, 88};
        g.weeklyBuyPrice.fill(Price);
        g.lastYearBuyPrice.fill(Price);
    }
    menu.goodsIndex = 0;
    shop.stock.fill(0);
    if (second) {
        game.warehouseExtensions[0].capacity = 888;
        shop.stock[0] = 888;
        shop.orders = {economy::GoodsOrder{0, 888, 3}};
    } else {
        game.warehouseExtensions[0].capacity = 88888;
        shop.stock[0] = 88888;
        shop.orders.clear();
    }
    menu.quantityDigits = menutest::digitsOf<4>(9999);
    menu.quantityDigitPos = variant % 4;
    menu.goodsCancelChosen = second;

    // Investment: the public track one level short of the top.
    for (auto& track : game.investments)
        for (economy::Facility& f : track) {
            f.facilityName = fullWidth(6);
            f.facilityEffect = fullWidth(16);
        }
    menu.investTrack = 2;
    menu.amountDigits = menutest::digitsOf<8>(99999999);
    menu.amountDigitPos = variant % 8;
    menu.investCancelChosen = second;
    economy::Facility& next = game.investments[2][9];
    if (second) {  // the amount is more than the level still needs: the note shows
        shop.investmentDone[2] = shop.investmentPlanned[2] = 0;
        next.levelCost = 99999998;
        next.weeklyLimit = 0;
    } else {  // weeks at the limit shown
        shop.investmentDone[2] = shop.investmentPlanned[2] = 99999999;
        next.levelCost = 999999999;
        next.weeklyLimit = 99999999;
    }

    for (economy::Peerage& p : game.peerage) p.title = fullWidth(8);
    game.peerage[9].requiredInvestment = 2147483647;
    shop.investmentTotal = {2147483647, 2147483647, 2147483647};
    shop.salesThisMonth = shop.salesLastMonth = shop.salesThisYear = shop.salesLastYear = -2147483647 - 1;
    shop.unitsSold.fill(9999999);
    if (menu.screen == menus::InformationMenu) {
        shop.stock.fill(99999);
        shop.goodsLevel = shop.industryLevel = shop.publicLevel = 9;
    } else {
        shop.goodsLevel = shop.industryLevel = shop.publicLevel = 8;
    }
    shop.peerage = 8;

    for (economy::Publicity& p : game.publicity) {
        p.name = fullWidth(6);
        p.cost = Price;
        p.requiredPeerage = 0;
        p.effectText = fullWidth(12);
        p.explanation = fullWidth(24);
    }
    shop.popularity = 100;
    menu.publicityIndex = second ? 2 : 5;
    menu.publicityCancelChosen = second;

    for (auto* styles : {&game.floorStyles, &game.wallStyles})
        for (town::DecorationStyle& s : *styles) {
            s.name = fullWidth(5);
            s.requiredPeerage = 0;
        }
    for (town::ClerkFigure& c : game.clerkFigures) {
        c.name = fullWidth(5);
        c.requiredPeerage = 0;
    }
    menu.decorationKind = second ? 0 : 2;
    menu.decorationIndex = second ? 2 : 9;
    shop.clerkStyle = shop.floorStyle = 4;
    menu.decorationCancelChosen = second;

    for (economy::ShopExtension& e : game.shopExtensions) {
        e.cost = 999999999;
        e.purpose = fullWidth(16);
        e.conditionLines.fill(fullWidth(16));
    }
    for (economy::WarehouseExtension& e : game.warehouseExtensions) {
        e.cost = 999999999;
        e.purpose = e.condition = fullWidth(16);
    }
    shop.shopStage = shop.warehouseStage = 0;
    menu.extensionKind = second ? 1 : 0;
    menu.extensionCancelChosen = second;

    menu.mainCursor = 6;
    menu.colourChoice = variant % 5;
    game.musicVolume = game.soundVolume = variant % 11;
    menu.configCancelChosen = second;

    // The figures left after a payment are the most negative money shows: -999999999999.
    constexpr std::int64_t Lowest = -999999999999;
    switch (menu.screen) {
        case menus::GoodsMenu: shop.money = Lowest + 9999LL * Price; break;
        case menus::InvestmentMenu: shop.money = Lowest + 99999999; break;
        case menus::PublicityMenu: shop.money = Lowest + Price; break;
        case menus::ExtensionMenu: shop.money = Lowest + 999999999; break;
        default: shop.money = Lowest; break;
    }
}

constexpr int Variants = 8;

// A started menu game measuring text with the game's font.
std::unique_ptr<Game> measuredMenuGame() {
    const auto& font = gameFont();
    if (!font) ADD_FAILURE() << "text is measured with the fake's width model, not the game's font";
    auto game = menutest::menuGame();
    platform::fake::state().fontMetrics = font;
    return game;
}

std::string frameName(const menutest::MenuFrame& f, const Game& game, int variant) {
    std::ostringstream out;
    out << f.name << " (screen " << game.menu.screen << ", variant " << variant << ")";
    return out.str();
}

// Faults the check finds in the game as it is, allowed by name until the layout is changed.
struct KnownFault {
    const char* name;
    int screen;
    const char* textStart;  // the text at fault begins so
    const char* fault;      // part of the fault's message
};
const KnownFault KnownFaults[] = {
    // The information screen's title line ("次の爵位「…」まで　使われた投資の合計 %lld / %d") is drawn
    // from the left at a fixed place, with no point of its own, and nothing keeps it inside the
    // window: with the committed titles (the last one 8 full-width characters, its threshold 7
    // digits) it already ends on the window's right edge (x 620, the frame, past the 2 px
    // margin), and with the widest figures its fields hold (a 10-digit sum of the three
    // investment totals, a 10-digit threshold) 54 px beyond it.
    {"TitlePlanLineRunsPastTheWindow", menus::InformationMenu, "次の爵位「", "leaves its window"},
};

const KnownFault* knownFault(const Game& game, const Fault& fault) {
    for (const KnownFault& k : KnownFaults)
        if (game.menu.screen == k.screen && fault.text.starts_with(k.textStart) &&
            fault.message.find(k.fault) != std::string::npos)
            return &k;
    return nullptr;
}

TEST(MenuLayoutFit, EveryScreenAndStepFitsItsWindowsWithTheWidestTexts) {
    std::set<std::string> knownSeen;
    for (const menutest::MenuFrame& f : menutest::everyScreenAndStep()) {
        for (int variant = 0; variant < Variants; ++variant) {
            auto game = measuredMenuGame();
            f.setup(*game);
            fillWidest(*game, variant);
            const auto draws = menutest::drawMenuFrame(*game);
            for (const Fault& fault : menuLayoutFaults(*game, draws)) {
                if (const KnownFault* known = knownFault(*game, fault)) {
                    knownSeen.insert(known->name);
                } else {
                    ADD_FAILURE() << frameName(f, *game, variant) << ": " << fault.message;
                }
            }
        }
    }
    // An allowed fault that no longer happens is taken off the list.
    for (const KnownFault& k : KnownFaults) EXPECT_TRUE(knownSeen.count(k.name)) << k.name << " is fixed";
}

// The caution window with the longest refusal and the notice window with a full title, six full
// lines and the longest countdown, drawn over the menu.
TEST(MenuLayoutFit, TheCautionAndNoticeWindowsFitTheirWidestTexts) {
    auto game = measuredMenuGame();
    ASSERT_GE(game->cautionWindowImage, 0);
    ASSERT_GE(game->eventWindow.windowImage, 0);
    auto& fake = platform::fake::state();

    fake.draws.clear();
    core::showCaution(*game, "倉庫の最大容量以上は設定できません");
    core::drawCaution(*game);
    for (const Fault& fault : layoutFaults(*game, fake.draws, {game->cautionWindowImage}))
        ADD_FAILURE() << "caution: " << fault.message;

    economy::GameEvent notice;
    notice.title = fullWidth(16);
    notice.lines.fill(fullWidth(24));
    game->events = {notice};
    game->eventWindow.currentId = 0;
    game->eventWindow.countdown = 99 * 60 - 1;
    fake.draws.clear();
    economy::drawEventWindow(*game);
    ASSERT_EQ(platform::fake::textDraws().size(), 8u);
    for (const Fault& fault : layoutFaults(*game, fake.draws, {game->eventWindow.windowImage}))
        ADD_FAILURE() << "notice: " << fault.message;
}

// The title screen with either choice, the date and money window with the widest date and
// money, the effect window with every effect's name, and the message log's five lines.
TEST(MenuLayoutFit, TheTitleTheDateAndEffectWindowsAndTheLogFit) {
    auto game = measuredMenuGame();
    auto& fake = platform::fake::state();
    for (const bool second : {false, true}) {
        game->titleChoice = second;
        fake.draws.clear();
        app::drawTitle(*game);
        for (const Fault& fault : layoutFaults(*game, fake.draws, {game->titleImage, game->titleWindowImage}))
            ADD_FAILURE() << "title, choice " << second << ": " << fault.message;
    }

    game->scene = app::InGame;
    game->menuOpen = game->eventWindowOpen = false;
    game->date.year = 998;  // shown as 999
    game->date.month = 11;
    game->date.week = 3;
    game->shop.money = -999999999999;
    game->activeEffect.weeksLeft = 1;
    int effects = 0;
    for (int id = 0; id < notice::Count; ++id) {
        if (std::string_view(economy::effectName(id)).empty()) continue;
        ++effects;
        game->activeEffect.eventId = id;
        fake.draws.clear();
        app::drawInGame(*game);
        // The town under the windows is no part of the layout.
        const auto first = std::find_if(fake.draws.begin(), fake.draws.end(), [&](const Draw& d) {
            return d.kind == Draw::Kind::Image && d.handle == game->dateWindowImage;
        });
        ASSERT_NE(first, fake.draws.end());
        const std::vector<Draw> windows(first, fake.draws.end());
        ASSERT_EQ(std::count_if(windows.begin(), windows.end(), [](const Draw& d) { return d.kind == Draw::Kind::Text; }),
                  3);
        for (const Fault& fault : layoutFaults(*game, windows, {game->dateWindowImage, game->effectWindowImage}))
            ADD_FAILURE() << "date and effect windows, effect " << id << ": " << fault.message;
    }
    EXPECT_GT(effects, 0);

    for (int line = 0; line < 5; ++line) core::addMessage(*game, fullWidth(20) + std::to_string(line));
    fake.draws.clear();
    core::drawMessageLines(*game);
    ASSERT_EQ(platform::fake::textDraws().size(), 5u);
    for (const Fault& fault : layoutFaults(*game, fake.draws, {}, Rect{0, 0, 640, 480}))
        ADD_FAILURE() << "message log: " << fault.message;
}

// The check itself finds a point moved out of its window, a text moved onto another and a box
// moved across its window's edge.
TEST(MenuLayoutFit, FindsAMovedPoint) {
    using M = menus::MenuState;
    struct Case {
        const char* point;
        core::Point moveBy;
        std::function<void(Game&)> setup;
        const char* fault;  // part of the one fault expected
    };
    const std::vector<Case> cases = {
        {"GOODS_BUY_NUM", {400, 0}, [](Game& g) { menutest::show(g, menus::GoodsMenu, &M::goodsStep, 0); },
         "leaves its window"},
        {"GOODS_SELL_NUM", {0, -36}, [](Game& g) { menutest::show(g, menus::GoodsMenu, &M::goodsStep, 0); },
         "overlaps"},
        {"CONFIG_SELECT_BGM_CURSOR", {0, 160}, [](Game& g) {
             menutest::show(g, menus::ConfigMenu, &M::configStep, 1);
             g.menu.configItem = 4;
         },
         "box at"},
    };
    for (const Case& c : cases) {
        auto game = measuredMenuGame();
        c.setup(*game);
        fillWidest(*game, 0);
        ASSERT_TRUE(menuLayoutFaults(*game, menutest::drawMenuFrame(*game)).empty()) << c.point;
        core::Point& p = game->layoutPoints.at(c.point);
        p.x += c.moveBy.x;
        p.y += c.moveBy.y;
        const auto faults = menuLayoutFaults(*game, menutest::drawMenuFrame(*game));
        ASSERT_EQ(faults.size(), 1u) << c.point;
        EXPECT_NE(faults[0].message.find(c.fault), std::string::npos) << c.point << ": " << faults[0].message;
    }
}

}  // namespace
