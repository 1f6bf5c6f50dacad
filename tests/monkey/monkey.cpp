// veltrask-monkey: plays the game on the fake machine with random keys at random frames, checks
// the weekly invariants and round-trips a save at random moments. Exit status 0 when every check
// held, 1 when one failed (the failure is printed with the seed, year and frame), 2 on a usage
// error.
//
//   veltrask-monkey [--seed S] [--years Y] [--draw-every N]
//
// Defaults: seed 1, 2 game years, N 60. Only every Nth frame and the frames on which a key is
// down or has just gone up are drawn (so the menus and windows the keys open are drawn too);
// the others are updated without drawing, as the simulator does. N 1 draws every frame.
#include "app/game.h"
#include "app/save.h"
#include "platform/fake/fake.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

namespace {

struct Failure {
    std::string what;
};

class Monkey {
public:
    Monkey(std::uint64_t seed, int drawEvery) : keysRandom_(seed ^ 0x9e3779b97f4a7c15ULL), drawEvery_(drawEvery) {
        platform::fake::reset();
        platform::seedRandom(seed);
        game_ = std::make_unique<Game>();
        app::startupInit(*game_);
        core::loadCommonData(*game_);
        tables_ = std::make_unique<Game>(*game_);
    }

    // Runs until `years` game years have passed in the town. Returns the failures found.
    std::vector<Failure> run(int years) {
        // Title: start a new game, then page through the opening with Cancel until the town.
        for (int f = 0; f < 20000 && game_->scene != app::InGame; ++f) {
            press(f % 40 == 5 ? platform::KeyZ : (f % 12 == 3 ? platform::KeyX : -1));
            if (!frame()) return failures_;
        }
        if (game_->scene != app::InGame) fail("never reached the town");
        const int startYear = game_->date.year;
        int lastWeek = weekNumber();
        long frames = 0;
        while (failures_.empty() && game_->date.year - startYear < years) {
            pressRandomKeys();
            if (!frame()) break;
            ++frames;
            if (weekNumber() != lastWeek) {
                lastWeek = weekNumber();
                checkInvariants();
            }
            if (draw(20000) == 0) roundTripSave();
            if (game_->scene == app::EndingRoll) {
                for (int f = 0; f < 5000 && game_->scene == app::EndingRoll; ++f) {
                    press(-1);
                    if (!frame()) break;
                }
            }
        }
        std::printf("veltrask-monkey: %ld town frames (%ld drawn), %d game years, %d saves round-tripped, %d quits, "
                    "money %lld, goods level %d, title %d\n",
                    frames, drawnFrames_, game_->date.year - startYear, saves_, quits_,
                    static_cast<long long>(game_->shop.money),
                    game_->shop.goodsLevel, game_->shop.peerage);
        return failures_;
    }

private:
    int draw(int n) { return static_cast<int>(keysRandom_() % static_cast<std::uint64_t>(n)); }

    int weekNumber() const { return (game_->date.year * 12 + game_->date.month) * 4 + game_->date.week; }

    void press(int key) {
        auto& fake = platform::fake::state();
        fake.keys.fill(false);
        if (key >= 0) fake.keys[static_cast<std::size_t>(key)] = true;
    }

    // Keys are held for a random number of frames; most of the time nothing is pressed, so the
    // weeks go by between bursts of menu work.
    void pressRandomKeys() {
        if (holdLeft_ > 0) {
            --holdLeft_;
            return;
        }
        static constexpr int Keys[] = {platform::KeyZ, platform::KeyZ, platform::KeyX, platform::KeyUp,
                                       platform::KeyDown, platform::KeyLeft, platform::KeyRight};
        auto& fake = platform::fake::state();
        fake.keys.fill(false);
        fake.joypad = 0;
        if (gapLeft_ > 0) {
            // Between the keys of a burst a short pause; between bursts a long one, in which the
            // player leaves the menus and closes notices, so the weeks go by.
            --gapLeft_;
            if (burstLeft_ == 0 && gapLeft_ % 8 == 0) {
                if (game_->menuOpen) fake.keys[platform::KeyX] = true;
                else if (game_->eventWindowOpen) fake.keys[platform::KeyZ] = true;
            }
            return;
        }
        if (burstLeft_ > 0) {
            --burstLeft_;
            fake.keys[static_cast<std::size_t>(Keys[draw(7)])] = true;
            holdLeft_ = draw(4) == 0 ? draw(40) : 0;  // now and then a long hold (digits run on)
            gapLeft_ = burstLeft_ > 0 ? 1 + draw(12) : 1000 + draw(6000);
            return;
        }
        burstLeft_ = 1 + draw(40);
    }

