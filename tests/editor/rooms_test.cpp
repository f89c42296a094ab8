// Editing whole areas, in-process on the headless display as the window gives
// the actions: the selection (Shift+arrow keys, the right button) and its
// outline, copy, cut, paste and move through the display's clipboard in the
// map file's format, and flood fill. Each change to the map is checked cell
// by cell in all three layers against a copy of the map changed by hand, and
// as exactly one undo step.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "editor/clipboard.h"
#include "editor/drag_pages.h"
#include "editor/editor_loop.h"
#include "editor/editor_state.h"
#include "editor/flood_fill.h"
#include "editor/map_view.h"
#include "editor/messages.h"
#include "editor/number_entry.h"
#include "editor/selection.h"
#include "editor/status.h"
#include "editor_fixture.h"
#include "map/map_file.h"
#include "map/map_grid.h"
#include "map/open_map.h"
#include "platform/display.h"
#include "platform/graph/small_font.h"
#include "platform/headless/headless_keys.h"
#include "platform/program_name.h"
#include "support/temp_folder.h"
#include "tiles/tile_library.h"

namespace editor_test {
namespace {

using platform::InputEvent;
using platform::InputKind;
using platform::Key;

void Send(const InputEvent& input) {
    platform::headless::QueueInput(input);
    editor::HandleKey();
    editor::RefreshView();
}

InputEvent Mouse(InputKind kind, int code, int column, int row, bool ctrl = false) {
    InputEvent input;
    input.Kind = kind;
    input.Code = code;
    input.X = (column - 1) * tiles::CellWidth + tiles::CellWidth / 2;
    input.Y = (row - 1) * tiles::CellHeight + tiles::CellHeight / 2;
    input.Ctrl = ctrl;
    return input;
}

// A drag of `button` over view cells, let go at the last.
void DragCells(int button, const std::vector<std::pair<int, int>>& cells, bool ctrl = false) {
    Send(Mouse(InputKind::MouseDown, button, cells.front().first, cells.front().second, ctrl));
    for (std::size_t i = 1; i < cells.size(); ++i) {
        Send(Mouse(InputKind::MouseMove, button, cells[i].first, cells[i].second, ctrl));
    }
    Send(Mouse(InputKind::MouseUp, button, cells.back().first, cells.back().second, ctrl));
}

void Chord(char letter, bool shift = false) {
    Send(WindowPress(platform::CharacterKey(letter), {.Shift = shift, .Ctrl = true}));
}
void ShiftArrow(Key key, int times = 1) {
    for (int i = 0; i < times; ++i) Send(WindowPress(key, {.Shift = true}));
}

std::string Clipboard() {
    std::string text;
    std::string why;
    EXPECT_TRUE(platform::GetClipboardText(text, why)) << why;
    return text;
}
void SetClipboard(std::string_view text) {
    std::string why;
    ASSERT_TRUE(platform::SetClipboardText(text, why)) << why;
}

// Where two maps differ: (layer, x, y) for every cell of every layer.
std::set<std::tuple<int, int, int>> Differences(const map::MapGrid& a, const map::MapGrid& b) {
    std::set<std::tuple<int, int, int>> cells;
    const map::Layer* layers[2][3] = {{&a.TileLayer, &a.RoomLayer, &a.TrapLayer},
                                      {&b.TileLayer, &b.RoomLayer, &b.TrapLayer}};
    for (int l = 0; l < 3; ++l)
        for (int x = 1; x <= map::MaxMapSize; ++x)
            for (int y = 1; y <= map::MaxMapSize; ++y)
                if (map::GetCell(*layers[0][l], x, y) != map::GetCell(*layers[1][l], x, y))
                    cells.insert({l, x, y});
    return cells;
}

void ExpectSameMap(const map::MapGrid& want) {
    EXPECT_EQ(map::Grid.MapWidth, want.MapWidth);
    EXPECT_EQ(map::Grid.MapHeight, want.MapHeight);
    EXPECT_TRUE(Differences(map::Grid, want).empty())
        << Differences(map::Grid, want).size() << " cells differ";
}

// The step just made is one undo step: undo gives `before` back, redo the
// map as it is now, and one more undo goes past it.
void ExpectOneUndoStep(const map::MapGrid& before) {
    const map::MapGrid after = map::Grid;
    const std::size_t steps = editor::State.History.Applied;
    Chord('Z');
    ExpectSameMap(before);
    EXPECT_EQ(editor::State.History.Applied, steps - 1);
    Chord('Y');
    ExpectSameMap(after);
}

void CopyCell(const map::MapGrid& from, int fx, int fy, map::MapGrid& to, int tx, int ty) {
    map::SetCell(to.TileLayer, tx, ty, map::GetCell(from.TileLayer, fx, fy));
    map::SetCell(to.RoomLayer, tx, ty, map::GetCell(from.RoomLayer, fx, fy));
    map::SetCell(to.TrapLayer, tx, ty, map::GetCell(from.TrapLayer, fx, fy));
}
void ZeroCell(map::MapGrid& grid, int x, int y) {
    map::SetCell(grid.TileLayer, x, y, 0);
    map::SetCell(grid.RoomLayer, x, y, 0);
    map::SetCell(grid.TrapLayer, x, y, 0);
}

std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

class RoomsTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        SetClipboard("");
    }
};

TEST_F(RoomsTest, ShiftArrowsSpanAnOutlinedSelectionThatAnOldKeyGivesUp) {
    FillPatternMap(30, 20);
    StartSession();
    ShiftArrow(Key::Right, 2);
    ShiftArrow(Key::Down);
    const Picture outlined = RegionOf(VisiblePage(), 0, 0, 420, 300);
    EXPECT_TRUE(editor::HasSelection());
    const editor::CellRect r = editor::SelectedCells();
    EXPECT_EQ(std::make_tuple(r.Left, r.Top, r.Right, r.Bottom), std::make_tuple(1, 1, 3, 2));
    EXPECT_EQ(editor::State.CursorX, 3);
    EXPECT_EQ(editor::State.CursorY, 2);

    // Esc only gives the selection up: the view is the map's again.
    Send(WindowPress(Key::Escape));
    EXPECT_FALSE(editor::HasSelection());
    ExpectViewMatchesMap();
    const Picture plain = RegionOf(VisiblePage(), 0, 0, 420, 300);
    // The outline is the one-pixel frame 1 pixel inside cells (1, 1) to
    // (3, 2): x 1 to 88, y 1 to 48, each of its pixels put by exclusive or.
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 420; ++x) {
            const bool frame =
                x >= 1 && x <= 88 && y >= 1 && y <= 48 && (x == 1 || x == 88 || y == 1 || y == 48);
            ASSERT_EQ(outlined.At(x, y), frame ? plain.At(x, y) ^ 15 : plain.At(x, y))
                << "pixel " << x << ", " << y;
        }
    }

    // An old key does what it always did, and gives the selection up; so
    // does a plain arrow key.
    ShiftArrow(Key::Left);
    EXPECT_TRUE(editor::HasSelection());
    Press("=");
    EXPECT_FALSE(editor::HasSelection());
    EXPECT_EQ(editor::State.CurrentTile, 1);
    ExpectViewMatchesMap();
    ShiftArrow(Key::Left);
    Send(WindowPress(Key::Left));
    EXPECT_FALSE(editor::HasSelection());
    EXPECT_EQ(editor::State.CursorX, 1);
    ExpectViewMatchesMap();
}

