#pragma once
// The current folder: paths made absolute against it, and a move into another.
// The tile loader reads "GRAPHIC.GAM" and its tile files from the current
// folder, so a program that takes its tiles from elsewhere moves there first,
// after making its other paths absolute so that they keep naming the same files.
#include <string>
#include <string_view>

namespace platform {

// `path` joined to the current folder when relative; no file is touched.
// Fails, with the system's reason, only when the current folder is unknown.
bool AbsolutePath(std::string_view path, std::string& absolute, std::string& error);

// `path` as a message shows it: absolute, without "." and ".." parts; as
// given when the current folder is unknown.
std::string ShownPath(std::string_view path);

// The current folder's absolute path, or "." when it is unknown.
std::string CurrentFolder();

// Makes `folder` the current folder. On failure returns false and the
// system's reason in `error`.
bool EnterFolder(std::string_view folder, std::string& error);

}  // namespace platform
