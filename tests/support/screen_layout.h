#pragma once
// The editor's screen as its users know it, in pixels of the 640 x 350 page,
// written out here rather than taken from the program: the tests draw what
// they expect at these places, so a constant changed in the program shows.
namespace testing_support {

// The map view: 14 x 12 cells of 30 x 25 pixels from the top-left corner,
// each cell's number 10 pixels right of and below its corner.
constexpr int CellWidth = 30;
constexpr int CellHeight = 25;
constexpr int ViewColumns = 14;
constexpr int ViewRows = 12;
constexpr int ViewWidth = ViewColumns * CellWidth;  // 420: the sidebar starts here
constexpr int ViewHeight = ViewRows * CellHeight;   // 300
constexpr int LabelOffset = 10;

// The sidebar: top-left corners of its texts and of the tile preview.
struct Place {
    int X;
    int Y;
};
constexpr Place TileLabel{490, 40};  // "CURRENT TILE"
constexpr Place TilePreview{500, 50};
constexpr Place RoomLabel{490, 100};  // "CURRENT ROOM"
constexpr Place RoomCounter{515, 110};
constexpr Place TrapLabel{490, 140};  // "CURRENT TRAP"
constexpr Place TrapCounter{515, 150};

// The small font at the size the editor uses: a character is 4 pixels wide
// and 7 tall, and the next one starts 5 pixels to its right.
constexpr int TextHeight = 7;
constexpr int TextAdvance = 5;
constexpr int CharacterWidth = 4;

}  // namespace testing_support
