// Which key presses the window gives as window actions, the bytes ReadKey
// still reads for them, and the screen pixel under the mouse.
#include "platform/sdl/window_input.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "platform/sdl/bios_keys.h"
#include "platform/sdl/window_rect.h"

namespace {

using platform::InputKind;
using platform::sdl::KeyModifiers;

struct Case {
    const char* name;
    SDL_Keycode key;
    KeyModifiers held;
    InputKind kind;  // what ReadInput gives
    int code;
    std::vector<int> bytes;  // what ReadKey gives, as before
};

const KeyModifiers None{};
const KeyModifiers Shift{.Shift = true};
const KeyModifiers Ctrl{.Ctrl = true};
const KeyModifiers CtrlShift{.Shift = true, .Ctrl = true};
const KeyModifiers Alt{.Alt = true};
const KeyModifiers NumLock{.NumLock = true};

TEST(WindowInput, ActionsComeOnlyFromKeysWhoseBytesAreNoCommand) {
    const Case cases[] = {
        {"arrow up", SDLK_UP, None, InputKind::Arrow, 72, {0, 72}},
        {"Shift+arrow: the plain arrow", SDLK_LEFT, Shift, InputKind::Arrow, 75, {0, 75}},
        {"keypad 2, NumLock off", SDLK_KP_2, None, InputKind::Arrow, 80, {0, 80}},
        {"keypad 6, NumLock on: the key 6", SDLK_KP_6, NumLock, InputKind::Key, '6', {'6'}},
        {"Ctrl+arrow: no action", SDLK_RIGHT, Ctrl, InputKind::Key, 0, {0, 116}},
        {"F1", SDLK_F1, None, InputKind::FunctionKey, 1, {0, 59}},
        {"F2", SDLK_F2, None, InputKind::FunctionKey, 2, {0, 60}},
        {"F3 stays the key =", SDLK_F3, None, InputKind::Key, 0, {0, 61}},
        {"F4", SDLK_F4, None, InputKind::FunctionKey, 4, {0, 62}},
        {"F5", SDLK_F5, None, InputKind::FunctionKey, 5, {0, 63}},
        {"F8", SDLK_F8, None, InputKind::FunctionKey, 8, {0, 66}},
        {"F9 stays the key C", SDLK_F9, None, InputKind::Key, 0, {0, 67}},
        {"F10", SDLK_F10, None, InputKind::FunctionKey, 10, {0, 68}},
        {"F11", SDLK_F11, None, InputKind::FunctionKey, 11, {0, 133}},
        {"Shift+F1 stays the key T", SDLK_F1, Shift, InputKind::Key, 0, {0, 84}},
        {"Alt+F2: no action", SDLK_F2, Alt, InputKind::Key, 0, {0, 105}},
        {"Ctrl+Z", SDLK_z, Ctrl, InputKind::Chord, 'Z', {26}},
        {"Ctrl+Shift+Z", SDLK_z, CtrlShift, InputKind::Chord, 'Z', {26}},
        {"Ctrl+S", SDLK_s, Ctrl, InputKind::Chord, 'S', {19}},
        {"Alt+Z: no action", SDLK_z, Alt, InputKind::Key, 0, {0, 44}},
        {"Ctrl+Enter: no chord", SDLK_RETURN, Ctrl, InputKind::Key, 10, {10}},
        {"Insert stays the key R", SDLK_INSERT, None, InputKind::Key, 0, {0, 82}},
        {"Escape", SDLK_ESCAPE, None, InputKind::Key, 27, {27}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::sdl::BiosCode code = platform::sdl::TranslateKey(c.key, c.held);
        std::deque<platform::sdl::PendingInput> forInput;
        platform::sdl::QueueKeyPress(forInput, c.key, c.held, code);
        const platform::InputEvent first = platform::sdl::NextInput(forInput);
        EXPECT_EQ(first.Kind, c.kind);
        EXPECT_EQ(first.Code, c.code);
        if (c.kind == InputKind::Chord) {
            EXPECT_EQ(first.Shift, c.held.Shift);
        }
        // A key gives one input per byte, an action one input for the press.
        EXPECT_EQ(forInput.size(), c.kind == InputKind::Key ? c.bytes.size() - 1 : 0u);

        std::deque<platform::sdl::PendingInput> forKeys;
        platform::sdl::QueueKeyPress(forKeys, c.key, c.held, code);
        platform::sdl::QueueMouse(forKeys, platform::InputEvent{InputKind::MouseDown, 1, 5, 5});
        platform::sdl::QueueTypedByte(forKeys, 'x');
        std::vector<int> bytes;
        int byte = 0;
        while (platform::sdl::NextKeyByte(forKeys, byte)) bytes.push_back(byte);
        std::vector<int> want = c.bytes;
        want.push_back('x');  // the mouse gives no byte
        EXPECT_EQ(bytes, want);
    }
}

TEST(WindowInput, ClosingTheWindowIsQuitForTheEditorAndEForReadKey) {
    std::deque<platform::sdl::PendingInput> queue;
    platform::sdl::QueueQuit(queue);
    EXPECT_EQ(platform::sdl::NextInput(queue).Kind, InputKind::Quit);
    platform::sdl::QueueQuit(queue);
    int byte = 0;
    ASSERT_TRUE(platform::sdl::NextKeyByte(queue, byte));
    EXPECT_EQ(byte, 'E');
}

TEST(WindowInput, MousePointsMapToThePixelOfTheScreenUnderThem) {
    struct Point {
        const char* name;
        int drawableWidth, drawableHeight, x, y;
        int pageX, pageY;
    };
    const Point points[] = {
        {"top left at 960 x 720", 960, 720, 0, 0, 0, 0},
        {"bottom right at 960 x 720", 960, 720, 959, 719, 639, 349},
        {"a pixel of 1.5 x 2.06: the middle of cell (2, 1)", 960, 720, 67, 25, 44, 12},
        {"on the bar left of a wide window", 1000, 500, 10, 10, -150, 7},
        {"just inside the bar's edge", 1000, 500, 167, 0, 0, 0},
        {"below a tall window's rectangle", 500, 700, 100, 600, 128, 408},
        {"above it", 500, 700, 100, 150, 128, -12},
    };
    for (const Point& p : points) {
        SCOPED_TRACE(p.name);
        const auto fit = platform::sdl::FitScreen(p.drawableWidth, p.drawableHeight);
        const auto at = platform::sdl::PagePointAt(fit, p.x, p.y);
        EXPECT_EQ(at.X, p.pageX);
        EXPECT_EQ(at.Y, p.pageY);
    }
}

}  // namespace
