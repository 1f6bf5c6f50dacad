// Keyboard and joypad. SDL's key states are reported by the PC keyboard scan codes the game
// uses (set 1; extended keys have 0x80 added). The first joypad is an SDL game controller when
// SDL knows its layout, else a plain joystick; pads may come and go while the game runs.
// Scripted input (tools, tests, the offscreen mode) replaces both.
#include "platform/sdl/backend.h"
#include "platform/sdl/sdl_extras.h"

#include <array>
#include <cstdlib>
#include <deque>
#include <map>
#include <utility>

namespace platform::sdl {
namespace {

// Turns SDL's keyboard, the first pad and a queue of scripted frames into the key array and joypad
// bits that the platform functions at the end return. For each message pump, beginInputPump() has
// to clear the tap marks before handleInputEvent() records new presses and follows pads being
// plugged in or pulled out. advanceScriptedInput() moves one queued frame into gHeld. The readers
// answer from gHeld while gScripted is set, and ask SDL otherwise. All of this state is
// namespace-level and unlocked, set up by startInput() and released by stopInput().
constexpr std::pair<SDL_Scancode, int> KeyCodes[] = {
    {SDL_SCANCODE_ESCAPE, 1},      {SDL_SCANCODE_1, 2},           {SDL_SCANCODE_2, 3},
    {SDL_SCANCODE_3, 4},           {SDL_SCANCODE_4, 5},           {SDL_SCANCODE_5, 6},
    {SDL_SCANCODE_6, 7},           {SDL_SCANCODE_7, 8},           {SDL_SCANCODE_8, 9},
    {SDL_SCANCODE_9, 10},          {SDL_SCANCODE_0, 11},          {SDL_SCANCODE_MINUS, 12},
    {SDL_SCANCODE_EQUALS, 13},     {SDL_SCANCODE_BACKSPACE, 14},  {SDL_SCANCODE_TAB, 15},
    {SDL_SCANCODE_Q, 16},          {SDL_SCANCODE_W, 17},          {SDL_SCANCODE_E, 18},
    {SDL_SCANCODE_R, 19},          {SDL_SCANCODE_T, 20},          {SDL_SCANCODE_Y, 21},
    {SDL_SCANCODE_U, 22},          {SDL_SCANCODE_I, 23},          {SDL_SCANCODE_O, 24},
    {SDL_SCANCODE_P, 25},          {SDL_SCANCODE_LEFTBRACKET, 26}, {SDL_SCANCODE_RIGHTBRACKET, 27},
    {SDL_SCANCODE_RETURN, 28},     {SDL_SCANCODE_LCTRL, 29},      {SDL_SCANCODE_A, 30},
    {SDL_SCANCODE_S, 31},          {SDL_SCANCODE_D, 32},          {SDL_SCANCODE_F, 33},
    {SDL_SCANCODE_G, 34},          {SDL_SCANCODE_H, 35},          {SDL_SCANCODE_J, 36},
    {SDL_SCANCODE_K, 37},          {SDL_SCANCODE_L, 38},          {SDL_SCANCODE_SEMICOLON, 39},
    {SDL_SCANCODE_APOSTROPHE, 40}, {SDL_SCANCODE_GRAVE, 41},      {SDL_SCANCODE_LSHIFT, 42},
    {SDL_SCANCODE_BACKSLASH, 43},  {SDL_SCANCODE_Z, 44},          {SDL_SCANCODE_X, 45},
    {SDL_SCANCODE_C, 46},          {SDL_SCANCODE_V, 47},          {SDL_SCANCODE_B, 48},
    {SDL_SCANCODE_N, 49},          {SDL_SCANCODE_M, 50},          {SDL_SCANCODE_COMMA, 51},
    {SDL_SCANCODE_PERIOD, 52},     {SDL_SCANCODE_SLASH, 53},      {SDL_SCANCODE_RSHIFT, 54},
    {SDL_SCANCODE_KP_MULTIPLY, 55}, {SDL_SCANCODE_LALT, 56},      {SDL_SCANCODE_SPACE, 57},
    {SDL_SCANCODE_CAPSLOCK, 58},   {SDL_SCANCODE_F1, 59},         {SDL_SCANCODE_F2, 60},
    {SDL_SCANCODE_F3, 61},         {SDL_SCANCODE_F4, 62},         {SDL_SCANCODE_F5, 63},
    {SDL_SCANCODE_F6, 64},         {SDL_SCANCODE_F7, 65},         {SDL_SCANCODE_F8, 66},
    {SDL_SCANCODE_F9, 67},         {SDL_SCANCODE_F10, 68},        {SDL_SCANCODE_KP_7, 71},
    {SDL_SCANCODE_KP_8, 72},       {SDL_SCANCODE_KP_9, 73},       {SDL_SCANCODE_KP_MINUS, 74},
    {SDL_SCANCODE_KP_4, 75},       {SDL_SCANCODE_KP_5, 76},       {SDL_SCANCODE_KP_6, 77},
    {SDL_SCANCODE_KP_PLUS, 78},    {SDL_SCANCODE_KP_1, 79},       {SDL_SCANCODE_KP_2, 80},
    {SDL_SCANCODE_KP_3, 81},       {SDL_SCANCODE_KP_0, 82},       {SDL_SCANCODE_KP_PERIOD, 83},
    {SDL_SCANCODE_F11, 87},        {SDL_SCANCODE_F12, 88},        {SDL_SCANCODE_KP_ENTER, 156},
    {SDL_SCANCODE_RCTRL, 157},     {SDL_SCANCODE_KP_DIVIDE, 181}, {SDL_SCANCODE_RALT, 184},
    {SDL_SCANCODE_HOME, 199},      {SDL_SCANCODE_UP, 200},        {SDL_SCANCODE_PAGEUP, 201},
    {SDL_SCANCODE_LEFT, 203},      {SDL_SCANCODE_RIGHT, 205},     {SDL_SCANCODE_END, 207},
    {SDL_SCANCODE_DOWN, 208},      {SDL_SCANCODE_PAGEDOWN, 209},  {SDL_SCANCODE_INSERT, 210},
    {SDL_SCANCODE_DELETE, 211},
};

// Stick positions beyond half of the travel count as a direction.
constexpr int StickThreshold = 16384;

// True only while the controller subsystem started by startJoypads() is up, so that stopInput()
// balances one start with one stop.
bool gJoypads = false;
// At most one of gController and gJoystick is set; openFirstPad() and closePad() keep it so.
SDL_GameController* gController = nullptr;
SDL_Joystick* gJoystick = nullptr;  // a pad SDL has no controller layout for

// Keys that went down during the last message pump: a tap shorter than a frame (pressed and
// released between two pumps) still reads as down for one frame.
std::array<bool, SDL_NUM_SCANCODES> gTapped{};

// Switches keyboard and joypad together from SDL to gHeld. queueInput() sets it and
// readRealJoypads() clears it.
bool gScripted = false;
std::deque<InputFrame> gScript;
InputFrame gHeld;

// A headless run limited by VELTRASK_FRAMES: the window closes after that many frames.
long gFrameLimit = 0;
long gFramesRun = 0;

// Virtual pads attached by tests, by instance id, with the handle that feeds them.
std::map<SDL_JoystickID, SDL_Joystick*> gVirtualPads;

void closePad() {
    if (gController) SDL_GameControllerClose(gController);
    else if (gJoystick) SDL_JoystickClose(gJoystick);
    // Both are cleared because openFirstPad() takes a non-null pointer to mean that a pad is
    // already open.
    gController = nullptr;
    gJoystick = nullptr;
}

// Opens the first pad found when none is open.
void openFirstPad() {
    if (!gJoypads || gController || gJoystick) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        // A controller that cannot be opened leaves gController null, and the same device is then
        // tried as a plain joystick before the next index.
        if (SDL_IsGameController(i) && (gController = SDL_GameControllerOpen(i))) return;
        if ((gJoystick = SDL_JoystickOpen(i))) return;
    }
}

// The instance id of the pad being read, to compare with removal events; -1, which no connected
// pad has, when none is open.
SDL_JoystickID openPadId() {
    if (gController) return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gController));
    if (gJoystick) return SDL_JoystickInstanceID(gJoystick);
    return -1;
}