// A selection that goes on past the shown page has no side at the page's
// edge: (13, 1) to (16, 2) seen on page (2, 1), where the arrow keys took the
// view, shows its top, bottom and right sides over view cells (1, 1) to (2, 2).
TEST_F(RoomsTest, TheOutlineShowsOnlyTheSelectionsOwnEdges) {
    FillPatternMap(30, 20);
    StartSession();
    Press(std::string(12, '6'));  // (13, 1)
    ShiftArrow(Key::Down);
    ShiftArrow(Key::Right, 3);  // (16, 2), page (2, 1)
    ASSERT_EQ(editor::State.ViewPageX, 2);
    const editor::CellRect r = editor::SelectedCells();
    EXPECT_EQ(std::make_tuple(r.Left, r.Top, r.Right, r.Bottom), std::make_tuple(13, 1, 16, 2));
    const Picture outlined = RegionOf(VisiblePage(), 0, 0, 420, 300);
    Send(WindowPress(Key::Escape));
    ExpectViewMatchesMap();
    const Picture shown = RegionOf(VisiblePage(), 0, 0, 420, 300);
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 420; ++x) {
            const bool inBox = x >= 1 && x <= 58 && y >= 1 && y <= 48;
            const bool frame = inBox && (y == 1 || y == 48 || x == 58);
            ASSERT_EQ(outlined.At(x, y), frame ? shown.At(x, y) ^ 15 : shown.At(x, y))
                << "pixel " << x << ", " << y;
        }
    }
}

TEST_F(RoomsTest, ARightDragSelectsAndARightClickStillTakesTheTileOrWithCtrlTheNumber) {
    FillPatternMap(30, 20);
    StartSession();
    DragCells(platform::RightButton, {{4, 3}, {5, 4}, {6, 5}});
    const editor::CellRect r = editor::SelectedCells();
    EXPECT_EQ(std::make_tuple(r.Left, r.Top, r.Right, r.Bottom), std::make_tuple(4, 3, 6, 5));
    EXPECT_EQ(editor::State.CurrentTile, 0) << "a drag takes no tile";

    DragCells(platform::RightButton, {{7, 8}});
    EXPECT_EQ(editor::State.CurrentTile, PatternTile(7, 8));
    DragCells(platform::RightButton, {{7, 8}}, true);
    EXPECT_EQ(editor::State.CurrentRoom, PatternRoom(7, 8));
    Press("C");
    DragCells(platform::RightButton, {{2, 9}}, true);
    EXPECT_EQ(editor::State.CurrentTrap, std::int8_t(PatternTrap(2, 9)));
    EXPECT_EQ(editor::State.CurrentRoom, PatternRoom(7, 8));
}

// On a map smaller than the view, a right drag let go past the map's edge
// selects up to the map's last column and row, never cells it does not have.
TEST_F(RoomsTest, ARightDragPastTheMapsEdgeSelectsUpToItsLastCell) {
    FillPatternMap(8, 6);
    StartSession();
    DragCells(platform::RightButton, {{3, 2}, {10, 5}, {12, 10}});
    const editor::CellRect r = editor::SelectedCells();
    EXPECT_EQ(std::make_tuple(r.Left, r.Top, r.Right, r.Bottom), std::make_tuple(3, 2, 8, 6));
}

TEST_F(RoomsTest, CopyAndPasteCarryThreeLayersAsMapTextAndThePastEdgeIsLeftOut) {
    FillPatternMap(30, 20);
    StartSession();
    DragCells(platform::RightButton, {{2, 3}, {5, 4}});  // (2, 3) to (5, 4): 4 x 2
    Chord('C');
    map::MapGrid block;
    block.MapWidth = 4;
    block.MapHeight = 2;
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y) CopyCell(map::Grid, 2 + x, 3 + y, block, 1 + x, 1 + y);
    EXPECT_EQ(Clipboard(), Text(map::FormatMapFile(block)));

    // Pasted with its top left at (28, 20): only (28, 20) to (30, 20) are
    // on the 30 x 20 map.
    const map::MapGrid before = map::Grid;
    Press(std::string(27, '6') + std::string(19, '2'));
    Chord('V');
    map::MapGrid want = before;
    for (int x = 0; x < 3; ++x) CopyCell(before, 2 + x, 3, want, 28 + x, 20);
    ExpectSameMap(want);
    const editor::CellRect pasted = editor::SelectedCells();
    EXPECT_EQ(std::make_tuple(pasted.Left, pasted.Top, pasted.Right, pasted.Bottom),
              std::make_tuple(28, 20, 30, 20));
    ExpectOneUndoStep(before);
    Send(WindowPress(Key::Escape));
    ExpectViewMatchesMap();
}

TEST_F(RoomsTest, CutLeavesZerosAndPastesBackAsOneStepEach) {
    FillPatternMap(20, 20);
    StartSession();
    const map::MapGrid loaded = map::Grid;
    Press("666222");  // (4, 4)
    ShiftArrow(Key::Right, 2);
    ShiftArrow(Key::Down, 1);  // (4, 4) to (6, 5)
    Chord('X');
    map::MapGrid want = loaded;
    for (int x = 4; x <= 6; ++x)
        for (int y = 4; y <= 5; ++y) ZeroCell(want, x, y);
    ExpectSameMap(want);
    ExpectOneUndoStep(loaded);

    // The cells go back at (10, 12), the cursor, from the clipboard's text.
    Press(std::string(4, '6') + std::string(7, '2'));
    ASSERT_EQ(editor::State.CursorX, 10);
    const map::MapGrid beforePaste = map::Grid;
    Chord('V');
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y) CopyCell(loaded, 4 + x, 4 + y, want, 10 + x, 12 + y);
    ExpectSameMap(want);
    ExpectOneUndoStep(beforePaste);
}

