#pragma once
// Two maps side by side in one picture, as mapedit-render draws a map, with
// chosen cells framed: a diff's changed cells, a merge's conflicts.
#include <vector>

#include "map/map_grid.h"
#include "mapgit/map_changes.h"
#include "render/map_picture.h"
#include "tiles/tile_library.h"

namespace mapgit {

constexpr int FrameColor = 13;  // light magenta
constexpr int FrameWidth = 2;   // pixels, inside the framed cell
constexpr int GapWidth = 10;    // pixels of background between the two maps
constexpr int GapColor = 8;     // dark grey

// A frame FrameWidth pixels wide around the inside of every cell of
// `blocks`, drawn over `picture` (a map's picture, 30 x 25 pixels a cell);
// cells past the picture's edge are left out.
void FrameCells(render::MapPicture& picture, const std::vector<CellBlock>& blocks);

// `left` and `right` side by side, GapWidth pixels of GapColor between them,
// the space below the shorter one in GapColor too. Either may be empty.
render::MapPicture SideBySide(const render::MapPicture& left, const render::MapPicture& right);

// The picture of a map through render's drawing (after editor::StartEditor),
// with `framed` framed; an empty map gives an empty picture.
render::MapPicture FramedMapPicture(const map::MapGrid& grid, const std::vector<CellBlock>& framed,
                                    render::Labels labels, const tiles::TileImageTable& table);

}  // namespace mapgit
