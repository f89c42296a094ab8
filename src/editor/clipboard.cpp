// Copy, cut, paste and move: blocks of cells taken from the map and put back,
// through ChangeCell, so that each is one undo step.
#include "editor/clipboard.h"

#include <string>

#include "editor/area_view.h"
#include "editor/editor_state.h"
#include "editor/messages.h"
#include "editor/undo.h"
#include "map/map_file.h"
#include "platform/display.h"

namespace editor {

namespace {

std::string SizeText(int width, int height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// The three layers of `from` of the global map, at (1, 1) of a map of its size.
map::MapGrid TakeBlock(CellRect from) {
    const auto& grid = map::Grid;
    map::MapGrid block;
    // The block's own size is set here because PutBlock clips by it and FormatMapFile is handed
    // nothing else to go by.
    block.MapWidth = std::int16_t(from.Width());
    block.MapHeight = std::int16_t(from.Height());
    for (int x = 0; x < from.Width(); ++x) {
        for (int y = 0; y < from.Height(); ++y) {
            const int mx = from.Left + x;
            const int my = from.Top + y;
            // Cells count from 1 in both grids, hence the + 1: with Left = 5 and a width of 3, map
            // columns 5 to 7 become block columns 1 to 3.
            map::SetCell(block.TileLayer, x + 1, y + 1, map::GetCell(grid.TileLayer, mx, my));
            map::SetCell(block.RoomLayer, x + 1, y + 1, map::GetCell(grid.RoomLayer, mx, my));
            map::SetCell(block.TrapLayer, x + 1, y + 1, map::GetCell(grid.TrapLayer, mx, my));
        }
    }
    return block;
}

// Leaves the undo step open, so a caller can add further changes before its CommitStep. The cells'
// old values are gone from the map afterwards, so any copy has to be taken first.
void ClearCells(CellRect cells) {
    for (int x = cells.Left; x <= cells.Right; ++x) {
        for (int y = cells.Top; y <= cells.Bottom; ++y) {
            ChangeCell(TileCells, x, y, 0);
            ChangeCell(RoomCells, x, y, 0);
            ChangeCell(TrapCells, x, y, 0);
        }
    }
}

// The block with its top left at map cell (left, top); the cells that would
// lie past the map's edge are left out. The part put, on the map.
CellRect PutBlock(const map::MapGrid& block, int left, int top) {
    const auto& grid = map::Grid;
    // The far edges are inclusive, hence the - 1: a block 5 wide put at column 18 of a map 20 wide
    // would end at 22 and is cut to 20, so 3 columns land.
    CellRect put{left, top, std::min(left + block.MapWidth - 1, int(grid.MapWidth)),
                 std::min(top + block.MapHeight - 1, int(grid.MapHeight))};
    // A move can bring the corner below 1. A block wholly off the map leaves Right below Left, or
    // Bottom below Top, and the loops then change nothing.
    put.Left = std::max(put.Left, 1);
    put.Top = std::max(put.Top, 1);
    for (int x = put.Left; x <= put.Right; ++x) {
        for (int y = put.Top; y <= put.Bottom; ++y) {
            // Counted from the unclipped corner, so the clipped columns are skipped and not
            // shifted: with left = -1, map column 1 takes block column 3.
            const int bx = x - left + 1;
            const int by = y - top + 1;
            ChangeCell(TileCells, x, y, map::GetCell(block.TileLayer, bx, by));
            ChangeCell(RoomCells, x, y, map::GetCell(block.RoomLayer, bx, by));
            ChangeCell(TrapCells, x, y, map::GetCell(block.TrapLayer, bx, by));
        }
    }
    return put;
}

void RedrawView() { RedrawShownView(); }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// How many words the text has, up to `enough`.
long WordCount(std::string_view text, long enough) {
    long words = 0;
    bool inWord = false;
    for (const char c : text) {
        if (IsSpace(c)) {
            inWord = false;
        } else if (!inWord) {
            inWord = true;
            // Stopping here spares reading the rest of a long text; a result equal to `enough`
            // therefore means at least that many.
            if (++words >= enough) return words;
        }
    }
    return words;
}

// Copies the cells; false (and said why) when the clipboard would not take them.
bool CopyCells(CellRect cells, const char* verb) {
    const std::vector<std::uint8_t> bytes = CellsAsMapFile(cells);
    std::string why;
    if (!platform::SetClipboardText(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), why)) {
        Say(std::string("the cells were not ") + verb + ": the clipboard did not take them (" +
            why + ")");
        return false;
    }
    Say(std::string(verb) + " " + SizeText(cells.Width(), cells.Height()) + " cells");
    return true;
}

}  // namespace

std::vector<std::uint8_t> CellsAsMapFile(CellRect cells) {
    return map::FormatMapFile(TakeBlock(cells));
}

bool MapFileCells(std::string_view text, map::MapGrid& cells, std::string& why) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                                              text.size());
    // The caller's grid is overwritten even when the text is then refused, so it should not be the
    // map being edited.
    cells = map::MapGrid{};
    if (WordCount(text, 1) == 0) {
        why = "it is empty";
        return false;
    }
    const map::ParseResult result = map::ParseMapFile(bytes, cells);
    if (result.ErrorNumber != 0) {
        why = "\"" + result.Token + "\" at line " + std::to_string(result.ErrorLine) + ", column " +
              std::to_string(result.ErrorColumn) + " is not a number";
        return false;
    }
    // Checked before the count below, which relies on both sides being at least 1.
    if (result.TooLarge || result.Width < 1 || result.Height < 1) {
        why = "its size " + SizeText(result.Width, result.Height) + " is no map's (1 to " +
              std::to_string(map::MaxMapSize) + " each way)";
        return false;
    }
    // Two numbers for the size, then one per cell in each of three layers: 3 x 2 cells need 2 + 18
    // = 20. Words beyond that are not counted and do not cause a refusal.
    const long needed = 2 + 3L * result.Width * result.Height;
    if (const long words = WordCount(text, needed); words < needed) {
        why = "a map of " + SizeText(result.Width, result.Height) + " has " +
              std::to_string(needed) + " numbers, and it has " + std::to_string(words);
        return false;
    }
    return true;
}