TEST_F(RoomsTest, TextThatIsNoMapIsRefusedAndChangesNothing) {
    FillPatternMap(20, 20);
    StartSession();
    const map::MapGrid loaded = map::Grid;
    struct Case {
        const char* text;
        const char* why;
    };
    const Case cases[] = {
        {"", "it is empty"},
        {"hello world", "\"hello\" at line 1, column 1 is not a number"},
        {"0 5\r\n", "its size 0 x 5 is no map's"},
        {"101 1\r\n", "its size 101 x 1 is no map's"},
        {"2 2\r\n1 2 3 4\r\n0 0 0 0\r\n0 0 0\r\n", "a map of 2 x 2 has 14 numbers, and it has 13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetClipboard(c.text);
        testing::internal::CaptureStderr();
        Chord('V');
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(std::string("nothing was pasted: the clipboard holds no map (") + c.why),
                  std::string::npos)
            << err;
        ExpectSameMap(loaded);
        EXPECT_EQ(editor::State.History.Applied, 0U);
    }
    // Text from a text editor: LF line ends and other spacing, still a map.
    SetClipboard("2 1\n5 -3\n\n7 8\n\n1 2\n");
    Chord('V');
    EXPECT_EQ(map::GetCell(map::Grid.TileLayer, 1, 1), 5);
    EXPECT_EQ(map::GetCell(map::Grid.TileLayer, 2, 1), -3);
    EXPECT_EQ(map::GetCell(map::Grid.RoomLayer, 2, 1), 8);
    EXPECT_EQ(map::GetCell(map::Grid.TrapLayer, 1, 1), 1);
}

TEST_F(RoomsTest, DraggingTheSelectionMovesItsCellsAsOneStep) {
    FillPatternMap(30, 20);
    StartSession();
    const map::MapGrid loaded = map::Grid;
    DragCells(platform::RightButton, {{2, 2}, {3, 4}});  // (2, 2) to (3, 4)
    // Taken by (3, 3) and let go at (6, 4): three right, one down, over
    // its own old place.
    DragCells(platform::LeftButton, {{3, 3}, {5, 3}, {6, 4}});
    map::MapGrid want = loaded;
    for (int x = 2; x <= 3; ++x)
        for (int y = 2; y <= 4; ++y) ZeroCell(want, x, y);
    for (int x = 2; x <= 3; ++x)
        for (int y = 2; y <= 4; ++y) CopyCell(loaded, x, y, want, x + 3, y + 1);
    ExpectSameMap(want);
    const editor::CellRect moved = editor::SelectedCells();
    EXPECT_EQ(std::make_tuple(moved.Left, moved.Top, moved.Right, moved.Bottom),
              std::make_tuple(5, 3, 6, 5));
    ExpectOneUndoStep(loaded);

    // A click inside the selection gives it up and moves the cursor there.
    DragCells(platform::LeftButton, {{6, 4}});
    EXPECT_FALSE(editor::HasSelection());
    EXPECT_EQ(editor::State.CursorX, 6);
    EXPECT_EQ(editor::State.CursorY, 4);
    ExpectViewMatchesMap();
}

// A wall of tile 7 with a corridor of tile 5 that winds inwards from (2, 2)
// as a spiral, a wall cell between its rings: walked on while the cell ahead
// and the one after it are no corridor, turning right where they are.
std::set<std::pair<int, int>> DrawSpiral(int size) {
    auto& grid = map::Grid;
    grid = map::MapGrid{};
    grid.MapWidth = grid.MapHeight = std::int16_t(size);
    for (int x = 1; x <= size; ++x)
        for (int y = 1; y <= size; ++y) map::SetCell(grid.TileLayer, x, y, 7);
    const auto inside = [&](int x, int y) { return x >= 2 && y >= 2 && x < size && y < size; };
    const int steps[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    std::set<std::pair<int, int>> corridor{{2, 2}};
    int x = 2, y = 2, d = 0, turns = 0;
    while (turns < 2) {
        const int nx = x + steps[d][0], ny = y + steps[d][1];
        const int ax = nx + steps[d][0], ay = ny + steps[d][1];
        if (inside(nx, ny) && !corridor.count({nx, ny}) && !corridor.count({ax, ay})) {
            x = nx;
            y = ny;
            corridor.insert({x, y});
            turns = 0;
        } else {
            d = (d + 1) % 4;
            ++turns;
        }
    }
    for (const auto& [cx, cy] : corridor) map::SetCell(grid.TileLayer, cx, cy, 5);
    return corridor;
}

TEST_F(RoomsTest, FloodFillFollowsASpiralThroughEdgesOnly) {
    const auto corridor = DrawSpiral(15);
    ASSERT_GT(corridor.size(), 80U) << "a spiral of several rings";
    auto& grid = map::Grid;
    map::SetCell(grid.TileLayer, 1, 1, 5);  // touches (2, 2) at a corner only
    StartSession();
    const map::MapGrid before = map::Grid;
    Press("62");                 // (2, 2)
    Press(std::string(9, '='));  // tile 9
    Chord('F');
    map::MapGrid want = before;
    for (const auto& [x, y] : corridor) map::SetCell(want.TileLayer, x, y, 9);
    ExpectSameMap(want);
    ExpectOneUndoStep(before);
    ExpectViewMatchesMap();

    // The counter over the same region (now of tile 9), by mode.
    const map::MapGrid filled = map::Grid;
    Press(std::string(12, '.'));
    Chord('F', true);
    for (const auto& [x, y] : corridor) map::SetCell(want.RoomLayer, x, y, 12);
    ExpectSameMap(want);
    ExpectOneUndoStep(filled);
}

TEST_F(RoomsTest, TheRegionOfAWholeMapIsFoundWithoutRecursion) {
    map::MapGrid grid;
    grid.MapWidth = grid.MapHeight = 100;
    const auto region = editor::TileRegion(grid, 50, 50);
    EXPECT_EQ(region.size(), 10000U);
    EXPECT_EQ(region.front().X, 50);
    EXPECT_TRUE(editor::TileRegion(grid, 101, 1).empty());
}

// The message band: a black band over the view's bottom row with the line in
// upper case, drawn by the device at the places of the screen's layout; the
// next key takes it away and the view is the map's again.
TEST_F(RoomsTest, TheOutcomeIsShownInABandOverTheBottomRowUntilTheNextKey) {
    FillPatternMap(30, 20);
    StartSession();
    testing::internal::CaptureStderr();
    Chord('C');
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(": copied 1 x 1 cells\n"), std::string::npos) << err;
    {
        auto& g = platform::Graph;
        const Picture view = RegionOf(VisiblePage(), 0, 0, 420, 300);
        const auto copy = std::make_unique<platform::GraphState>(g);
        platform::SetActivePage(g.VisualPage);
        platform::SetFillStyle(platform::SolidFill, 0);
        platform::Bar(0, 275, 419, 299);
        platform::OutTextXY(6, 284, "COPIED 1 X 1 CELLS");
        const Picture expected = RegionOf(g.Pages[g.VisualPage], 0, 0, 420, 300);
        g = *copy;
        EXPECT_EQ(view, expected);
        // The rows above the band are the map's.
        for (int y = 0; y < 275; ++y)
            for (int x = 0; x < 420; ++x) ASSERT_EQ(view.At(x, y), expected.At(x, y));
    }
    Press("6");
    ExpectViewMatchesMap();
    // A line longer than the view is cut; the font's missing characters.
    EXPECT_EQ(editor::MessageBandText(std::string(100, 'a') + "~"), std::string(81, 'A'));
    EXPECT_EQ(editor::MessageBandText("saved as \"x\": done?"), "SAVED AS  X , DONE ");
    for (const char c : editor::MessageBandText("a_b:c;d\"e'f?g!h*i")) {
        EXPECT_TRUE(platform::SmallFontHas(c)) << "'" << c << "'";
    }
}

