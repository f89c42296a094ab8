#pragma once
// Two or three versions of a map compared cell by cell: the changed cells of a
// diff, the three-way merge of a git merge, and the blocks of cells that
// changed alike, which both report.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "map/map_grid.h"

namespace mapgit {

// The three layers, in the order of the map file.
constexpr int TileLayer = 0;
constexpr int RoomLayer = 1;
constexpr int TrapLayer = 2;
constexpr int LayerCount = 3;

// "tiles", "rooms" or "traps", as the reports name them.
std::string_view LayerName(int layer);

const map::Layer& LayerOf(const map::MapGrid& grid, int layer);
map::Layer& LayerOf(map::MapGrid& grid, int layer);

// The value of cell (x, y), counted from 1 as the editor counts; a cell
// outside the map's size reads as 0, as a new map's cells start.
int CellValue(const map::MapGrid& grid, int layer, int x, int y);

// A rectangle of cells of one layer whose values all read alike.
struct CellBlock {
    int Layer = TileLayer;
    int Left = 1;  // columns Left to Right and rows Top to Bottom, inclusive
    int Top = 1;
    int Right = 1;
    int Bottom = 1;
    std::array<int, 3> Values{};  // a diff's {before, after, 0}; a merge's {base, ours, theirs}

    bool operator==(const CellBlock&) const = default;
};

// The cells of one layer that a report lists, with their values, over an
// area of Width x Height cells.
struct CellMarks {
    int Width = 0;
    int Height = 0;
    std::vector<char> Marked;                // [(y - 1) * Width + (x - 1)]
    std::vector<std::array<int, 3>> Values;  // the same places
};

CellMarks EmptyMarks(int width, int height);
void Mark(CellMarks& marks, int x, int y, const std::array<int, 3>& values);

// The marked cells as rectangles of cells with the same values, in reading
// order of their top left cells: each block is as wide as its first row
// runs, then as tall as the rows below match it whole.
std::vector<CellBlock> GroupCells(const CellMarks& marks, int layer);

// "(12, 3)", "(12..15, 3)", "(2, 5..7)" or "(1..4, 1..2)".
std::string CellsText(const CellBlock& block);

// The changes from map A to map B.
struct MapDiff {
    int FromWidth = 0;
    int FromHeight = 0;
    int ToWidth = 0;
    int ToHeight = 0;
    std::vector<CellBlock> Blocks;  // layer by layer, each in reading order
    int ChangedCells = 0;

    bool SizeChanged() const { return FromWidth != ToWidth || FromHeight != ToHeight; }
    bool Equal() const { return !SizeChanged() && Blocks.empty(); }
};

// Compares every cell of the larger area of the two maps, a cell outside a
// map's size reading as 0.
MapDiff DiffMaps(const map::MapGrid& from, const map::MapGrid& to);

// One line per block, "tiles (12..15, 3): 4 → 17", after "size: 40 x 30 → 50 x 30"
// when the size changed; empty for equal maps.
std::string FormatDiff(const MapDiff& diff);

// The map as lines that change only where its cells change, for git's own
// diff: "size 40 x 30", then "(x, y): tile T, room R, trap S" for each cell,
// row by row, except the cells whose three values are all 0.
std::string FormatCellLines(const map::MapGrid& grid);

// A three-way merge.
struct MergeResult {
    // Both sides changed the size, to different sizes, or one side's cut
    // took away cells the other side changed: nothing is merged, the result
    // is our map as it was.
    bool SizeConflict = false;
    std::vector<CellBlock> Conflicts;  // cells changed differently on both sides
    int ConflictCells = 0;
    std::array<int, 2> BaseSize{};
    std::array<int, 2> OurSize{};
    std::array<int, 2> TheirSize{};

    bool Clean() const { return !SizeConflict && Conflicts.empty(); }
};

// Merges the two sides' changes from `base` into `merged`: a cell changed on
// one side takes that side's value, a cell changed alike on both takes it, and
// a cell changed differently on both is a conflict that keeps our value. The
// size is the side's that changed it (or both sides' when alike).
MergeResult MergeMaps(const map::MapGrid& base, const map::MapGrid& ours,
                      const map::MapGrid& theirs, map::MapGrid& merged);

// The conflicts as the merge lists them: "rooms (12, 3): base 0, ours 4,
// theirs 7", one line per block, or the one line of a size conflict.
std::string FormatConflicts(const MergeResult& result);

}  // namespace mapgit
