// PNG pictures: what is written reads back as the same colour indices, in a
// palette file; a failed write leaves no file behind and no old one damaged.
#include "platform/picture/png_file.h"

#include <gtest/gtest.h>
#include <png.h>

#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/ega_colours.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using platform::ReadPng;
using platform::WritePng;
using testing_support::TempFolder;

namespace {

// Every colour, in a pattern that does not repeat along a row.
std::vector<std::uint8_t> Busy(int width, int height) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height);
    std::uint32_t seed = 12345;
    for (auto& p : pixels) {
        seed = seed * 1103515245u + 12345u;
        p = static_cast<std::uint8_t>((seed >> 16) & 15);
    }
    return pixels;
}

std::vector<char> Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files.push_back(entry.path().filename());
    return files;
}

// An RGB PNG written by libpng itself, not by the code under test.
void WriteRgbPng(const fs::path& path, int width, int height,
                 const std::vector<std::uint8_t>& rgb) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGB;
    ASSERT_NE(png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr), 0);
}

}  // namespace

TEST(PngFile, WrittenIndicesReadBackEqual) {
    struct Case {
        const char* name;
        int width;
        int height;
    };
    const Case cases[] = {
        {"whole screen", 640, 350},
        {"odd width packs half a byte at row ends", 3, 2},
        {"one pixel", 1, 1},
    };
    TempFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = (dir.Path / "picture.png").string();
        const auto written = Busy(c.width, c.height);
        std::string error;
        ASSERT_TRUE(WritePng(path, c.width, c.height, written.data(), error)) << error;
        int width = 0, height = 0;
        std::vector<std::uint8_t> read;
        ASSERT_TRUE(ReadPng(path, width, height, read, error)) << error;
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(read, written);
    }
    EXPECT_EQ(FilesIn(dir.Path), std::vector<fs::path>{"picture.png"})
        << "a temporary file was left";
}

TEST(PngFile, IsAPaletteFileInTheEgaColours) {
    TempFolder dir;
    const auto path = (dir.Path / "p.png").string();
    const auto pixels = Busy(16, 4);
    std::string error;
    ASSERT_TRUE(WritePng(path, 16, 4, pixels.data(), error)) << error;
    const auto bytes = Bytes(path);
    ASSERT_GT(bytes.size(), 33u);
    // IHDR starts at byte 8; after its length, type, width and height come
    // the bit depth and the colour type (3: palette).
    EXPECT_EQ(bytes[8 + 4 + 4 + 8 + 1], 3) << "colour type";
    // The PLTE chunk holds the 16 colours in order.
    const std::string text(bytes.begin(), bytes.end());
    const auto plte = text.find("PLTE");
    ASSERT_NE(plte, std::string::npos);
    for (int i = 0; i < 16; ++i) {
        const auto rgb = (std::uint32_t(std::uint8_t(text[plte + 4 + i * 3])) << 16) |
                         (std::uint32_t(std::uint8_t(text[plte + 5 + i * 3])) << 8) |
                         std::uint8_t(text[plte + 6 + i * 3]);
        EXPECT_EQ(rgb, testing_support::EgaColours[i]) << "palette entry " << i;
    }
}

// A clear colour is fully transparent in the file, every other colour opaque,
// as libpng itself reads it; the plain picture has no transparency at all.
TEST(PngFile, AClearColourIsTransparentAndTheOthersOpaque) {
    TempFolder dir;
    const auto pixels = Busy(40, 7);
    for (const int clear : {platform::NoClearColor, 0, 9}) {
        SCOPED_TRACE(clear);
        const auto path = (dir.Path / "clear.png").string();
        std::string error;
        ASSERT_TRUE(WritePng(path, 40, 7, pixels.data(), error, clear)) << error;
        const auto bytes = Bytes(path);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()).find("tRNS") != std::string::npos,
                  clear != platform::NoClearColor);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0);
        image.format = PNG_FORMAT_RGBA;
        std::vector<png_byte> rgba(PNG_IMAGE_SIZE(image));
        ASSERT_NE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr), 0);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const std::uint32_t rgb = std::uint32_t{rgba[i * 4]} << 16 |
                                      std::uint32_t{rgba[i * 4 + 1]} << 8 | rgba[i * 4 + 2];
            ASSERT_EQ(rgba[i * 4 + 3], pixels[i] == clear ? 0 : 0xFF) << "pixel " << i;
            if (pixels[i] != clear) {
                ASSERT_EQ(rgb, testing_support::EgaColours[pixels[i]]) << "pixel " << i;
            }
        }
    }
}