// The band over the view's bottom row, with the rows of text drawn by the
// device (one in the band's middle, two one above the other), and above it
// the view as it was before (`view`).
void ExpectBand(const Picture& view, const std::vector<std::string>& rows) {
    auto& g = platform::Graph;
    const Picture shown = RegionOf(VisiblePage(), 0, 0, 420, 300);
    int changed = 0;
    for (int y = 0; y < 275; ++y)
        for (int x = 0; x < 420; ++x) changed += shown.At(x, y) != view.At(x, y);
    EXPECT_EQ(changed, 0) << "pixels above the band changed";
    const auto copy = std::make_unique<platform::GraphState>(g);
    platform::SetActivePage(g.VisualPage);
    platform::SetFillStyle(platform::SolidFill, 0);
    platform::Bar(0, 275, 419, 299);
    if (rows.size() == 1) {
        platform::OutTextXY(6, 284, rows[0]);
    } else {
        platform::OutTextXY(6, 278, rows.at(0));
        platform::OutTextXY(6, 290, rows.at(1));
    }
    const Picture band = RegionOf(g.Pages[g.VisualPage], 0, 275, 420, 25);
    g = *copy;
    EXPECT_EQ(RegionOf(VisiblePage(), 0, 275, 420, 25), band);
}

// F12 as the window reports it: the display's own key, no bytes.
InputEvent F12() {
    InputEvent press;
    press.Kind = InputKind::Key;
    press.Pressed = Key::F12;
    return press;
}

// The display saves the screen at F12 and says so; the band says it too,
// over a drag that goes on through it, and goes at the next key.
TEST_F(RoomsTest, F12sPictureIsToldInTheBandAndADragGoesOnThroughIt) {
    FillPatternMap(30, 20);
    StartSession();
    const map::MapGrid before = map::Grid;
    Press("==");  // tile 2
    Send(Mouse(InputKind::MouseDown, platform::LeftButton, 2, 2));
    Send(Mouse(InputKind::MouseMove, platform::LeftButton, 3, 2));
    const Picture view = RegionOf(VisiblePage(), 0, 0, 420, 300);
    testing::internal::CaptureStderr();
    Send(F12());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, std::string(platform::ProgramName()) + ": screen saved as MAPEDIT-001.PNG\n");
    EXPECT_TRUE(std::filesystem::is_regular_file("MAPEDIT-001.PNG"));
    ExpectBand(view, {"SCREEN SAVED AS MAPEDIT-001.PNG"});
    // The drag goes on after it, as one step; its next move takes the band away.
    Send(Mouse(InputKind::MouseMove, platform::LeftButton, 4, 2));
    Send(Mouse(InputKind::MouseUp, platform::LeftButton, 4, 2));
    map::MapGrid want = before;
    for (int x = 2; x <= 4; ++x) map::SetCell(want.TileLayer, x, 2, 2);
    ExpectSameMap(want);
    ExpectViewMatchesMap();
    ExpectOneUndoStep(before);
    ExpectViewMatchesMap();

    // Over the palette the band is not shown, then or when it closes.
    Send(WindowPress(platform::FunctionKey(2)));
    testing::internal::CaptureStderr();
    Send(F12());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("screen saved as MAPEDIT-002.PNG"),
              std::string::npos);
    Send(WindowPress(Key::Escape));
    ExpectViewMatchesMap();
}

// A map another program wrote since the last save: Ctrl+S saves it all the
// same, and the band shows the write service's line about it (over two
// rows, it is long), not just "saved"; standard error gets both lines.
TEST_F(RoomsTest, ASaveOverAMapChangedOnDiskShowsTheWarningInTheBand) {
    FillPatternMap(6, 5);
    StartSession();
    map::NameOpenMap("SEEN.MAP", map::NameRule::Whole);
    Press("= ");
    testing::internal::CaptureStderr();
    Chord('S');
    testing::internal::GetCapturedStderr();
    Press("6");
    ExpectViewMatchesMap();  // the first save's band is gone
    testing_support::PutFile("SEEN.MAP", "another program's");
    Press(" ");
    const Picture view = RegionOf(VisiblePage(), 0, 0, 420, 300);
    testing::internal::CaptureStderr();
    Chord('S');
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string prefix = std::string(platform::ProgramName()) + ": ";
    const std::size_t at = err.find(" had changed on disk since this run last saved it");
    ASSERT_NE(at, std::string::npos) << err;
    const std::size_t start = err.rfind(prefix, at);
    ASSERT_NE(start, std::string::npos) << err;
    const std::string warning =
        err.substr(start + prefix.size(), err.find('\n', at) - start - prefix.size());
    EXPECT_NE(warning.find("the version found on disk is kept in "), std::string::npos) << err;
    EXPECT_NE(err.find(prefix + "the map is saved as SEEN.MAP\n"), std::string::npos) << err;
    const std::vector<std::string> rows = editor::MessageBandRows(warning);
    ASSERT_EQ(rows.size(), 2u) << warning;
    EXPECT_EQ(rows[0].substr(0, 10), editor::MessageBandText(warning).substr(0, 10));
    ExpectBand(view, rows);
    Press("6");
    ExpectViewMatchesMap();
    // The next save finds the file as this run wrote it: just "saved".
    const Picture unwarned = RegionOf(VisiblePage(), 0, 0, 420, 300);
    testing::internal::CaptureStderr();
    Chord('S');
    testing::internal::GetCapturedStderr();
    ExpectBand(unwarned, {"THE MAP IS SAVED AS SEEN.MAP"});
}