// SDL axes run from -32768 to 32767 with y growing downwards, so a positive y is down. The
// comparison is strict: x = 20000, y = -16384 gives PadRight alone. A diagonal sets two bits.
std::uint32_t stickBits(int x, int y) {
    std::uint32_t bits = 0;
    if (y > StickThreshold) bits |= PadDown;
    if (y < -StickThreshold) bits |= PadUp;
    if (x < -StickThreshold) bits |= PadLeft;
    if (x > StickThreshold) bits |= PadRight;
    return bits;
}

std::uint32_t controllerState(SDL_GameController* pad) {
    auto down = [pad](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(pad, b) != 0; };
    // The stick and the direction pad are merged, so either one steers and neither cancels the
    // other.
    std::uint32_t bits = stickBits(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX),
                                   SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
    if (down(SDL_CONTROLLER_BUTTON_DPAD_DOWN)) bits |= PadDown;
    if (down(SDL_CONTROLLER_BUTTON_DPAD_LEFT)) bits |= PadLeft;
    if (down(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) bits |= PadRight;
    if (down(SDL_CONTROLLER_BUTTON_DPAD_UP)) bits |= PadUp;
    if (down(SDL_CONTROLLER_BUTTON_A)) bits |= PadButton1;  // south
    if (down(SDL_CONTROLLER_BUTTON_B)) bits |= PadButton2;  // east
    if (down(SDL_CONTROLLER_BUTTON_LEFTSHOULDER)) bits |= PadLeftShoulder;
    if (down(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)) bits |= PadRightShoulder;
    return bits;
}

std::uint32_t joystickState(SDL_Joystick* pad) {
    std::uint32_t bits = 0;
    // A pad with fewer than two axes has no stick to read, and its directions can then come only
    // from the hat.
    if (SDL_JoystickNumAxes(pad) >= 2) bits = stickBits(SDL_JoystickGetAxis(pad, 0), SDL_JoystickGetAxis(pad, 1));
    if (SDL_JoystickNumHats(pad) >= 1) {
        const Uint8 hat = SDL_JoystickGetHat(pad, 0);
        if (hat & SDL_HAT_DOWN) bits |= PadDown;
        if (hat & SDL_HAT_LEFT) bits |= PadLeft;
        if (hat & SDL_HAT_RIGHT) bits |= PadRight;
        if (hat & SDL_HAT_UP) bits |= PadUp;
    }
    // SDL reports a button the pad does not have as not pressed, so the button count needs no
    // check.
    if (SDL_JoystickGetButton(pad, 0)) bits |= PadButton1;
    if (SDL_JoystickGetButton(pad, 1)) bits |= PadButton2;
    // Most plain pads number their shoulder buttons after the four face buttons.
    if (SDL_JoystickGetButton(pad, 4)) bits |= PadLeftShoulder;
    if (SDL_JoystickGetButton(pad, 5)) bits |= PadRightShoulder;
    return bits;
}

// SDL knows the layout of common pads; more may come from a file in the player's folder in
// the community database's format.
void startJoypads() {
    gJoypads = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!gJoypads) return;
    // Added before openFirstPad(), which asks SDL whether it knows a pad's layout. The result is
    // ignored: without the file, SDL's own layouts still apply.
    SDL_GameControllerAddMappingsFromFile(userPath("gamecontrollerdb.txt").c_str());
    openFirstPad();
}

