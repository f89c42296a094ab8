// The editor driven by typed keys on the headless display: the cursor and its
// pages, the editing commands, the sidebar on both display pages, whole runs.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/editing_commands.h"
#include "editor/editor_loop.h"
#include "editor/editor_state.h"
#include "editor/map_view.h"
#include "editor_fixture.h"
#include "map/map_file.h"
#include "map/map_grid.h"
#include "map/open_map.h"
#include "platform/console/console.h"
#include "platform/graph/graph.h"
#include "platform/headless/headless_keys.h"
#include "tiles/tile_library.h"

namespace editor_test {
namespace {

using Pages = std::array<platform::Page, platform::PageCount>;

// Checks the editor by typing keys and then comparing its state, the map and the screen with what
// they should be. A typical test fills the map with FillPatternMap, opens a session with
// StartSession and sends keys through Press, which refreshes the view after each one. Where a key
// must change nothing, SnapshotPages keeps a copy of both pages beforehand and ScreenIs compares
// them afterwards. Keys build on the state left by earlier ones, so the order of steps inside a
// test matters. The last two tests differ: one calls the number functions directly, the other runs
// the whole editor loop.
std::unique_ptr<Pages> SnapshotPages() { return std::make_unique<Pages>(platform::Graph.Pages); }

// Compares the pixels of both pages, hidden one included, but not which of them is shown; a test
// that cares about a flip checks VisualPage itself.
bool ScreenIs(const Pages& pages) {
    const auto& g = platform::Graph;
    return g.Pages[0].Pixels == pages[0].Pixels && g.Pages[1].Pixels == pages[1].Pixels;
}

std::string Repeat(char key, int times) { return std::string(std::size_t(times), key); }

TEST_F(EditorTest, FirstRefreshDrawsPageOneOnDisplayPageOneWithTheCursorAtCellOne) {
    FillPatternMap(30, 20);
    StartSession();
    EXPECT_EQ(platform::Graph.VisualPage, 1);
    EXPECT_EQ(editor::State.CurrentPage, 1);
    ExpectViewMatchesMap();
    ExpectSidebarOnBothPages();
}

// The device knows no terminal: the editor's start tells it to put the
// terminal back before its report of a display used unopened.
TEST_F(EditorTest, TheStartHasTheDevicePutTheTerminalBackBeforeItsReport) {
    // The pointer is global and an earlier session may have set it, so it is emptied first;
    // otherwise the check could pass on an old value.
    platform::BeforeGraphicsReport = nullptr;
    FillPatternMap(3, 3);
    StartSession();
    EXPECT_EQ(platform::BeforeGraphicsReport, &platform::RestoreTerminal);
}

TEST_F(EditorTest, SixInTheLastColumnOfAPageShowsTheNextPageWithTheCursorInItsFirstColumn) {
    FillPatternMap(30, 20);
    StartSession();
    // From column 1, thirteen steps reach column 14, the last one of the first page.
    Press(Repeat('6', 13));
    EXPECT_EQ(editor::State.CursorX, 14);
    EXPECT_EQ(editor::State.ViewPageX, 1);
    EXPECT_EQ(platform::Graph.VisualPage, 1) << "a move inside the page flips nothing";

    // The fourteenth step crosses the edge: column 15 is view column 1 of page 2.
    Press("6");
    const auto& st = editor::State;
    EXPECT_EQ(st.CursorX, 15);
    EXPECT_EQ(st.ViewPageX, 2);
    EXPECT_EQ(st.DrawnPageX, 2);
    EXPECT_EQ(platform::Graph.VisualPage, 0) << "the new page is drawn on the hidden page";
    // View cell (1, 1) now stands for map cell (15, 1), whose pattern gives tile 99 and room 17.
    EXPECT_EQ(CellRegion(VisiblePage(), 1, 1),
              ExpectedCell(1, 1, PatternTile(15, 1), std::to_string(PatternRoom(15, 1)), true));
    ExpectViewMatchesMap();
    ExpectSidebarOnBothPages();
}

TEST_F(EditorTest, CursorLeavingThePageMovesTheViewByOnePageEachWay) {
    struct Step {
        const char* Name;
        std::string Keys;
        int CursorX, CursorY, PageX, PageY;
    };
    // Each step starts where the one before it ended, so the rows cannot be reordered. Twelve
    // steps down from row 1 give row 13, the first of row page 2; fourteen steps right from column
    // 15 give column 29, the first of page 3.
    const Step steps[] = {
        {"right into page 2", Repeat('6', 14), 15, 1, 2, 1},
        {"left back into page 1", "4", 14, 1, 1, 1},
        {"down into row page 2", Repeat('2', 12), 14, 13, 1, 2},
        {"right again, page (2, 2)", "6", 15, 13, 2, 2},
        {"up back into row page 1", "8", 15, 12, 2, 1},
        {"on to the third page", Repeat('6', 14), 29, 12, 3, 1},
    };
    FillPatternMap(40, 30);
    StartSession();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.Name);
        Press(step.Keys);
        const auto& st = editor::State;
        EXPECT_EQ(st.CursorX, step.CursorX);
        EXPECT_EQ(st.CursorY, step.CursorY);
        EXPECT_EQ(st.ViewPageX, step.PageX);
        EXPECT_EQ(st.ViewPageY, step.PageY);
        ExpectViewMatchesMap();
    }
}