// A line too long for a row is broken after its last word that fits; the
// second row is cut.
TEST(MessageBand, ALongLineTakesTwoRowsBrokenBetweenWords) {
    const std::string a81(81, 'a');
    struct Case {
        std::string line;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"saved", {"SAVED"}},
        {a81, {std::string(81, 'A')}},
        {std::string(40, 'b') + " " + std::string(40, 'c'),
         {std::string(40, 'B') + " " + std::string(40, 'C')}},
        {std::string(40, 'b') + " " + std::string(41, 'c'),
         {std::string(40, 'B'), std::string(41, 'C')}},
        {a81 + " next", {std::string(81, 'A'), "NEXT"}},
        {std::string(50, 'b') + " " + std::string(30, 'c') + " " + std::string(100, 'd'),
         {std::string(50, 'B') + " " + std::string(30, 'C'), std::string(81, 'D')}},
        {std::string(90, 'e'), {std::string(81, 'E'), std::string(9, 'E')}},
        {"x " + std::string(85, 'f'), {"X", std::string(81, 'F')}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(editor::MessageBandRows(c.line), c.rows) << c.line;
    }
}

// The pointer moving with no button held, as the window reports it.
InputEvent Hover(int x, int y) {
    InputEvent move;
    move.Kind = InputKind::MouseMove;
    move.Code = 0;
    move.X = x;
    move.Y = y;
    return move;
}