    // One frame. Choosing Quit in the config menu ends the loop as it should; the monkey then
    // plays on as if the program had been started again on the same game.
    bool frame() {
        auto& fake = platform::fake::state();
        const bool keyDown = std::find(fake.keys.begin(), fake.keys.end(), true) != fake.keys.end();
        const bool drawn = keyDown || keyDownBefore_ || frameCount_ % drawEvery_ == 0;
        keyDownBefore_ = keyDown;
        ++frameCount_;
        if (drawn) ++drawnFrames_;
        const bool go = drawn ? app::runFrame(*game_) : app::runFrameWithoutDrawing(*game_);
        fake.draws.clear();
        fake.messageBoxes.clear();
        fake.soundsPlayed.clear();
        if (!go && game_->quitRequested) {
            game_->quitRequested = false;
            ++quits_;
            return true;
        }
        if (!go) fail("the frame loop ended");
        return go;
    }

    void fail(const std::string& what) {
        const auto& d = game_->date;
        failures_.push_back({"year " + std::to_string(d.year) + " month " + std::to_string(d.month) + " week " +
                             std::to_string(d.week) + ": " + what});
    }

    void checkInvariants() {
        Game& game = *game_;
        const auto& shop = game.shop;
        // The economy's invariants, the list a save is held to when it is loaded.
        for (const economy::BrokenInvariant& broken : economy::brokenInvariants(game))
            fail(std::string("invariant broken: ") + economy::invariantName(broken.which));
        // Each goods' stock stays within the warehouse. (The total may pass it: the goods granted
        // by a rise of the goods level come on top of a full warehouse.)
        const int capacity = economy::warehouseCapacity(game);
        for (int g = 0; g < economy::GoodsCount; ++g) {
            const auto i = static_cast<std::size_t>(g);
            if (shop.stock[i] < 0 || shop.stock[i] > capacity)
                fail("stock " + std::to_string(shop.stock[i]) + " of goods " + std::to_string(g) + " outside 0.." +
                     std::to_string(capacity));
        }
        for (const auto& c : game.crowd.customers) {
            if (c.cellX < 0 || c.cellX >= town::MapSize || c.cellY < 0 || c.cellY >= town::MapSize) {
                fail("a customer off the map at " + std::to_string(c.cellX) + "," + std::to_string(c.cellY));
            } else if (!town::isWalkable(game, c.cellX, c.cellY)) {
                fail("a customer off the walk layer at " + std::to_string(c.cellX) + "," + std::to_string(c.cellY));
            }
        }
    }

    // Saves, checks and loads the bytes into a fresh game, saves that again: the bytes must be
    // the same. Play then goes on from the loaded game.
    void roundTripSave() {
        const std::string bytes = app::serializeSave(*game_);
        app::SaveCheck check = app::checkSave(bytes, *tables_);
        if (!check.record) {
            fail("a save of the running game is refused");
            return;
        }
        auto loaded = std::make_unique<Game>(*game_);
        app::applySaveRecord(*loaded, std::move(*check.record));
        if (app::serializeSave(*loaded) != bytes) {
            fail("a saved and loaded game saves different bytes");
            return;
        }
        game_ = std::move(loaded);
        ++saves_;
    }

    std::mt19937_64 keysRandom_;
    std::unique_ptr<Game> game_, tables_;
    std::vector<Failure> failures_;
    int drawEvery_;
    long frameCount_ = 0, drawnFrames_ = 0;
    bool keyDownBefore_ = false;
    int holdLeft_ = 0, burstLeft_ = 0, gapLeft_ = 0, saves_ = 0, quits_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t seed = 1;
    int years = 2;
    int drawEvery = 60;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--seed" || arg == "--years" || arg == "--draw-every") && i + 1 < argc) {
            const long long value = std::atoll(argv[++i]);
            if (arg == "--seed") seed = static_cast<std::uint64_t>(value);
            else if (arg == "--years") years = static_cast<int>(value);
            else drawEvery = static_cast<int>(value);
        } else {
            drawEvery = 0;
        }
        if (drawEvery < 1) {
            std::fprintf(stderr, "usage: veltrask-monkey [--seed S] [--years Y] [--draw-every N>0]\n");
            return 2;
        }
    }
    Monkey monkey(seed, drawEvery);
    const auto failures = monkey.run(years);
    for (const auto& f : failures) std::printf("veltrask-monkey: seed %llu: %s\n", static_cast<unsigned long long>(seed), f.what.c_str());
    return failures.empty() ? 0 : 1;
}
