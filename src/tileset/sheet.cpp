// The tile sheet, made from the table and read back into changes.
#include "tileset/sheet.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "platform/files/file_service.h"
#include "platform/graph/ega_palette.h"
#include "platform/graph/page.h"
#include "tiles/tile_list.h"

namespace tileset {

namespace {

// Lays the tile pictures out as one sheet of equal cells, and turns an edited sheet back into a
// list of files to write. A tile's slot, counted from FirstTile, fixes its cell, and the same slot
// indexes the table's names and pictures, so all the functions here have to agree on it. MakeSheet
// goes from table to sheet; ReadSheetCells cuts a PNG into one picture a slot, and PlanImport
// compares those with the table. Nothing is written here: the plan is only returned.
std::size_t SlotOf(int tile) { return static_cast<std::size_t>(tile - tiles::FirstTile); }

// A picture's bytes: its header's size, and its pixels.
platform::ImageHeader SizeOf(const tiles::TileImage& image) {
    return platform::HeaderOf(image.data());
}

// ImageSize takes the corners of a rectangle, both included, hence the - 1. The header has to be
// set before the picture is used, since SizeOf and Difference take the size from it.
tiles::TileImage NewTileImage(int width, int height) {
    tiles::TileImage image(platform::ImageSize(0, 0, width - 1, height - 1));
    platform::SetImageHeader(image.data(), width, height);
    return image;
}

// How two pictures differ, in words; "" when they do not.
std::string Difference(const tiles::TileImage& before, const tiles::TileImage& after) {
    // The sizes are compared first because the pixel loop runs over both pictures with the size of
    // `before`; with unequal sizes it would pair wrong pixels or read past the smaller one.
    const platform::ImageHeader a = SizeOf(before), b = SizeOf(after);
    if (a.Width != b.Width || a.Height != b.Height) {
        return std::to_string(a.Width) + " x " + std::to_string(a.Height) + " became " +
               std::to_string(b.Width) + " x " + std::to_string(b.Height);
    }
    const std::uint8_t* p = platform::ImagePixels(before.data());
    const std::uint8_t* q = platform::ImagePixels(after.data());
    long changed = 0;
    for (long i = 0; i < static_cast<long>(a.Width) * a.Height; ++i) changed += p[i] != q[i];
    if (changed == 0) return "";
    return std::to_string(changed) + (changed == 1 ? " pixel changed" : " pixels changed");
}

}  // namespace

std::array<std::uint32_t, 17> SheetPalette() {
    std::array<std::uint32_t, 17> palette{};
    // The palette holds 0xRRGGBB without alpha, so full alpha is added; otherwise the colours
    // would count as see-through when read back.
    for (std::size_t i = 0; i < 16; ++i) palette[i] = 0xFF000000u | platform::EgaPalette[i];
    palette[EmptyIndex] = EmptyColor;
    return palette;
}

Sheet MakeSheet(const tiles::TileImageTable& table) {
    Sheet sheet;
    // Cells start at the usual size and grow to the widest and the highest picture, so that every
    // picture fits its cell. This has to be settled before the sheet's size and the place of any
    // cell can be known.
    sheet.CellWidth = tiles::CellWidth;
    sheet.CellHeight = tiles::CellHeight;
    for (const std::uint8_t* image : table.Slots) {
        if (image == nullptr) continue;
        const platform::ImageHeader size = platform::HeaderOf(image);
        sheet.CellWidth = std::max<int>(sheet.CellWidth, size.Width);
        sheet.CellHeight = std::max<int>(sheet.CellHeight, size.Height);
    }
    sheet.Width = SheetColumns * sheet.CellWidth;
    sheet.Height = SheetRows * sheet.CellHeight;
    // The whole sheet starts as empty, so cells without a picture and the rest of a cell beside a
    // smaller picture need no further work.
    sheet.Pixels.assign(static_cast<std::size_t>(sheet.Width) * sheet.Height, EmptyIndex);
    for (int tile = tiles::FirstTile; tile <= tiles::LastTile; ++tile) {
        const std::uint8_t* image = table.Slots[SlotOf(tile)];
        if (image == nullptr) continue;
        const platform::ImageHeader size = platform::HeaderOf(image);
        // Slots run along the rows: with 14 columns, slot 15 is column 1 of row 1.
        const int column = static_cast<int>(SlotOf(tile)) % SheetColumns;
        const int row = static_cast<int>(SlotOf(tile)) / SheetColumns;
        const std::uint8_t* pixels = platform::ImagePixels(image);
        for (int y = 0; y < size.Height; ++y) {
            // Copied row by row, because a row of the sheet is longer than a row of the picture.
            std::memcpy(
                &sheet.Pixels[static_cast<std::size_t>(row * sheet.CellHeight + y) * sheet.Width +
                              static_cast<std::size_t>(column * sheet.CellWidth)],
                pixels + static_cast<std::size_t>(y) * size.Width, size.Width);
        }
    }
    return sheet;
}

bool ReadSheetCells(const platform::PngPixels& png, Dither dither, std::uint8_t clearColor,
                    std::vector<SheetCell>& cells, std::string& error) {
    if (png.Width % SheetColumns != 0 || png.Height % SheetRows != 0) {
        error = "it is " + std::to_string(png.Width) + " x " + std::to_string(png.Height) +
                " pixels, not a sheet of " + std::to_string(SheetColumns) + " x " +
                std::to_string(SheetRows) + " cells as export writes it";
        return false;
    }
    // The cell size is not stored in the PNG but follows from its size, so the sheet may be
    // cropped or widened only by whole multiples of the grid.
    const int cellWidth = png.Width / SheetColumns;
    const int cellHeight = png.Height / SheetRows;
    if (cellWidth > tiles::TileSideMax || cellHeight > tiles::TileSideMax) {
        error = "its cells are " + std::to_string(cellWidth) + " x " + std::to_string(cellHeight) +
                " pixels; a tile is at most 255 x 255";
        return false;
    }
    const std::size_t count = static_cast<std::size_t>(png.Width) * png.Height;
    std::vector<std::uint32_t> argb(count);
    // A std::vector<bool> is no span: the marks as one bool a pixel.
    std::unique_ptr<bool[]> empty(new bool[count]);
    for (std::size_t i = 0; i < count; ++i) {
        argb[i] = platform::PixelArgb(png, i);
        // Both the filler colour and see-through pixels count as no picture. They are left out of
        // quantizing, so magenta is neither matched to an EGA colour nor spreads error into the
        // pictures beside it.
        empty[i] = argb[i] == EmptyColor || (argb[i] >> 24) < OpaqueAlpha;
    }
    // The sheet is quantized in one call, so the test for exact EGA colours covers all cells
    // together.
    const std::vector<std::uint8_t> colors = QuantizeToEga(
        argb, png.Width, png.Height, dither, clearColor, std::span<const bool>(empty.get(), count));

    cells.assign(tiles::SlotCount, SheetCell{});
    for (int slot = 0; slot < tiles::SlotCount; ++slot) {
        const int left = (slot % SheetColumns) * cellWidth;
        const int top = (slot / SheetColumns) * cellHeight;
        const auto at = [&](int x, int y) {
            return colors[static_cast<std::size_t>(top + y) * png.Width +
                          static_cast<std::size_t>(left + x)];
        };
        // The picture reaches from the cell's top left corner to the last used column and row. A
        // single pixel at (3, 2) gives a picture of 4 x 3.
        int width = 0, height = 0;
        for (int y = 0; y < cellHeight; ++y) {
            for (int x = 0; x < cellWidth; ++x) {
                if (at(x, y) != Unused) {
                    width = std::max(width, x + 1);
                    height = std::max(height, y + 1);
                }
            }
        }
        // No used pixel was found, and the cell keeps the Empty state it was assigned with.
        if (width == 0) continue;
        SheetCell& cell = cells[static_cast<std::size_t>(slot)];
        cell.Empty = false;
        cell.Image = NewTileImage(width, height);
        std::uint8_t* pixels = platform::ImagePixels(cell.Image.data());
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint8_t c = at(x, y);
                // Gaps inside the picture have to become a real colour, as a tile file has no
                // see-through pixels: in the 4 x 3 example, 11 pixels become clearColor.
                pixels[y * width + x] = c == Unused ? clearColor : c;
            }
        }
    }
    return true;
}

