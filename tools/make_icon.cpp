// make-icon: draws the Windows programs' icon from the editor's own tiles:
//   make-icon SAMPLE_FOLDER OUT.ico
// The icon holds three pictures, each drawn from the sample's tile pictures
// (*.TIL: byte width, byte height, then one EGA colour index per pixel, row
// by row from the top) in the EGA colours: 64 x 64, four tiles, two by two
// (a brick wall, a chest, water and a door); 32 x 32, the chest alone; 16 x
// 16, the chest at half its size. What the tiles leave of the square is
// transparent. Two runs write the same bytes.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/files/file_service.h"
#include "platform/graph/ega_palette.h"

namespace {

// An RGBA picture, rows from the top; alpha 0 where nothing is drawn.
struct Square {
    int Size = 0;
    std::vector<std::uint32_t> Pixels;  // 0xAARRGGBB
};

struct Tile {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Colours;
};

bool ReadTile(const std::string& path, Tile& tile) {
    std::vector<std::uint8_t> bytes;
    if (platform::ReadWholeFile(path, bytes) != 0 || bytes.size() < 2) return false;
    tile.Width = bytes[0];
    tile.Height = bytes[1];
    const std::size_t cells = static_cast<std::size_t>(tile.Width) * tile.Height;
    if (tile.Width == 0 || tile.Height == 0 || bytes.size() < 2 + cells) return false;
    tile.Colours.assign(bytes.begin() + 2, bytes.begin() + 2 + static_cast<long>(cells));
    for (const std::uint8_t c : tile.Colours)
        if (c > 15) return false;
    return true;
}

// `tile` drawn into `square` with its top left corner at (left, top), every
// `step` halves of a pixel of it one pixel (2: as it is; 4: half its size).
void Draw(const Tile& tile, int left, int top, int step, Square& square) {
    for (int y = 0; y * step < tile.Height * 2; ++y) {
        for (int x = 0; x * step < tile.Width * 2; ++x) {
            const int px = left + x;
            const int py = top + y;
            if (px < 0 || py < 0 || px >= square.Size || py >= square.Size) continue;
            const std::uint8_t c =
                tile.Colours[static_cast<std::size_t>(y * step / 2) * tile.Width + x * step / 2];
            square.Pixels[static_cast<std::size_t>(py) * square.Size + px] =
                0xFF000000u | platform::EgaPalette[c];
        }
    }
}

Square Blank(int size) {
    Square square;
    square.Size = size;
    square.Pixels.assign(static_cast<std::size_t>(size) * size, 0);
    return square;
}

void Put16(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8 & 0xFF));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// One picture as an icon holds it: a 32-bit DIB, rows from the bottom, twice
// its height for the 1-bit mask after it (1 where transparent).
std::vector<std::uint8_t> IconImage(const Square& square) {
    const int n = square.Size;
    const int maskRow = (n + 31) / 32 * 4;
    std::vector<std::uint8_t> out;
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(n));
    Put32(out, static_cast<std::uint32_t>(n * 2));
    Put16(out, 1);   // planes
    Put16(out, 32);  // bits per pixel
    Put32(out, 0);   // BI_RGB
    Put32(out, static_cast<std::uint32_t>(n * n * 4 + maskRow * n));
    for (int i = 0; i < 4; ++i) Put32(out, 0);
    for (int y = n - 1; y >= 0; --y) {
        for (int x = 0; x < n; ++x) {
            const std::uint32_t p = square.Pixels[static_cast<std::size_t>(y) * n + x];
            out.push_back(static_cast<std::uint8_t>(p & 0xFF));
            out.push_back(static_cast<std::uint8_t>(p >> 8 & 0xFF));
            out.push_back(static_cast<std::uint8_t>(p >> 16 & 0xFF));
            out.push_back(static_cast<std::uint8_t>(p >> 24));
        }
    }
    for (int y = n - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(maskRow), 0);
        for (int x = 0; x < n; ++x)
            if ((square.Pixels[static_cast<std::size_t>(y) * n + x] >> 24) == 0)
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

std::vector<std::uint8_t> IconFile(const std::vector<Square>& squares) {
    std::vector<std::uint8_t> out;
    Put16(out, 0);
    Put16(out, 1);  // an icon
    Put16(out, static_cast<unsigned>(squares.size()));
    std::vector<std::vector<std::uint8_t>> images;
    for (const Square& square : squares) images.push_back(IconImage(square));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * squares.size());
    for (std::size_t i = 0; i < squares.size(); ++i) {
        out.push_back(static_cast<std::uint8_t>(squares[i].Size >= 256 ? 0 : squares[i].Size));
        out.push_back(static_cast<std::uint8_t>(squares[i].Size >= 256 ? 0 : squares[i].Size));
        out.push_back(0);  // no palette
        out.push_back(0);
        Put16(out, 1);
        Put16(out, 32);
        Put32(out, static_cast<std::uint32_t>(images[i].size()));
        Put32(out, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: make-icon SAMPLE_FOLDER OUT.ico\n", stderr);
        return 2;
    }
    const std::string folder = argv[1];
    const char* const names[] = {"BRICK.TIL", "CHEST.TIL", "WATER.TIL", "DOOR.TIL"};
    Tile tiles[4];
    for (int i = 0; i < 4; ++i) {
        if (!ReadTile(folder + "/" + names[i], tiles[i])) {
            std::fprintf(stderr, "make-icon: %s/%s is no tile picture\n", folder.c_str(), names[i]);
            return 1;
        }
    }
    const Tile& chest = tiles[1];
    Square large = Blank(64);
    for (int i = 0; i < 4; ++i) {
        const int left = (64 - 2 * tiles[0].Width) / 2 + (i % 2) * tiles[0].Width;
        const int top = (64 - 2 * tiles[0].Height) / 2 + (i / 2) * tiles[0].Height;
        Draw(tiles[i], left, top, 2, large);
    }
    Square middle = Blank(32);
    Draw(chest, (32 - chest.Width) / 2, (32 - chest.Height) / 2, 2, middle);
    Square small = Blank(16);
    Draw(chest, (16 - (chest.Width + 1) / 2) / 2, (16 - (chest.Height + 1) / 2) / 2, 4, small);
    const std::vector<std::uint8_t> icon = IconFile({small, middle, large});
    platform::WriteRequest request;
    if (const int error = platform::WritePath(argv[2], icon, request); error != 0) {
        std::fprintf(stderr, "make-icon: cannot write %s: %s\n", argv[2],
                     std::string(platform::DosErrorText(error)).c_str());
        return 1;
    }
    return 0;
}
