// The window's comforts driven in-process on the headless display, each as
// the window would give it: the mouse, the palette, the overview, the help,
// undo and redo, save now and the status in the title. The keys the editor
// has always read are tested in editor_test and the session tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "editor/editor_loop.h"
#include "editor/editor_state.h"
#include "editor/help_table.h"
#include "editor/map_view.h"
#include "editor/overlays.h"
#include "editor/sidebar.h"
#include "editor/status.h"
#include "editor/undo.h"
#include "editor_fixture.h"
#include "map/map_file.h"
#include "map/map_grid.h"
#include "map/open_map.h"
#include "platform/display.h"
#include "platform/headless/headless_keys.h"
#include "platform/program_name.h"
#include "support/temp_folder.h"
#include "tiles/tile_library.h"

namespace editor_test {
namespace {

using platform::InputEvent;
using platform::InputKind;

// Handles one window action and refreshes the view, as the loop does.
void Send(const InputEvent& input) {
    platform::headless::QueueInput(input);
    editor::HandleKey();
    editor::RefreshView();
}

struct Held {
    bool Shift = false;
    bool Ctrl = false;
};

InputEvent Mouse(InputKind kind, int code, int x, int y, Held held = {}) {
    InputEvent input;
    input.Kind = kind;
    input.Code = code;
    input.X = x;
    input.Y = y;
    input.Shift = held.Shift;
    input.Ctrl = held.Ctrl;
    return input;
}

// The screen pixel in the middle of view cell (column, row), both from 1.
int CellX(int column) { return (column - 1) * tiles::CellWidth + tiles::CellWidth / 2; }
int CellY(int row) { return (row - 1) * tiles::CellHeight + tiles::CellHeight / 2; }

void Click(int x, int y, Held held = {}, int button = platform::LeftButton) {
    Send(Mouse(InputKind::MouseDown, button, x, y, held));
    Send(Mouse(InputKind::MouseUp, button, x, y, held));
}

void ClickCell(int column, int row, Held held = {}, int button = platform::LeftButton) {
    Click(CellX(column), CellY(row), held, button);
}

// A drag on page (1, 1) from view cell `from` through each of `through` (one
// motion event each), let go at the last.
void DragCells(std::pair<int, int> from, const std::vector<std::pair<int, int>>& through,
               Held held = {}) {
    Send(Mouse(InputKind::MouseDown, platform::LeftButton, CellX(from.first), CellY(from.second),
               held));
    for (const auto& [c, r] : through) {
        Send(Mouse(InputKind::MouseMove, platform::LeftButton, CellX(c), CellY(r), held));
    }
    const auto last = through.empty() ? from : through.back();
    Send(Mouse(InputKind::MouseUp, platform::LeftButton, CellX(last.first), CellY(last.second),
               held));
}

void CloseWindow() {
    InputEvent input;
    input.Kind = InputKind::Quit;
    Send(input);
}

// Keys pressed in the window, each reported as the window reports it.
void Chord(char letter, bool shift = false) {
    Send(WindowPress(platform::CharacterKey(letter), {.Shift = shift, .Ctrl = true}));
}
void FunctionKey(int number) { Send(WindowPress(platform::FunctionKey(number))); }
void Arrow(int scanCode) {
    const platform::Key key = scanCode == 72   ? platform::Key::Up
                              : scanCode == 80 ? platform::Key::Down
                              : scanCode == 75 ? platform::Key::Left
                                               : platform::Key::Right;
    Send(WindowPress(key));
}

// The cells of the tile layer (x, y) whose tile differs between two maps.
std::set<std::pair<int, int>> ChangedTiles(const map::MapGrid& before, const map::MapGrid& after) {
    std::set<std::pair<int, int>> cells;
    for (int x = 1; x <= map::MaxMapSize; ++x)
        for (int y = 1; y <= map::MaxMapSize; ++y)
            if (map::GetCell(before.TileLayer, x, y) != map::GetCell(after.TileLayer, x, y))
                cells.insert({x, y});
    return cells;
}

Picture ViewRegion(const platform::Page& page) {
    return RegionOf(page, 0, 0, editor::ViewColumns * tiles::CellWidth,
                    editor::ViewRows * tiles::CellHeight);
}

class ComfortsTest : public EditorTest {};

TEST_F(ComfortsTest, ClickMovesTheCursorAndADragPlacesInEveryCellOnTheLineAsOneStep) {
    FillPatternMap(30, 20);
    StartSession();
    const map::MapGrid loaded = map::Grid;
    Press("===");  // tile 3
    ClickCell(5, 4);
    EXPECT_EQ(editor::State.CursorX, 5);
    EXPECT_EQ(editor::State.CursorY, 4);
    EXPECT_TRUE(ChangedTiles(loaded, map::Grid).empty()) << "a click places nothing";

    // One motion from column 2 to column 9 and one down a diagonal: every
    // cell in between is placed, though the pointer never stopped there.
    DragCells({2, 2}, {{9, 2}, {12, 5}});
    std::set<std::pair<int, int>> want;
    for (int x = 2; x <= 9; ++x) want.insert({x, 2});
    for (int i = 1; i <= 3; ++i) want.insert({9 + i, 2 + i});
    for (const auto& cell : want) {
        if (PatternTile(cell.first, cell.second) == 3) want.erase(cell);
    }
    EXPECT_EQ(ChangedTiles(loaded, map::Grid), want);
    EXPECT_EQ(editor::State.CursorX, 12);
    EXPECT_EQ(editor::State.CursorY, 5);
    EXPECT_EQ(editor::State.History.Steps.size(), 1u);
    ExpectViewMatchesMap();

    Chord('Z');
    EXPECT_EQ(map::FormatMapFile(map::Grid), map::FormatMapFile(loaded));
    ExpectViewMatchesMap();
}

TEST_F(ComfortsTest, ShiftDragFillsTheRectangleFromPressToReleaseAsOneStep) {
    FillPatternMap(30, 20);
    StartSession();
    const map::MapGrid loaded = map::Grid;
    Press(std::string(115, '='));  // tile 115: no pattern cell holds it
    DragCells({6, 5}, {{4, 4}, {3, 7}}, {.Shift = true});
    std::set<std::pair<int, int>> want;
    for (int x = 3; x <= 6; ++x)
        for (int y = 5; y <= 7; ++y) want.insert({x, y});
    EXPECT_EQ(ChangedTiles(loaded, map::Grid), want);
    for (const auto& [x, y] : want) EXPECT_EQ(map::GetCell(map::Grid.TileLayer, x, y), 115);
    EXPECT_EQ(editor::State.History.Steps.size(), 1u);
    EXPECT_EQ(editor::State.History.Steps[0].Cells.size(), want.size());
    // The cursor where the pointer let go; no outline is left on the view.
    EXPECT_EQ(editor::State.CursorX, 3);
    EXPECT_EQ(editor::State.CursorY, 7);
    ExpectViewMatchesMap();

    Chord('Z');
    EXPECT_TRUE(ChangedTiles(loaded, map::Grid).empty());
    Chord('Y');
    EXPECT_EQ(ChangedTiles(loaded, map::Grid), want);
}

TEST_F(ComfortsTest, AKeyDuringARectangleGivesItUpAndLeavesNoOutline) {
    FillPatternMap(30, 20);
    StartSession();
    const map::MapGrid loaded = map::Grid;
    Send(Mouse(InputKind::MouseDown, platform::LeftButton, CellX(2), CellY(2), {.Shift = true}));
    Send(Mouse(InputKind::MouseMove, platform::LeftButton, CellX(5), CellY(5), {.Shift = true}));
    Press("\x1b");
    Send(Mouse(InputKind::MouseUp, platform::LeftButton, CellX(5), CellY(5), {.Shift = true}));
    EXPECT_EQ(map::FormatMapFile(map::Grid), map::FormatMapFile(loaded));
    EXPECT_TRUE(editor::State.History.Steps.empty());
    ExpectViewMatchesMap();
}

TEST_F(ComfortsTest, CtrlDragStoresTheCounterOfTheModeAlongThePathOrInTheRectangle) {
    FillPatternMap(30, 20);
    StartSession();
    const map::MapGrid loaded = map::Grid;
    Press("......................................................................");  // room 70
    DragCells({1, 1}, {{4, 1}}, {.Ctrl = true});
    for (int x = 1; x <= 4; ++x) EXPECT_EQ(map::GetCell(map::Grid.RoomLayer, x, 1), 70);
    EXPECT_EQ(map::GetCell(map::Grid.RoomLayer, 5, 1), loaded.RoomLayer[4][0]);
    EXPECT_TRUE(ChangedTiles(loaded, map::Grid).empty());

    Press("C.");  // trap mode, trap 1
    DragCells({2, 3}, {{3, 4}}, {.Shift = true, .Ctrl = true});
    for (int x = 1; x <= 5; ++x) {
        for (int y = 1; y <= 6; ++y) {
            const bool inside = x >= 2 && x <= 3 && y >= 3 && y <= 4;
            EXPECT_EQ(map::GetCell(map::Grid.TrapLayer, x, y), inside ? 1 : PatternTrap(x, y))
                << x << "," << y;
        }
    }
    EXPECT_EQ(editor::State.History.Steps.size(), 2u);
    ExpectViewMatchesMap();
}

TEST_F(ComfortsTest, CellsBeyondTheMapsEdgeTakeNothing) {
    FillPatternMap(5, 4);
    StartSession();
    const map::MapGrid loaded = map::Grid;
    ClickCell(8, 2);  // beyond the last column: the cursor stays
    EXPECT_EQ(editor::State.CursorX, 1);
    Press("=");
    DragCells({4, 2}, {{9, 2}, {9, 9}, {3, 9}});
    std::set<std::pair<int, int>> want = {{4, 2}, {5, 2}};
    EXPECT_EQ(ChangedTiles(loaded, map::Grid), want);
    EXPECT_EQ(editor::State.CursorX, 5);
    EXPECT_EQ(editor::State.CursorY, 2);
    DragCells({1, 3}, {{9, 9}}, {.Shift = true});  // the rectangle stops at the map's edge
    for (int x = 1; x <= 5; ++x) want.insert({x, 3}), want.insert({x, 4});
    std::erase_if(
        want, [&](const auto& c) { return PatternTile(c.first, c.second) == 1 && c.second > 2; });
    EXPECT_EQ(ChangedTiles(loaded, map::Grid), want);
    ExpectViewMatchesMap();
}

TEST_F(ComfortsTest, RightClickAndF5TakeTheCellsTileAndTheWheelStepsTileAndCounter) {
    FillPatternMap(30, 20);
    StartSession();
    ClickCell(4, 3, {}, platform::RightButton);
    EXPECT_EQ(editor::State.CurrentTile, PatternTile(4, 3));
    EXPECT_EQ(editor::State.CursorX, 1) << "the right button does not move the cursor";
    ExpectSidebarOnBothPages();
    Press("6622");  // cursor to (3, 3)
    FunctionKey(5);
    EXPECT_EQ(editor::State.CurrentTile, PatternTile(3, 3));
    ExpectSidebarOnBothPages();

    const int tile = editor::State.CurrentTile;
    Send(Mouse(InputKind::Wheel, 2, CellX(1), CellY(1)));
    EXPECT_EQ(editor::State.CurrentTile, tile + 2);
    Send(Mouse(InputKind::Wheel, -1, CellX(1), CellY(1)));
    EXPECT_EQ(editor::State.CurrentTile, tile + 1);
    Send(Mouse(InputKind::Wheel, 3, CellX(1), CellY(1), {.Shift = true}));
    Send(Mouse(InputKind::Wheel, -1, CellX(1), CellY(1), {.Shift = true}));
    EXPECT_EQ(editor::State.CurrentRoom, 2);
    ExpectSidebarOnBothPages();
    EXPECT_TRUE(editor::State.History.Steps.empty())
        << "the current tile and counters are not undone";
}

TEST_F(ComfortsTest, PaletteShowsEverySlotAndAClickChoosesATileAndPutsTheViewBack) {
    FillPatternMap(30, 20);
    StartSession();
    Press("66");
    const Picture view = ViewRegion(VisiblePage());
    FunctionKey(2);
    // Each slot in its own cell with its number; the current tile framed.
    for (const int tile : {-9, 0, 12, 35, 123}) {
        SCOPED_TRACE(tile);
        const int slot = tile - tiles::FirstTile;
        const int column = slot % editor::PaletteColumns + 1;
        const int row = slot / editor::PaletteColumns + 1;
        const Picture shown = CellRegion(VisiblePage(), column, row);
        const Picture plain = ExpectedCell(column, row, tile, std::to_string(tile), false);
        if (tile == 0) {
            EXPECT_NE(shown, plain) << "the current tile is framed";
            EXPECT_EQ(shown.Pixels[0], 15);
        } else {
            EXPECT_EQ(shown, plain);
        }
    }
    int tile = 0;
    ASSERT_TRUE(editor::PaletteTileAt(CellX(13), CellY(2), tile));
    EXPECT_EQ(tile, 17);
    Click(CellX(13), CellY(2));
    EXPECT_EQ(editor::State.CurrentTile, 17);
    EXPECT_EQ(editor::State.Overlay, editor::NoOverlay);
    EXPECT_EQ(ViewRegion(VisiblePage()), view) << "the view as it was";
    ExpectSidebarOnBothPages();

    // Any key closes it unchanged, and is not carried out; so does Esc.
    FunctionKey(2);
    Press("=");
    EXPECT_EQ(editor::State.CurrentTile, 17);
    EXPECT_EQ(ViewRegion(VisiblePage()), view);
    FunctionKey(2);
    Press("\x1b");
    EXPECT_EQ(editor::State.Overlay, editor::NoOverlay);
    EXPECT_EQ(ViewRegion(VisiblePage()), view);

    // A click on the sidebar's preview opens it.
    Click(editor::TilePreviewX + 5, editor::TilePreviewY + 5);
    EXPECT_EQ(editor::State.Overlay, editor::PaletteOverlay);
    Press("E");
    EXPECT_NE(editor::State.LastKey, 'E') << "the key that closes the palette does not end editing";
    ExpectViewMatchesMap();
}

TEST_F(ComfortsTest, OverviewClickMovesTheCursorAndTheViewToThatCellsPage) {
    FillPatternMap(60, 40);
    StartSession();
    FunctionKey(4);
    const editor::OverviewScale scale = editor::OverviewScaleFor(60, 40);
    EXPECT_EQ(scale.CellWidth, 7);
    EXPECT_EQ(scale.CellHeight, 7);
    // A cell reduced to 7 x 7 pixels of its tile; the page shown is framed in white.
    const Picture cell = RegionOf(VisiblePage(), 20 * 7, 30 * 7, 7, 7);
    const Picture tile = PictureOfImage(tiles::TileImageOf(PatternTile(21, 31)));
    EXPECT_EQ(cell.Pixels[6 * 7 + 6], tile.Pixels[std::size_t(6 * 25 / 7) * 30 + 6 * 30 / 7]);
    EXPECT_EQ(VisiblePage().Pixels[std::size_t(12 * 7) * platform::ScreenWidth + 14 * 7], 15);

    Click(33 * 7 - 3, 20 * 7 - 3);  // in cell (33, 20), on page (3, 2)
    EXPECT_EQ(editor::State.CursorX, 33);
    EXPECT_EQ(editor::State.CursorY, 20);
    EXPECT_EQ(editor::State.ViewPageX, 3);
    EXPECT_EQ(editor::State.ViewPageY, 2);
    ExpectViewMatchesMap();

    // A click on the page shown: only the cursor moves.
    FunctionKey(4);
    Click(30 * 7 - 3, 24 * 7 - 3);
    EXPECT_EQ(editor::State.CursorX, 30);
    EXPECT_EQ(editor::State.CursorY, 24);
    ExpectViewMatchesMap();
    FunctionKey(4);
    Press("2");
    EXPECT_EQ(editor::State.CursorY, 24) << "the key that closes the overview is not carried out";
    ExpectViewMatchesMap();
}

TEST_F(ComfortsTest, HelpOverlayClosesOnAnyKeyOrClickWithoutCarryingItOut) {
    FillPatternMap(30, 20);
    StartSession();
    const Picture view = ViewRegion(VisiblePage());
    // The view black but for the heading and a page of the table's lines,
    // one each 10 pixels down, as the device draws them.
    const auto pages = editor::HelpScreenPages(81, 27);
    ASSERT_EQ(pages.size(), 2U);
    const auto expectPage = [&](std::size_t number) {
        auto& g = platform::Graph;
        const auto copy = std::make_unique<platform::GraphState>(g);
        platform::SetFillStyle(platform::SolidFill, 0);
        platform::Bar(0, 0, 419, 299);
        platform::OutTextXY(6, 6,
                            "KEYS AND MOUSE, PAGE " + std::to_string(number + 1) +
                                " OF 2. F1 TURNS THE PAGE, ANY OTHER KEY OR CLICK CLOSES.");
        int y = 21;
        for (const std::string& line : pages[number]) {
            platform::OutTextXY(6, y, line);
            y += 10;
        }
        const Picture expected = ViewRegion(g.Pages[g.ActivePage]);
        g = *copy;
        EXPECT_EQ(ViewRegion(VisiblePage()), expected) << "page " << number + 1;
    };
    FunctionKey(1);
    expectPage(0);
    // F1 again turns the page; on the last page it closes the help.
    FunctionKey(1);
    expectPage(1);
    FunctionKey(1);
    EXPECT_EQ(editor::State.Overlay, editor::NoOverlay);
    EXPECT_EQ(ViewRegion(VisiblePage()), view);
    FunctionKey(1);
    Press("=");
    EXPECT_EQ(editor::State.CurrentTile, 0);
    EXPECT_EQ(ViewRegion(VisiblePage()), view);
    FunctionKey(1);
    ClickCell(3, 3);
    EXPECT_EQ(editor::State.CursorX, 1);
    EXPECT_EQ(ViewRegion(VisiblePage()), view);
    // Closing the window over an overlay still ends editing.
    FunctionKey(1);
    CloseWindow();
    EXPECT_EQ(editor::State.LastKey, 'E');
}

TEST_F(ComfortsTest, ArrowKeysMoveTheCursorAsEightTwoFourSix) {
    FillPatternMap(30, 20);
    StartSession();
    for (int i = 0; i < 14; ++i) Arrow(77);
    EXPECT_EQ(editor::State.CursorX, 15);
    EXPECT_EQ(editor::State.ViewPageX, 2);
    Arrow(80);
    Arrow(80);
    Arrow(72);
    Arrow(75);
    EXPECT_EQ(editor::State.CursorX, 14);
    EXPECT_EQ(editor::State.CursorY, 2);
    ExpectViewMatchesMap();
}

TEST_F(ComfortsTest, UndoGoesToTheChangedCellsPageAndLeavesCountersAndTile) {
    FillPatternMap(40, 30);
    StartSession();
    const map::MapGrid loaded = map::Grid;
    Press(std::string(16, '6') + "2===.. R");  // tile 3 and room 2 into (17, 2), page (2, 1)
    Press(std::string(16, '4') + std::string(13, '2'));  // to (1, 15), page (1, 2)
    EXPECT_EQ(editor::State.ViewPageX, 1);
    Chord('Z');  // the room number
    EXPECT_EQ(editor::State.CursorX, 17);
    EXPECT_EQ(editor::State.CursorY, 2);
    EXPECT_EQ(editor::State.ViewPageX, 2);
    EXPECT_EQ(editor::State.ViewPageY, 1);
    EXPECT_EQ(map::GetCell(map::Grid.RoomLayer, 17, 2), PatternRoom(17, 2));
    EXPECT_EQ(map::GetCell(map::Grid.TileLayer, 17, 2), 3);
    ExpectViewMatchesMap();
    Chord('Z');
    EXPECT_EQ(map::FormatMapFile(map::Grid), map::FormatMapFile(loaded));
    EXPECT_FALSE(editor::State.History.Steps.empty());
    Chord('Z');  // nothing more to undo
    EXPECT_EQ(map::FormatMapFile(map::Grid), map::FormatMapFile(loaded));
    EXPECT_EQ(editor::State.CurrentTile, 3);
    EXPECT_EQ(editor::State.CurrentRoom, 2);
    Chord('Z', /*shift=*/true);
    Chord('Y');
    EXPECT_EQ(map::GetCell(map::Grid.RoomLayer, 17, 2), 2);
    ExpectViewMatchesMap();
    // A new change after an undo: the undone step cannot be redone.
    Chord('Z');
    Press("=");
    Press(" ");
    Chord('Y');
    EXPECT_EQ(map::GetCell(map::Grid.RoomLayer, 17, 2), PatternRoom(17, 2));
    EXPECT_EQ(map::GetCell(map::Grid.TileLayer, 17, 2), 4);
}

// The title in each mode, with the mark for unsaved changes.
TEST_F(ComfortsTest, TitleShowsNameMarkCursorTileWithItsFileAndModeWithItsCounter) {
    FillPatternMap(30, 20);
    StartSession();
    map::NameOpenMap("LEVEL1.MAP", map::NameRule::Whole);
    Press("6622============");  // (3, 3), tile 12: the list's 22nd line, T21.PIC
    editor::ShowStatus();
    EXPECT_EQ(
        platform::headless::Title(),
        "mapedit \u2014 LEVEL1.MAP \u2014 (3, 3) \u2014 tile 12 T21.PIC \u2014 room mode, room 0");
    Press("...R");
    editor::ShowStatus();
    EXPECT_EQ(platform::headless::Title(),
              "mapedit \u2014 LEVEL1.MAP * \u2014 (3, 3) \u2014 tile 12 T21.PIC \u2014 room mode, "
              "room 3");
    Press("C.....");
    editor::ShowStatus();
    EXPECT_EQ(platform::headless::Title(),
              "mapedit \u2014 LEVEL1.MAP * \u2014 (3, 3) \u2014 tile 12 T21.PIC \u2014 trap mode, "
              "trap 5");
    Chord('Z');  // back to the map as loaded: no mark
    editor::ShowStatus();
    EXPECT_EQ(
        platform::headless::Title(),
        "mapedit \u2014 LEVEL1.MAP \u2014 (3, 3) \u2014 tile 12 T21.PIC \u2014 trap mode, trap 5");
}

TEST_F(ComfortsTest, TitleShowsAUtf8NameAsItIsAndOtherBytesAsQuestionMarks) {
    FillPatternMap(5, 5);
    StartSession();
    struct Case {
        const char* Name;
        const char* Shown;
    };
    const Case cases[] = {
        {"Gr\u00FCn.MAP", "Gr\u00FCn.MAP"},
        {"\u0418\u0433\u0440\u0430 \u00DCber \u00E9.MAP",
         "\u0418\u0433\u0440\u0430 \u00DCber \u00E9.MAP"},
        {"\u20AC\U0001F5FA.MAP", "\u20AC\U0001F5FA.MAP"},  // three and four bytes
        {"CAF\x82.MAP", "CAF?.MAP"},                       // e acute in code page 437
        {"GR\xC3.MAP", "GR?.MAP"},                         // a character cut off
        {"\xC3\xC3\xBC", "?\u00FC"},                       // cut off, then whole
        {"\xC0\xAF.MAP", "??.MAP"},                        // an overlong slash
        {"\xED\xA0\x80.MAP", "???.MAP"},                   // a surrogate
        {"\xF4\x90\x80\x80", "????"},                      // past U+10FFFF
        {"A\x01\x7F\xC2\x85"
         "B",
         "A????B"},                            // C0, DEL and C1 controls
        {"\xC2\xA0\xDF\xBF", "\u00A0\u07FF"},  // the first and last of two bytes
    };
    for (const Case& c : cases) {
        map::NameOpenMap(c.Name, map::NameRule::Whole);
        editor::ShowStatus();
        EXPECT_EQ(platform::headless::Title().rfind(
                      std::string("mapedit \u2014 ") + c.Shown + " \u2014 (1, 1)", 0),
                  0u)
            << platform::headless::Title();
    }
}

TEST_F(ComfortsTest, CtrlSSavesNowAndAFailureIsShownWhileEditingGoesOn) {
    FillPatternMap(20, 15);
    StartSession();
    map::NameOpenMap("NOW.MAP", map::NameRule::Whole);
    // A file of that name before the run: the run's backup.
    testing_support::PutFile("NOW.MAP", "found before the run");
    Press("= ");
    testing::internal::CaptureStderr();
    Chord('S');
    const std::string program = platform::ProgramName();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), program + ": the map is saved as NOW.MAP\n");
    const auto bytes = map::FormatMapFile(map::Grid);
    EXPECT_EQ(testing_support::FileText("NOW.MAP"), std::string(bytes.begin(), bytes.end()));
    editor::ShowStatus();
    EXPECT_EQ(platform::headless::Title().find(" *"), std::string::npos);
    // The same save as at the end: NOW.BAK keeps the file as the run found
    // it, and a later save of the run leaves it so.
    EXPECT_EQ(testing_support::FileText("NOW.BAK"), "found before the run");
    Press("6 ");
    testing::internal::CaptureStderr();
    Chord('S');
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing_support::FileText("NOW.BAK"), "found before the run");
    const auto second = map::FormatMapFile(map::Grid);
    EXPECT_EQ(testing_support::FileText("NOW.MAP"), std::string(second.begin(), second.end()));

    map::NameOpenMap("NO-SUCH-FOLDER/NOW.MAP", map::NameRule::Whole);
    Press("6 ");
    testing::internal::CaptureStderr();
    Chord('S');
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              program + ": the map could not be saved as NO-SUCH-FOLDER/NOW.MAP: the folder " +
                  "NO-SUCH-FOLDER does not exist (run-time error 003); it is still in the " +
                  "editor, and editing goes on\n");
    editor::ShowStatus();
    EXPECT_NE(
        platform::headless::Title().find("NOW.MAP * \u2014 not saved: error 3, path not found"),
        std::string::npos)
        << platform::headless::Title();
    Press("6 ");  // editing goes on
    EXPECT_EQ(editor::State.CursorX, 4);
    EXPECT_EQ(map::GetCell(map::Grid.TileLayer, 4, 1), 1);
}

