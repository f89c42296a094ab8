#pragma once
// Pictures of colour-index pixels as PNG files in the EGA palette.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// No colour of the picture is see-through.
constexpr int NoClearColor = -1;

// Writes width x height colour indices (row by row) as a PNG. The file is
// written beside its target and renamed into place, so a failure never
// leaves half a picture. With `clearColor` 0 to 15, pixels of that colour are
// fully transparent in the file. Returns false and a reason on failure.
bool WritePng(const std::string& path, int width, int height, const std::uint8_t* indices,
              std::string& error, int clearColor = NoClearColor);

// Reads a PNG written by WritePng (or any PNG in EGA colours) back into colour
// indices. Returns false and a reason on failure or on a colour outside the palette.
bool ReadPng(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& indices,
             std::string& error);

}  // namespace platform
