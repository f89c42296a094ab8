// The headless display's script of window actions fed any text. A script is
// read whole or not at all: on success the actions keep their lines' order
// (their places in the key stream never go down), every key press carries the
// one or two bytes a BIOS key gives (none for F12 and PrintScreen), every mouse event a button the
// window reports at a place no farther off the screen than a script may name, and each button goes
// down and up in turn, a move naming the held button (the left while both are, none while none is);
// on a failure nothing is given, and the error names a line of the text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graph/graph.h"
#include "platform/headless/action_script.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

int LineCount(std::string_view text) {
    int lines = 0;
    for (std::size_t at = 0; at < text.size();) {
        ++lines;
        const std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) break;
        at = end + 1;
    }
    return lines;
}

void CheckActions(const std::vector<platform::headless::ScriptAction>& actions) {
    using platform::InputKind;
    long after = 0;
    bool leftDown = false;
    bool rightDown = false;
    for (const auto& action : actions) {
        Check(action.AfterKeys >= after);
        after = action.AfterKeys;
        const platform::InputEvent& in = action.Input;
        switch (in.Kind) {
        case InputKind::Key:
            Check(in.Pressed != platform::Key::None);
            if (in.ByteCount == 0) {
                // The display's own keys, which save the screen.
                Check(in.Pressed == platform::Key::F12 || in.Pressed == platform::Key::PrintScreen);
                break;
            }
            Check(in.ByteCount == 1 || (in.ByteCount == 2 && in.Bytes[0] == 0));
            Check(in.ByteCount == 2 || in.Bytes[0] != 0);
            break;
        case InputKind::MouseDown:
        case InputKind::MouseUp:
            Check(in.Code == platform::LeftButton || in.Code == platform::RightButton);
            {
                bool& down = in.Code == platform::LeftButton ? leftDown : rightDown;
                Check(down == (in.Kind == InputKind::MouseUp));
                down = in.Kind == InputKind::MouseDown;
            }
            break;
        case InputKind::MouseMove:
            // The window names the left button while it is held, else the
            // right, else none.
            Check((leftDown && in.Code == platform::LeftButton) ||
                  (!leftDown && rightDown && in.Code == platform::RightButton) ||
                  (!leftDown && !rightDown && in.Code == 0));
            break;
        case InputKind::Wheel: Check(in.Code != 0 && in.Code >= -100 && in.Code <= 100); break;
        case InputKind::Quit: Check(in.ByteCount == 1 && in.Bytes[0] == 'E'); break;
        case InputKind::End:
        case InputKind::Waited:
        case InputKind::Told: Check(false); break;
        }
        if (in.Kind != InputKind::Key && in.Kind != InputKind::Quit &&
            !(in.Kind == InputKind::Wheel && in.X == -1 && in.Y == -1)) {
            Check(in.X >= -platform::ScreenWidth && in.X < 2 * platform::ScreenWidth);
            Check(in.Y >= -platform::ScreenHeight && in.Y < 2 * platform::ScreenHeight);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<platform::headless::ScriptAction> actions;
    std::string error;
    if (platform::headless::ParseActionScript(text, actions, error)) {
        Check(error.empty());
        CheckActions(actions);
        return 0;
    }
    Check(actions.empty());
    Check(error.rfind("line ", 0) == 0);
    const int line = std::atoi(error.c_str() + 5);
    Check(line >= 1 && line <= LineCount(text));
    Check(error.find(": ") != std::string::npos);
    return 0;
}
