// The config screen: save, load and quit behind a confirmation; the message colour and the music
// and sound-effect volumes chosen in an adjust window (volumes heard at once, restored when the
// player backs out) and then confirmed.
#include "menus/menus.h"
#include "menus/screens.h"
#include "menus/widgets.h"

namespace menus {
namespace {

// Runs a three-step dialogue whose state lives in world.menu: updateConfigMenu hands the input to
// the handler of the current step, and drawConfigMenu draws from the same fields. A volume is
// changed directly in the world while the player adjusts it, with the old level kept in
// savedVolumeLevel for backing out. The colour works the other way round: it waits in colourChoice
// and reaches world.textColour only on confirmation. Both ways out of the confirmation reset these
// temporary fields and return to the item choice.
enum ConfigStep { ChooseItem = 0, Adjust = 1, Confirmation = 2 };
// The numbers carry meaning: they index Items, give the grid place as item % 3 and item / 3, and
// split the items at TextColour, from which on an adjust step comes before the confirmation.
// Reordering them means changing all of these together.
enum ConfigItem { Save = 0, Load = 1, Quit = 2, TextColour = 3, Music = 4, Sound = 5 };

constexpr std::int32_t ItemCount = 6;
constexpr std::int32_t ColourCount = 5;
// volumeMarks shows a level as five marks of two halves each, so a different maximum needs a
// different number of marks too.
constexpr std::int32_t MaxVolumeLevel = 10;

struct Item {
    const char* label;
    const char* explanation;
    const char* confirmationText;  // nullptr: the adjust window stays visible instead
};
constexpr Item Items[ItemCount] = {
    {"セーブ", "これまでの記録をセーブする", "セーブを実行します"},
    {"ロード", "以前の記録をロードする", "ロードを実行します"},
    {"終了", "ゲームを終了する", "ゲームを終了します"},
    {"文字", "文字メッセージの色を変更する", nullptr},
    {"BGM", "BGMの音量を変更する", nullptr},
    {"効果音", "効果音の音量を変更する", nullptr},
};

// The same numbering as the message colour.
constexpr const char* ColourNames[ColourCount] = {"黒", "白", "赤", "黄", "青"};

constexpr ChoicePoints Choice = {"CONFIG_CHECK_CONFIRM_CURSOR", "CONFIG_CHECK_CANSEL_CURSOR", "CONFIG_CHECK_CONFIRM",
                                 "CONFIG_CHECK_CANSEL"};

// The volume level an item adjusts, with the setter that makes it heard.
std::int32_t* volumeOf(World& world, std::int32_t item) {
    // The pointer leads into the world itself, so writing through it changes the level in use.
    // Callers also use nullptr as the test for an item that has no volume.
    if (item == Music) return &world.musicVolume;
    if (item == Sound) return &world.soundVolume;
    return nullptr;
}

void applyVolume(World& world, std::int32_t item) {
    if (item == Music) core::setMusicVolume(world, world.musicVolume);
    if (item == Sound) core::setEffectVolume(world, world.soundVolume);
}

// Backing out of the adjust step or the confirmation undoes a volume change.
void restoreVolume(World& world) {
    MenuState& menu = world.menu;
    // Relies on updateChooseItem having stored the level and on configItem still naming the same
    // item. For the other items only the saved level is cleared.
    if (std::int32_t* level = volumeOf(world, menu.configItem)) {
        *level = menu.savedVolumeLevel;
        // Writing the level back changes just the number; the setter is what makes the old volume
        // heard again.
        applyVolume(world, menu.configItem);
    }
    menu.savedVolumeLevel = 0;
}

void updateChooseItem(World& world) {
    MenuState& menu = world.menu;
    const Key key = pressedCursorKey(world.input, AllCursorKeys);
    if (key != Key::None) {
        // The move comes before the action is read, so a cursor key and confirm in the same frame
        // act on the newly chosen item.
        menu.configItem = plainGridMove(menu.configItem, key);
        core::playEffect(world, core::Cursor);
    }
    switch (pressedAction(world.input)) {
        case Action::Confirm:
            // Stored before the adjust step can overwrite the level, as this is the sole copy that
            // backing out can restore.
            if (const std::int32_t* level = volumeOf(world, menu.configItem)) menu.savedVolumeLevel = *level;
            // Save, load and quit go straight to their confirmation; the colour choice starts at
            // the colour in use (at "黒" when that is out of range).
            if (menu.configItem == TextColour)
                menu.colourChoice = world.textColour >= 0 && world.textColour < ColourCount ? world.textColour : 0;
            // Music (4) goes to Adjust, while Load (1) goes straight to Confirmation.
            menu.configStep = menu.configItem >= TextColour ? Adjust : Confirmation;
            core::playEffect(world, core::Confirm);
            break;
        case Action::Cancel:
            menu.configItem = Save;
            menu.screen = MainMenu;
            core::playEffect(world, core::Cancel);
            break;
        case Action::None: break;
    }
}

void updateAdjust(World& world) {
    MenuState& menu = world.menu;
    const Key key = pressedCursorKey(world.input, LeftRightKeys);
    if (key != Key::None) {
        if (menu.configItem == TextColour) {
            menu.colourChoice = ringMove(menu.colourChoice, ColourCount, key == Key::Left ? -1 : +1);
        } else if (std::int32_t* level = volumeOf(world, menu.configItem)) {
            // One press moves one level, and the tests keep it within 0 to 10: at level 10 a press
            // to the right changes nothing and calls no setter.
            if (key == Key::Left && *level >= 1) {
                *level -= 1;
                applyVolume(world, menu.configItem);
            } else if (key == Key::Right && *level <= MaxVolumeLevel - 1) {
                *level += 1;
                applyVolume(world, menu.configItem);
            }
        }
        // Played after applyVolume, so for the sound-effect item the cursor sound itself lets the
        // player hear the new level.
        core::playEffect(world, core::Cursor);  // also at level 0 or 10
    }
    switch (pressedAction(world.input)) {
        case Action::Confirm:
            // savedVolumeLevel is kept here on purpose of the next step: cancelling the
            // confirmation still has to restore the level from before the adjustment.
            menu.configStep = Confirmation;
            core::playEffect(world, core::Confirm);
            break;
        case Action::Cancel:
            menu.configStep = ChooseItem;
            menu.colourChoice = 0;
            restoreVolume(world);
            core::playEffect(world, core::Cancel);  // heard at the restored volume
            break;
        case Action::None: break;
    }
}

void updateConfirmation(World& world) {
    MenuState& menu = world.menu;
    toggleChoice(world, menu.configCancelChosen, pressedCursorKey(world.input, LeftRightKeys));
    const Action action = pressedAction(world.input);
    // Confirming while the cancel choice is marked does not enter this branch; it falls through to
    // the one below and counts as backing out.
    if (action == Action::Confirm && !menu.configCancelChosen) {
        switch (menu.configItem) {
            // Saving and loading answer whether a file was written or read; the screen goes back to
            // the item choice either way, without a sound.
            case Save: saveFromMenu(world); break;
            case Load: loadFromMenu(world); break;
            case Quit: quitFromMenu(world); break;  // the frame loop ends after this frame
            case TextColour:
                // The first moment the chosen colour takes effect; until here it was only a
                // preview in the adjust window.
                world.textColour = menu.colourChoice;
                core::playEffect(world, core::Confirm);
                break;
            default: core::playEffect(world, core::Confirm); break;  // the adjusted volume stays
        }
        menu.configCancelChosen = false;
        menu.colourChoice = 0;
        // Dropping the saved level without writing it back is what makes a volume change final.
        menu.savedVolumeLevel = 0;
        menu.configStep = ChooseItem;
    } else if (action != Action::None) {
        menu.configCancelChosen = false;
        menu.colourChoice = 0;
        // Backing out leads to the item choice, not back to the adjust step, even for items that
        // came through it.
        menu.configStep = ChooseItem;
        // Must run while configItem is unchanged and before the cancel sound, so that the sound is
        // heard at the restored volume. For save, load, quit and colour it has no level to put
        // back.
        restoreVolume(world);
        core::playEffect(world, core::Cancel);
    }
}

// Mark i of a volume level 0..10: empty up to 2i, half at 2i + 1, full from 2i + 2.
std::array<Mark, 5> volumeMarks(std::int32_t level) {
    // Level 7 gives full, full, full, half, empty: mark 2 is full from 6 on, mark 3 is half at
    // exactly 7, and mark 4 stays empty up to 8.
    std::array<Mark, 5> marks{};
    for (std::int32_t i = 0; i < 5; ++i)
        marks[static_cast<std::size_t>(i)] = level <= 2 * i ? EmptyMark : level == 2 * i + 1 ? HalfMark : FullMark;
    return marks;
}

// Holds names of layout points, which are looked up at drawing time, so one function can draw both
// volume windows at their own positions.
struct VolumePoints {
    const char* top;
    const char* back;
    const char* grade;
    const char* cursor;
    const char* next;
    const char* bottom;
};

void drawVolumeAdjust(const World& world, const char* topText, std::int32_t level, const VolumePoints& p) {
    drawAt(world, p.top, topText, core::Font16);
    drawAt(world, p.back, "←", core::Font20);
    drawMarks(world, core::point(world, p.grade), core::constant(world, "CONFIG_GRADE_WIDTH"), volumeMarks(level));
    const core::Point box = core::point(world, p.cursor);
    // The frame has a fixed size of 140 by 30 pixels, while the spacing of the marks comes from
    // CONFIG_GRADE_WIDTH; changing that width may call for a new frame size.
    platform::drawBox(box.x, box.y, box.x + 140, box.y + 30, core::Red, false);
    drawAt(world, p.next, "→", core::Font20);
    drawAt(world, p.bottom, "に変更する", core::Font16);
}

// A sample of the highlighted colour stands beside "→", framed in Black so that White shows on
// the light window too.
constexpr int SampleGap = 28, SampleSize = 20;

void drawColourSample(const World& world, platform::Colour colour) {
    const core::Point next = core::point(world, "CONFIG_SELECT_COLOR_NEXT_TEXT");
    const int x = next.x + SampleGap, y = next.y;
    // The filled square goes first and the outline second, since the fill would otherwise cover
    // the frame. The sample spans 28 to 48 pixels to the right of the arrow's point.
    platform::drawBox(x, y, x + SampleSize, y + SampleSize, colour, true);
    platform::drawBox(x, y, x + SampleSize, y + SampleSize, core::Black, false);
}

void drawAdjustWindow(const World& world) {
    const MenuState& menu = world.menu;
    drawDimLayer(world, DimAlpha);
    drawWindow(world, menu.windowImages[6], "CONFIG_CHECK_WINDOW", Opaque);
    switch (menu.configItem) {
        case TextColour: {
            drawAt(world, "CONFIG_SELECT_COLOR_TEXT_TOP", "文字メッセージの色を", core::Font16);
            drawAt(world, "CONFIG_SELECT_COLOR_BACK_TEXT", "←", core::Font20);
            // Keeps a choice outside 0 to 4 from indexing past ColourNames; the name is then left
            // blank.
            const bool known = menu.colourChoice >= 0 && menu.colourChoice < ColourCount;
            drawCentred(world, "CONFIG_SELECT_COLOR_TEXT", known ? ColourNames[menu.colourChoice] : "", core::Font20);
            const core::Point box = core::point(world, "CONFIG_SELECT_COLOR_CURSOR");
            platform::drawBox(box.x, box.y, box.x + 40, box.y + 30, core::Red, false);
            drawAt(world, "CONFIG_SELECT_COLOR_NEXT_TEXT", "→", core::Font20);
            if (const platform::Colour* colour = core::messageColour(menu.colourChoice))
                drawColourSample(world, *colour);
            drawAt(world, "CONFIG_SELECT_COLOR_TEXT_BOTTOM", "に変更する", core::Font16);
            break;
        }
        case Music:
            drawVolumeAdjust(
                world, "BGMの音量を", world.musicVolume,
                {"CONFIG_SELECT_BGM_TEXT_TOP", "CONFIG_SELECT_BGM_BACK_TEXT", "CONFIG_SELECT_BGM_GRADE",
                 "CONFIG_SELECT_BGM_CURSOR", "CONFIG_SELECT_BGM_NEXT_TEXT", "CONFIG_SELECT_BGM_TEXT_BOTTOM"});
            break;
        case Sound:
            drawVolumeAdjust(
                world, "効果音の音量を", world.soundVolume,
                {"CONFIG_SELECT_SOUND_TEXT_TOP", "CONFIG_SELECT_SOUND_BACK_TEXT", "CONFIG_SELECT_SOUND_GRADE",
                 "CONFIG_SELECT_SOUND_CURSOR", "CONFIG_SELECT_SOUND_NEXT_TEXT", "CONFIG_SELECT_SOUND_TEXT_BOTTOM"});
            break;
        default: break;  // save, load, quit: the confirmation adds its text
    }
}

}  // namespace

void updateConfigMenu(World& world) {
    // The default branch takes any unexpected step value as well as ChooseItem, so the screen
    // still responds to input.
    switch (world.menu.configStep) {
        case Adjust: updateAdjust(world); break;
        case Confirmation: updateConfirmation(world); break;
        default: updateChooseItem(world); break;
    }
}

void drawConfigMenu(const World& world) {
    const MenuState& menu = world.menu;
    const std::int32_t item = menu.configItem;
    const std::int32_t column = item % 3, line = item / 3;

    // Drawn behind the menu window, and only in the first step. Later steps get their dim layer
    // from drawAdjustWindow, which lies over the menu window and so darkens the menu as well.
    if (menu.configStep == ChooseItem) drawDimLayer(world, FirstStepDimAlpha);
    drawWindow(world, menu.windowImages[4], "CONFIG_MENU_WINDOW", WindowAlpha);
    const core::Point cursor = core::point(world, "CONFIG_CURSOR_START");
    drawCursorImage(world, layoutOffset(cursor.x, column, core::constant(world, "CONFIG_CURSOR_WIDTH")),
                    layoutOffset(cursor.y, line, core::constant(world, "CONFIG_CURSOR_HEIGHT")), CursorAlpha);
    const core::Point text = core::point(world, "CONFIG_TEXT_START");
    const std::int32_t textWidth = core::constant(world, "CONFIG_TEXT_WIDTH");
    const std::int32_t textHeight = core::constant(world, "CONFIG_TEXT_HEIGHT");
    for (std::int32_t i = 0; i < ItemCount; ++i)
        core::drawTextCentred(
            world, core::Point{layoutOffset(text.x, i % 3, textWidth), layoutOffset(text.y, i / 3, textHeight)},
            Items[i].label, core::Black, core::Font20);
    const bool known = item >= 0 && item < ItemCount;
    if (known) drawCentred(world, "CONFIG_EXPLAIN_TEXT", Items[item].explanation, core::Font20);

    // Includes the confirmation step, so save, load and quit get the window too although they skip
    // adjusting. It has to come before the confirmation text and the choice pair, which are drawn
    // on top of it.
    if (menu.configStep >= Adjust) drawAdjustWindow(world);
    if (menu.configStep == Confirmation) {
        // The colour and volume items have no text here, so their adjusted value stays readable
        // while the player confirms it.
        if (known && Items[item].confirmationText)
            drawCentred(world, "CONFIG_CHECK_TEXT", Items[item].confirmationText, core::Font20);
        drawChoicePair(world, Choice, menu.configCancelChosen, ChoiceCursorAlpha);
    }
}

// A link that is not set gives false without being called, the same answer as a failed save.
// updateConfirmation ignores the result and returns to the item choice.
bool saveFromMenu(World& world) { return world.menuLinks.save && world.menuLinks.save(); }
bool loadFromMenu(World& world) { return world.menuLinks.load && world.menuLinks.load(); }
void quitFromMenu(World& world) {
    if (world.menuLinks.quit) world.menuLinks.quit();
}

}  // namespace menus
