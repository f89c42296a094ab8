#pragma once
// The whole map as one picture: every page drawn through the map view on the
// graphics device, its cells copied side by side, cropped at the map's edge.
#include <cstdint>
#include <vector>

#include "editor/map_view.h"
#include "map/map_grid.h"
#include "platform/graph/graph.h"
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

// Number of view pages needed to hold `cells` map columns (or rows) at
// `cellsPerPage` a page; 0 for an empty map.
int PagesFor(int cells, int cellsPerPage);

// Copies the map cells of map page (pageX, pageY), as the view shows them on
// `page`, into their place in the picture. Cells past the picture's edge
// (beyond the map) are left out.
void CopyPageCells(const platform::Page& page, int pageX, int pageY, MapPicture& picture);

// Draws one page of `grid` on the cleared hidden display page, exactly as the
// editor shows it with the images of `table` but without the cursor, and
// returns that display page (0 or 1). The screen has been started as the
// editor starts it (editor::StartEditor).
int DrawViewPage(const map::MapGrid& grid, int pageX, int pageY, Labels labels,
                 const tiles::TileImageTable& table);

// The picture of a map, page by page through DrawViewPage, after
// editor::StartEditor; the map is not empty.
MapPicture DrawMapPicture(const map::MapGrid& grid, Labels labels,
                          const tiles::TileImageTable& table);

}  // namespace render
