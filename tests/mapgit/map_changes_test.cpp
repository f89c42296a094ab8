// The maps compared and merged cell by cell, in process: the blocks of cells
// that changed alike, the three-way merge's rule for every cell and for the
// size, the lines for git's diff, the setup's attribute lines and the
// command line.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "map/map_file.h"
#include "mapgit/change_picture.h"
#include "mapgit/command_line.h"
#include "mapgit/commands.h"
#include "mapgit/map_changes.h"
#include "mapgit_fixture.h"

namespace mapgit_test {
namespace {

using mapgit::CellBlock;

// Calls the comparing, merging and formatting functions directly and checks their results as
// values or as exact text. Maps start as TestMap values, and FillGrid copies them into the
// map::MapGrid that DiffMaps and MergeMaps work on, so a TestMap changed after its FillGrid call
// has no effect. Merged grids are compared through FormatMapFile, which covers size and cells in
// one comparison. Blocks of cells are drawn as rows of letters. The remaining tests need no grid:
// they check the git attribute text, shell quoting, the command line and the frames drawn into
// pictures.
struct GroupCase {
    const char* name;
    std::vector<std::string> rows;  // '.' unmarked; a letter: marked with that letter's values
    std::vector<CellBlock> blocks;
};

// The width comes from the first row, so there must be at least one row and all must be equally
// long. Cells count from 1 and string indexes from 0, hence the two subtractions.
mapgit::CellMarks MarksOf(const std::vector<std::string>& rows) {
    mapgit::CellMarks marks =
        mapgit::EmptyMarks(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 1; y <= marks.Height; ++y) {
        for (int x = 1; x <= marks.Width; ++x) {
            const char c = rows[y - 1][x - 1];
            // The letter gives the cell's three values, 97, 98, 0 for 'a' and 98, 99, 0 for 'b'.
            // Cells belong together only when all three agree, so different letters never share a
            // block.
            if (c != '.') mapgit::Mark(marks, x, y, {c, c + 1, 0});
        }
    }
    return marks;
}

// Has to build the same three values as MarksOf, and the layer that the test passes to GroupCells,
// or no block would compare equal.
CellBlock Block(int left, int top, int right, int bottom, char c) {
    return {mapgit::RoomLayer, left, top, right, bottom, {c, c + 1, 0}};
}

TEST(GroupCells, BlocksOfCellsThatChangedAlike) {
    // Blocks grow greedily: cells are visited row by row, a run goes right as far as the values
    // agree, then down while the whole run repeats. In the L the run of three cannot go down over
    // "aa.", so row 2 gets its own block; the b column does go down and comes earlier because it
    // starts in row 1. With a longer row below, the pair goes down first and the third cell is
    // left over.
    const std::vector<GroupCase> cases = {
        {"one cell", {"...", ".a."}, {Block(2, 2, 2, 2, 'a')}},
        {"a run along a row", {"aaaa"}, {Block(1, 1, 4, 1, 'a')}},
        {"a run down a column", {".a", ".a", ".a"}, {Block(2, 1, 2, 3, 'a')}},
        {"a rectangle", {"....", ".aaa", ".aaa"}, {Block(2, 2, 4, 3, 'a')}},
        {"the whole area", {"aa", "aa"}, {Block(1, 1, 2, 2, 'a')}},
        {"other values side by side", {"aabb"}, {Block(1, 1, 2, 1, 'a'), Block(3, 1, 4, 1, 'b')}},
        {"other values stacked", {"aa", "bb"}, {Block(1, 1, 2, 1, 'a'), Block(1, 2, 2, 2, 'b')}},
        {"a gap between", {"a.a"}, {Block(1, 1, 1, 1, 'a'), Block(3, 1, 3, 1, 'a')}},
        {"an L: the first row's run, then the rest",
         {"aaab", "aa.b"},
         {Block(1, 1, 3, 1, 'a'), Block(4, 1, 4, 2, 'b'), Block(1, 2, 2, 2, 'a')}},
        {"a longer row below", {"aa.", "aaa"}, {Block(1, 1, 2, 2, 'a'), Block(3, 2, 3, 2, 'a')}},
        {"nothing marked", {"...", "..."}, {}},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mapgit::GroupCells(MarksOf(c.rows), mapgit::RoomLayer), c.blocks);
    }
}

TEST(GroupCells, CellsTextCountsAsTheEditor) {
    // The numbers are layer, left, top, right and bottom. A range whose ends are equal shrinks to
    // one number, in each direction on its own.
    EXPECT_EQ(mapgit::CellsText({0, 12, 3, 12, 3, {}}), "(12, 3)");
    EXPECT_EQ(mapgit::CellsText({0, 12, 3, 15, 3, {}}), "(12..15, 3)");
    EXPECT_EQ(mapgit::CellsText({0, 2, 5, 2, 7, {}}), "(2, 5..7)");
    EXPECT_EQ(mapgit::CellsText({0, 1, 1, 4, 2, {}}), "(1..4, 1..2)");
}

TEST(DiffMaps, ChangesLayerByLayerAndTheSize) {
    TestMap a = PatternMap(4, 3);
    TestMap b = a;
    b.At(2, 1, 1) = 9;
    b.At(0, 2, 2) = 77;
    b.At(0, 3, 2) = 77;
    // Gives (2, 2) and (3, 2) the same old tile, so that with 77 as the new one in both they make
    // a single line.
    a.At(0, 3, 2) = a.At(0, 2, 2);
    auto from = std::make_unique<map::MapGrid>();
    auto to = std::make_unique<map::MapGrid>();
    FillGrid(a, *from);
    FillGrid(b, *to);
    const mapgit::MapDiff diff = mapgit::DiffMaps(*from, *to);
    EXPECT_FALSE(diff.SizeChanged());
    // Counts cells, not lines: two tiles and one trap, though the text has only two lines.
    EXPECT_EQ(diff.ChangedCells, 3);
    EXPECT_EQ(mapgit::FormatDiff(diff),
              "tiles (2..3, 2): " + std::to_string(a.At(0, 2, 2)) + " \u2192 77\n" +
                  "traps (1, 1): " + std::to_string(a.At(2, 1, 1)) + " \u2192 9\n");

    // A cell outside a map reads as 0: a larger map of zeros adds no cell lines.
    TestMap wider(5, 3);
    for (int layer = 0; layer < 3; ++layer)
        for (int y = 1; y <= 3; ++y)
            for (int x = 1; x <= 4; ++x) wider.At(layer, x, y) = a.At(layer, x, y);
    // The grid still holds b's cells from above. FillGrid has to replace them all as well as the
    // size, or the old 77 would show as a change.
    FillGrid(wider, *to);
    FillGrid(a, *from);
    EXPECT_EQ(mapgit::FormatDiff(mapgit::DiffMaps(*from, *to)), "size: 4 x 3 \u2192 5 x 3\n");
    // Equal covers the size too, so maps that have no changed cell can still be unequal.
    EXPECT_FALSE(mapgit::DiffMaps(*from, *to).Equal());
    EXPECT_TRUE(mapgit::DiffMaps(*from, *from).Equal());
}

TEST(FormatCellLines, OneLinePerCellThatIsNotZero) {
    TestMap map(3, 2);
    // The order of the lines comes from the position alone: (1, 2) is set last but comes before
    // (3, 2), whose room and trap share one line. -128 and 127 are the ends of a signed byte and
    // must keep their sign.
    map.At(0, 2, 1) = 5;
    map.At(1, 3, 2) = -128;
    map.At(2, 3, 2) = 127;
    map.At(2, 1, 2) = 1;
    auto grid = std::make_unique<map::MapGrid>();
    FillGrid(map, *grid);
    EXPECT_EQ(mapgit::FormatCellLines(*grid),
              "size 3 x 2\n"
              "(2, 1): tile 5, room 0, trap 0\n"
              "(1, 2): tile 0, room 0, trap 1\n"
              "(3, 2): tile 0, room -128, trap 127\n");
}

// Three maps of 3 x 2 that differ in one cell of the tiles, or in their size.
struct MergeCase {
    const char* name;
    int base;  // the cell (2, 1)'s tile in each version
    int ours;
    int theirs;
    int merged;  // what the merge gives it
    bool conflict;
};

TEST(MergeMaps, EachCellTakesTheSideThatChangedIt) {
    // The rule for a cell: if only one side differs from the base, that side wins; if both differ
    // and agree, it is no conflict; if they disagree, ours stays and the cell is reported. In the
    // last row ours is 0, which counts as a change like any other and is not filled up from
    // theirs.
    const std::vector<MergeCase> cases = {
        {"no side changed it", 4, 4, 4, 4, false},
        {"ours changed it", 4, 9, 4, 9, false},
        {"theirs changed it", 4, 4, 9, 9, false},
        {"both changed it alike", 4, 9, 9, 9, false},
        {"both changed it differently", 4, 9, 7, 9, true},
        {"ours cleared it, theirs changed it", 4, 0, 7, 0, true},
    };
    // Alone in its column, or with ours changing the cell below it too, so
    // that the column is changed on both sides and goes cell by cell.
    for (const MergeCase& c : cases)
        for (const bool sharedColumn : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (sharedColumn ? ", column shared" : ""));
            TestMap base = PatternMap(3, 2);
            TestMap ours = base;
            TestMap theirs = base;
            // Set after the copies were made, so each version gets its own value at (2, 1) and the
            // three agree everywhere else until the edits below.
            base.At(0, 2, 1) = c.base;
            ours.At(0, 2, 1) = c.ours;
            theirs.At(0, 2, 1) = c.theirs;
            // Each side also changes a cell of its own, which the merge always takes.
            ours.At(1, 1, 2) = 55;
            theirs.At(2, 3, 2) = 66;
            if (sharedColumn) ours.At(0, 2, 2) = 88;
            // In order: base, ours, theirs and the result. The fourth is not filled here, since
            // MergeMaps has to set its size and all its cells.
            auto grids = std::make_unique<std::array<map::MapGrid, 4>>();
            FillGrid(base, (*grids)[0]);
            FillGrid(ours, (*grids)[1]);
            FillGrid(theirs, (*grids)[2]);
            const mapgit::MergeResult result =
                mapgit::MergeMaps((*grids)[0], (*grids)[1], (*grids)[2], (*grids)[3]);
            // Starts from the base and adds each change by hand, so the expected map does not
            // depend on the merge's own rule. The changes next to the cell are taken in the
            // conflict rows too.
            TestMap expected = base;
            expected.At(0, 2, 1) = c.merged;
            expected.At(1, 1, 2) = 55;
            expected.At(2, 3, 2) = 66;
            if (sharedColumn) expected.At(0, 2, 2) = 88;
            auto expectedGrid = std::make_unique<map::MapGrid>();
            FillGrid(expected, *expectedGrid);
            EXPECT_EQ(map::FormatMapFile((*grids)[3]), map::FormatMapFile(*expectedGrid));
            EXPECT_FALSE(result.SizeConflict);
            EXPECT_EQ(result.Clean(), !c.conflict);
            // Exactly one, even with the column shared: the cell below was changed by ours alone
            // and must not be counted.
            EXPECT_EQ(result.ConflictCells, c.conflict ? 1 : 0);
            if (c.conflict) {
                EXPECT_EQ(mapgit::FormatConflicts(result),
                          "tiles (2, 1): base " + std::to_string(c.base) + ", ours " +
                              std::to_string(c.ours) + ", theirs " + std::to_string(c.theirs) +
                              "\n");
            }
        }
}

