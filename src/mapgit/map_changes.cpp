// Maps compared cell by cell: the diff, the three-way merge, the blocks.
#include "mapgit/map_changes.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace mapgit {

namespace {

// The text holds a character outside ASCII, so its bytes in the reports follow the compiler's
// execution character set.
constexpr const char* Arrow = " \u2192 ";  // a right arrow between spaces

// A size as counted: a width or height below 0 (a damaged header) holds no cells.
int Cells(int size) { return std::max(size, 0); }

// The numbers appear as stored: a negative size from a damaged header is shown as it is, although
// the loops count it as 0 cells.
std::string SizeText(int width, int height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

std::string RangeText(int from, int to) {
    return from == to ? std::to_string(from) : std::to_string(from) + ".." + std::to_string(to);
}

// Row by row from index 0, while x and y count from 1: with a Width of 10, cell (3, 2) is at 1 *
// 10 + 2 = 12. Nothing is checked here, and x = Width + 1 would give the first cell of the next
// row, so callers test the bounds first.
std::size_t Place(const CellMarks& marks, int x, int y) {
    return static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(marks.Width) +
           static_cast<std::size_t>(x - 1);
}

}  // namespace

// A number other than TileLayer and RoomLayer reads as traps, here and in both forms of LayerOf.
std::string_view LayerName(int layer) {
    return layer == TileLayer ? "tiles" : layer == RoomLayer ? "rooms" : "traps";
}

const map::Layer& LayerOf(const map::MapGrid& grid, int layer) {
    return layer == TileLayer   ? grid.TileLayer
           : layer == RoomLayer ? grid.RoomLayer
                                : grid.TrapLayer;
}

// Has to choose as the const form does: MergeMaps reads the three inputs through that one and
// writes the result through this one.
map::Layer& LayerOf(map::MapGrid& grid, int layer) {
    return layer == TileLayer   ? grid.TileLayer
           : layer == RoomLayer ? grid.RoomLayer
                                : grid.TrapLayer;
}

// The bounds are tested before the layer is touched, which lets DiffMaps and MergeMaps walk an
// area larger than one of their maps. A negative size fails the same test for every x and y from 1
// up.
int CellValue(const map::MapGrid& grid, int layer, int x, int y) {
    if (x < 1 || y < 1 || x > grid.MapWidth || y > grid.MapHeight) return 0;
    return map::GetCell(LayerOf(grid, layer), x, y);
}

// Negative sizes become 0 before they are multiplied, so the two vectors always have Width *
// Height entries, the count Place relies on.
CellMarks EmptyMarks(int width, int height) {
    CellMarks marks;
    marks.Width = Cells(width);
    marks.Height = Cells(height);
    const std::size_t count = static_cast<std::size_t>(marks.Width) * marks.Height;
    marks.Marked.assign(count, 0);
    marks.Values.assign(count, {});
    return marks;
}

// The assert is gone in a build with NDEBUG, so the caller's loops must stay inside the area.
// Marking a cell again replaces its values.
void Mark(CellMarks& marks, int x, int y, const std::array<int, 3>& values) {
    assert(x >= 1 && y >= 1 && x <= marks.Width && y <= marks.Height && "cell outside the marks");
    marks.Marked[Place(marks, x, y)] = 1;
    marks.Values[Place(marks, x, y)] = values;
}

// Greedy, not the fewest possible blocks, but each marked cell lands in exactly one. With equal
// values at (1..3, 1) and (1..2, 2), the first block is (1..3, 1), because row 2 lacks (3, 2), and
// the second is (1..2, 2).
std::vector<CellBlock> GroupCells(const CellMarks& marks, int layer) {
    std::vector<CellBlock> blocks;
    std::vector<char> taken(marks.Marked.size(), 0);
    // True for a cell that is marked, in no block yet and equal in all three values. It indexes
    // without a bounds check, so the loops below test the right and bottom edges before calling
    // it.
    const auto free = [&](int x, int y, const std::array<int, 3>& values) {
        const std::size_t at = Place(marks, x, y);
        return marks.Marked[at] != 0 && taken[at] == 0 && marks.Values[at] == values;
    };
    for (int y = 1; y <= marks.Height; ++y) {
        for (int x = 1; x <= marks.Width; ++x) {
            const std::size_t at = Place(marks, x, y);
            if (marks.Marked[at] == 0 || taken[at] != 0) continue;
            CellBlock block{layer, x, y, x, y, marks.Values[at]};
            while (block.Right < marks.Width && free(block.Right + 1, y, block.Values))
                ++block.Right;
            for (;;) {
                const int below = block.Bottom + 1;
                if (below > marks.Height) break;
                bool whole = true;
                // A row joins only when it matches over the block's full width, which keeps the
                // block a rectangle; the first mismatch ends the growth for good.
                for (int bx = block.Left; bx <= block.Right && whole; ++bx)
                    whole = free(bx, below, block.Values);
                if (!whole) break;
                block.Bottom = below;
            }
            // Marked as taken so that the scan, when it comes to these cells later, does not start
            // another block inside this one.
            for (int by = block.Top; by <= block.Bottom; ++by)
                for (int bx = block.Left; bx <= block.Right; ++bx) taken[Place(marks, bx, by)] = 1;
            blocks.push_back(block);
        }
    }
    return blocks;
}

std::string CellsText(const CellBlock& block) {
    return "(" + RangeText(block.Left, block.Right) + ", " + RangeText(block.Top, block.Bottom) +
           ")";
}

// A size change alone gives no blocks: when a map grows from 40 to 50 columns, the new cells that
// hold 0 compare equal to the 0 read outside the old map, and only the others are listed.
MapDiff DiffMaps(const map::MapGrid& from, const map::MapGrid& to) {
    MapDiff diff;
    diff.FromWidth = from.MapWidth;
    diff.FromHeight = from.MapHeight;
    diff.ToWidth = to.MapWidth;
    diff.ToHeight = to.MapHeight;
    const int width = std::max(Cells(from.MapWidth), Cells(to.MapWidth));
    const int height = std::max(Cells(from.MapHeight), Cells(to.MapHeight));
    for (int layer = 0; layer < LayerCount; ++layer) {
        CellMarks marks = EmptyMarks(width, height);
        for (int y = 1; y <= height; ++y) {
            for (int x = 1; x <= width; ++x) {
                const int before = CellValue(from, layer, x, y);
                const int after = CellValue(to, layer, x, y);
                if (before == after) continue;
                // The third value is the same for every cell of a diff, so GroupCells in effect
                // joins cells by their before and after values.
                Mark(marks, x, y, {before, after, 0});
                ++diff.ChangedCells;
            }
        }
        const std::vector<CellBlock> blocks = GroupCells(marks, layer);
        diff.Blocks.insert(diff.Blocks.end(), blocks.begin(), blocks.end());
    }
    return diff;
}

std::string FormatDiff(const MapDiff& diff) {
    std::string text;
    if (diff.SizeChanged()) {
        text += "size: " + SizeText(diff.FromWidth, diff.FromHeight) + Arrow +
                SizeText(diff.ToWidth, diff.ToHeight) + "\n";
    }
    for (const CellBlock& block : diff.Blocks) {
        text += std::string(LayerName(block.Layer)) + " " + CellsText(block) + ": " +
                std::to_string(block.Values[0]) + Arrow + std::to_string(block.Values[1]) + "\n";
    }
    return text;
}

std::string FormatCellLines(const map::MapGrid& grid) {
    std::string text = "size " + SizeText(grid.MapWidth, grid.MapHeight) + "\n";
    for (int y = 1; y <= Cells(grid.MapHeight); ++y) {
        for (int x = 1; x <= Cells(grid.MapWidth); ++x) {
            const int tile = CellValue(grid, TileLayer, x, y);
            const int room = CellValue(grid, RoomLayer, x, y);
            const int trap = CellValue(grid, TrapLayer, x, y);
            if (tile == 0 && room == 0 && trap == 0) continue;
            text += "(" + std::to_string(x) + ", " + std::to_string(y) + "): tile " +
                    std::to_string(tile) + ", room " + std::to_string(room) + ", trap " +
                    std::to_string(trap) + "\n";
        }
    }
    return text;
}

// `merged` must be a different object from the three inputs, since it is reset before their cells
// are read. When the size is in conflict it ends as a copy of `ours`.
MergeResult MergeMaps(const map::MapGrid& base, const map::MapGrid& ours,
                      const map::MapGrid& theirs, map::MapGrid& merged) {
    MergeResult result;
    result.BaseSize = {base.MapWidth, base.MapHeight};
    result.OurSize = {ours.MapWidth, ours.MapHeight};
    result.TheirSize = {theirs.MapWidth, theirs.MapHeight};

    // The size by the same rule as a cell's.
    std::array<int, 2> size = result.OurSize;
    // Width and height are compared as a pair. From a base of 40 x 30, ours 40 x 30 and theirs 50
    // x 30 give 50 x 30; ours 50 x 30 and theirs 40 x 35 are a conflict, not 50 x 35.
    if (result.OurSize == result.BaseSize) {
        size = result.TheirSize;
    } else if (result.TheirSize != result.BaseSize && result.TheirSize != result.OurSize) {
        // Returns before any cell is compared, so Conflicts stays empty and ConflictCells stays 0.
        result.SizeConflict = true;
        merged = ours;
        return result;
    }

    merged = map::MapGrid{};
    merged.MapWidth = static_cast<std::int16_t>(size[0]);
    merged.MapHeight = static_cast<std::int16_t>(size[1]);
    const int width =
        std::max({Cells(base.MapWidth), Cells(ours.MapWidth), Cells(theirs.MapWidth)});
    const int height =
        std::max({Cells(base.MapHeight), Cells(ours.MapHeight), Cells(theirs.MapHeight)});
    // With one size for all three, a column of a layer (its cells lie
    // together in the storage) that one side left as it was is the other
    // side's column whole; only the columns both sides changed go cell by cell.
    const bool oneSize = result.BaseSize == result.OurSize && result.OurSize == result.TheirSize;
    bool conflictOutside = false;
    for (int layer = 0; layer < LayerCount; ++layer) {
        const map::Layer& was = LayerOf(base, layer);
        const map::Layer& our = LayerOf(ours, layer);
        const map::Layer& their = LayerOf(theirs, layer);
        map::Layer& into = LayerOf(merged, layer);
        CellMarks marks;  // made at the first conflict
        for (int x = 1; x <= width; ++x) {
            const std::size_t column = static_cast<std::size_t>(x - 1);
            const std::size_t bytes = static_cast<std::size_t>(height);
            if (oneSize) {
                // The byte count is the height, so this shortcut depends on a layer storing one
                // byte per cell, column by column, with row 1 first. A change to that storage has
                // to change this too.
                const bool ourSame =
                    std::memcmp(our[column].data(), was[column].data(), bytes) == 0;
                if (ourSame || std::memcmp(their[column].data(), was[column].data(), bytes) == 0) {
                    // When neither side changed the column, ourSame picks theirs, which is then
                    // identical to ours.
                    std::memcpy(into[column].data(), (ourSame ? their : our)[column].data(), bytes);
                    continue;
                }
            }
            for (int y = 1; y <= height; ++y) {
                const int wasValue = CellValue(base, layer, x, y);
                const int ourValue = CellValue(ours, layer, x, y);
                const int theirValue = CellValue(theirs, layer, x, y);
                // With base 4: ours 4 and theirs 7 give 7; ours 9 and theirs 4 give 9; 9 on both
                // sides gives 9 without a conflict; ours 9 and theirs 7 are a conflict, and 9
                // stays.
                int value = ourValue;
                if (ourValue == wasValue) {
                    value = theirValue;
                } else if (theirValue != wasValue && theirValue != ourValue) {
                    // A Width of 0 means not made yet. Inside these loops width and height are at
                    // least 1, so marks that were made never look like that.
                    if (marks.Width == 0) marks = EmptyMarks(width, height);
                    Mark(marks, x, y, {wasValue, ourValue, theirValue});
                    ++result.ConflictCells;
                    if (x > Cells(size[0]) || y > Cells(size[1])) conflictOutside = true;
                }
                if (x <= Cells(size[0]) && y <= Cells(size[1])) map::SetCell(into, x, y, value);
            }
        }
        if (marks.Width == 0) continue;
        const std::vector<CellBlock> blocks = GroupCells(marks, layer);
        result.Conflicts.insert(result.Conflicts.end(), blocks.begin(), blocks.end());
    }
    // One side cut the map where the other side changed cells: keeping the
    // cut would lose those changes, so the size is in conflict too.
    if (conflictOutside) {
        result.SizeConflict = true;
        // The merged map is now ours whole, so a list of cell conflicts would describe a merge
        // that was not kept; the report becomes the single size line.
        result.Conflicts.clear();
        result.ConflictCells = 0;
        merged = ours;
    }
    return result;
}

std::string FormatConflicts(const MergeResult& result) {
    if (result.SizeConflict) {
        // The reason is worked out again from the sizes. If both sides had changed to the same
        // size, cells beyond it would read 0 on both and could not conflict, so two changed sizes
        // here mean two different ones.
        return "size: base " + SizeText(result.BaseSize[0], result.BaseSize[1]) + ", ours " +
               SizeText(result.OurSize[0], result.OurSize[1]) + ", theirs " +
               SizeText(result.TheirSize[0], result.TheirSize[1]) +
               (result.OurSize != result.BaseSize && result.TheirSize != result.BaseSize
                    ? ": both sides changed the size"
                    : ": one side's cut takes away cells the other side changed") +
               "; nothing merged, the map is ours as it was\n";
    }
    std::string text;
    for (const CellBlock& block : result.Conflicts) {
        text += std::string(LayerName(block.Layer)) + " " + CellsText(block) + ": base " +
                std::to_string(block.Values[0]) + ", ours " + std::to_string(block.Values[1]) +
                ", theirs " + std::to_string(block.Values[2]) + "\n";
    }
    // Empty after a merge without conflicts.
    return text;
}

}  // namespace mapgit
