// The program's spine: platform start-up, the start-up initialisation in its fixed order, and the
// frame loop with the scene switch, the caution window and the fade overlay.
#include "app/game.h"

#include <memory>

namespace app {

void startupInit(Game& game) {
    game.musicVolume = 5;
    game.soundVolume = 5;
    game.scene = Title;
    game.titleChoice = false;
    game.cameraX = ShopCamera.x;
    game.cameraY = ShopCamera.y;
    game.date = core::GameDate{};
    game.endingFrame = 0;
    game.fadeMode = FadeNone;
    game.fadeAlpha = 0;
    game.textColour = 0;
    game.menuOpen = false;
    game.eventWindowOpen = false;
    game.cautionVisible = false;
    game.cautionTimer = 0;
    game.cautionText.clear();

    town::loadTownMap(game);
    economy::loadGoodsCatalogue(game);
    economy::loadInvestmentTables(game);
    economy::loadPeerageTable(game);
    economy::loadPublicityTable(game);
    town::loadComments(game);
    town::loadTownObjects(game);
    town::loadDecorations(game);
    loadEndingEntries(game);
    economy::loadExtensionTables(game);
    economy::loadEventTable(game);
    game.menu.screen = menus::MainMenu;
    menus::loadMenuImages(game);
    economy::newGameShopState(game.shop);
    economy::initPriceHistory(game);
    economy::reportEmptyTables(game);
    town::loadCustomerData(game);
    game.crowd.nextEntrySide = 0;
    town::clearCustomers(game);
    loadScripts(game);
    game.script = ScriptCursor{};
    loadSoundEffects(game);
    loadMusic(game);
    town::rebuildTownMap(game);
    economy::rollNextRandomEvent(game);
    game.quitRequested = false;
}

namespace {

void updateScene(Game& game) {
    switch (game.scene) {
        case Title: updateTitle(game); break;
        case InGame: updateInGame(game); break;
        case EndingRoll: updateEnding(game); break;
        default: break;  // scene 1 and unknown values have no update
    }
}

void drawScene(const Game& game) {
    switch (game.scene) {
        case Title: drawTitle(game); break;
        case InGame: drawInGame(game); break;
        case EndingRoll: drawEnding(game); break;
        default: break;
    }
}

void drawFadeOverlay(const Game& game) {
    switch (game.fadeMode) {
        case FadingOut:
            platform::drawImage(0, 0, game.blackImage, {.alpha = game.fadeAlpha});
            break;
        case FullBlack:
            platform::drawImage(0, 0, game.blackImage);
            break;
        case FadingIn:
            platform::drawImage(0, 0, game.blackImage, {.alpha = 256 - game.fadeAlpha});
            break;
        default:
            break;
    }
}

void updateFrame(Game& game) {
    game.updatesRun += 1;
    takeInputSnapshot(game.input);
    // An open ledger takes every key (F1 closes it); else F1 and F2 open their overlays.
    if (game.ledger.open ? updateLedger(game) : updateHelp(game) || updateLedger(game)) {
        // The overlay holds the game still.
    } else if (game.script.scriptActive) {
        stepScript(game);
    } else {
        updateScene(game);
        continueFadeIn(game);
    }
}

// The presented frame's first update reads the keys; the further ones of a faster speed run the
// town's world alone, for as long as the town view keeps running.
void updateFrames(Game& game) {
    updateFrame(game);
    for (int i = 1; i < updatesPerFrame(game) && !game.quitRequested; ++i) {
        game.updatesRun += 1;
        runTownWorld(game);
    }
}

void tickCaution(Game& game) {
    if (!game.cautionVisible) return;
    game.cautionTimer -= 1;
    if (game.cautionTimer < 0) {
        game.cautionTimer = 0;
        game.cautionText.clear();
        game.cautionVisible = false;
    }
}

}  // namespace

bool runFrame(Game& game) {
    if (!platform::processMessages()) return false;
    if (platform::isEscapeDown()) return false;
    recordFrameKeys(game);
    platform::clearScreen();
    updateFrames(game);
    drawScene(game);
    if (game.cautionVisible) drawCaution(game);
    tickCaution(game);
    drawFadeOverlay(game);
    drawHelp(game);
    drawLedger(game);
    takeScreenshotOnRequest(game);
    if (game.quitRequested) return false;
    platform::present();
    return true;
}

bool runFrameWithoutDrawing(Game& game) {
    if (!platform::processMessages()) return false;
    if (platform::isEscapeDown()) return false;
    recordFrameKeys(game);
    updateFrames(game);
    tickCaution(game);
    return !game.quitRequested;
}

platform::Config platformConfig() {
    platform::Config config;
    config.windowTitle = "Veltrask";
    config.iconPath = "Data/Img/icon.png";
    config.archiveExtension = "dat";
    config.runWhileInactive = true;
    config.transparentColour = {0, 255, 0};
    return config;
}

void registerGameFont() {
    if (!platform::registerFontFile("Data/Font/meiryo.ttc")) core::showErrer("フォント読込エラー (Data/Font/meiryo.ttc)");
}

int runGame() {
    if (!platform::init(platformConfig())) return -1;
    const std::uint64_t seed = platform::millisecondClock();
    platform::seedRandom(seed);
    registerGameFont();

    // The game lives until exit; it is large, so it is kept off the stack.
    auto game = std::make_unique<Game>();
    game->keyRecorder.seed = seed;
    game->autosaveFolder = "Save";
    startupInit(*game);
    loadCommonData(*game);
    town::prepareCommentTexts(*game);
    while (runFrame(*game)) {
    }
    game.reset();
    platform::shutdown();
    return 0;
}

}  // namespace app