struct SizeCase {
    const char* name;
    int oursWidth;
    int theirsWidth;
    bool oursEditsColumn3;  // ours changes the tile of (3, 1)
    int mergedWidth;        // -1: a size conflict, the merge gives ours as it was
};

TEST(MergeMaps, TheSizeIsTheSideThatChangedIt) {
    // The base is 3 x 2, so a width of 3 means that side left the size alone. A cut is accepted
    // only if it loses no change of the other side: theirs may drop column 3 when ours did not
    // touch it, but once ours has put 99 there the cut is a size conflict.
    const std::vector<SizeCase> cases = {
        {"theirs grew", 3, 4, true, 4},
        {"ours grew", 4, 3, false, 4},
        {"both grew alike", 4, 4, true, 4},
        {"both changed it differently", 4, 2, false, -1},
        {"theirs cut a column ours did not change", 3, 2, false, 2},
        {"theirs cut a column ours changed", 3, 2, true, -1},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TestMap base = PatternMap(3, 2);
        // Copies only the columns that both the base and the new width have. A fourth column
        // therefore starts as zeros, and a width of 2 loses column 3.
        const auto resized = [&](int width) {
            TestMap map(width, 2);
            for (int layer = 0; layer < 3; ++layer)
                for (int y = 1; y <= 2; ++y)
                    for (int x = 1; x <= std::min(width, 3); ++x)
                        map.At(layer, x, y) = base.At(layer, x, y);
            return map;
        };
        TestMap ours = resized(c.oursWidth);
        TestMap theirs = resized(c.theirsWidth);
        // Needs a third column, so rows that set oursEditsColumn3 must give ours a width of at
        // least 3.
        if (c.oursEditsColumn3) ours.At(0, 3, 1) = 99;
        // Puts something into the new column, so the merge has to carry over its cells and not
        // only the larger width.
        if (c.theirsWidth == 4) theirs.At(1, 4, 2) = 44;
        auto grids = std::make_unique<std::array<map::MapGrid, 4>>();
        FillGrid(base, (*grids)[0]);
        FillGrid(ours, (*grids)[1]);
        FillGrid(theirs, (*grids)[2]);
        const mapgit::MergeResult result =
            mapgit::MergeMaps((*grids)[0], (*grids)[1], (*grids)[2], (*grids)[3]);
        const map::MapGrid& merged = (*grids)[3];
        // After a size conflict the result is ours in full, cell changes included, and the checks
        // further down for a merged size do not apply.
        if (c.mergedWidth < 0) {
            EXPECT_TRUE(result.SizeConflict);
            EXPECT_FALSE(result.Clean());
            EXPECT_EQ(map::FormatMapFile(merged), map::FormatMapFile((*grids)[1]));
            EXPECT_NE(mapgit::FormatConflicts(result).find("nothing merged"), std::string::npos);
            continue;
        }
        EXPECT_TRUE(result.Clean()) << mapgit::FormatConflicts(result);
        EXPECT_EQ(merged.MapWidth, c.mergedWidth);
        EXPECT_EQ(merged.MapHeight, 2);
        if (c.oursEditsColumn3 && c.mergedWidth >= 3) {
            EXPECT_EQ(map::GetCell(merged.TileLayer, 3, 1), 99);
        }
        // When both sides grew, our new cell is 0, the same as a base cell outside the map. It
        // counts as unchanged, so 44 is taken without conflict.
        if (c.theirsWidth == 4) {
            EXPECT_EQ(map::GetCell(merged.RoomLayer, 4, 2), 44);
        }
        // Nothing is left in the storage past the merged size.
        for (int x = c.mergedWidth + 1; x <= 4; ++x)
            EXPECT_EQ(map::GetCell(merged.TileLayer, x, 1), 0) << x;
    }
}

