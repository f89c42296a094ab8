// The open map's one record: its name and path by the name's rule, what the
// loads and saves keep of its file, and the one answer to "changed since?".
#include "map/open_map.h"

#include <gtest/gtest.h>

#include <string>

#include "map/map_file.h"
#include "map/map_grid.h"
#include "support/in_folder.h"
#include "support/temp_folder.h"

namespace {

// A 4 x 3 map with a few cells set, as the global Grid.
void SmallMap() {
    auto& grid = map::Grid;
    grid = map::MapGrid{};
    grid.MapWidth = 4;
    grid.MapHeight = 3;
    map::SetCell(grid.TileLayer, 2, 2, 7);
    map::SetCell(grid.RoomLayer, 4, 3, 1);
}

TEST(OpenMap, ItsPathComesFromItsNameByTheNamesRule) {
    const std::string longName = std::string(100, 'L') + ".MAP";
    struct Case {
        const char* Name;
        std::string Typed;
        map::NameRule Rule;
        std::string Path;
    };
    const Case cases[] = {
        {"a typed short name", "LEVEL1.MAP", map::NameRule::Typed, "LEVEL1.MAP"},
        {"a typed long name, cut as DOS cut it", longName, map::NameRule::Typed,
         longName.substr(0, platform::FileNameMax)},
        {"a long path from the command line, whole", longName, map::NameRule::Whole, longName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        map::NameOpenMap(c.Typed, c.Rule);
        EXPECT_EQ(map::OpenMap().Name, c.Typed);
        EXPECT_EQ(map::OpenMap().Rule, c.Rule);
        EXPECT_EQ(map::OpenMap().Path, c.Path);
    }
}

TEST(OpenMap, ItsFileIsKnownUntilAnotherPathIsNamed) {
    testing_support::TempFolder folder;
    testing_support::InFolder in(folder.Path);
    testing_support::PutFile("OLD.MAP", "4 3\r\n");
    SmallMap();
    map::NameOpenMap("OLD.MAP", map::NameRule::Whole);
    ASSERT_EQ(map::SaveMapFile(map::OpenMap().Path), 0);
    // Where the backup is, as each system's form names it (Windows: the whole path).
    const std::string backup = map::OpenMap().Document.Backup;
    EXPECT_TRUE(backup.ends_with("OLD.BAK")) << backup;
    // The same path by the other rule is the same file.
    map::NameOpenMap("OLD.MAP", map::NameRule::Typed);
    EXPECT_EQ(map::OpenMap().Document.Backup, backup);
    // Another path is another file: nothing of OLD.MAP's is kept for it.
    map::NameOpenMap("NEW.MAP", map::NameRule::Whole);
    EXPECT_TRUE(map::OpenMap().Document.Backup.empty());
    EXPECT_FALSE(map::OpenMap().Document.Written);
    // A load or a save by a path the record does not hold names it, whole.
    map::ReadMapFile("OLD.MAP");
    EXPECT_EQ(map::OpenMap().Name, "OLD.MAP");
    EXPECT_EQ(map::OpenMap().Rule, map::NameRule::Whole);
    EXPECT_EQ(map::OpenMap().Path, "OLD.MAP");
    ASSERT_EQ(map::SaveMapFile("OTHER.MAP"), 0);
    EXPECT_EQ(map::OpenMap().Path, "OTHER.MAP");
}

TEST(OpenMap, ChangedIsTheMapAgainstTheOneLastSavedOrAsEditingBegan) {
    testing_support::TempFolder folder;
    testing_support::InFolder in(folder.Path);
    auto& grid = map::Grid;
    struct Case {
        const char* Name;
        void (*Change)();
        bool Changed;
    };
    const Case cases[] = {
        {"nothing done", [] {}, false},
        {"a tile set", [] { map::SetCell(map::Grid.TileLayer, 1, 1, 3); }, true},
        {"a room set", [] { map::SetCell(map::Grid.RoomLayer, 4, 3, 2); }, true},
        {"a trap set in the last cell", [] { map::SetCell(map::Grid.TrapLayer, 4, 3, 1); }, true},
        {"a cell set and set back by hand",
         [] {
             map::SetCell(map::Grid.TileLayer, 2, 2, 9);
             map::SetCell(map::Grid.TileLayer, 2, 2, 7);
         },
         false},
        {"a cell outside the map, which no file holds",
         [] { map::SetCell(map::Grid.TileLayer, 5, 1, 9); }, false},
        {"a cell below the map", [] { map::SetCell(map::Grid.RoomLayer, 1, 4, 9); }, false},
        {"one more column", [] { map::Grid.MapWidth = 5; }, true},
        {"one row fewer", [] { map::Grid.MapHeight = 2; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SmallMap();
        map::NameOpenMap("CHANGED.MAP", map::NameRule::Whole);
        map::NoteEditingBegins();
        c.Change();
        EXPECT_EQ(map::OpenMapChanged(), c.Changed);
        // Saved: measured from the save from then on.
        ASSERT_EQ(map::SaveMapFile(map::OpenMap().Path), 0);
        EXPECT_FALSE(map::OpenMapChanged());
        map::SetCell(grid.TileLayer, 3, 1, 5);
        EXPECT_TRUE(map::OpenMapChanged());
    }
    // A save that fails leaves the map changed.
    SmallMap();
    map::NoteEditingBegins();
    map::SetCell(grid.TileLayer, 3, 1, 5);
    EXPECT_NE(map::SaveMapFile("NO-SUCH-FOLDER/CHANGED.MAP"), 0);
    EXPECT_TRUE(map::OpenMapChanged());
}

TEST(OpenMap, HowEditingEndedIsKeptUntilEditingBeginsAgain) {
    SmallMap();
    map::NoteEditingBegins();
    EXPECT_EQ(map::OpenMap().End, map::EditingEnd::Editing);
    map::NoteEditingEnded(map::EditingEnd::EndRequested);
    EXPECT_EQ(map::OpenMap().End, map::EditingEnd::EndRequested);
    map::NoteEditingBegins();
    EXPECT_EQ(map::OpenMap().End, map::EditingEnd::Editing);
}

}  // namespace
