#pragma once
// Tile files and tile lists as the tests write them: a tile file is its width
// and height in one byte each, then one colour byte per pixel, row by row; a
// tile list is DOS text, one file name a line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testing_support {

// A tile file of width x height and the given pixel bytes (which may be fewer
// than the picture has, for a file cut short).
inline std::vector<std::uint8_t> TileFile(int width, int height,
                                          const std::vector<std::uint8_t>& pixels) {
    // Byte by byte: GCC 12 takes a block copy of no pixels past the two size
    // bytes for an overflow (a false -Warray-bounds).
    std::vector<std::uint8_t> bytes;
    bytes.reserve(2 + pixels.size());
    bytes.push_back(std::uint8_t(width));
    bytes.push_back(std::uint8_t(height));
    for (const std::uint8_t pixel : pixels) bytes.push_back(pixel);
    return bytes;
}

// A tile file of one colour.
inline std::vector<std::uint8_t> SolidTile(int width, int height, std::uint8_t colour) {
    return TileFile(width, height, std::vector<std::uint8_t>(std::size_t(width * height), colour));
}

// Lines joined with CR LF, the last one ended too.
inline std::vector<std::uint8_t> DosLines(const std::vector<std::string>& lines) {
    std::vector<std::uint8_t> bytes;
    for (const std::string& line : lines) {
        bytes.insert(bytes.end(), line.begin(), line.end());
        bytes.push_back('\r');
        bytes.push_back('\n');
    }
    return bytes;
}

// Writes `bytes` as the file `path`; a failed write fails the test.
inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    EXPECT_TRUE(out.good()) << "cannot write " << path;
}

}  // namespace testing_support