TEST(Setup, AttributeLinesAreAddedOnceAndNothingElseChanges) {
    // Both spellings are listed because attribute patterns can be case-sensitive. -text keeps git
    // from converting line ends in the maps.
    const std::string ours =
        "*.MAP -text diff=mapedit merge=mapedit\n*.map -text diff=mapedit merge=mapedit\n";
    EXPECT_EQ(mapgit::WithAttributeLines(""), ours);
    // Text that already has both lines comes back unchanged, so setup can be run again without
    // piling up copies.
    EXPECT_EQ(mapgit::WithAttributeLines(ours), ours);
    // The last line had no line end. One is added first, or our pattern would run into the rule
    // already there.
    EXPECT_EQ(mapgit::WithAttributeLines("*.png binary"), "*.png binary\n" + ours);
    EXPECT_EQ(mapgit::WithAttributeLines("*.png binary\r\n"), "*.png binary\r\n" + ours);
    // A line counts as present even when it ends in CR LF, and it keeps that ending. Only the
    // missing one is added, at the end and with LF.
    EXPECT_EQ(mapgit::WithAttributeLines("*.map -text diff=mapedit merge=mapedit\r\n"),
              "*.map -text diff=mapedit merge=mapedit\r\n"
              "*.MAP -text diff=mapedit merge=mapedit\n");
}

