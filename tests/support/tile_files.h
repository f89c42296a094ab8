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
    std::vector<std::uint8_t> bytes(2 + pixels.size());
    bytes[0] = std::uint8_t(width);
    bytes[1] = std::uint8_t(height);
    std::copy(pixels.begin(), pixels.end(), bytes.begin() + 2);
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