// The open palette names the tile under the pointer, its number and its file
// in the tile list, on the line under the palette's help; over no tile the
// line is empty. The rest of the palette stays as it is, and a click still
// chooses.
TEST_F(RoomsTest, ThePaletteNamesTheTileUnderThePointer) {
    FillPatternMap(20, 20);
    StartSession();
    Send(WindowPress(platform::FunctionKey(2)));
    const Picture palette = RegionOf(VisiblePage(), 0, 0, 420, 300);
    struct Case {
        int x;
        int y;
        const char* line;  // "" for none
    };
    const Case cases[] = {
        {15, 12, "TILE -9, T0.PIC"},       // the first slot
        {75, 37, "TILE 7, T16.PIC"},       // the third column of the second row
        {209, 249, "TILE 123, T132.PIC"},  // the last slot's last pixel
        {405, 237, ""},                    // the grid's last cell, past the last slot
        {100, 262, ""},                    // over the palette's help
        {75, 40, "TILE 7, T16.PIC"},       // the same tile again, moved within it
        {430, 40, ""},                     // over the sidebar
        {45, 12, "TILE -8, T1.PIC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Send(Hover(c.x, c.y));
        auto& g = platform::Graph;
        const auto copy = std::make_unique<platform::GraphState>(g);
        platform::SetActivePage(g.VisualPage);
        platform::PutImage(0, 0, testing_support::ImageOf(palette).data(), platform::CopyPut);
        platform::SetTextStyle(platform::SmallFont, platform::HorizDir, 3);
        platform::OutTextXY(6, 276, c.line);
        const Picture expected = RegionOf(g.Pages[g.VisualPage], 0, 0, 420, 300);
        g = *copy;
        EXPECT_EQ(RegionOf(VisiblePage(), 0, 0, 420, 300), expected);
        EXPECT_EQ(editor::State.Overlay, editor::PaletteOverlay);
    }
    Send(Mouse(InputKind::MouseDown, platform::LeftButton, 3, 2));
    Send(Mouse(InputKind::MouseUp, platform::LeftButton, 3, 2));
    EXPECT_EQ(editor::State.CurrentTile, 7);
    EXPECT_EQ(editor::State.Overlay, editor::NoOverlay);
    ExpectViewMatchesMap();

    // Opened again, it names nothing until the pointer moves.
    Send(WindowPress(platform::FunctionKey(2)));
    const Picture line = RegionOf(VisiblePage(), 0, 276, 420, 7);
    EXPECT_EQ(line, (Picture{420, 7, std::vector<std::uint8_t>(420 * 7, 0)}));
    Send(Hover(45, 12));  // the tile it named last before it closed
    EXPECT_NE(RegionOf(VisiblePage(), 0, 276, 420, 7), line);
    Send(WindowPress(Key::Escape));

    // Over the map, a move with no button held changes nothing: the band
    // stays, and so do the selection and its outline, until the next key.
    ShiftArrow(Key::Right);
    Chord('C');
    const Picture view = RegionOf(VisiblePage(), 0, 0, 640, 350);
    Send(Hover(100, 100));
    Send(Hover(100, 280));
    EXPECT_EQ(RegionOf(VisiblePage(), 0, 0, 640, 350), view);
    EXPECT_TRUE(editor::HasSelection());
    Press("6");
    ExpectViewMatchesMap();
}

// A drag held past the view's right edge moves the view a page after a
// short pause, twice, and the row is painted on across both pages; let go
// on the third page, the whole drag is one undo step.
TEST_F(RoomsTest, ADragHeldAtTheEdgeGoesOnAcrossTwoPages) {
    FillPatternMap(42, 12);  // three pages wide
    StartSession();
    const map::MapGrid before = map::Grid;
    Press("===");  // tile 3
    Send(Mouse(InputKind::MouseDown, platform::LeftButton, 10, 5));
    InputEvent outside = Mouse(InputKind::MouseMove, platform::LeftButton, 1, 5);
    outside.X = 430;  // just right of the view
    Send(outside);
    EXPECT_EQ(editor::State.ViewPageX, 1) << "no page before the pause";
    InputEvent waited;
    waited.Kind = InputKind::Waited;
    for (int page = 2; page <= 3; ++page) {
        std::this_thread::sleep_for(std::chrono::milliseconds(editor::DragPageDelayMs + 50));
        Send(waited);
        EXPECT_EQ(editor::State.ViewPageX, page);
    }
    // The last page: the map ends there, and the view stays.
    EXPECT_EQ(editor::DragPageLeftMs(), -1);
    std::this_thread::sleep_for(std::chrono::milliseconds(editor::DragPageDelayMs + 50));
    Send(waited);
    EXPECT_EQ(editor::State.ViewPageX, 3);
    Send(Mouse(InputKind::MouseMove, platform::LeftButton, 5, 5));
    Send(Mouse(InputKind::MouseUp, platform::LeftButton, 5, 5));
    map::MapGrid want = before;
    for (int x = 10; x <= 42; ++x) map::SetCell(want.TileLayer, x, 5, 3);
    ExpectSameMap(want);
    ExpectViewMatchesMap();
    ExpectOneUndoStep(before);
}

// A move with no button held while a drag is under way tells that its
// release was not seen (it happened outside the window): the drag ends
// there, and later moves with the button are no drag.
TEST_F(RoomsTest, AMoveWithNoButtonEndsADragWhoseReleaseWasNotSeen) {
    FillPatternMap(30, 20);
    StartSession();
    const map::MapGrid before = map::Grid;
    Press("==");  // tile 2
    Send(Mouse(InputKind::MouseDown, platform::LeftButton, 2, 2));
    Send(Mouse(InputKind::MouseMove, platform::LeftButton, 3, 2));
    Send(Mouse(InputKind::MouseMove, 0, 5, 2));
    Send(Mouse(InputKind::MouseMove, platform::LeftButton, 8, 2));
    map::MapGrid want = before;
    for (int x = 2; x <= 5; ++x) map::SetCell(want.TileLayer, x, 2, 2);
    ExpectSameMap(want);
    ExpectOneUndoStep(before);

    Send(Mouse(InputKind::MouseDown, platform::RightButton, 2, 4));
    Send(Mouse(InputKind::MouseMove, platform::RightButton, 3, 5));
    Send(Mouse(InputKind::MouseMove, 0, 6, 6));
    EXPECT_EQ(editor::State.Selection.Drag, editor::NoSelectionDrag);
    const editor::CellRect spanned = editor::SelectedCells();
    EXPECT_EQ(std::make_tuple(spanned.Left, spanned.Top, spanned.Right, spanned.Bottom),
              std::make_tuple(2, 4, 3, 5));
}

// The pointer held at `x`, `y` (screen pixels) by the button while the pause
// at the edge runs out, and the view moves on.
void HoldPastEdge(int button, int x, int y, bool shift = false) {
    InputEvent outside;
    outside.Kind = InputKind::MouseMove;
    outside.Code = button;
    outside.X = x;
    outside.Y = y;
    outside.Shift = shift;
    Send(outside);
    std::this_thread::sleep_for(std::chrono::milliseconds(editor::DragPageDelayMs + 50));
    InputEvent waited;
    waited.Kind = InputKind::Waited;
    Send(waited);
}

// A Shift+drag from page (1, 1) held past the right edge for two pages: the
// outline stays in the view (not over the sidebar), and the rectangle let go
// on page (3, 1) fills every cell from the press to there, on all three
// pages, as one undo step.
TEST_F(RoomsTest, ARectangleDragGoesOnAcrossTwoPages) {
    FillPatternMap(42, 30);
    StartSession();
    const map::MapGrid before = map::Grid;
    Press("===");  // tile 3
    const Picture sidebar = SidebarRegion(VisiblePage());
    InputEvent press = Mouse(InputKind::MouseDown, platform::LeftButton, 10, 5);
    press.Shift = true;
    Send(press);
    HoldPastEdge(platform::LeftButton, 430, 7 * 25 + 12, true);
    EXPECT_EQ(editor::State.ViewPageX, 2);
    EXPECT_EQ(SidebarRegion(VisiblePage()), sidebar);
    HoldPastEdge(platform::LeftButton, 430, 7 * 25 + 12, true);
    EXPECT_EQ(editor::State.ViewPageX, 3);
    EXPECT_EQ(editor::State.ViewPageY, 1);
    EXPECT_EQ(SidebarRegion(VisiblePage()), sidebar);
    InputEvent back = Mouse(InputKind::MouseMove, platform::LeftButton, 3, 8);
    back.Shift = true;
    Send(back);
    // The outline on this page: its top, bottom and right sides, no left.
    const Picture shown = RegionOf(VisiblePage(), 0, 0, 420, 300);
    EXPECT_NE(shown.At(2, 4 * 25 + 2), shown.At(2, 4 * 25 + 3)) << "the top side at the left edge";
    EXPECT_NE(shown.At(2 * 30 + 27, 6 * 25 + 10), shown.At(2 * 30 + 26, 6 * 25 + 10))
        << "the right side";
    EXPECT_EQ(shown.At(2, 6 * 25 + 10), shown.At(3, 6 * 25 + 10)) << "no left side";
    InputEvent release = Mouse(InputKind::MouseUp, platform::LeftButton, 3, 8);
    release.Shift = true;
    Send(release);
    map::MapGrid want = before;
    for (int x = 10; x <= 31; ++x)
        for (int y = 5; y <= 8; ++y) map::SetCell(want.TileLayer, x, y, 3);
    ExpectSameMap(want);
    EXPECT_EQ(editor::State.CursorX, 31);
    EXPECT_EQ(editor::State.CursorY, 8);
    ExpectViewMatchesMap();
    EXPECT_EQ(SidebarRegion(VisiblePage()), sidebar);
    ExpectOneUndoStep(before);

    // A drag let go past the edge before its pause ran out: the next drag
    // there waits a whole pause of its own.
    Send(Mouse(InputKind::MouseDown, platform::LeftButton, 5, 5));
    Send(Mouse(InputKind::MouseMove, platform::LeftButton, 4, 5));
    InputEvent left = Mouse(InputKind::MouseMove, platform::LeftButton, 1, 5);
    left.X = -5;
    Send(left);
    left.Kind = InputKind::MouseUp;
    Send(left);
    std::this_thread::sleep_for(std::chrono::milliseconds(editor::DragPageDelayMs + 50));
    Send(Mouse(InputKind::MouseDown, platform::LeftButton, 5, 5));
    left.Kind = InputKind::MouseMove;
    Send(left);
    EXPECT_GT(editor::DragPageLeftMs(), editor::DragPageDelayMs / 2);
    Send(Mouse(InputKind::MouseUp, platform::LeftButton, 5, 5));
    EXPECT_EQ(editor::State.ViewPageX, 3);

    // Ctrl+Shift+drag from (30, 3) on page 3 left onto page 2, down to row
    // 6 there, and back right onto page 3, let go at (29, 4): the room
    // number in (29, 3) to (30, 4). The outline never reaches the sidebar,
    // and none of it stays on the view.
    const map::MapGrid second = map::Grid;
    Press("...");  // room 3
    const Picture sidebar3 = SidebarRegion(VisiblePage());
    const auto held = [](InputEvent input) {
        input.Shift = true;
        input.Ctrl = true;
        return input;
    };
    Send(held(Mouse(InputKind::MouseDown, platform::LeftButton, 2, 3)));
    HoldPastEdge(platform::LeftButton, -5, 3 * 25 + 12, true);
    EXPECT_EQ(editor::State.ViewPageX, 2);
    Send(held(Mouse(InputKind::MouseMove, platform::LeftButton, 10, 6)));
    EXPECT_EQ(SidebarRegion(VisiblePage()), sidebar3);
    InputEvent right = held(Mouse(InputKind::MouseMove, platform::LeftButton, 1, 6));
    right.X = 425;
    Send(right);
    std::this_thread::sleep_for(std::chrono::milliseconds(editor::DragPageDelayMs + 50));
    InputEvent waited;
    waited.Kind = InputKind::Waited;
    Send(waited);
    EXPECT_EQ(editor::State.ViewPageX, 3);
    Send(held(Mouse(InputKind::MouseMove, platform::LeftButton, 1, 4)));
    Send(held(Mouse(InputKind::MouseUp, platform::LeftButton, 1, 4)));
    map::MapGrid rooms = second;
    for (int x = 29; x <= 30; ++x)
        for (int y = 3; y <= 4; ++y) map::SetCell(rooms.RoomLayer, x, y, 3);
    ExpectSameMap(rooms);
    ExpectViewMatchesMap();
    EXPECT_EQ(SidebarRegion(VisiblePage()), sidebar3);
    ExpectOneUndoStep(second);

    // The same from (30, 3) let go on page 2 at (26, 4): the cells left on
    // page 3 take the room number too.
    Send(held(Mouse(InputKind::MouseDown, platform::LeftButton, 2, 3)));
    HoldPastEdge(platform::LeftButton, -5, 3 * 25 + 12, true);
    Send(held(Mouse(InputKind::MouseMove, platform::LeftButton, 12, 4)));
    Send(held(Mouse(InputKind::MouseUp, platform::LeftButton, 12, 4)));
    for (int x = 26; x <= 30; ++x)
        for (int y = 3; y <= 4; ++y) map::SetCell(rooms.RoomLayer, x, y, 3);
    ExpectSameMap(rooms);
    ExpectViewMatchesMap();
}

// The selection taken by its top left cell and held past the right edge,
// then past the bottom: let go on page (2, 2), its cells land 7 columns
// right and 5 rows down, what they left is 0, as one undo step. A right drag
// spans a selection across a page the same way.
TEST_F(RoomsTest, AMoveOfTheSelectionGoesOnAcrossTwoPages) {
    FillPatternMap(42, 30);
    StartSession();
    const map::MapGrid loaded = map::Grid;
    DragCells(platform::RightButton, {{12, 10}, {13, 11}});
    Send(Mouse(InputKind::MouseDown, platform::LeftButton, 12, 10));
    HoldPastEdge(platform::LeftButton, 430, 9 * 25 + 12);
    EXPECT_EQ(editor::State.ViewPageX, 2);
    EXPECT_EQ(editor::State.ViewPageY, 1);
    // It follows the pointer onto the new page at once: taken by (12, 10),
    // held by the pointer at the new page's right column, 28.
    EXPECT_EQ(editor::State.Selection.AnchorX, 28);
    HoldPastEdge(platform::LeftButton, 4 * 30 + 15, 310);
    EXPECT_EQ(editor::State.ViewPageX, 2);
    EXPECT_EQ(editor::State.ViewPageY, 2);
    Send(Mouse(InputKind::MouseMove, platform::LeftButton, 5, 3));
    Send(Mouse(InputKind::MouseUp, platform::LeftButton, 5, 3));
    map::MapGrid want = loaded;
    for (int x = 12; x <= 13; ++x)
        for (int y = 10; y <= 11; ++y) ZeroCell(want, x, y);
    for (int x = 12; x <= 13; ++x)
        for (int y = 10; y <= 11; ++y) CopyCell(loaded, x, y, want, x + 7, y + 5);
    ExpectSameMap(want);
    const editor::CellRect moved = editor::SelectedCells();
    EXPECT_EQ(std::make_tuple(moved.Left, moved.Top, moved.Right, moved.Bottom),
              std::make_tuple(19, 15, 20, 16));
    ExpectOneUndoStep(loaded);

    // Spanned from (15, 13) on this page, held past the left edge, let go
    // at view cell (13, 2) of page (1, 2): (13, 14) to (15, 13).
    Send(Mouse(InputKind::MouseDown, platform::RightButton, 1, 1));
    Send(Mouse(InputKind::MouseMove, platform::RightButton, 1, 2));
    HoldPastEdge(platform::RightButton, -5, 37);
    EXPECT_EQ(editor::State.ViewPageX, 1);
    Send(Mouse(InputKind::MouseMove, platform::RightButton, 13, 2));
    Send(Mouse(InputKind::MouseUp, platform::RightButton, 13, 2));
    const editor::CellRect spanned = editor::SelectedCells();
    EXPECT_EQ(std::make_tuple(spanned.Left, spanned.Top, spanned.Right, spanned.Bottom),
              std::make_tuple(13, 13, 15, 14));
    ExpectSameMap(want);
    Send(WindowPress(Key::Escape));
    ExpectViewMatchesMap();
}

// F10: a 30 x 20 map made 12 x 8 with its old cells 3 columns right and 2
// rows up: new cell (x, y) is old (x - 3, y + 2), the columns it leaves
// empty are 0; the map file written is of the new size; one undo step gives
// the old map back whole, and a size kept by Enter alone grows nothing.
TEST_F(RoomsTest, F10ResizesWithAnOffsetAsOneStep) {
    FillPatternMap(30, 20);
    map::SetCell(map::Grid.TileLayer, 5, 21, 9);  // a stray value past the map's last row
    StartSession();
    const map::MapGrid before = map::Grid;
    // Two rows more, nothing moved: the new rows are 0, whatever the storage held.
    Send(WindowPress(platform::FunctionKey(10)));
    Press("0");  // no width of 0
    EXPECT_EQ(editor::State.EntryText, "");
    Press("\r22\r\r\r");
    EXPECT_EQ(map::Grid.MapHeight, 22);
    EXPECT_EQ(map::GetCell(map::Grid.TileLayer, 5, 21), 0);
    ExpectOneUndoStep(before);
    Chord('Z');
    ExpectSameMap(before);
    Send(WindowPress(Key::Escape));
    Press(std::string(20, '6') + std::string(15, '2'));  // (21, 16)
    Send(WindowPress(platform::FunctionKey(10)));
    Press("12\r8\r3\r-2\r");
    map::MapGrid want;
    want.MapWidth = 12;
    want.MapHeight = 8;
    for (int x = 4; x <= 12; ++x)
        for (int y = 1; y <= 8; ++y) CopyCell(before, x - 3, y + 2, want, x, y);
    ExpectSameMap(want);
    EXPECT_EQ(Text(map::FormatMapFile(map::Grid)), Text(map::FormatMapFile(want)));
    EXPECT_EQ(editor::State.CursorX, 12);
    EXPECT_EQ(editor::State.CursorY, 8);
    Send(WindowPress(Key::Escape));  // the message band goes
    ExpectViewMatchesMap();
    ExpectSidebarOnBothPages();
    ExpectOneUndoStep(before);

    // Enter alone keeps the width and height and moves nothing.
    Send(WindowPress(platform::FunctionKey(10)));
    Press("\r\r\r\r");
    ExpectSameMap(want);
    // A larger size: the new cells are 0; Esc at any field leaves the map.
    Send(WindowPress(platform::FunctionKey(10)));
    Press("14\r");
    Send(WindowPress(Key::Escape));
    ExpectSameMap(want);
    Send(WindowPress(platform::FunctionKey(10)));
    Press("14\r9\r\r\r");
    const map::MapGrid small = want;
    want.MapWidth = 14;
    want.MapHeight = 9;
    ExpectSameMap(want);
    ExpectOneUndoStep(small);  // a step of its own, though no cell changed
    Send(WindowPress(Key::Escape));
    ExpectViewMatchesMap();
    // The width refuses a minus and a number past 100.
    EXPECT_EQ(editor::TypedIntoEntry("", '-', 1, 100), "");
    EXPECT_EQ(editor::TypedIntoEntry("10", '1', 1, 100), "10");
    EXPECT_EQ(editor::TypedIntoEntry("10", '0', 1, 100), "100");
    EXPECT_EQ(editor::TypedIntoEntry("-9", '9', -99, 99), "-99");
}

// F8: the counter typed over the sidebar. Every key goes to the entry (none
// is carried out), Enter takes the number, Esc leaves the counter as it was,
// and the sidebar is then the state's on both pages.
TEST_F(RoomsTest, F8TakesATypedCounterFromMinus128To127) {
    FillPatternMap(20, 20);
    StartSession();
    const Picture sidebar = SidebarRegion(VisiblePage());
    Send(WindowPress(platform::FunctionKey(8)));
    EXPECT_NE(SidebarRegion(VisiblePage()), sidebar) << "the entry is shown";
    Press("-1R2");  // "R" is typed into it, not carried out
    EXPECT_EQ(editor::State.EntryText, "-12");
    EXPECT_EQ(map::GetCell(map::Grid.RoomLayer, 1, 1), PatternRoom(1, 1));
    Press("\r");
    EXPECT_EQ(editor::State.CurrentRoom, -12);
    ExpectSidebarOnBothPages();
    Press("R");
    EXPECT_EQ(map::GetCell(map::Grid.RoomLayer, 1, 1), -12);

    // Esc leaves it; in trap mode it is the trap number.
    Send(WindowPress(platform::FunctionKey(8)));
    Press("99");
    Send(WindowPress(Key::Escape));
    EXPECT_EQ(editor::State.CurrentRoom, -12);
    ExpectSidebarOnBothPages();
    // A click leaves it too, and is not carried out.
    Send(WindowPress(platform::FunctionKey(8)));
    Send(Mouse(InputKind::MouseDown, platform::LeftButton, 5, 5));
    Send(Mouse(InputKind::MouseUp, platform::LeftButton, 5, 5));
    EXPECT_EQ(editor::State.CursorX, 1);
    ExpectSidebarOnBothPages();
    Press("C");
    Send(WindowPress(platform::FunctionKey(8)));
    Press("127\n");
    EXPECT_EQ(editor::State.CurrentTrap, 127);
    EXPECT_EQ(editor::State.CurrentRoom, -12);
    ExpectSidebarOnBothPages();
    ExpectViewMatchesMap();

    // What the entry takes: digits and a leading minus, never past the range.
    struct Case {
        const char* before;
        char key;
        const char* after;
    };
    const Case cases[] = {
        {"", '-', "-"},       {"1", '-', "1"},     {"12", '7', "127"}, {"12", '8', "12"},
        {"-12", '8', "-128"}, {"-12", '9', "-12"}, {"0", '5', "0"},    {"-", '0', "-0"},
        {"-0", '1', "-0"},    {"5", 'x', "5"},     {"12", '\b', "1"},  {"", '\b', ""},
        {"127", '1', "127"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(editor::TypedIntoEntry(c.before, c.key), c.after)
            << "'" << c.before << "' and '" << c.key << "'";
    }
}

// The counter past what a cell holds: the title says what a cell will store.
TEST_F(RoomsTest, TheTitleSaysWhatACellStoresOfACounterPast127) {
    FillPatternMap(5, 5);
    StartSession();
    editor::State.CurrentRoom = 300;
    EXPECT_NE(editor::StatusText().find("room mode, room 300 (stored as 44)"), std::string::npos)
        << editor::StatusText();
    editor::State.CurrentRoom = 127;
    EXPECT_EQ(editor::StatusText().find("stored"), std::string::npos) << editor::StatusText();
    editor::State.CurrentRoom = 128;
    EXPECT_NE(editor::StatusText().find("room 128 (stored as -128)"), std::string::npos);
}

}  // namespace
}  // namespace editor_test