// Plain paths stay bare; a blank, a quote or a dollar sign brings single quotes, in which the
// shell expands nothing, so $HOME stays as written. A single quote cannot stand inside them: the
// text is closed, an escaped quote added and the text opened again, so it's becomes 'it'\''s'. The
// empty path needs '' or the word would vanish from the command.
TEST(Setup, ProgramPathsAreOneShellWord) {
    EXPECT_EQ(mapgit::ShellWord("mapedit-git"), "mapedit-git");
    EXPECT_EQ(mapgit::ShellWord("/usr/bin/mapedit-git"), "/usr/bin/mapedit-git");
    EXPECT_EQ(mapgit::ShellWord("/home/a b/mapedit-git"), "'/home/a b/mapedit-git'");
    EXPECT_EQ(mapgit::ShellWord("/x/it's/$HOME"), "'/x/it'\\''s/$HOME'");
    EXPECT_EQ(mapgit::ShellWord(""), "''");
}

struct LineCase {
    const char* name;
    std::vector<std::string_view> args;
    bool ok;
    std::string error;  // how the reason starts
};

TEST(GitCommandLine, EveryCommandAndItsFaults) {
    // Options belong to commands: --name is for merge alone, --picture is refused by textconv, and
    // --tiles or --labels make sense only along with --picture. Rows that are ok leave the error
    // empty, and an empty start matches any text, so for them the return value decides.
    const std::vector<LineCase> cases = {
        {"diff", {"diff", "A.MAP", "B.MAP"}, true, ""},
        {"diff with a picture",
         {"diff", "A.MAP", "B.MAP", "--picture", "d.png", "--tiles", "t", "--labels", "trap"},
         true,
         ""},
        {"textconv", {"textconv", "A.MAP"}, true, ""},
        {"merge as git calls it", {"merge", "B", "O", "T", "--name", "maps/A.MAP"}, true, ""},
        {"setup", {"setup"}, true, ""},
        {"setup of a folder", {"setup", "maps"}, true, ""},
        {"no command", {}, false, "missing the command"},
        {"unknown command", {"show", "A.MAP"}, false, "unknown command 'show'"},
        {"diff of one map", {"diff", "A.MAP"}, false, "diff needs two map files"},
        {"diff of three maps", {"diff", "A", "B", "C"}, false, "too many arguments: 'C'"},
        {"merge of two maps", {"merge", "B", "O"}, false, "merge needs three map files"},
        {"textconv without a map", {"textconv"}, false, "textconv needs a map file"},
        {"an empty name", {"diff", "A.MAP", ""}, false, "a map file's name is empty"},
        {"an unknown option", {"diff", "A", "B", "--color"}, false, "unknown option '--color'"},
        {"a picture for textconv",
         {"textconv", "A", "--picture", "p.png"},
         false,
         "unknown option"},
        {"--name for diff", {"diff", "A", "B", "--name", "x"}, false, "unknown option '--name'"},
        {"--picture without its file", {"diff", "A", "B", "--picture"}, false, "--picture needs"},
        {"--labels of an unknown kind",
         {"diff", "A", "B", "--picture", "p.png", "--labels", "rooms"},
         false,
         "--labels takes room, trap or none, not 'rooms'"},
        {"--tiles without a picture", {"diff", "A", "B", "--tiles", "t"}, false, "--tiles and"},
        {"setup of two folders", {"setup", "a", "b"}, false, "setup takes one folder"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // New for each row, so that nothing parsed in one row can carry over into the next.
        mapgit::GitOptions options;
        std::string error;
        EXPECT_EQ(mapgit::ParseCommandLine(c.args, options, error), c.ok) << error;
        EXPECT_EQ(error.substr(0, c.error.size()), c.error);
    }
    // The table checks only whether a line is accepted; here the parsed fields are checked too.
    // The order of Maps matters, as the merge tells base, ours and theirs apart by position alone.
    mapgit::GitOptions options;
    std::string error;
    const std::vector<std::string_view> merge = {"merge", "B", "O", "T", "--name", "maps/A.MAP"};
    ASSERT_TRUE(mapgit::ParseCommandLine(merge, options, error));
    EXPECT_EQ(options.Action, mapgit::Command::Merge);
    EXPECT_EQ(options.Maps, (std::vector<std::string>{"B", "O", "T"}));
    EXPECT_EQ(options.MapName, "maps/A.MAP");
    // Help is accepted without the three maps that merge otherwise needs, so it must take effect
    // before the arguments are counted.
    const std::vector<std::string_view> help = {"merge", "--help"};
    ASSERT_TRUE(mapgit::ParseCommandLine(help, options, error));
    EXPECT_TRUE(options.Help);
}

TEST(ChangePicture, FramesLieInsideTheirCellsAndTheMapsSideBySide) {
    // At 30 x 25 pixels a cell, the left picture is 2 x 2 cells in colour 1 and the right one 3 x
    // 1 cells in colour 2. The different heights leave an area under the right one that has to be
    // filled.
    render::MapPicture left{60, 50, std::vector<std::uint8_t>(60 * 50, 1)};
    render::MapPicture right{90, 25, std::vector<std::uint8_t>(90 * 25, 2)};
    mapgit::FrameCells(right, {{mapgit::TileLayer, 2, 1, 2, 1, {}}});
    // Cell (2, 1) is pixels 30 to 59 across and 0 to 24 down; its frame the two outer pixels.
    for (int y = 0; y < 25; ++y) {
        for (int x = 0; x < 90; ++x) {
            const bool inCell = x >= 30 && x <= 59;
            const bool onFrame = inCell && (x <= 31 || x >= 58 || y <= 1 || y >= 23);
            // Pixels are stored row by row, 90 to a row. Everything off the frame must still be 2,
            // the inside of the framed cell and its neighbours included.
            ASSERT_EQ(right.Pixels[y * 90 + x], onFrame ? mapgit::FrameColor : 2) << x << ", " << y;
        }
    }
    const render::MapPicture both = mapgit::SideBySide(left, right);
    ASSERT_EQ(both.Width, 60 + mapgit::GapWidth + 90);
    // The taller picture decides the height, and both start at the top.
    ASSERT_EQ(both.Height, 50);
    EXPECT_EQ(both.Pixels[0], 1);
    EXPECT_EQ(both.Pixels[60], mapgit::GapColor);
    EXPECT_EQ(both.Pixels[60 + mapgit::GapWidth], 2);
    // Row 30 at the right picture's first column. That picture has only 25 rows, so the gap's
    // colour goes on below it.
    EXPECT_EQ(both.Pixels[static_cast<std::size_t>(30) * both.Width + 60 + mapgit::GapWidth],
              mapgit::GapColor);  // below the shorter map
    // A frame past the picture's edge is left out.
    mapgit::FrameCells(right, {{mapgit::TileLayer, 4, 1, 5, 2, {}}});
    // An empty picture on the left adds neither width nor a gap, so the result is as wide as the
    // right one alone.
    EXPECT_EQ(mapgit::SideBySide({}, right).Width, 90);
}

}  // namespace
}  // namespace mapgit_test