void CopySelection() { CopyCells(SelectedCells(), "copied"); }

void CutSelection() {
    const CellRect cells = SelectedCells();
    // The copy comes before the clearing: if the clipboard refuses it, the map stays as it was and
    // no step is committed.
    if (!CopyCells(cells, "cut")) return;
    ClearCells(cells);
    CommitStep();
    RedrawView();
}

void PasteAtCursor() {
    auto& st = State;
    std::string text;
    std::string why;
    if (!platform::GetClipboardText(text, why)) {
        Say("nothing was pasted: the clipboard could not be read (" + why + ")");
        return;
    }
    // Parsed into a grid of its own, so refused text never reaches the map.
    map::MapGrid block;
    if (!MapFileCells(text, block, why)) {
        Say("nothing was pasted: the clipboard holds no map (" + why + ")");
        return;
    }
    const CellRect put = PutBlock(block, st.CursorX, st.CursorY);
    CommitStep();
    // Selects the clipped part, not the block's full size, so the selection stays within the map.
    SelectCells(put);
    RedrawView();
    std::string line = "pasted " + SizeText(put.Width(), put.Height()) + " cells at (" +
                       std::to_string(st.CursorX) + ", " + std::to_string(st.CursorY) + ")";
    // Only a clipped paste gets the longer message: a 5 x 4 block of which 3 columns fit reads
    // "pasted 3 x 4 cells ... of 5 x 4".
    if (put.Width() != block.MapWidth || put.Height() != block.MapHeight) {
        line += " of " + SizeText(block.MapWidth, block.MapHeight) +
                "; the rest lay past the map's edge";
    }
    Say(line);
}

void MoveCells(CellRect from, int dx, int dy) {
    // Taken as a separate copy because the old and new places may overlap.
    const map::MapGrid block = TakeBlock(from);
    // Clearing must precede putting: moving columns 3 to 5 by one fills 4 to 6, and clearing
    // afterwards would wipe 4 and 5 again.
    ClearCells(from);
    PutBlock(block, from.Left + dx, from.Top + dy);
    // One commit covers both the clearing and the putting, so a single undo restores both places.
    CommitStep();
    RedrawView();
}

}  // namespace editor