// One key, one row: each cursor key at both sides of every page edge of a
// 40 x 30 map (pages of columns 1-14, 15-28, 29-40 and rows 1-12, 13-24,
// 25-30), and inside a page. The view page is checked after the single key.
TEST_F(EditorTest, EachCursorKeyAtEveryPageEdgeMovesTheViewOnlyWhenTheCursorLeavesThePage) {
    struct Row {
        const char* Name;
        int FromX, FromY;
        char Key;
        int ToX, ToY;      // the cursor after the key
        int PageX, PageY;  // the view page after the key
    };
    // Unlike a walk, each row places the cursor itself, so rows may be added or moved freely.
    const Row rows[] = {
        {"2 onto the last row of page 1", 5, 11, '2', 5, 12, 1, 1},
        {"2 from the last row of page 1", 5, 12, '2', 5, 13, 1, 2},
        {"2 inside page 2", 5, 13, '2', 5, 14, 1, 2},
        {"2 onto the last row of page 2", 5, 23, '2', 5, 24, 1, 2},
        {"2 from the last row of page 2", 5, 24, '2', 5, 25, 1, 3},
        {"2 at the map's last row", 5, 30, '2', 5, 30, 1, 3},
        {"8 onto the first row of page 1", 5, 2, '8', 5, 1, 1, 1},
        {"8 at the map's first row", 5, 1, '8', 5, 1, 1, 1},
        {"8 onto the first row of page 2", 5, 14, '8', 5, 13, 1, 2},
        {"8 from the first row of page 2", 5, 13, '8', 5, 12, 1, 1},
        {"8 inside page 2", 5, 20, '8', 5, 19, 1, 2},
        {"8 from the first row of page 3", 5, 25, '8', 5, 24, 1, 2},
        {"6 onto the last column of page 1", 13, 5, '6', 14, 5, 1, 1},
        {"6 from the last column of page 1", 14, 5, '6', 15, 5, 2, 1},
        {"6 from the last column of page 2", 28, 5, '6', 29, 5, 3, 1},
        {"6 at the map's last column", 40, 5, '6', 40, 5, 3, 1},
        {"4 onto the first column of page 1", 2, 5, '4', 1, 5, 1, 1},
        {"4 at the map's first column", 1, 5, '4', 1, 5, 1, 1},
        {"4 onto the first column of page 2", 16, 5, '4', 15, 5, 2, 1},
        {"4 from the first column of page 2", 15, 5, '4', 14, 5, 1, 1},
        {"4 inside page 2", 20, 5, '4', 19, 5, 2, 1},
        {"4 from the first column of page 3", 29, 5, '4', 28, 5, 2, 1},
        {"2 from a corner page's last row", 28, 24, '2', 28, 25, 2, 3},
        {"8 from a corner page's first row", 15, 13, '8', 15, 12, 2, 1},
    };
    FillPatternMap(40, 30);
    StartSession();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        // The cursor put at its place on its page, drawn there as after a key.
        auto& st = editor::State;
        // The previous position is set to the same cell, so that no trace of the last row's cursor
        // place remains in the state.
        st.CursorX = st.PreviousCursorX = std::int16_t(row.FromX);
        st.CursorY = st.PreviousCursorY = std::int16_t(row.FromY);
        // Pages have 14 columns and 12 rows. Taking 1 off first keeps the last column on its own
        // page: 28 gives 27 / 14 + 1 = 2, while 29 gives 28 / 14 + 1 = 3.
        st.ViewPageX = std::int16_t((row.FromX - 1) / 14 + 1);
        st.ViewPageY = std::int16_t((row.FromY - 1) / 12 + 1);
        // This map has only three pages across, so 1000 matches none of them and the refresh has
        // to draw the view anew.
        st.DrawnPageX = 1000;
        editor::RefreshView();

        Press(std::string(1, row.Key));
        EXPECT_EQ(st.CursorX, row.ToX);
        EXPECT_EQ(st.CursorY, row.ToY);
        EXPECT_EQ(st.ViewPageX, row.PageX);
        EXPECT_EQ(st.ViewPageY, row.PageY);
        ExpectViewMatchesMap();
    }
}

