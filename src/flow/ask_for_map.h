#pragma once
// The start dialogue on the text screen: a new map of a typed size, or a map file.
#include <string>
#include <string_view>

#include "platform/files/file_service.h"

namespace flow {

constexpr std::size_t MapNameMax = 255;

// The map file's name as typed; it names the file for loading and saving.
extern std::string MapName;

// How much of MapName names the file: a typed name is cut as DOS cut it, a
// name from the command line counts whole.
extern platform::NameLength MapNameLength;

// Runs the dialogue; on return MapName and the global map are set.
void AskForMap();

// The dialogue's end for a name given on the command line: the map file of
// that name is read, as after "N" and the typed name; when no file has the
// name, a new map of that name is made and only its two sizes are asked.
void OpenNamedMap(std::string_view name);

}  // namespace flow
