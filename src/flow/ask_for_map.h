#pragma once
// The start dialogue on the text screen: a new map of a typed size, or a map file.
#include <string>

namespace flow {

constexpr std::size_t MapNameMax = 255;

// The map file's name as typed; it names the file for loading and saving.
extern std::string MapName;

// Runs the dialogue; on return MapName and the global map are set.
void AskForMap();

}  // namespace flow
