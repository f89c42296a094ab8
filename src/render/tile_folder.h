#pragma once
// The tile folder of --tiles: the tile loader reads "GRAPHIC.GAM" and its tile
// files from the current folder, so the renderer moves into the tile folder,
// after making the output's path absolute so that it keeps naming the same file.
#include <string>
#include <string_view>

namespace render {

// `path` joined to the current folder when relative; no file is touched.
// Fails, with the system's reason, only when the current folder is unknown.
bool AbsolutePath(std::string_view path, std::string& absolute, std::string& error);

// Makes `folder` the current folder. On failure returns false and the
// system's reason in `error`.
bool EnterFolder(std::string_view folder, std::string& error);

}  // namespace render