// Needs one cell for each slot, as ReadSheetCells gives them. Conflicts go to `errors` while the
// plan is still returned, with the first picture of a disputed file in it, so callers have to look
// at `errors` before they write anything.
std::vector<TileChange> PlanImport(const std::vector<SheetCell>& cells,
                                   const tiles::TileImageTable& table,
                                   std::vector<std::string>& errors) {
    std::vector<TileChange> changes;
    // The tile numbers of each file (by its path as resolved), in order, so
    // that a file of two tile numbers is written once, and only when the
    // cells that change it agree.
    std::map<std::string, std::vector<int>> tilesOf;
    std::vector<std::string> files;  // in the order of their first tile number
    for (int tile = tiles::FirstTile; tile <= tiles::LastTile; ++tile) {
        const SheetCell& cell = cells[SlotOf(tile)];
        const std::string& name = table.Names[SlotOf(tile)];
        if (name.empty()) {
            // An empty cell never removes or clears a tile; here it means there is nothing to add.
            if (cell.Empty) continue;
            TileChange change;
            change.Tile = tile;
            change.File = tiles::NewTileFileName(tile);
            change.NewFile = true;
            change.Image = cell.Image;
            const platform::ImageHeader size = SizeOf(cell.Image);
            change.What = "a new picture of " + std::to_string(size.Width) + " x " +
                          std::to_string(size.Height);
            changes.push_back(std::move(change));
            continue;
        }
        // Names are compared as resolved paths, so two spellings that resolve to one file are
        // grouped together.
        const std::string path = platform::ResolveFileName(name);
        auto& numbers = tilesOf[path];
        if (numbers.empty()) files.push_back(path);
        numbers.push_back(tile);
    }
    for (const std::string& path : files) {
        const std::vector<int>& numbers = tilesOf[path];
        // The tiles of one group share a file, so the picture of the first stands for all of them.
        const tiles::TileImage& before = table.Images[SlotOf(numbers.front())];
        int changer = 0;
        bool found = false;
        for (const int tile : numbers) {
            const SheetCell& cell = cells[SlotOf(tile)];
            // Unchanged cells do not take part in the conflict test. If tiles 5 and 9 share a file
            // and only cell 9 was edited, cell 9 wins and no error is given.
            if (cell.Empty || Difference(before, cell.Image).empty()) continue;
            if (!found) {
                changer = tile;
                // Later changed cells are compared with the first one, byte for byte, so the same
                // edit made in both cells is accepted.
                found = true;
            } else if (cells[SlotOf(changer)].Image != cell.Image) {
                errors.push_back("tiles " + std::to_string(changer) + " and " +
                                 std::to_string(tile) + " are both " + table.Names[SlotOf(tile)] +
                                 ", but their cells were changed into different pictures");
            }
        }
        if (!found) continue;
        TileChange change;
        change.Tile = changer;
        // The name as the list has it is handed on, not the resolved path used for grouping.
        change.File = table.Names[SlotOf(changer)];
        change.Image = cells[SlotOf(changer)].Image;
        change.What = Difference(before, change.Image);
        changes.push_back(std::move(change));
    }
    return changes;
}

}  // namespace tileset
