#pragma once
// The headless display's test seam: keys and window actions queued here are
// read before standard input, and the title the program set.
#include <string>
#include <string_view>

#include "platform/display.h"

namespace platform::headless {

void QueueKeys(std::string_view keys);

// A window action (a mouse event, a function key, a chord) as the window
// would give it; ReadKey passes over it.
void QueueInput(const InputEvent& input);

// The last title set by SetDisplayTitle.
const std::string& Title();

}  // namespace platform::headless