// Another program writes the map between two Ctrl+S: its version is kept
// under a name of its own, and the title names it until the next save.
TEST_F(ComfortsTest, AVersionAnotherProgramWroteIsNamedInTheTitleAfterCtrlS) {
    FillPatternMap(6, 5);
    StartSession();
    map::NameOpenMap("SEEN.MAP", map::NameRule::Whole);
    Press("= ");
    testing::internal::CaptureStderr();
    Chord('S');
    testing::internal::GetCapturedStderr();
    testing_support::PutFile("SEEN.MAP", "another program's");
    Press("6 ");
    testing::internal::CaptureStderr();
    Chord('S');
    const std::string said = testing::internal::GetCapturedStderr();
    std::vector<std::string> kept;
    for (const std::string& name : testing_support::Entries("."))
        if (name.starts_with("SEEN-found-")) kept.push_back(name);
    ASSERT_EQ(kept.size(), 1u) << said;
    EXPECT_EQ(testing_support::FileText(kept[0]), "another program's");
    EXPECT_NE(said.find("the version found on disk is kept in " + kept[0]), std::string::npos)
        << said;
    editor::ShowStatus();
    EXPECT_NE(platform::headless::Title().find("SEEN.MAP \u2014 changed on disk, the other "
                                               "version kept in " +
                                               kept[0] + " \u2014 (2, 1)"),
              std::string::npos)
        << platform::headless::Title();
    Press("6 ");
    testing::internal::CaptureStderr();
    Chord('S');
    testing::internal::GetCapturedStderr();
    editor::ShowStatus();
    EXPECT_EQ(platform::headless::Title().find("changed on disk"), std::string::npos)
        << platform::headless::Title();
}

