#pragma once
// The start dialogue on the text screen: a new map of a typed size, or a map file.
#include <string>
#include <string_view>

#include "platform/files/file_service.h"

namespace flow {

constexpr std::size_t MapNameMax = 255;

// Runs the dialogue; on return the open map (map/open_map.h) is named, as
// typed (its path the name's first platform::FileNameMax characters, as DOS
// cut it), and the global map is set.
void AskForMap();

// The dialogue's end for a path given on the command line (the open map's
// name and path, used whole): the
// map file at that path is read, as after "N" and the typed name; when no
// file is there, a new map of that name is made and only its two sizes are
// asked.
void OpenNamedMap(std::string_view path);

}  // namespace flow