TEST_F(EditorTest, CursorKeysAtTheMapsEdgeDoNothing) {
    struct Step {
        const char* Name;
        std::string MoveThere;  // keys that bring the cursor to the edge
        char Key;               // the key that must change nothing there
    };
    // The walks add up: nineteen steps right from column 1 reach column 20, then fourteen steps
    // down from row 1 reach row 15. The first two steps need no walk, as a session starts at (1,
    // 1).
    const Step steps[] = {
        {"8 at row 1", "", '8'},
        {"4 at column 1", "", '4'},
        {"6 at the last column", Repeat('6', 19), '6'},
        {"2 at the last row", Repeat('2', 14), '2'},
    };
    FillPatternMap(20, 15);  // not whole pages: the edge lies inside page (2, 2)
    StartSession();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.Name);
        Press(step.MoveThere);
        // State, pixels and visible page are all taken after the walk and before the key under
        // test, so only that key can make a difference.
        const editor::EditorState before = editor::State;
        const auto pages = SnapshotPages();
        const int visual = platform::Graph.VisualPage;
        Press(std::string(1, step.Key));
        const auto& st = editor::State;
        EXPECT_EQ(st.CursorX, before.CursorX);
        EXPECT_EQ(st.CursorY, before.CursorY);
        EXPECT_EQ(st.ViewPageX, before.ViewPageX);
        EXPECT_EQ(st.ViewPageY, before.ViewPageY);
        EXPECT_EQ(platform::Graph.VisualPage, visual);
        EXPECT_TRUE(ScreenIs(*pages)) << "the screen changed";
    }
    // Confirms that the walks really ended in the far corner; short of it, the last two keys would
    // have been tried at the wrong place.
    EXPECT_EQ(editor::State.CursorX, 20);
    EXPECT_EQ(editor::State.CursorY, 15);
}

// Cuts out the tile preview, which has the size of one fixture tile, 30 by 25 pixels.
Picture PreviewRegion(const platform::Page& page) { return RegionOf(page, 500, 50, 30, 25); }

