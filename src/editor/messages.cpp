// The editor's lines to the user.
#include "editor/messages.h"

#include <string>

#include "platform/program_name.h"

namespace editor {

void Say(std::string_view line) { platform::Tell(std::string(line)); }

}  // namespace editor
