#pragma once
// The words that every files backend gives alike. Each backend's
// FileErrorText words the numbers whose cause it looks up on disk (a missing
// folder, a refused file, a read-only medium) and leaves the rest to
// PlainErrorText; a save's lines on standard error come from here where they
// say the same on every system.
#include <string>

namespace platform {

// The cause of a failure whose words need no look at the file: "it does not
// exist", "the disk is full (or a size limit was reached)", ...
std::string PlainErrorText(int number);

// The line a save tells when the file it replaces had changed on disk since
// it was loaded (or, `sinceSaved`, since the run's last save of it): saved as
// asked all the same, and the version found on disk kept in `kept` ("" when
// it could not be kept).
std::string ChangedOnDiskText(const std::string& path, const std::string& kept, bool sinceSaved);

}  // namespace platform
