#pragma once
// What the editor tells the user while editing: each line on standard error
// (platform/program_name.h) as it always was.
#include <string_view>

namespace editor {

void Say(std::string_view line);

}  // namespace editor
