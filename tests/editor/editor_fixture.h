#pragma once
// A running editor in the test's own process, on the headless display: tiles
// from a folder of its own, keys queued as a user would type them.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display.h"
#include "platform/graph/graph.h"
#include "platform/keyboard/bios_keys.h"
#include "support/in_folder.h"
#include "support/picture.h"
#include "support/temp_folder.h"

namespace editor_test {

using testing_support::Picture;
using testing_support::PictureOfImage;
using testing_support::RegionOf;

Picture CellRegion(const platform::Page& page, int viewColumn, int viewRow);
Picture SidebarRegion(const platform::Page& page);  // x 420 to 639, the whole height

const platform::Page& VisiblePage();
const platform::Page& HiddenPage();

// What a view cell should look like: the tile, its label 10 pixels in from
// the cell's corner, and the cursor on top when `withCursor`; drawn with the
// device's own operations at the places of support/screen_layout.h, on a copy
// of the screen that is thrown away after.
Picture ExpectedCell(int viewColumn, int viewRow, int tile, std::string_view label,
                     bool withCursor);

// What the sidebar should look like on a clear page with the current tile and
// counters of the editor state: its texts and the preview drawn at the places
// of support/screen_layout.h, not by the editor's own sidebar code.
Picture ExpectedSidebar();

// Writes a tile list and 133 tile pictures into `folder`: each tile a 30 x 25
// picture in its own colour (1 to 14) with its number in the top row as white
// dots, and tile 35, the cursor, a white frame.
void WriteFixtureTiles(const std::filesystem::path& folder);

// Fills the global map with a pattern that differs from cell to cell.
void FillPatternMap(int width, int height);
int PatternTile(int x, int y);
int PatternRoom(int x, int y);
int PatternTrap(int x, int y);

// Opens the editor on the global map as RunEditor does, then its first refresh;
// a session still open is closed first.
void StartSession();

// Each key handled and the view refreshed, as the loop does, so that the
// screen afterwards is what the user sees while the next key is awaited.
void Press(std::string_view keys);

// A key pressed in the window as the window reports it: the key, the
// modifiers held and the bytes the BIOS key table gives for them.
platform::InputEvent WindowPress(platform::Key key, platform::KeyModifiers held = {});

// Every view cell of the shown page against the map: its tile and the label
// of the EditMode's layer, the outside image beyond the map's edge, and the
// cursor on exactly the cursor's cell.
void ExpectViewMatchesMap();

// Both display pages carry the sidebar of the current state, drawn as on a clear page.
void ExpectSidebarOnBothPages();

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A temporary folder that the process works in while the test runs.
    testing_support::TempFolder folder_;
    testing_support::InFolder in_{folder_.Path};
};

}  // namespace editor_test
