// What the window reports for a key press (its key, the modifiers held and
// the bytes ReadKey still reads for it, as before), the order of the queue
// with the mouse in it, and the screen pixel under the mouse. Which presses
// the editor takes as its actions is the editor's (tests/editor/key_actions_test).
#include <gtest/gtest.h>

#include <vector>

#include "platform/keyboard/input_queue.h"
#include "platform/sdl/bios_keys.h"
#include "platform/sdl/window_rect.h"

namespace {

using platform::InputKind;
using platform::KeyModifiers;

// A press under test: the SDL key and the modifiers held with it. The bytes are either one
// character or a 0 followed by the key's extended code.
struct Case {
    const char* name;
    SDL_Keycode key;
    KeyModifiers held;
    std::vector<int> bytes;  // what ReadKey gives, as before
};

const KeyModifiers None{};
const KeyModifiers Shift{.Shift = true};
const KeyModifiers Ctrl{.Ctrl = true};
// Designated initializers must follow the members' declaration order, so Shift comes before Ctrl.
const KeyModifiers CtrlShift{.Shift = true, .Ctrl = true};
const KeyModifiers Alt{.Alt = true};
const KeyModifiers NumLock{.NumLock = true};

TEST(WindowInput, APressIsReportedWithItsKeyModifiersAndTheBytesReadKeyReads) {
    const Case cases[] = {
        {"arrow up", SDLK_UP, None, {0, 72}},
        {"Shift+arrow: the plain arrow", SDLK_LEFT, Shift, {0, 75}},
        {"keypad 2, NumLock off", SDLK_KP_2, None, {0, 80}},
        {"keypad 6, NumLock on: the key 6", SDLK_KP_6, NumLock, {'6'}},
        {"Ctrl+arrow", SDLK_RIGHT, Ctrl, {0, 116}},
        {"F1", SDLK_F1, None, {0, 59}},
        {"F2", SDLK_F2, None, {0, 60}},
        {"F3", SDLK_F3, None, {0, 61}},
        {"F4", SDLK_F4, None, {0, 62}},
        {"F5", SDLK_F5, None, {0, 63}},
        {"F8", SDLK_F8, None, {0, 66}},
        {"F9", SDLK_F9, None, {0, 67}},
        {"F10", SDLK_F10, None, {0, 68}},
        {"F11", SDLK_F11, None, {0, 133}},
        {"Shift+F1", SDLK_F1, Shift, {0, 84}},
        {"Alt+F2", SDLK_F2, Alt, {0, 105}},
        {"Ctrl+Z", SDLK_z, Ctrl, {26}},
        {"Ctrl+Shift+Z", SDLK_z, CtrlShift, {26}},
        {"Ctrl+S", SDLK_s, Ctrl, {19}},
        {"Alt+Z", SDLK_z, Alt, {0, 44}},
        {"Ctrl+Enter", SDLK_RETURN, Ctrl, {10}},
        {"Insert", SDLK_INSERT, None, {0, 82}},
        {"Escape", SDLK_ESCAPE, None, {27}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::BiosCode code = platform::sdl::TranslateKey(c.key, c.held);
        // Two queues get the same press, since reading takes it out: this one is read as a whole
        // event, forKeys byte by byte.
        platform::InputQueue forInput;
        platform::QueueKeyPress(forInput, platform::sdl::KeyOf(c.key), c.held, code);
        // A press of two bytes, such as F1 with 0 and 59, is still one event; its bytes travel
        // inside it.
        ASSERT_EQ(forInput.size(), 1u) << "one report for the press";
        const platform::InputEvent press = platform::NextInput(forInput);
        EXPECT_EQ(press.Kind, InputKind::Key);
        EXPECT_EQ(press.Pressed, platform::sdl::KeyOf(c.key));
        EXPECT_EQ(press.Shift, c.held.Shift);
        EXPECT_EQ(press.Ctrl, c.held.Ctrl);
        EXPECT_EQ(press.Alt, c.held.Alt);
        // ByteCount says how many entries of Bytes belong to the press, so the comparison stops
        // there.
        EXPECT_EQ(std::vector<int>(press.Bytes, press.Bytes + press.ByteCount), c.bytes);

        platform::InputQueue forKeys;
        platform::QueueKeyPress(forKeys, platform::sdl::KeyOf(c.key), c.held, code);
        platform::InputEvent mouse;
        mouse.Kind = InputKind::MouseDown;
        mouse.Code = 1;
        forKeys.push_back(mouse);
        // A typed byte behind the mouse event shows that NextKeyByte passes over the mouse and
        // does not stop at it: for F1 the reads give 0, 59, 'x'.
        platform::QueueTypedByte(forKeys, 'x');
        std::vector<int> bytes;
        int byte = 0;
        while (platform::NextKeyByte(forKeys, byte)) bytes.push_back(byte);
        std::vector<int> want = c.bytes;
        want.push_back('x');  // the mouse gives no byte
        EXPECT_EQ(bytes, want);
    }
}

// ReadKey may take the first byte of a press and ReadInput the rest: the
// second byte is then a key of its own, with no key named.
TEST(WindowInput, TheSecondByteLeftByReadKeyIsAKeyOfItsOwn) {
    platform::InputQueue queue;
    platform::QueueKeyPress(queue, platform::Key::F1, None, platform::Extended(59));
    int byte = -1;
    // Reading one byte keeps the event in the queue with its rest. Its key is cleared, or the 59
    // would be reported as a second press of F1.
    ASSERT_TRUE(platform::NextKeyByte(queue, byte));
    EXPECT_EQ(byte, 0);
    const platform::InputEvent rest = platform::NextInput(queue);
    EXPECT_EQ(rest.Kind, InputKind::Key);
    EXPECT_EQ(rest.Pressed, platform::Key::None);
    EXPECT_EQ(rest.ByteCount, 1);
    EXPECT_EQ(rest.Bytes[0], 59);
    EXPECT_TRUE(queue.empty());
}

TEST(WindowInput, ClosingTheWindowIsQuitForTheEditorAndEForReadKey) {
    platform::InputQueue queue;
    platform::QueueQuit(queue);
    EXPECT_EQ(platform::NextInput(queue).Kind, InputKind::Quit);
    // Queued again because NextInput took the first one out. The same event read as a byte gives
    // the letter instead.
    platform::QueueQuit(queue);
    int byte = 0;
    ASSERT_TRUE(platform::NextKeyByte(queue, byte));
    EXPECT_EQ(byte, 'E');
}

TEST(WindowInput, MousePointsMapToThePixelOfTheScreenUnderThem) {
    struct Point {
        const char* name;
        int drawableWidth, drawableHeight, x, y;
        int pageX, pageY;
    };
    // Each axis has its own scale: at 960 x 720 a page pixel is 960 / 640 = 1.5 wide and 720 / 350
    // = 2.06 high, so (67, 25) lies at 44.7 and 12.2, which gives (44, 12).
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
        // Points on the bars are not clamped to the page, so a caller must expect values below 0
        // or past 639 and 349. They round down, not toward zero: in the 500 x 700 window the
        // picture is 375 high and starts at row 162, so row 150 gives -12 * 350 / 375 = -11.2 and
        // then -12.
        const auto at = platform::sdl::PagePointAt(fit, p.x, p.y);
        EXPECT_EQ(at.X, p.pageX);
        EXPECT_EQ(at.Y, p.pageY);
    }
}

}  // namespace