TEST(PngFile, ReplacesAnExistingFile) {
    TempFolder dir;
    const auto path = (dir.Path / "p.png").string();
    std::ofstream(path) << "old contents";
    const auto pixels = Busy(8, 8);
    std::string error;
    ASSERT_TRUE(WritePng(path, 8, 8, pixels.data(), error)) << error;
    int width = 0, height = 0;
    std::vector<std::uint8_t> read;
    ASSERT_TRUE(ReadPng(path, width, height, read, error)) << error;
    EXPECT_EQ(read, pixels);
}

TEST(PngFile, WriteFailuresReportAndLeaveNothing) {
    TempFolder dir;
    const auto pixels = Busy(4, 4);
    auto badIndex = pixels;
    badIndex[5] = 16;
    struct Case {
        const char* name;
        std::string path;
        const std::uint8_t* indices;
        int width;
        std::string why;
    };
    fs::create_directory(dir.Path / "taken.png");
    const Case cases[] = {
        {"missing folder", (dir.Path / "no-such-folder" / "p.png").string(), pixels.data(), 4,
         "the folder " + (dir.Path / "no-such-folder").string() + " does not exist"},
        {"a folder in the way", (dir.Path / "taken.png").string(), pixels.data(), 4,
         "it is a folder, not a file"},
        {"index outside the palette", (dir.Path / "p.png").string(), badIndex.data(), 4,
         "colour index 16 is not an EGA colour"},
        {"empty picture", (dir.Path / "p.png").string(), pixels.data(), 0, "empty picture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(WritePng(c.path, c.width, 4, c.indices, error));
        // The cause alone, once: the caller's line names the file.
        EXPECT_EQ(error, c.why);
    }
    EXPECT_EQ(FilesIn(dir.Path), std::vector<fs::path>{"taken.png"});
}

// Writes with the file size limit set low, so that the write stops half way;
// exits 0 when WritePng reported the failure (rather than SIGXFSZ ending it).
[[noreturn]] void WriteWithFileSizeLimit(const std::string& path,
                                         const std::vector<std::uint8_t>& pixels) {
    const rlimit limit{200, 200};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    const bool ok = WritePng(path, 640, 350, pixels.data(), error);
    std::_Exit(!ok && !error.empty() ? 0 : 1);
}

// A write cut short keeps the old picture whole and leaves no temporary file.
TEST(PngFile, WriteCutShortKeepsTheOldFile) {
    TempFolder dir;
    const auto path = (dir.Path / "shot.png").string();
    std::ofstream(path) << "the old picture";
    const auto pixels = Busy(640, 350);
    EXPECT_EXIT(WriteWithFileSizeLimit(path, pixels), ::testing::ExitedWithCode(0), "");
    const auto bytes = Bytes(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "the old picture");
    EXPECT_EQ(FilesIn(dir.Path), std::vector<fs::path>{"shot.png"});
}

TEST(PngFile, ReadsTrueColourInEgaColoursAndRejectsOthers) {
    TempFolder dir;
    const auto path = (dir.Path / "rgb.png").string();
    // Two pixels: bright cyan (11) and brown (6).
    WriteRgbPng(path, 2, 1, {0x55, 0xFF, 0xFF, 0xAA, 0x55, 0x00});
    int width = 0, height = 0;
    std::vector<std::uint8_t> read;
    std::string error;
    ASSERT_TRUE(ReadPng(path, width, height, read, error)) << error;
    EXPECT_EQ(read, (std::vector<std::uint8_t>{11, 6}));

    WriteRgbPng(path, 2, 1, {0x55, 0xFF, 0xFF, 0xAA, 0x55, 0x01});
    EXPECT_FALSE(ReadPng(path, width, height, read, error));
    EXPECT_NE(error.find("(1, 0)"), std::string::npos) << error;
}

TEST(PngFile, ReadFailsOnAMissingOrBrokenFile) {
    TempFolder dir;
    const auto broken = (dir.Path / "broken.png").string();
    std::ofstream(broken) << "not a picture";
    for (const auto& path : {(dir.Path / "missing.png").string(), broken}) {
        SCOPED_TRACE(path);
        int width = 0, height = 0;
        std::vector<std::uint8_t> read;
        std::string error;
        EXPECT_FALSE(ReadPng(path, width, height, read, error));
        EXPECT_FALSE(error.empty());
    }
}

namespace {

// A palette of 17 entries in an order of its own, one see-through: written
// and decoded, the file keeps the entries in their order and every index.
TEST(PngFile, APaletteFileKeepsItsEntriesAndIndices) {
    const std::vector<std::uint32_t> palette = {
        0xFFFFFFFF, 0xFF000000, 0xFFFF00FF, 0x00123456, 0xFF00AA00, 0xFF5555FF,
        0xFFAAAAAA, 0xFF555555, 0xFF0000AA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500,
        0xFF00AAAA, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFFFF55};
    const int width = 37, height = 5;
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<std::uint8_t>(i * 7 % 17);
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(platform::EncodePalettePng(width, height, indices.data(), palette, bytes, error))
        << error;
    platform::PngPixels read;
    ASSERT_TRUE(platform::DecodePng(bytes, read, error)) << error;
    EXPECT_TRUE(read.Indexed);
    EXPECT_EQ(read.Width, width);
    EXPECT_EQ(read.Height, height);
    EXPECT_EQ(read.Palette, palette);
    EXPECT_EQ(read.Indices, indices);
    EXPECT_EQ(platform::PixelArgb(read, 3), palette[21 % 17]);

    indices[40] = 17;
    EXPECT_FALSE(platform::EncodePalettePng(width, height, indices.data(), palette, bytes, error));
    EXPECT_EQ(error, "colour index 17 is not in the palette");
}

// A true-colour file (written by libpng itself) decodes as its pixels;
// bytes that are no PNG, or a PNG cut short, are refused with a reason.
TEST(PngFile, ATrueColourFileDecodesAsItsPixelsAndDamageIsRefused) {
    const TempFolder folder;
    const fs::path path = folder.Path / "rgb.png";
    WriteRgbPng(path, 3, 1, {1, 2, 3, 250, 128, 0, 0, 0, 255});
    const std::vector<char> file = Bytes(path);
    const std::vector<std::uint8_t> bytes(file.begin(), file.end());
    platform::PngPixels read;
    std::string error;
    ASSERT_TRUE(platform::DecodePng(bytes, read, error)) << error;
    EXPECT_FALSE(read.Indexed);
    EXPECT_EQ(read.Argb, (std::vector<std::uint32_t>{0xFF010203, 0xFFFA8000, 0xFF0000FF}));

    const std::vector<std::uint8_t> text = {'n', 'o', 't', ' ', 'a', ' ', 'P', 'N', 'G'};
    EXPECT_FALSE(platform::DecodePng(text, read, error));
    EXPECT_EQ(error.rfind("it is no PNG picture (", 0), 0u) << error;
    const std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 20);
    EXPECT_FALSE(platform::DecodePng(cut, read, error));
    EXPECT_EQ(error.rfind("the PNG picture is damaged (", 0), 0u) << error;
}

}  // namespace
