#pragma once
// The whole map as one picture: every page drawn by the map view straight
// into its place in the picture, cropped at the map's edge. No editor and no
// graphics device: the view's drawing on a page of this program's own.
#include <cstdint>
#include <vector>

#include "editor/map_view.h"
#include "map/map_grid.h"
#include "platform/graph/page.h"
#include "tiles/tile_library.h"

namespace render {

// Which numbers are printed over the cells: the view's own choice.
using Labels = editor::LabelLayer;

// Colour indices (0 to 15), row by row from the top; Width = MapWidth x 30,
// Height = MapHeight x 25 pixels.
struct MapPicture {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels;
};

// The picture as a page to draw on.
platform::Canvas CanvasOf(MapPicture& picture);

// Number of view pages needed to hold `cells` map columns (or rows) at
// `cellsPerPage` a page; 0 for an empty map.
int PagesFor(int cells, int cellsPerPage);

// The picture of a map, exactly as the editor shows it with the images of
// `table` but without the cursor: each view page drawn by the view into its
// place on the cleared picture, nothing of it reaching past that place (so a
// tile larger than a cell never shows on the next page); the map is not empty.
MapPicture DrawMapPicture(const map::MapGrid& grid, Labels labels,
                          const tiles::TileImageTable& table);

}  // namespace render