// The whole text must be a positive decimal number: "120" gives 120, while "120x", "-5" and an
// empty value give 0, which means no limit.
long frameLimitFromEnvironment() {
    const char* text = std::getenv("VELTRASK_FRAMES");
    if (!text || !*text) return 0;
    char* end = nullptr;
    const long frames = std::strtol(text, &end, 10);
    return *end == '\0' && frames > 0 ? frames : 0;
}

}  // namespace

void startInput(bool withJoypads) {
    // Frames queued before the start keep the input scripted even when there is a window.
    gScripted = backend().headless || !gScript.empty();
    gFrameLimit = backend().headless ? frameLimitFromEnvironment() : 0;
    gFramesRun = 0;
    if (withJoypads) startJoypads();
}

// Pads are closed before the subsystem stops, since stopping it would invalidate their handles. A
// virtual pad may be open twice, here and as the pad being read; SDL counts openings, so each
// close balances its own.
void stopInput() {
    for (const auto& [id, handle] : gVirtualPads) SDL_JoystickClose(handle);
    gVirtualPads.clear();
    closePad();
    if (gJoypads) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    gJoypads = false;
    gScripted = false;
    gScript.clear();
    gHeld = InputFrame{};
}

void beginInputPump() { gTapped.fill(false); }

void handleInputEvent(const SDL_Event& event) {
    // Auto-repeat is no new press. Releases are not handled here, which lets a tap mark outlast
    // the key's release until the next beginInputPump().
    if (event.type == SDL_KEYDOWN && !event.key.repeat) {
        const SDL_Scancode code = event.key.keysym.scancode;
        if (code >= 0 && code < SDL_NUM_SCANCODES) gTapped[static_cast<std::size_t>(code)] = true;
        return;
    }
    if (!gJoypads) return;
    // A removal event carries an instance id, an arrival a device index. Only the loss of the pad
    // being read matters, and it must be closed first, because openFirstPad() does nothing while
    // one is open.
    if (event.type == SDL_JOYDEVICEREMOVED && event.jdevice.which == openPadId()) {
        closePad();
        openFirstPad();
    } else if (event.type == SDL_JOYDEVICEADDED) {
        openFirstPad();
    }
}

// Returns true when the window is to close. With a limit of 3, the first three calls pass and the
// fourth returns true, before any queued frame is looked at.
bool advanceScriptedInput() {
    if (gFrameLimit > 0 && ++gFramesRun > gFrameLimit) return true;
    // An empty queue leaves gHeld alone but returns false, so a frame's closeWindow is reported
    // once.
    if (!gScripted || gScript.empty()) return false;
    gHeld = std::move(gScript.front());
    gScript.pop_front();
    return gHeld.closeWindow;
}