TEST_F(EditorTest, TileNumbersWrapFrom123ToMinus9AndBack) {
    FillPatternMap(5, 5);
    StartSession();
    // A new session starts with tile 0, so nine steps down reach -9, the lowest number.
    Press(Repeat('-', 9));
    EXPECT_EQ(editor::State.CurrentTile, -9);

    Press("-");
    EXPECT_EQ(editor::State.CurrentTile, 123);
    // The preview is checked on both pages because a later flip may show either one.
    for (const auto& page : platform::Graph.Pages) {
        EXPECT_EQ(PreviewRegion(page), PictureOfImage(tiles::TileImageOf(123)));
    }
    ExpectSidebarOnBothPages();

    Press("=");
    EXPECT_EQ(editor::State.CurrentTile, -9);
    for (const auto& page : platform::Graph.Pages) {
        EXPECT_EQ(PreviewRegion(page), PictureOfImage(tiles::TileImageOf(-9)));
    }
    ExpectSidebarOnBothPages();
}

TEST_F(EditorTest, CommaAtZeroLeavesTheCounterAndRedrawsNothing) {
    FillPatternMap(5, 5);
    StartSession();
    // The names only label the trace. The mode changes through the C at the end of the first pass,
    // so the second pass runs in trap mode.
    for (const char* mode : {"room mode", "trap mode"}) {
        SCOPED_TRACE(mode);
        const auto pages = SnapshotPages();
        Press(",");
        EXPECT_EQ(editor::State.CurrentRoom, 0);
        EXPECT_EQ(editor::State.CurrentTrap, 0);
        EXPECT_TRUE(ScreenIs(*pages)) << "the screen changed";
        Press("C");
    }
}

// A layer cell keeps one signed byte, so 200 is stored as 200 - 256 = -56. The label drawn when
// storing still shows the full counter; a full redraw reads the cell back and shows -56.
TEST_F(EditorTest, StoredCounterOf200ShowsAsTypedAndAsItsLowByteAfterTheNextRedraw) {
    struct Case {
        const char* Name;
        std::string ToMode;  // keys that choose the mode before counting
        char Store;
        // A pointer to member picks the layer, so one loop body serves both the room and the trap
        // case.
        map::Layer map::MapGrid::*Layer;
    };
    const Case cases[] = {
        {"room", "", 'R', &map::MapGrid::RoomLayer},
        {"trap", "C", 'T', &map::MapGrid::TrapLayer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case needs a fresh map and session: the counter must start at 0 for 200 presses to
        // give 200.
        FillPatternMap(5, 5);
        StartSession();
        // The final 6 moves the cursor to cell (2, 1), the cell the checks below look at.
        Press(c.ToMode + Repeat('.', 200) + "6");
        ExpectSidebarOnBothPages();

        Press(std::string(1, c.Store));
        const int tile = PatternTile(2, 1);
        EXPECT_EQ(map::GetCell(map::Grid.*c.Layer, 2, 1), -56);
        // If both labels gave the same picture, the comparisons below could not tell the two
        // values apart, so the test stops here.
        ASSERT_NE(ExpectedCell(2, 1, tile, "200", true), ExpectedCell(2, 1, tile, "-56", true));
        EXPECT_EQ(CellRegion(VisiblePage(), 2, 1), ExpectedCell(2, 1, tile, "200", true));

        Press("CC");  // two full redraws bring back the same mode
        EXPECT_EQ(CellRegion(VisiblePage(), 2, 1), ExpectedCell(2, 1, tile, "-56", true));
        ExpectViewMatchesMap();
    }
}

TEST_F(EditorTest, StoreKeysOutsideTheirModeChangeNothing) {
    FillPatternMap(5, 5);
    StartSession();
    // Both counters differ from what cell (2, 1) holds, room 4 and trap 107, so a store in the
    // wrong mode would show in the layers.
    Press(Repeat('.', 5) + "C" + Repeat('.', 7) + "C" + "6");  // room 5, trap 7, room mode
    struct Step {
        const char* Name;
        std::string ToMode;
        char Key;
    };
    const Step steps[] = {{"T in room mode", "", 'T'}, {"R in trap mode", "C", 'R'}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.Name);
        Press(step.ToMode);
        // Copied after the mode change, whose redraw is expected, and before the key that must do
        // nothing.
        const auto grid = std::make_unique<map::MapGrid>(map::Grid);
        const auto pages = SnapshotPages();
        Press(std::string(1, step.Key));
        EXPECT_TRUE(map::Grid.RoomLayer == grid->RoomLayer);
        EXPECT_TRUE(map::Grid.TrapLayer == grid->TrapLayer);
        EXPECT_TRUE(ScreenIs(*pages)) << "the screen changed";
    }
}

