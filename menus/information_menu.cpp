// The information screen: six read-only pages chosen by tabs in a grid of three columns (shop
// information, warehouse list, cumulative sales and the facilities built on each track).
#include "menus/menus.h"
#include "menus/screens.h"
#include "menus/widgets.h"

#include <string>

namespace menus {
namespace {

// Shows one of six pages and lets the cursor keys move between their tabs. The page number does
// three jobs: it picks the cell of the cursor, matches the position of the tab label, and selects
// the drawing function. The pages keep no data of their own and are drawn from World on each call.
// Updating changes nothing in the menu but the page and, on leaving, the screen.
enum InfoPage {
    ShopInfo = 0,
    WarehouseList = 1,
    TotalSales = 2,
    GoodsFacilities = 3,
    IndustryFacilities = 4,
    PublicFacilities = 5
};

// Label i is drawn in the cell the cursor takes for page i, so this order must follow InfoPage.
constexpr const char* TabLabels[6] = {"店情報", "倉庫一覧", "累計販売", "商品施設", "産業施設", "公共施設"};

// Mark i of a level 0..9: half when the level is 2i, full above it, empty below.
std::array<Mark, 5> levelMarks(std::int32_t level) {
    // Level 4 gives two full marks, a half and two empty ones; level 5 gives three full and two
    // empty. Level 0 still shows a half mark first, and level 9 fills all five.
    std::array<Mark, 5> marks{};
    for (std::int32_t i = 0; i < 5; ++i)
        marks[static_cast<std::size_t>(i)] = level == 2 * i ? HalfMark : level > 2 * i ? FullMark : EmptyMark;
    return marks;
}

// The line below the sales: the applied investment against the next title's requirement
// (money paid in but not yet applied does not count).
constexpr int TitlePlanY = 396;

std::string titlePlanLine(const World& world) {
    const economy::Peerage* next = economy::nextTitle(world);
    // Without a next title there is no name or requirement to read, so a fixed sentence is
    // returned before next is used.
    if (!next) return "最高の爵位です";
    // With 1200 applied and 5000 required the line ends in 1200 / 5000. The cast makes the
    // argument fit %lld.
    return core::format("次の爵位「%s」まで　使われた投資の合計 %lld / %d", next->title.c_str(),
                        static_cast<long long>(economy::totalInvested(world.shop)), next->requiredInvestment);
}

void drawShopInfo(const World& world) {
    const economy::ShopState& shop = world.shop;
    drawAt(world, "INFORMATION_SHOP_PEERAGE_TEXT", "爵位", core::Font16);
    drawCentred(world, "INFORMATION_SHOP_PEERAGE_NUM", economy::currentTitle(world), core::Font20);

    // One spacing serves all three tracks, so marks of the same rank line up as long as the start
    // points do.
    const std::int32_t spacing = core::constant(world, "INFORMATION_GRADE_WIDTH");
    struct Track {
        const char* label;
        const char* labelPoint;
        const char* marksPoint;
        std::int32_t level;
    };
    // Label, points and level sit together in one row, so a track is added or moved here without
    // touching the loop.
    const Track tracks[3] = {
        {"商品", "INFORMATION_SHOP_GOODS_TEXT", "INFORMATION_SHOP_GOODS_START", shop.goodsLevel},
        {"産業", "INFORMATION_SHOP_INDUSTRY_TEXT", "INFORMATION_SHOP_INDUSTRY_START", shop.industryLevel},
        {"公共", "INFORMATION_SHOP_PUBLIC_TEXT", "INFORMATION_SHOP_PUBLIC_START", shop.publicLevel},
    };
    for (const Track& t : tracks) {
        drawAt(world, t.labelPoint, t.label, core::Font16);
        drawMarks(world, core::point(world, t.marksPoint), spacing, levelMarks(t.level));
    }

    struct Sales {
        const char* label;
        const char* labelPoint;
        const char* valuePoint;
        std::int32_t value;
    };
    // The figures are copied from the shop at each draw, so the page follows the sales without
    // being told of a change.
    const Sales sales[4] = {
        {"今月の売上", "INFORMATION_SHOP_THIS_MONTH_TEXT", "INFORMATION_SHOP_THIS_MONTH_NUM", shop.salesThisMonth},
        {"先月の売上", "INFORMATION_SHOP_LAST_MONTH_TEXT", "INFORMATION_SHOP_LAST_MONTH_NUM", shop.salesLastMonth},
        {"今年の売上", "INFORMATION_SHOP_THIS_YEAR_TEXT", "INFORMATION_SHOP_THIS_YEAR_NUM", shop.salesThisYear},
        {"去年の売上", "INFORMATION_SHOP_LAST_YEAR_TEXT", "INFORMATION_SHOP_LAST_YEAR_NUM", shop.salesLastYear},
    };
    for (const Sales& s : sales) {
        drawAt(world, s.labelPoint, s.label, core::Font16);
        drawCentred(world, s.valuePoint, core::format("%d", s.value), core::Font20);
    }
    // The plan line takes only its x from the title's label, to share its left edge; its height is
    // the constant above.
    const core::Point label = core::point(world, "INFORMATION_SHOP_PEERAGE_TEXT");
    core::drawText(world, label.x, TitlePlanY, titlePlanLine(world), core::Black, core::Font16);
}

// The goods on sale in four columns, up to the first goods item not on sale, each with a figure.
void drawGoodsList(const World& world, const char* namePoint, const char* figurePoint,
                   const std::array<std::int32_t, economy::GoodsCount>& figures) {
    const core::Point p = core::point(world, namePoint);
    // Names and figures have separate start points but share width and height, so each figure
    // keeps the same distance from its name throughout the list.
    const core::Point q = core::point(world, figurePoint);
    const std::int32_t width = core::constant(world, "INFORMATION_GOODS_WIDTH");
    const std::int32_t height = core::constant(world, "INFORMATION_GOODS_HEIGHT");
    for (std::int32_t m = 0; m < economy::GoodsCount; ++m) {
        const economy::Goods* g = economy::goodsAt(world, m);
        // This ends the list instead of skipping an item: with required levels 1, 1, 3, 2 and a
        // goods level of 2, two items are drawn and the fourth is not reached.
        if (!g || g->requiredLevel > world.shop.goodsLevel) break;
        const std::int32_t column = m % 4, line = m / 4;
        core::drawText(world, layoutOffset(p.x, column, width), layoutOffset(p.y, line, height), g->name, core::Black,
                      core::Font16);
        core::drawTextCentred(world, core::Point{layoutOffset(q.x, column, width), layoutOffset(q.y, line, height)},
                             core::format("%d", figures[static_cast<std::size_t>(m)]), core::Black, core::Font16);
    }
}

// Serves all three facility pages; the track alone decides which facilities are listed, and the
// layout is the same.
void drawFacilities(const World& world, int track) {
    const core::Point start = core::point(world, "INFORMATION_FACILITY_START");
    const std::int32_t width = core::constant(world, "INFORMATION_FACILITY_WIDTH");
    const std::int32_t height = core::constant(world, "INFORMATION_FACILITY_HEIGHT");
    std::int32_t k = 0;
    for (const economy::Facility* f : economy::builtFacilities(world, track)) {
        // A null entry leaves its cell empty. The count must still go up, or the later names would
        // move forward.
        if (f) {
            core::drawTextCentred(world,
                                 core::Point{layoutOffset(start.x, k % 4, width), layoutOffset(start.y, k / 4, height)},
                                 f->facilityName, core::Black, core::Font20);
        }
        ++k;
    }
}

}  // namespace

void updateInformationMenu(World& world) {
    MenuState& menu = world.menu;
    const Key key = pressedCursorKey(world.input, AllCursorKeys);
    if (key != Key::None) {
        // Unlike the moves on the goods and decoration screens, this one takes no test for offered
        // cells: all six pages can be opened at once.
        menu.infoPage = plainGridMove(menu.infoPage, key);
        core::playEffect(world, core::Cursor);
    }
    // Confirm has no effect because the pages have nothing to choose; Cancel is the single way
    // out.
    if (pressedAction(world.input) == Action::Cancel) {
        // Resetting the page makes the next visit start at the shop information.
        menu.infoPage = ShopInfo;
        menu.screen = MainMenu;
        core::playEffect(world, core::Cancel);
    }
}

void drawInformationMenu(const World& world) {
    const MenuState& menu = world.menu;
    const std::int32_t page = menu.infoPage;
    drawDimLayer(world, DimAlpha);  // always: the screen has no second window
    drawWindow(world, menu.windowImages[5], "INFORMATION_MENU_WINDOW", WindowAlpha);
    const core::Point cursor = core::point(world, "INFORMATION_CURSOR_START");
    drawCursorImage(world, layoutOffset(cursor.x, page % 3, core::constant(world, "INFORMATION_CURSOR_WIDTH")),
                    layoutOffset(cursor.y, page / 3, core::constant(world, "INFORMATION_CURSOR_HEIGHT")), CursorAlpha);
    const core::Point text = core::point(world, "INFORMATION_TEXT_START");
    const std::int32_t textWidth = core::constant(world, "INFORMATION_TEXT_WIDTH");
    const std::int32_t textHeight = core::constant(world, "INFORMATION_TEXT_HEIGHT");
    // The labels use the same three-column split as the cursor, though with their own start point
    // and spacing; change both together.
    for (std::int32_t i = 0; i < 6; ++i)
        core::drawTextCentred(
            world, core::Point{layoutOffset(text.x, i % 3, textWidth), layoutOffset(text.y, i / 3, textHeight)},
            TabLabels[i], core::Black, core::Font20);

    // Runs after the window and the tabs, so the page lies on top of them. A page value outside
    // the six leaves the window with its tabs alone.
    switch (page) {
        case ShopInfo: drawShopInfo(world); break;
        case WarehouseList:
            // The stock is indexed by goods position, as drawGoodsList expects, so item m gets
            // stock entry m.
            drawGoodsList(world, "INFORMATION_WAREHOUSE_TEXT", "INFORMATION_WAREHOUSE_NUM", world.shop.stock);
            break;
        case TotalSales:
            // The same list as the warehouse page, with its own layout points and the units sold
            // as figures.
            drawGoodsList(world, "INFORMATION_SELL_TEXT", "INFORMATION_SELL_NUM", world.shop.unitsSold);
            break;
        case GoodsFacilities: drawFacilities(world, economy::GoodsTrack); break;
        case IndustryFacilities: drawFacilities(world, economy::IndustryTrack); break;
        case PublicFacilities: drawFacilities(world, economy::PublicTrack); break;
        default: break;
    }
}

}  // namespace menus