void queueInput(const InputFrame& frame) {
    // The readers switch to gHeld at once, but this frame shows only when advanceScriptedInput()
    // takes it from the queue.
    gScripted = true;
    gScript.push_back(frame);
}

std::size_t queuedInputFrames() { return gScript.size(); }

void readRealJoypads() {
    if (!backend().initialised) return;
    // This also returns the keyboard to SDL. Frames still queued stay there, untouched until
    // queueInput() turns scripting on again.
    gScripted = false;
    if (!gJoypads) startJoypads();
}

// Attaching does not make this the pad being read; openFirstPad() does that, for instance on the
// arrival event, if no other pad is open.
int attachVirtualPad() {
    if (!gJoypads) return -1;
    // Axes and buttons are counted by SDL's controller enumerations, which is why setVirtualPad()
    // can use controller button values as button numbers.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index < 0) return -1;
    SDL_Joystick* handle = SDL_JoystickOpen(index);
    if (!handle) {
        SDL_JoystickDetachVirtual(index);
        return -1;
    }
    // Device indexes shift as pads come and go, so the pad is remembered by its instance id.
    const SDL_JoystickID id = SDL_JoystickInstanceID(handle);
    gVirtualPads[id] = handle;
    return id;
}

// The bits are the pad's whole state: a bit left out releases its button. False for an unknown id
// or when SDL refuses a button; those set before it stay set.
bool setVirtualPad(int pad, std::uint32_t bits) {
    const auto found = gVirtualPads.find(pad);
    if (found == gVirtualPads.end()) return false;
    constexpr std::pair<std::uint32_t, SDL_GameControllerButton> Buttons[] = {
        {PadDown, SDL_CONTROLLER_BUTTON_DPAD_DOWN}, {PadLeft, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
        {PadRight, SDL_CONTROLLER_BUTTON_DPAD_RIGHT}, {PadUp, SDL_CONTROLLER_BUTTON_DPAD_UP},
        {PadButton1, SDL_CONTROLLER_BUTTON_A}, {PadButton2, SDL_CONTROLLER_BUTTON_B},
        {PadLeftShoulder, SDL_CONTROLLER_BUTTON_LEFTSHOULDER}, {PadRightShoulder, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
    };
    for (const auto& [bit, button] : Buttons)
        if (SDL_JoystickSetVirtualButton(found->second, button, (bits & bit) ? 1 : 0) != 0) return false;
    // SDL passes a virtual pad's new values on only at an update; without this a read straight
    // afterwards would see the old state.
    SDL_JoystickUpdate();
    return true;
}

bool detachVirtualPad(int pad) {
    const auto found = gVirtualPads.find(pad);
    if (found == gVirtualPads.end()) return false;
    SDL_JoystickClose(found->second);
    gVirtualPads.erase(found);
    // SDL detaches by device index, so the current index is looked up from the id. The handle is
    // already closed and forgotten by then, even if false is returned.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == pad) return SDL_JoystickDetachVirtual(i) == 0;
    return false;
}

}  // namespace platform::sdl

namespace platform {

bool isEscapeDown() {
    if (sdl::gScripted) return sdl::gHeld.keys.count(KeyEscape) != 0;
    if (!sdl::backend().initialised) return false;
    // The tap mark catches an Escape pressed and released within one pump, which SDL's current
    // state no longer shows.
    return SDL_GetKeyboardState(nullptr)[SDL_SCANCODE_ESCAPE] != 0 || sdl::gTapped[SDL_SCANCODE_ESCAPE];
}

void readKeyboard(KeyboardState& keys) {
    keys.fill(false);
    if (sdl::gScripted) {
        // Scripted codes outside the array are dropped.
        for (int k : sdl::gHeld.keys)
            if (k >= 0 && k < static_cast<int>(keys.size())) keys[static_cast<std::size_t>(k)] = true;
        return;
    }
    if (!sdl::backend().initialised) return;
    int count = 0;
    // A key counts when it is held now or was tapped: Return, already released, still sets
    // keys[28]. Codes from KeyCodes are not range-checked, so the array must hold at least 212
    // entries, its highest code being 211.
    const Uint8* state = SDL_GetKeyboardState(&count);
    for (const auto& [scancode, code] : sdl::KeyCodes)
        if ((scancode < count && state[scancode]) || sdl::gTapped[scancode]) keys[static_cast<std::size_t>(code)] = true;
}

// No check for a running backend is needed, as both pad pointers are null until a pad has been
// opened; with neither, no bits are set.
std::uint32_t readJoypad() {
    if (sdl::gScripted) return sdl::gHeld.joypad;
    if (sdl::gController) return sdl::controllerState(sdl::gController);
    if (sdl::gJoystick) return sdl::joystickState(sdl::gJoystick);
    return 0;
}

}  // namespace platform
