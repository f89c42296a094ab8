#pragma once
// Pictures of colour-index pixels as PNG files in the EGA palette.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// No colour of the picture is see-through.
constexpr int NoClearColor = -1;

// Width x height colour indices (row by row) as the bytes of a PNG file. With
// `clearColor` 0 to 15, pixels of that colour are fully transparent in it.
// Returns false and a reason on an empty picture or an index above 15.
bool EncodePng(int width, int height, const std::uint8_t* indices, std::vector<std::uint8_t>& bytes,
               std::string& error, int clearColor = NoClearColor);

// Writes the picture as a PNG file at `path`, taken as given, through the
// write service (platform::WritePath): a device, a pipe or a symbolic link
// stays what it is, an existing picture keeps its mode, and a failure never
// leaves half a picture. Returns false and the cause in words on failure ("it
// is a folder, not a file", "the disk is full ..."); the caller names the file.
bool WritePng(const std::string& path, int width, int height, const std::uint8_t* indices,
              std::string& error, int clearColor = NoClearColor);

// Width x height pixels 0xFFRRGGBB (row by row) as the bytes of a
// true-colour PNG file; false and a reason on an empty picture.
bool EncodeRgbPng(int width, int height, const std::uint32_t* pixels,
                  std::vector<std::uint8_t>& bytes, std::string& error);

// Reads any PNG as pixels 0xFFRRGGBB, row by row.
bool ReadRgbPng(const std::string& path, int& width, int& height,
                std::vector<std::uint32_t>& pixels, std::string& error);

// Reads a PNG written by WritePng (or any PNG in EGA colours) back into colour
// indices. Returns false and a reason on failure or on a colour outside the palette.
bool ReadPng(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& indices,
             std::string& error);

}  // namespace platform