TEST_F(EditorTest, CRelabelsEveryCellWithTheOtherLayerOnTheSamePage) {
    FillPatternMap(30, 20);
    StartSession();
    Press("62");  // the cursor away from the first cell
    const int visual = platform::Graph.VisualPage;

    Press("C");
    EXPECT_EQ(editor::State.EditMode, editor::TrapMode);
    EXPECT_EQ(editor::State.ViewPageX, 1);
    EXPECT_NE(platform::Graph.VisualPage, visual) << "the view is drawn anew on the other page";
    ExpectViewMatchesMap();
    ExpectSidebarOnBothPages();

    // The second C flips again, and with two pages that leads back to the first one.
    Press("C");
    EXPECT_EQ(editor::State.EditMode, editor::RoomMode);
    EXPECT_EQ(platform::Graph.VisualPage, visual);
    ExpectViewMatchesMap();
}

TEST_F(EditorTest, SpacePlacesTheCurrentTileLabelledByTheMode) {
    FillPatternMap(20, 15);
    StartSession();
    // Three steps up from tile 0 choose tile 3, the 6 moves to (2, 1) and the space places it. The
    // room in that cell stays 4, which is what the label shows.
    Press("===6 ");
    EXPECT_EQ(map::GetCell(map::Grid.TileLayer, 2, 1), 3);
    EXPECT_EQ(CellRegion(VisiblePage(), 2, 1),
              ExpectedCell(2, 1, 3, std::to_string(PatternRoom(2, 1)), true));

    // In trap mode the same tile goes into (2, 2), now labelled with that cell's trap, 108.
    Press("C2 ");
    EXPECT_EQ(map::GetCell(map::Grid.TileLayer, 2, 2), 3);
    EXPECT_EQ(CellRegion(VisiblePage(), 2, 2),
              ExpectedCell(2, 2, 3, std::to_string(PatternTrap(2, 2)), true));

    Press("4");  // the cursor leaves the placed tile as a full redraw would draw it
    EXPECT_EQ(CellRegion(VisiblePage(), 2, 2),
              ExpectedCell(2, 2, 3, std::to_string(PatternTrap(2, 2)), false));
    // Back in room mode everything is redrawn from the map, which shows that the cells drawn one
    // by one agree with it.
    Press("C");
    ExpectViewMatchesMap();
}

// The grid has storage for cell (1, 1) even when the map is 0 wide. Placing and storing there work
// and show on screen, but a full redraw and the saved file go by the map's width.
TEST_F(EditorTest, MapOfWidthZeroKeepsTheCursorOnCellOneOutsideTheMap) {
    FillPatternMap(0, 5);
    StartSession();
    ExpectViewMatchesMap();  // every cell the outside image, the cursor on it

    Press("6464");
    EXPECT_EQ(editor::State.CursorX, 1);
    EXPECT_EQ(editor::State.CursorY, 1);

    Press("== .R");  // tile 2 and room 1 into cell (1, 1), outside the map
    EXPECT_EQ(map::GetCell(map::Grid.TileLayer, 1, 1), 2);
    EXPECT_EQ(map::GetCell(map::Grid.RoomLayer, 1, 1), 1);
    EXPECT_EQ(CellRegion(VisiblePage(), 1, 1), ExpectedCell(1, 1, 2, "1", true));

    Press("C");  // a full redraw shows the outside image there again
    ExpectViewMatchesMap();

    const std::vector<std::uint8_t> bytes = map::FormatMapFile(map::Grid);
    std::string expected = "0 5\r\n";
    // With no columns, the three layers of five rows come out as 15 empty lines, and two more line
    // ends follow from the format: 17 in all after the size line. The stored 2 and 1 appear
    // nowhere.
    for (int i = 0; i < 3 * 5 + 2; ++i) expected += "\r\n";
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected) << "the cell is never saved";
}

