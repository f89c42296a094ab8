// The tile library: each picture named by "GRAPHIC.GAM" is read, decoded from
// its bytes and filed under its tile number.
#include "tiles/tile_library.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <string>
#include <vector>

#include "map/text_reader.h"
#include "platform/files/current_folder.h"
#include "platform/files/file_service.h"
#include "platform/graph/page.h"
#include "platform/program_name.h"
#include "platform/run_error.h"
#include "tiles/tile_list.h"

namespace tiles {

TileImageTable Table;

namespace {

constexpr platform::ErrorSite TileListSite{3, 1};     // reading "GRAPHIC.GAM"
constexpr platform::ErrorSite TileFileSite{3, 2};     // reading one tile graphic file
constexpr platform::ErrorSite ImageMemorySite{3, 3};  // memory for a captured image

constexpr std::uint8_t MissingByte = 26;  // what a read past the end of a tile file gives
// The most of the tile list that is read: 133 lines of file names need a few
// kilobytes; a longer list is read no further than this.
constexpr std::size_t TileListReadMax = 64 * 1024;

// Colours of the built-in "no picture" cell.
constexpr std::uint8_t NoPictureGround = 8;  // dark grey
constexpr std::uint8_t NoPictureCross = 12;  // light red
constexpr std::uint8_t NoPictureEdge = 0;
// Colour of the built-in cursor frame.
constexpr std::uint8_t CursorFrameColor = 15;

bool OnCellEdge(int x, int y) {
    return x == 0 || y == 0 || x == CellWidth - 1 || y == CellHeight - 1;
}

// Drawn for a tile number that has no image: a dark grey cell edged in black
// and crossed out from corner to corner in light red, plain to see around the
// cell's number.
const std::vector<std::uint8_t>& NoPictureImage() {
    static const std::vector<std::uint8_t> image = [] {
        std::vector<std::uint8_t> cell = platform::NewImage(CellWidth, CellHeight, NoPictureGround);
        std::uint8_t* pixels = platform::ImagePixels(cell.data());
        for (int y = 0; y < CellHeight; ++y) {
            for (int x = 0; x < CellWidth; ++x) {
                // The two diagonals of the cell inside its edge, one pixel thick.
                const int down = (x - 1) * (CellHeight - 3) - (y - 1) * (CellWidth - 3);
                const int up = (x - 1) * (CellHeight - 3) - (CellHeight - 2 - y) * (CellWidth - 3);
                const int half = CellWidth / 2;
                const bool onCross = (down > -half && down <= half) || (up > -half && up <= half);
                if (OnCellEdge(x, y)) {
                    pixels[y * CellWidth + x] = NoPictureEdge;
                } else if (onCross) {
                    pixels[y * CellWidth + x] = NoPictureCross;
                }
            }
        }
        return cell;
    }();
    return image;
}

// The cursor when the tile list gives none: a one-pixel frame of a cell's size,
// clear inside, so that XORPut inverts only the cell's edge.
const std::vector<std::uint8_t>& FrameCursorImage() {
    static const std::vector<std::uint8_t> image = [] {
        std::vector<std::uint8_t> cell = platform::NewImage(CellWidth, CellHeight, 0);
        std::uint8_t* pixels = platform::ImagePixels(cell.data());
        for (int y = 0; y < CellHeight; ++y) {
            for (int x = 0; x < CellWidth; ++x) {
                if (OnCellEdge(x, y)) {
                    pixels[y * CellWidth + x] = CursorFrameColor;
                }
            }
        }
        return cell;
    }();
    return image;
}

// The tile list's name as messages give it, with the folder it is looked for in.
std::string TileListInWords() {
    return std::string(TileListName) + ", the tile list, in " + platform::CurrentFolder();
}

// Loads one picture; `line` is the tile list's line that names it, for messages.
void LoadListedImage(std::string_view name, int slot, int line);

}  // namespace

void NoMemoryForPicture(std::size_t bytes) {
    platform::RunError(
        platform::HeapOverflow, ImageMemorySite,
        "there is not enough memory for a tile picture of " + std::to_string(bytes) + " bytes");
}

TileImage DecodeTileImage(std::span<const std::uint8_t> bytes) {
    std::size_t next = 0;
    const auto readByte = [&bytes, &next]() -> std::uint8_t {
        return next < bytes.size() ? bytes[next++] : MissingByte;
    };
    const int width = readByte();
    const int height = readByte();
    TileImage image(platform::ImageSize(0, 0, width - 1, height - 1));
    platform::SetImageHeader(image.data(), width, height);
    std::uint8_t* pixels = platform::ImagePixels(image.data());
    const std::size_t count = image.size() - sizeof(platform::ImageHeader);
    // The pixels the file holds, then the missing bytes' colour for the rest.
    const std::size_t held = std::min(count, bytes.size() - next);
    for (std::size_t i = 0; i < held; ++i) pixels[i] = bytes[next + i] & 0x0F;
    std::fill(pixels + held, pixels + count, static_cast<std::uint8_t>(MissingByte & 0x0F));
    return image;
}

std::vector<std::uint8_t> ReadTileListBytes(bool& more) {
    std::vector<std::uint8_t> list;
    const platform::FileRead read = platform::ReadFileStart(TileListName, TileListReadMax, list);
    if (read.Error == platform::DosFileNotFound) {
        platform::RunError(read.Error, TileListSite,
                           std::string(TileListName) +
                               ", the tile list, is not in the current folder " +
                               platform::CurrentFolder() +
                               "; start mapedit in the folder that holds the game's tiles");
    }
    if (read.Error != 0) {
        platform::RunError(read.Error, TileListSite,
                           "cannot read " + TileListInWords() + ": " + read.Why);
    }
    more = read.More;
    return list;
}

void LoadTileLibrary() {
    bool more = false;
    const std::vector<std::uint8_t> list = ReadTileListBytes(more);
    // An empty line names no file: its slot keeps no image and the next line
    // still goes to the next slot. The table ends at slot 123; later lines are
    // not read.
    for (const ListLine& line : ReadTileList(list).Lines) {
        // A line that runs past the part of the list read: this is no tile list.
        if (more && line.End >= list.size()) {
            platform::RunError(platform::DosAccessDenied, TileListSite,
                               TileListInWords() + " is longer than any tile list (line " +
                                   std::to_string(line.Line) + " goes on past " +
                                   std::to_string(TileListReadMax) + " bytes); it is not read");
        }
        if (!line.Name.empty()) {
            LoadListedImage(line.Name, line.Tile, line.Line);
            Table.Names[line.Tile - FirstTile] = line.Name;
        }
    }
}

void LoadTileImage(std::string_view name, int slot) { LoadListedImage(name, slot, 0); }

namespace {

void LoadListedImage(std::string_view name, int slot, int line) {
    auto& table = Table;
    assert(slot >= FirstTile && slot <= LastTile && "a tile slot runs from -9 to 123");

    std::vector<std::uint8_t> bytes;
    const platform::FileRead read = platform::ReadFileStart(name, TileFileReadMax, bytes);
    if (read.Error != 0) {
        const std::string which = line > 0 ? "line " + std::to_string(line) + " of " +
                                                 TileListInWords() + " names the tile file"
                                           : "the tile file";
        platform::RunError(read.Error, TileFileSite,
                           which + " \"" + platform::EscapeControls(name) + "\" (" +
                               platform::ShownPath(read.Path) +
                               "), which cannot be read: " + read.Why);
    }
    TileImage& image = table.Images[static_cast<std::size_t>(slot - FirstTile)];
    image = DecodeTileImage(bytes);
    table.Slots[static_cast<std::size_t>(slot - FirstTile)] = image.data();
}

}  // namespace

void ReleaseTileLibrary() {
    auto& table = Table;
    table.Slots.fill(nullptr);
    for (TileImage& image : table.Images) image = TileImage();
    for (std::string& name : table.Names) name.clear();
}

std::string_view TileNameOf(int tileNumber) {
    const auto& table = Table;
    if (tileNumber < FirstTile || tileNumber > LastTile) return {};
    return table.Names[tileNumber - FirstTile];
}

const void* TileImageOf(int tileNumber) { return TileImageIn(Table, tileNumber); }

const void* TileImageIn(const TileImageTable& table, int tileNumber) {
    if (tileNumber >= FirstTile && tileNumber <= LastTile) {
        if (const std::uint8_t* image = table.Slots[tileNumber - FirstTile]; image != nullptr) {
            return image;
        }
    }
    return NoPictureImage().data();
}

const void* OutsideImage() { return OutsideImageIn(Table); }

const void* OutsideImageIn(const TileImageTable& table) { return TileImageIn(table, OutsideTile); }

const void* CursorImage() {
    const auto& table = Table;
    if (const std::uint8_t* image = table.Slots[CursorTile - FirstTile]; image != nullptr) {
        return image;
    }
    return FrameCursorImage().data();
}

}  // namespace tiles