// Random edits by keys and by the mouse, then every step undone gives the map
// as loaded, byte for byte, and every step redone the map as edited.
TEST_F(ComfortsTest, UndoToTheStartAndRedoToTheEndGiveBothMapsByteForByte) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        FillPatternMap(35, 30);
        StartSession();
        const auto loaded = map::FormatMapFile(map::Grid);
        std::mt19937 random(seed);
        const std::string keys = "8246=-., RTC";
        for (int i = 0; i < 300; ++i) {
            const int what = int(random() % 10);
            const int c = int(random() % 16);  // view columns 1 to 16: some beyond the view
            const int r = int(random() % 13) + 1;
            const Held held{random() % 2 == 0, random() % 3 == 0};
            if (what < 5) {
                Press(std::string(1, keys[random() % keys.size()]));
            } else if (what < 7) {
                DragCells({c, r}, {{int(random() % 14) + 1, int(random() % 12) + 1}}, held);
            } else if (what < 8) {
                ClickCell(c, r, held,
                          random() % 2 == 0 ? platform::LeftButton : platform::RightButton);
            } else if (what < 9) {
                Send(Mouse(InputKind::Wheel, int(random() % 5) - 2, 0, 0, held));
            } else {
                Arrow(std::vector<int>{72, 80, 75, 77}[random() % 4]);
            }
        }
        const auto edited = map::FormatMapFile(map::Grid);
        ASSERT_NE(edited, loaded);
        const std::size_t steps = editor::State.History.Steps.size();
        for (std::size_t i = 0; i < steps; ++i) Chord('Z');
        EXPECT_EQ(map::FormatMapFile(map::Grid), loaded);
        ExpectViewMatchesMap();
        for (std::size_t i = 0; i < steps; ++i) Chord(i % 2 == 0 ? 'Y' : 'Z', i % 2 != 0);
        EXPECT_EQ(map::FormatMapFile(map::Grid), edited);
        ExpectViewMatchesMap();
    }
}

}  // namespace
// The frame lies just outside the cells of the page shown, here page (2, 1):
// columns 15 to 28, rows 1 to 12, 7 pixels each; white outside, black inside.
// A click on a page's last cell goes to that page.
TEST_F(ComfortsTest, OverviewFramesThePageShownAndAClickOnAPagesLastCellStaysOnIt) {
    FillPatternMap(60, 40);
    StartSession();
    Press(std::string(14, '6'));
    ASSERT_EQ(editor::State.DrawnPageX, 2);
    FunctionKey(4);
    const auto at = [](int x, int y) {
        return VisiblePage().Pixels[std::size_t(y) * platform::ScreenWidth + std::size_t(x)];
    };
    EXPECT_EQ(at(14 * 7 - 1, 40), 15) << "the left edge";
    EXPECT_EQ(at(14 * 7, 40), 0);
    EXPECT_EQ(at(28 * 7, 40), 15) << "the right edge";
    EXPECT_EQ(at(28 * 7 - 1, 40), 0);
    EXPECT_EQ(at(150, 12 * 7), 15) << "the bottom edge";
    EXPECT_EQ(at(150, 12 * 7 - 1), 0);

    Click(28 * 7 - 3, 12 * 7 - 3);  // in cell (28, 12), the last of page (2, 1)
    EXPECT_EQ(editor::State.ViewPageX, 2);
    EXPECT_EQ(editor::State.ViewPageY, 1);
    FunctionKey(4);
    Click(14 * 7 - 3, 24 * 7 - 3);  // in cell (14, 24), the last of page (1, 2)
    EXPECT_EQ(editor::State.ViewPageX, 1);
    EXPECT_EQ(editor::State.ViewPageY, 2);
    ExpectViewMatchesMap();
}

