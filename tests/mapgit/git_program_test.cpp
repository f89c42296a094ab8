// mapedit-git run as a child process on map files: diff's lines and exit
// codes, textconv's lines, the merge driver's result and conflicts, the
// pictures, and every kind of trouble ending with exit code 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "map/map_file.h"
#include "mapgit_fixture.h"
#include "render/render_fixture.h"
#include "support/temp_folder.h"

namespace mapgit_test {
namespace {

using testing_support::FileText;
using testing_support::ProgramEnd;
using testing_support::TempFolder;

// Builds maps in memory as TestMap values, writes them into a fresh temporary folder, runs the
// tool there and compares its exit code, both output streams and the files left behind. Exit code
// 0 means equal or merged, 1 means differences or conflicts, 2 means trouble. A merge reads OURS
// and writes its result over it, so those tests build the expected file from the TestMap values or
// keep the old text beforehand. The picture tests read the PNG back and compare palette indexes
// pixel by pixel or at chosen points. Arrow is the separator between old and new value in every
// diff line.
constexpr const char* Arrow = " \u2192 ";

struct DiffCase {
    const char* name;
    TestMap a;
    TestMap b;
    int exitCode;
    std::string lines;        // standard output
    bool lfLineEnds = false;  // B.MAP with LF line ends only, as after dos2unix
};

// Takes the map by value and returns the changed copy, so calls can be nested and the source stays
// as it was. Coordinates count from 1 and both ends are included: columns 12 to 15 are four cells.
// Layer 0 is tiles, 1 rooms and 2 traps.
TestMap With(TestMap map, int layer, int left, int top, int right, int bottom, int value) {
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) map.At(layer, x, y) = value;
    return map;
}

TEST(GitProgram, DiffListsChangedBlocksAndExitsAsDiffDoes) {
    // Every tile is 4 while rooms and traps stay 0, so the old value in each expected line is
    // known.
    const TestMap plain = With(TestMap(16, 5), 0, 1, 1, 16, 5, 4);
    // Has the same 16 columns as plain, and its column 17 stays 0. Cells outside a map compare as
    // 0, so this wider map differs in size only.
    TestMap grown(17, 5);
    for (int y = 1; y <= 5; ++y)
        for (int x = 1; x <= 16; ++x) grown.At(0, x, y) = 4;
    // A block needs the same old and the same new value in all its cells. In "one run, two values
    // before it" four cells become 9, but two were 8 and two were 4, so two lines come out. In the
    // narrower map the With call writes the 4 that is already there, and the lost column held only
    // zeros, so the size line stands alone. The expected texts begin as std::string because a
    // literal plus Arrow would add two pointers.
    const std::vector<DiffCase> cases = {
        {"equal maps", plain, plain, 0, ""},
        {"one cell", plain, With(plain, 0, 2, 1, 2, 1, 17), 1,
         std::string("tiles (2, 1): 4") + Arrow + "17\n"},
        {"a run of a row changed alike", plain, With(plain, 0, 12, 3, 15, 3, 17), 1,
         std::string("tiles (12..15, 3): 4") + Arrow + "17\n"},
        {"a rectangle of rooms", plain, With(plain, 1, 2, 2, 3, 4, -5), 1,
         std::string("rooms (2..3, 2..4): 0") + Arrow + "-5\n"},
        {"one run, two values before it", With(plain, 0, 1, 1, 2, 1, 8),
         With(plain, 0, 1, 1, 4, 1, 9), 1,
         std::string("tiles (1..2, 1): 8") + Arrow + "9\ntiles (3..4, 1): 4" + Arrow + "9\n"},
        {"layer by layer, tiles before rooms before traps", plain,
         With(With(With(plain, 2, 1, 1, 1, 1, 3), 1, 16, 5, 16, 5, 2), 0, 9, 5, 9, 5, 0), 1,
         std::string("tiles (9, 5): 4") + Arrow + "0\nrooms (16, 5): 0" + Arrow +
             "2\ntraps (1, 1): 0" + Arrow + "3\n"},
        {"a wider map of zeros: the size alone", plain, grown, 1,
         std::string("size: 16 x 5") + Arrow + "17 x 5\n"},
        {"a wider map with new cells", plain, With(grown, 0, 17, 1, 17, 5, 6), 1,
         std::string("size: 16 x 5") + Arrow + "17 x 5\ntiles (17, 1..5): 0" + Arrow + "6\n"},
        {"a narrower map: its cells gone", grown, With(plain, 0, 1, 1, 1, 1, 4), 1,
         std::string("size: 17 x 5") + Arrow + "16 x 5\n"},
        {"the same cells, other line ends", plain, plain, 0, "", true},
    };
    for (const DiffCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder folder;
        WriteMap(folder.Path / "A.MAP", c.a);
        WriteMap(folder.Path / "B.MAP", c.b);
        if (c.lfLineEnds) {
            // Replaces the B.MAP just written with the same text minus every CR. The bytes of the
            // two files differ but no cell does, so the exit code must be 0.
            std::string text = MapText(c.b);
            std::erase(text, '\r');
            testing_support::PutFile(folder / "B.MAP", text);
        }
        const ProgramEnd end = RunGitTool(folder.Path, {"diff", "A.MAP", "B.MAP"});
        EXPECT_EQ(end.ExitCode, c.exitCode);
        EXPECT_EQ(end.Out, c.lines);
        // Differences are a normal result, so standard error stays empty for exit code 1 as well.
        EXPECT_EQ(end.Err, "");
    }
}

struct TroubleCase {
    const char* name;
    std::vector<std::string> args;
    std::string bText;     // B.MAP's text
    bool onStandardError;  // where the message is: standard error, or the report on standard output
    std::string message;   // how it starts
};

// Trouble is exit code 2 whatever its kind, as diff has it: never 1, which
// would say that the maps differ, and never a run-time error's own number.
TEST(GitProgram, TroubleIsExitCodeTwoWithTheEditorsReports) {
    const std::string good = MapText(PatternMap(3, 2));
    // Messages are compared as prefixes only, so whatever follows them may vary. Only B.MAP's text
    // changes from row to row; the other faults come from the arguments, which name a map, a
    // folder or an option that the setup below does not provide.
    const std::vector<TroubleCase> cases = {
        {"no command", {}, good, true, "mapedit-git: missing the command"},
        {"an unknown option",
         {"diff", "A.MAP", "B.MAP", "-u"},
         good,
         true,
         "mapedit-git: unknown option '-u' for diff"},
        {"a missing map",
         {"diff", "A.MAP", "NONE.MAP"},
         good,
         false,
         "Runtime error 002 at 0001:0001.\r\n"},
        {"a bad number",
         {"diff", "A.MAP", "B.MAP"},
         "3 2\r\n\r\n    1    x",
         false,
         "Runtime error 106 at 0001:0002.\r\n"},
        {"a map larger than the editor takes",
         {"diff", "A.MAP", "B.MAP"},
         "101 2\r\n",
         true,
         "mapedit-git: the map file \"B.MAP\" gives a size of 101 x 2"},
        {"a folder as a map", {"textconv", "sub"}, good, false, "Runtime error 005 at 0001:0001."},
        {"a merge of a missing map",
         {"merge", "A.MAP", "B.MAP", "NONE.MAP"},
         good,
         false,
         "Runtime error 002 at 0001:0001."},
        {"a picture into a missing folder",
         {"diff", "A.MAP", "B.MAP", "--picture", "nowhere/d.png"},
         good,
         true,
         "mapedit-git: cannot write"},
    };
    for (const TroubleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder folder;
        testing_support::PutFile(folder / "A.MAP", good);
        testing_support::PutFile(folder / "B.MAP", c.bText);
        // The folder given to textconv in place of a map. NONE.MAP and the folder "nowhere" are
        // never created, which is what their rows rely on.
        std::filesystem::create_directory(folder.Path / "sub");
        // With the tiles present, the picture row gets as far as writing its file, so the
        // unwritable path is the fault it reports.
        render_test::WriteFixtureTiles(folder.Path, false);
        const ProgramEnd end = RunGitTool(folder.Path, c.args);
        EXPECT_EQ(end.ExitCode, 2);
        const std::string& text = c.onStandardError ? end.Err : end.Out;
        EXPECT_EQ(text.substr(0, c.message.size()), c.message) << end.Out << end.Err;
        // A report on standard output does not replace the tool's own message: standard error must
        // still carry a line with the program's name.
        if (!c.onStandardError) {
            EXPECT_NE(end.Err.find("mapedit-git: "), std::string::npos);
        }
    }
}

TEST(GitProgram, HelpAndVersion) {
    const TempFolder folder;
    const ProgramEnd help = RunGitTool(folder.Path, {"--help"});
    EXPECT_EQ(help.ExitCode, 0);
    // rfind with position 0 can match only at the very start, so a result of 0 means "begins
    // with".
    EXPECT_EQ(help.Out.rfind("Usage: mapedit-git diff A.MAP B.MAP", 0), 0u) << help.Out;
    const ProgramEnd version = RunGitTool(folder.Path, {"--version"});
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_EQ(version.Out.rfind("mapedit-git ", 0), 0u);
    // Neither option may leave a file in the folder where it is run.
    EXPECT_EQ(testing_support::Entries(folder.Path), std::vector<std::string>{});
}

// Another program's .map file, or a map broken in some commit, is shown as
// it is, so that git log -p goes on past it.
TEST(GitProgram, TextconvShowsAFileThatHoldsNoMapAsItIs) {
    const TempFolder folder;
    // The second text is a size that diff refuses with exit code 2. textconv takes it as plain
    // text instead and exits with 0, since a failing textconv would stop git's output at that
    // commit.
    for (const std::string text : {"Memory map of the linker\n 0x0000 _start\n", "101 2\r\n"}) {
        SCOPED_TRACE(text);
        testing_support::PutFile(folder / "OTHER.map", text);
        const ProgramEnd end = RunGitTool(folder.Path, {"textconv", "OTHER.map"});
        EXPECT_EQ(end.ExitCode, 0);
        // The bytes come out unchanged, the CR LF of the second text included.
        EXPECT_EQ(end.Out, text);
        EXPECT_NE(end.Err.find("OTHER.map holds no map the editor reads"), std::string::npos)
            << end.Err;
    }
}

TEST(GitProgram, TextconvWritesOneLinePerCellInUse) {
    const TempFolder folder;
    // Cells not set stay 0 in all three layers and get no line. The lines go row by row, so (3, 1)
    // comes before (1, 2), and a cell with one value in use still shows all three.
    TestMap map(3, 2);
    map.At(0, 3, 1) = 12;
    map.At(2, 1, 2) = -3;
    WriteMap(folder.Path / "LEVEL.MAP", map);
    const ProgramEnd end = RunGitTool(folder.Path, {"textconv", "LEVEL.MAP"});
    EXPECT_EQ(end.ExitCode, 0);
    EXPECT_EQ(end.Out,
              "size 3 x 2\n"
              "(3, 1): tile 12, room 0, trap 0\n"
              "(1, 2): tile 0, room 0, trap -3\n");
}

// The driver as git calls it: BASE, OURS and THEIRS, the result over OURS.
TEST(GitProgram, MergeWritesTheMergedMapOverOursByteForByte) {
    const TempFolder folder;
    const TestMap base = PatternMap(12, 6);
    TestMap ours = base;
    TestMap theirs = base;
    ours.At(0, 2, 3) = 100;  // row 3 on both sides, in different cells
    theirs.At(0, 9, 3) = 101;
    theirs.At(1, 9, 3) = 7;
    ours.At(2, 12, 6) = 4;
    theirs.At(2, 12, 6) = 4;  // changed alike
    WriteMap(folder.Path / "BASE", base);
    WriteMap(folder.Path / "OURS", ours);
    WriteMap(folder.Path / "THEIRS", theirs);
    const ProgramEnd end =
        RunGitTool(folder.Path, {"merge", "BASE", "OURS", "THEIRS", "--name", "LEVEL1.MAP"});
    EXPECT_EQ(end.ExitCode, 0) << end.Out << end.Err;
    EXPECT_EQ(end.Out, "");
    // Ours already holds its own tile at (2, 3) and the trap both sides set to 4, so only the two
    // values that theirs alone changed at (9, 3) are added.
    TestMap expected = ours;
    expected.At(0, 9, 3) = 101;
    expected.At(1, 9, 3) = 7;
    EXPECT_EQ(FileText(folder.Path / "OURS"), MapText(expected));
    // Only OURS may be written; THEIRS has to come out as it went in.
    EXPECT_EQ(FileText(folder.Path / "THEIRS"), MapText(theirs));
    // The whole folder is listed to show that a merge without conflicts leaves no report and no
    // temporary file.
    EXPECT_EQ(testing_support::Entries(folder.Path),
              (std::vector<std::string>{"BASE", "OURS", "THEIRS"}));
}

TEST(GitProgram, MergeConflictsKeepOursAndAreListed) {
    const TempFolder folder;
    const TestMap base = PatternMap(6, 4);
    TestMap ours = base;
    TestMap theirs = base;
    // Three neighbouring rooms get the same two values, 30 and 31, but their base values differ,
    // which decides how they are grouped in the report.
    for (int x = 2; x <= 4; ++x) {
        ours.At(1, x, 2) = 30;
        theirs.At(1, x, 2) = 31;
    }
    ours.At(0, 6, 4) = 50;
    theirs.At(0, 6, 4) = 51;
    theirs.At(2, 1, 1) = 9;  // theirs alone: taken
    WriteMap(folder.Path / "BASE", base);
    WriteMap(folder.Path / "OURS", ours);
    WriteMap(folder.Path / "THEIRS", theirs);
    // The report goes beside the path given with --name, not beside OURS, so that folder has to be
    // there.
    std::filesystem::create_directory(folder.Path / "maps");
    const ProgramEnd end =
        RunGitTool(folder.Path, {"merge", "BASE", "OURS", "THEIRS", "--name", "maps/L.MAP"});
    EXPECT_EQ(end.ExitCode, 1);
    // The rooms' three cells had different values in the base: three blocks.
    std::string list =
        "maps/L.MAP: 4 cells changed differently on both sides; each keeps our value:\n"
        "tiles (6, 4): base " +
        std::to_string(base.At(0, 6, 4)) + ", ours 50, theirs 51\n";
    // Rooms come after the tile although they were changed first above: the report goes layer by
    // layer, as the diff does.
    for (int x = 2; x <= 4; ++x) {
        list += "rooms (" + std::to_string(x) + ", 2): base " + std::to_string(base.At(1, x, 2)) +
                ", ours 30, theirs 31\n";
    }
    EXPECT_EQ(end.Out, list);
    // The file holds the same text as standard output, so the list can still be read after git has
    // gone on.
    EXPECT_EQ(FileText(folder.Path / "maps" / "L.MAP.conflicts.txt"), end.Out);
    EXPECT_NE(end.Err.find("maps/L.MAP.conflicts.txt"), std::string::npos) << end.Err;
    // A conflict does not hold up the rest of the merge. The conflicting cells stay at 30 and 50
    // as in ours, while the trap that theirs alone changed is taken.
    TestMap expected = ours;
    expected.At(2, 1, 1) = 9;
    EXPECT_EQ(FileText(folder.Path / "OURS"), MapText(expected));
}

TEST(GitProgram, MergeOfSizesChangedOnBothSidesLeavesOursAsItWas) {
    // Ours changes only the width and theirs only the height. The size counts as one value, so
    // this is a conflict and not a merged map of 5 x 6.
    const TempFolder folder;
    WriteMap(folder.Path / "BASE", PatternMap(4, 4));
    WriteMap(folder.Path / "OURS", PatternMap(5, 4));
    WriteMap(folder.Path / "THEIRS", PatternMap(4, 6));
    // Read before the run, because the merge may write over this file.
    const std::string before = FileText(folder.Path / "OURS");
    const ProgramEnd end = RunGitTool(folder.Path, {"merge", "BASE", "OURS", "THEIRS"});
    EXPECT_EQ(end.ExitCode, 1);
    EXPECT_EQ(end.Out,
              "OURS: the sizes are in conflict:\n"
              "size: base 4 x 4, ours 5 x 4, theirs 4 x 6: both sides changed the size; nothing "
              "merged, the map is ours as it was\n");
    EXPECT_EQ(FileText(folder.Path / "OURS"), before);
    // Without --name the report is named after the OURS argument, in its first line and in its
    // file name alike.
    EXPECT_EQ(FileText(folder.Path / "OURS.conflicts.txt"), end.Out);
}

// The picture: A as mapedit-render draws it, then B as it draws it with the
// changed cells framed.
TEST(GitProgram, DiffPictureIsBFramedBesideA) {
    const TempFolder folder;
    render_test::WriteFixtureTiles(folder.Path / "", false);
    // The remainder brings every value below 30, so the 33 set further down differs from whatever
    // tile was there before.
    TestMap a = PatternMap(5, 3);
    for (int layer = 0; layer < 3; ++layer)
        for (int y = 1; y <= 3; ++y)
            for (int x = 1; x <= 5; ++x) a.At(layer, x, y) %= 30;
    TestMap b = a;
    b.At(0, 2, 2) = 33;
    b.At(0, 3, 2) = 33;
    b.At(1, 5, 3) = 8;
    // Cells (2, 2) and (3, 2) now have the same old and the same new tile and so form one block.
    // The test expects a frame around each of the two cells all the same, not one around the
    // block.
    a.At(0, 3, 2) = a.At(0, 2, 2);
    WriteMap(folder.Path / "A.MAP", a);
    WriteMap(folder.Path / "B.MAP", b);
    std::filesystem::create_directory(folder.Path / "out");
    // The pictures to compare with are drawn by mapedit-render without a label option, so the
    // match below holds only while its default labels are the rooms asked for here.
    const ProgramEnd end = RunGitTool(
        folder.Path, {"diff", "A.MAP", "B.MAP", "--picture", "out/d.png", "--labels", "room"});
    // Exit code 1 is the normal result for maps that differ, with or without a picture. The checks
    // here are fatal because the PNG files are read next.
    ASSERT_EQ(end.ExitCode, 1) << end.Err;
    const render_test::RunResult ra = render_test::RunRender(folder.Path, {"A.MAP", "a.png"});
    const render_test::RunResult rb = render_test::RunRender(folder.Path, {"B.MAP", "b.png"});
    ASSERT_EQ(ra.ExitCode, 0);
    ASSERT_EQ(rb.ExitCode, 0);
    const testing_support::Picture picture = render_test::ReadPicture(folder.Path / "out/d.png");
    const testing_support::Picture left = render_test::ReadPicture(folder.Path / "a.png");
    const testing_support::Picture right = render_test::ReadPicture(folder.Path / "b.png");
    constexpr int Gap = 10;
    ASSERT_EQ(picture.Width, left.Width + Gap + right.Width);
    // Three rows of cells at 25 pixels each; a cell is 30 pixels wide.
    ASSERT_EQ(picture.Height, 75);
    // Turns a pixel of B's picture into its cell and the place inside it. Pixel (58, 30) gives
    // cell (2, 2) with cx 28 and cy 5: a changed cell and one of its two rightmost columns, so it
    // is frame. The frame is two pixels wide on every side and lies within the cell.
    const auto framed = [](int px, int py) {
        const int x = px / 30 + 1;
        const int y = py / 25 + 1;
        const bool changed = (y == 2 && (x == 2 || x == 3)) || (x == 5 && y == 3);
        const int cx = px % 30;
        const int cy = py % 25;
        return changed && (cx < 2 || cx >= 28 || cy < 2 || cy >= 23);
    };
    // Wrong pixels are counted instead of checked one by one, so a shifted picture gives one
    // failure and not thousands.
    long wrong = 0;
    for (int y = 0; y < picture.Height; ++y) {
        for (int x = 0; x < picture.Width; ++x) {
            int expected = 8;  // the gap
            if (x < left.Width) {
                expected = left.At(x, y);
            } else if (x >= left.Width + Gap) {
                // Back to B's own coordinates, in which both framed and the separately drawn
                // picture count.
                const int rx = x - left.Width - Gap;
                expected = framed(rx, y) ? 13 : right.At(rx, y);
            }
            if (picture.At(x, y) != expected) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The merge's picture: the merged map (ours at the conflict) beside theirs,
// the conflicting cell framed in both and no other.
TEST(GitProgram, MergePictureFramesTheConflictsInBothMaps) {
    const TempFolder folder;
    render_test::WriteFixtureTiles(folder.Path, false);
    // All cells start at 0, so the tiles set below are the only changes in either map.
    TestMap base(4, 3);
    TestMap ours = base;
    TestMap theirs = base;
    ours.At(0, 3, 2) = 5;
    theirs.At(0, 3, 2) = 6;
    theirs.At(0, 1, 1) = 7;  // theirs alone: no frame
    WriteMap(folder.Path / "BASE", base);
    WriteMap(folder.Path / "OURS", ours);
    WriteMap(folder.Path / "THEIRS", theirs);
    const ProgramEnd end =
        RunGitTool(folder.Path, {"merge", "BASE", "OURS", "THEIRS", "--picture", "c.png"});
    ASSERT_EQ(end.ExitCode, 1) << end.Err;
    const testing_support::Picture picture = render_test::ReadPicture(folder.Path / "c.png");
    constexpr int Gap = 10;
    ASSERT_EQ(picture.Width, 4 * 30 + Gap + 4 * 30);
    ASSERT_EQ(picture.Height, 3 * 25);
    // The x where each map begins: the merged one at 0, theirs at 130 after four cells and the
    // gap. Within a map, cell (3, 2) covers pixels 60 to 89 across and 25 to 49 down.
    for (const int left : {0, 4 * 30 + Gap}) {
        SCOPED_TRACE(left);
        // The corners of cell (3, 2) are frame; cell (1, 1), changed by theirs alone, has none.
        EXPECT_EQ(picture.At(left + 60, 25), 13);
        EXPECT_EQ(picture.At(left + 89, 49), 13);
        // The middle of the cell tells the two maps apart: the merged one keeps our tile 5, the
        // other shows their 6.
        EXPECT_EQ(picture.At(left + 75, 37), render_test::TileColor(left == 0 ? 5 : 6));
        // The corner pixel of cell (1, 1) would be frame colour if it were framed. Both maps show
        // tile 7 there, because the merge took that change.
        EXPECT_EQ(picture.At(left, 0), render_test::TileColor(7));
    }
}

// Names on the command line are paths used whole, however long: never cut at
// the 79 characters of a name typed in the editor.
TEST(GitProgram, LongPathsAreUsedWhole) {
    const TempFolder folder;
    // The two folders take up 122 characters, so a cut at 79 falls inside the second folder's
    // name, before the names of a and b begin to differ.
    const std::string deep = std::string(60, 'd') + "/" + std::string(60, 'e') + "/";
    std::filesystem::create_directories(folder.Path / deep);
    const std::string a = deep + std::string(70, 'a') + ".MAP";
    const std::string b = deep + std::string(70, 'b') + ".MAP";
    const TestMap base = PatternMap(3, 2);
    TestMap changed = base;
    changed.At(0, 3, 2) = 99;
    WriteMap(folder.Path / a, base);
    WriteMap(folder.Path / b, changed);
    // A file at the 79-character cut of the name, which must not be read instead.
    WriteMap(folder.Path / b.substr(0, 79), PatternMap(1, 1));
    // With names cut at 79 characters both arguments would name the same 1 x 1 map and the diff
    // would find them equal, with exit code 0.
    const ProgramEnd diff = RunGitTool(folder.Path, {"diff", a, b});
    EXPECT_EQ(diff.ExitCode, 1) << diff.Err;
    EXPECT_EQ(diff.Out, "tiles (3, 2): " + std::to_string(base.At(0, 3, 2)) + Arrow + "99\n");
    // The first map serves as both BASE and OURS, so every change in b is theirs alone and is
    // taken without conflict. It writes over a and therefore has to come after the diff.
    const ProgramEnd merge = RunGitTool(folder.Path, {"merge", a, a, b});
    EXPECT_EQ(merge.ExitCode, 0) << merge.Err;
    EXPECT_EQ(FileText(folder.Path / a), MapText(changed));
}

}  // namespace
}  // namespace mapgit_test
