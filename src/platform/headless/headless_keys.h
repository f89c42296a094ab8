#pragma once
// The headless display's keyboard: keys queued here are read before standard input.
#include <string_view>

namespace platform::headless {

void QueueKeys(std::string_view keys);

}  // namespace platform::headless
