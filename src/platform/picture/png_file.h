#pragma once
// Pictures of colour-index pixels as PNG files in the EGA palette.
#include <cstdint>
#include <span>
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

// The most pixels a PNG may have for DecodePng: a picture far larger than
// any screen is refused before its memory is asked for.
constexpr long PngPixelsMax = 64L * 1024 * 1024;

// A PNG's pixels as its file holds them. An indexed (palette) file: its
// palette as 0xAARRGGBB and one index a pixel, row by row; any other file:
// its pixels as 0xAARRGGBB.
struct PngPixels {
    int Width = 0;
    int Height = 0;
    bool Indexed = false;
    std::vector<std::uint32_t> Palette;  // indexed: the palette's entries
    std::vector<std::uint8_t> Indices;   // indexed: Width x Height indices into Palette
    std::vector<std::uint32_t> Argb;     // otherwise: Width x Height pixels
};

// The colour of pixel `i` (row by row) as 0xAARRGGBB, whichever form holds it.
std::uint32_t PixelArgb(const PngPixels& picture, std::size_t i);

// A PNG file's bytes as its pixels. False and a reason for bytes that are no
// PNG, a damaged one, or one of more than PngPixelsMax pixels.
bool DecodePng(std::span<const std::uint8_t> bytes, PngPixels& picture, std::string& error);

// Width x height indices into `palette` (0xAARRGGBB entries, at most 256) as
// the bytes of an indexed PNG with exactly that palette, in that order.
// False and a reason on an empty picture or an index past the palette.
bool EncodePalettePng(int width, int height, const std::uint8_t* indices,
                      std::span<const std::uint32_t> palette, std::vector<std::uint8_t>& bytes,
                      std::string& error);

}  // namespace platform