TEST_F(EditorTest, ExtendedKeysAreTwoKeysAndTheirScanCodeActsAsItsCharacter) {
    FillPatternMap(20, 15);
    StartSession();
    Press(Repeat('.', 4));
    const int visual = platform::Graph.VisualPage;

    // The length is given because a string made from the bare literal would end at its leading
    // zero. The zero does nothing and the R stores room 4 over the pattern's 3.
    Press(std::string("\0R", 2));  // Insert
    EXPECT_EQ(map::GetCell(map::Grid.RoomLayer, 1, 1), 4);

    Press(std::string("\0C", 2));  // F9
    EXPECT_EQ(editor::State.EditMode, editor::TrapMode);
    EXPECT_NE(platform::Graph.VisualPage, visual);
    ExpectViewMatchesMap();

    const auto pages = SnapshotPages();
    // Four pairs, eight bytes. Their scan codes H, P, K and M are no commands, so the cursor stays
    // where it is.
    Press(std::string("\0H\0P\0K\0M", 8));  // the arrow keys
    EXPECT_EQ(editor::State.CursorX, 1);
    EXPECT_EQ(editor::State.CursorY, 1);
    EXPECT_TRUE(ScreenIs(*pages)) << "the screen changed";
}

TEST_F(EditorTest, LowerCaseLettersAndOtherCharactersDoNothing) {
    FillPatternMap(20, 15);
    StartSession();
    // Moves room to 3 and tile to 1 first, so that a wrongly accepted key could lower them as well
    // as raise them.
    Press("...=");
    const auto grid = std::make_unique<map::MapGrid>(map::Grid);
    const editor::EditorState before = editor::State;
    const auto pages = SnapshotPages();
    // Holds the small forms of the command letters, digits that move nothing, and the shifted
    // neighbours of the tile and counter keys, such as + beside = and < beside the comma.
    Press("rtcexX9035+_<>\r\n\x1b");
    EXPECT_TRUE(map::Grid.TileLayer == grid->TileLayer);
    EXPECT_TRUE(map::Grid.RoomLayer == grid->RoomLayer);
    EXPECT_TRUE(map::Grid.TrapLayer == grid->TrapLayer);
    EXPECT_EQ(editor::State.EditMode, before.EditMode);
    EXPECT_EQ(editor::State.CursorX, before.CursorX);
    EXPECT_EQ(editor::State.CurrentTile, before.CurrentTile);
    EXPECT_EQ(editor::State.CurrentRoom, before.CurrentRoom);
    EXPECT_TRUE(ScreenIs(*pages)) << "the screen changed";
}

TEST_F(EditorTest, SidebarStaysTheSameOnBothPagesAfterEachSidebarCommand) {
    FillPatternMap(20, 15);
    StartSession();
    struct Step {
        const char* Name;
        std::string Keys;
    };
    // The steps build on each other. Trap goes 3, 2, 1000, 999 and room 2, 1, 10000, 9999, so both
    // counters also lose a digit, where a leftover of the longer number would differ from the
    // clear page.
    const Step steps[] = {
        {"next tile", "="},
        {"previous tile twice", "--"},
        {"room up", ".."},
        {"room down", ","},
        {"trap mode, trap up", "C..."},
        {"trap down", ","},
        {"page flip", Repeat('6', 14)},
        {"trap to 1000", Repeat('.', 998)},
        {"trap from four digits to three", ","},
        {"room mode, room from 1 to 10000 and back", "C" + Repeat('.', 9999) + ","},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.Name);
        Press(step.Keys);
        ExpectSidebarOnBothPages();
    }
    EXPECT_EQ(editor::State.CurrentTrap, 999);
    EXPECT_EQ(editor::State.CurrentRoom, 9999);
}