// The title's mark is the open map's one answer: the map against the one last
// saved or loaded, however it came back to it (undone, or set back by hand).
TEST_F(ComfortsTest, TheTitlesMarkGoesWhenTheMapIsBackAsLoadedByAnyRoad) {
    FillPatternMap(8, 6);
    StartSession();
    map::NameOpenMap("BACK.MAP", map::NameRule::Whole);
    const auto marked = [] {
        editor::ShowStatus();
        return platform::headless::Title().find("BACK.MAP *") != std::string::npos;
    };
    EXPECT_FALSE(marked());
    editor::ChangeCell(editor::TileCells, 3, 2, PatternTile(3, 2) + 1);
    editor::CommitStep();
    EXPECT_TRUE(marked());
    // F3 is two keys, 0 and 61 ("="), the second carried out at the next pass:
    // no key but a save or an undo takes the mark away.
    FunctionKey(3);
    editor::HandleKey();
    EXPECT_EQ(editor::State.CurrentTile, 1);
    EXPECT_TRUE(marked());
    editor::ChangeCell(editor::TileCells, 3, 2, PatternTile(3, 2));
    editor::CommitStep();
    EXPECT_FALSE(marked()) << "two steps in the history, the map as loaded";
    Chord('Z');
    EXPECT_TRUE(marked());
    Chord('Z');
    EXPECT_FALSE(marked());
}

// Every drawing of text sets the size it draws at: none relies on a size
// some earlier drawing left on the device.
TEST_F(ComfortsTest, EveryTextIsDrawnAtItsOwnSizeWhateverTheDeviceWasLeftWith) {
    FillPatternMap(12, 6);  // small enough for the overview's line below the map
    StartSession();
    const auto leaveAnotherSize = [] {
        platform::SetTextStyle(platform::SmallFont, platform::HorizDir, 1);
    };
    leaveAnotherSize();
    Press("= ");  // the cursor's cell repainted with its label
    ExpectViewMatchesMap();
    leaveAnotherSize();
    Press("...");  // the room counter drawn anew
    ExpectSidebarOnBothPages();
    for (const int key : {2, 4, 1}) {  // the palette, the overview, the help
        SCOPED_TRACE("F" + std::to_string(key));
        platform::SetTextStyle(platform::SmallFont, platform::HorizDir, editor::LabelTextSize);
        FunctionKey(key);
        const platform::Page shown = VisiblePage();
        Press("x");
        leaveAnotherSize();
        FunctionKey(key);
        EXPECT_TRUE(VisiblePage().Pixels == shown.Pixels);
        Press("x");
    }
}

}  // namespace editor_test
