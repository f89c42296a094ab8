#pragma once
// Pictures of colour-index pixels as PNG files in the EGA palette.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Width x height colour indices (row by row) as the bytes of a PNG file.
// Returns false and a reason on an empty picture or an index above 15.
bool EncodePng(int width, int height, const std::uint8_t* indices, std::vector<std::uint8_t>& bytes,
               std::string& error);

// Writes the picture as a PNG file at `path`, taken as given, through the
// write service (platform::WritePath): a device, a pipe or a symbolic link
// stays what it is, an existing picture keeps its mode, and a failure never
// leaves half a picture. Returns false and a reason naming the file on failure.
bool WritePng(const std::string& path, int width, int height, const std::uint8_t* indices,
              std::string& error);

// Reads a PNG written by WritePng (or any PNG in EGA colours) back into colour
// indices. Returns false and a reason on failure or on a colour outside the palette.
bool ReadPng(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& indices,
             std::string& error);

}  // namespace platform