TEST_F(EditorTest, CountersStopAt32767) {
    FillPatternMap(5, 5);
    StartSession();
    // Set directly, as typing up to the limit would take 32766 keys.
    editor::State.CurrentRoom = 32766;
    Press(".");
    EXPECT_EQ(editor::State.CurrentRoom, 32767);
    ExpectSidebarOnBothPages();

    // Taken at the limit, so the next press must leave the pixels alone as well as the number.
    const auto pages = SnapshotPages();
    Press(".");
    EXPECT_EQ(editor::State.CurrentRoom, 32767);
    EXPECT_TRUE(ScreenIs(*pages)) << "the screen changed";

    // The comma lowers the counter to 32766 before R stores it, so the limit does not lock the
    // counter.
    Press(",R");
    EXPECT_EQ(editor::State.CurrentRoom, 32766);
    EXPECT_EQ(map::GetCell(map::Grid.RoomLayer, 1, 1), -2);  // 0x7FFE keeps 0xFE
}

// These functions take a number and return one, so plain TEST is enough: no fixture, display or
// tile files. Raising 255 gives 256, which shows that the counter is wider than the byte a cell
// keeps.
TEST(EditingCommands, TileNumbersAndCountersAtTheirLimits) {
    struct Case {
        const char* Name;
        std::int16_t Got, Want;
    };
    const Case cases[] = {
        {"next of 0", editor::NextTileNumber(0), 1},
        {"next of 122", editor::NextTileNumber(122), 123},
        {"next of 123", editor::NextTileNumber(123), -9},
        {"previous of -8", editor::PreviousTileNumber(-8), -9},
        {"previous of -9", editor::PreviousTileNumber(-9), 123},
        {"lowered 1", editor::LoweredCounter(1), 0},
        {"lowered 0", editor::LoweredCounter(0), 0},
        {"raised 255", editor::RaisedCounter(255), 256},
        {"raised 32766", editor::RaisedCounter(32766), 32767},
        {"raised 32767", editor::RaisedCounter(32767), 32767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Got, c.Want);
    }
}

TEST_F(EditorTest, RunEditorEditsUntilUpperCaseEAndClosesGraphics) {
    FillPatternMap(20, 15);
    // RunEditor opens the display itself, so StartSession is not used and the state left by an
    // earlier test has to be cleared here.
    editor::State = editor::EditorState{};
    // Tile 3 and room 1 go into (2, 1), then trap 1 into (2, 2). The small e and t between them
    // must be ignored: an e that ended the run would leave the trap unset. The closing E is needed
    // for RunEditor to return.
    platform::headless::QueueKeys("6=== .Re2Ctt.TE");
    editor::RunEditor();
    EXPECT_EQ(editor::State.LastKey, 'E');
    EXPECT_EQ(map::OpenMap().End, map::EditingEnd::KeyE);
    EXPECT_FALSE(platform::Graph.Initialized);
    EXPECT_EQ(map::GetCell(map::Grid.TileLayer, 2, 1), 3);
    EXPECT_EQ(map::GetCell(map::Grid.RoomLayer, 2, 1), 1);
    EXPECT_EQ(map::GetCell(map::Grid.TrapLayer, 2, 2), 1);
    // No space was typed on (2, 2), so its tile is still the pattern's 11.
    EXPECT_EQ(map::GetCell(map::Grid.TileLayer, 2, 2), PatternTile(2, 2));
}

}  // namespace
}  // namespace editor_test
