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

// Draws view page (pageX, pageY) of `grid` into its place in `picture`,
// exactly as the editor shows it with the images of `table` on a cleared
// page but without the cursor: the part of the picture it covers is cleared
// first, and nothing reaches past that part (so a tile larger than a cell
// never shows on the next page).
void DrawViewPage(const map::MapGrid& grid, int pageX, int pageY, Labels labels,
                  const tiles::TileImageTable& table, MapPicture& picture);

// The picture of a map, page by page through DrawViewPage; the map is not empty.
MapPicture DrawMapPicture(const map::MapGrid& grid, Labels labels,
                          const tiles::TileImageTable& table);

}  // namespace render
