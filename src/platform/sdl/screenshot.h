#pragma once
// PrintScreen and F12: the shown page saved as a picture in the current
// folder, in the 4:3 shape the window shows it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graph/graph.h"

namespace platform::sdl {

// The page as the window shows it at PictureWidth x PictureHeight, by the
// window's own crisp fit: pixels 0xFFRRGGBB, row by row.
std::vector<std::uint32_t> ScreenPicture(const Page& page);

// Saves ScreenPicture as a PNG under the first free name of MAPEDIT-001.PNG,
// MAPEDIT-002.PNG, ...; through the write service, which never replaces a
// file of the user's. Says on standard error under which name, or why not,
// and returns that line.
std::string SaveScreenshot(const Page& page);

}  // namespace platform::sdl
