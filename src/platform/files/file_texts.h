#pragma once
// The causes in words that every files backend gives alike. Each backend's
// FileErrorText words the numbers whose cause it looks up on disk (a missing
// folder, a refused file, a read-only medium) and leaves the rest to this.
#include <string>

namespace platform {

// The cause of a failure whose words need no look at the file: "it does not
// exist", "the disk is full (or a size limit was reached)", ...
std::string PlainErrorText(int number);

}  // namespace platform
