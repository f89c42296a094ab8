#pragma once
// The start dialogue on the text screen: a new map of a typed size, or a map file.
#include <string>
#include <string_view>

#include "platform/files/file_service.h"

namespace flow {

constexpr std::size_t MapNameMax = 255;

// The map file's name as typed, or as the command line gave it.
extern std::string MapName;

// The path of the map file, for loading and saving and every file named
// after it: a typed name's first platform::FileNameMax characters, as DOS cut
// it (platform::TypedNamePath); a name from the command line whole.
extern std::string MapPath;

// Runs the dialogue; on return MapName, MapPath and the global map are set.
void AskForMap();

// The dialogue's end for a path given on the command line (used whole): the
// map file at that path is read, as after "N" and the typed name; when no
// file is there, a new map of that name is made and only its two sizes are
// asked.
void OpenNamedMap(std::string_view path);

}  // namespace flow
