#pragma once
// The headless display's test seam: keys and window actions queued here are
// read before standard input (and before the actions of MAPEDIT_ACTIONS), and
// the title the program set.
#include <string>
#include <string_view>

#include "platform/display.h"

namespace platform::headless {

void QueueKeys(std::string_view keys);

// A report as the window would give it (a key press with its key, modifiers
// and bytes, a mouse event, the window closed); ReadKey gives a press's bytes
// and passes over the mouse.
void QueueInput(const InputEvent& input);

// The last title set by SetDisplayTitle.
const std::string& Title();

}  // namespace platform::headless
