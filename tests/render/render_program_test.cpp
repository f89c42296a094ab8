// mapedit-render run as a child process: its command line, where it reads and
// writes, and every way it can fail.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "render_fixture.h"
#include "support/needs.h"
#include "support/temp_folder.h"

namespace render_test {
namespace {

long LineCount(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

bool StartsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

TEST(RenderProgram, HelpPrintsTheUsageAndDoesNothingElse) {
    const testing_support::TempFolder folder;
    WriteFixtureTiles(folder.Path, false);
    WriteTextFile(folder.Path / "MAP.TXT", PatternMapText(3, 2));
    const std::vector<std::string> before = Entries(folder.Path);
    for (const auto& args : {std::vector<std::string>{"--help"},
                             std::vector<std::string>{"MAP.TXT", "out.png", "--help"}}) {
        SCOPED_TRACE(args.size());
        const RunResult run = RunRender(folder.Path, args);
        EXPECT_EQ(run.ExitCode, 0);
        EXPECT_TRUE(StartsWith(run.Out,
                               "Usage: mapedit-render MAPFILE OUTPUT.png [--tiles DIR] "
                               "[--labels room|trap|none]\n"))
            << run.Out;
        EXPECT_NE(run.Out.find("--labels KIND"), std::string::npos);
        EXPECT_EQ(run.Err, "");
    }
    EXPECT_EQ(Entries(folder.Path), before);
}

struct FailureCase {
    const char* name;
    std::vector<std::string> args;
    std::string mapText;  // MAP.TXT; empty for no map file
    bool tiles;           // the tile fixture in the folder
    int exitCode;
    bool onStandardError;  // the message's stream: standard error, or the report on standard output
    std::string message;   // how the message starts
};

// Every failure leaves the folder as it was: no picture, whole or half, and
// no file beside where it would have been.
TEST(RenderProgram, EveryFailureSaysWhyAndLeavesNoPicture) {
    const std::string map = PatternMapText(3, 2);
    const std::vector<FailureCase> cases = {
        {"no arguments", {}, map, true, 2, true, "mapedit-render: missing MAPFILE and OUTPUT.png"},
        {"output missing", {"MAP.TXT"}, map, true, 2, true, "mapedit-render: missing OUTPUT.png"},
        {"unknown option",
         {"MAP.TXT", "out.png", "--colour", "red"},
         map,
         true,
         2,
         true,
         "mapedit-render: unknown option '--colour'"},
        {"too many names",
         {"MAP.TXT", "out.png", "more.png"},
         map,
         true,
         2,
         true,
         "mapedit-render: too many arguments"},
        {"--labels without its kind",
         {"MAP.TXT", "out.png", "--labels"},
         map,
         true,
         2,
         true,
         "mapedit-render: --labels needs room, trap or none"},
        {"--labels of an unknown kind",
         {"MAP.TXT", "out.png", "--labels", "rooms"},
         map,
         true,
         2,
         true,
         "mapedit-render: --labels takes room, trap or none, not 'rooms'"},
        {"--tiles without its folder",
         {"MAP.TXT", "out.png", "--tiles"},
         map,
         true,
         2,
         true,
         "mapedit-render: --tiles needs a folder"},
        {"map file missing",
         {"NONE.MAP", "out.png"},
         map,
         true,
         2,
         false,
         "Runtime error 002 at 0001:"},
        {"map file with a bad number",
         {"MAP.TXT", "out.png"},
         "3 2\r\n\r\n    1  x\r\n",
         true,
         106,
         false,
         "Runtime error 106 at 0001:"},
        {"GRAPHIC.GAM missing",
         {"MAP.TXT", "out.png"},
         map,
         false,
         2,
         false,
         "Runtime error 002 at 0003:"},
        {"tile folder missing",
         {"MAP.TXT", "out.png", "--tiles", "NOWHERE"},
         map,
         true,
         1,
         true,
         "mapedit-render: cannot open the tile folder NOWHERE: "},
        {"output folder missing",
         {"MAP.TXT", "NOPE/out.png"},
         map,
         true,
         1,
         true,
         "mapedit-render: cannot write NOPE/out.png: the folder "},
        {"output is a folder",
         {"MAP.TXT", "taken.png"},
         map,
         true,
         1,
         true,
         "mapedit-render: cannot write taken.png: it is a folder, not a file\n"},
        {"map larger than the editor takes",
         {"MAP.TXT", "out.png"},
         "101 2\r\n",
         true,
         1,
         true,
         "mapedit-render: the map file \"MAP.TXT\" gives a size of 101 x 2"},
        {"empty map, no columns",
         {"MAP.TXT", "out.png"},
         "0 5\r\n",
         true,
         1,
         true,
         "mapedit-render: the map in MAP.TXT is empty (0 x 5): no picture written"},
        {"empty map, no rows",
         {"MAP.TXT", "out.png"},
         PatternMapText(4, 0),
         true,
         1,
         true,
         "mapedit-render: the map in MAP.TXT is empty (4 x 0): no picture written"},
        {"empty map, negative size",
         {"MAP.TXT", "out.png"},
         "-3 2\r\n",
         true,
         1,
         true,
         "mapedit-render: the map in MAP.TXT is empty (-3 x 2): no picture written"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const testing_support::TempFolder folder;
        if (c.tiles) WriteFixtureTiles(folder.Path, false);
        if (!c.mapText.empty()) WriteTextFile(folder.Path / "MAP.TXT", c.mapText);
        std::filesystem::create_directory(folder.Path / "taken.png");
        const std::vector<std::string> before = Entries(folder.Path);

        const RunResult run = RunRender(folder.Path, c.args);
        EXPECT_EQ(run.ExitCode, c.exitCode);
        const std::string& said = c.onStandardError ? run.Err : run.Out;
        EXPECT_TRUE(StartsWith(said, c.message)) << said;
        EXPECT_EQ(LineCount(said), 1) << said;
        if (c.onStandardError) {
            EXPECT_EQ(run.Out, "");
        } else {
            // A report is followed by one line in words on standard error.
            EXPECT_TRUE(StartsWith(run.Err, "mapedit-render: ")) << run.Err;
            EXPECT_EQ(LineCount(run.Err), 1) << run.Err;
        }
        EXPECT_EQ(Entries(folder.Path), before);
        EXPECT_TRUE(std::filesystem::is_empty(folder.Path / "taken.png"));
    }
}

TEST(RenderProgram, FailedRunLeavesAnEarlierPictureAsItWas) {
    const testing_support::TempFolder folder;
    WriteFixtureTiles(folder.Path, false);
    WriteTextFile(folder.Path / "MAP.TXT", PatternMapText(3, 2));
    ASSERT_EQ(RunRender(folder.Path, {"MAP.TXT", "out.png"}).ExitCode, 0);
    const Picture earlier = ReadPicture(folder.Path / "out.png");

    WriteTextFile(folder.Path / "MAP.TXT", "0 0\r\n");
    EXPECT_EQ(RunRender(folder.Path, {"MAP.TXT", "out.png"}).ExitCode, 1);
    EXPECT_TRUE(SamePicture(ReadPicture(folder.Path / "out.png"), earlier));
}

// The output is written as what it is: a device node stays a device (the
// picture goes to the device), a symbolic link stays a link to the new
// picture, an existing picture keeps its permissions, and the longest name a
// folder takes works.
TEST(RenderProgram, OutputStaysWhatItWas) {
    namespace fs = std::filesystem;
    const testing_support::TempFolder folder;
    WriteFixtureTiles(folder.Path, false);
    WriteTextFile(folder.Path / "MAP.TXT", PatternMapText(3, 2));
    const std::string null = folder / "null.png";
    MAPEDIT_NEED(::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0,
                 "cannot make a device node here (needs root)");
    fs::create_directory(folder.Path / "pictures");
    WriteTextFile(folder.Path / "pictures/real.png", "old picture");
    fs::create_symlink("pictures/real.png", folder.Path / "link.png");
    WriteTextFile(folder.Path / "private.png", "old picture");
    ASSERT_EQ(::chmod((folder / "private.png").c_str(), 0600), 0);
    const std::string longest = std::string(251, 'p') + ".png";

    ASSERT_EQ(RunRender(folder.Path, {"MAP.TXT", "want.png"}).ExitCode, 0);
    const Picture want = ReadPicture(folder.Path / "want.png");
    for (const std::string& output :
         {std::string("null.png"), std::string("link.png"), std::string("private.png"), longest}) {
        SCOPED_TRACE(output.substr(0, 20));
        const RunResult run = RunRender(folder.Path, {"MAP.TXT", output});
        EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;
    }
    EXPECT_TRUE(fs::is_character_file(null));
    EXPECT_TRUE(fs::is_symlink(folder.Path / "link.png"));
    EXPECT_TRUE(SamePicture(ReadPicture(folder.Path / "pictures/real.png"), want));
    EXPECT_TRUE(SamePicture(ReadPicture(folder.Path / "private.png"), want));
    EXPECT_EQ(fs::status(folder.Path / "private.png").permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(SamePicture(ReadPicture(folder.Path / longest), want));
    EXPECT_EQ(Entries(folder.Path / "pictures"), std::vector<std::string>{"real.png"});
}

// A pipe as the output: the picture goes down it, and the pipe stays a pipe.
TEST(RenderProgram, OutputIntoAPipe) {
    namespace fs = std::filesystem;
    const testing_support::TempFolder folder;
    WriteFixtureTiles(folder.Path, false);
    WriteTextFile(folder.Path / "MAP.TXT", PatternMapText(3, 2));
    const std::string fifo = folder / "pipe.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The reader takes everything the program sends and keeps it as a file.
    std::thread reader([&] {
        std::ifstream in(fifo, std::ios::binary);
        std::ofstream out(folder / "received.png", std::ios::binary);
        out << in.rdbuf();
    });
    const RunResult run = RunRender(folder.Path, {"MAP.TXT", "pipe.png"});
    reader.join();
    EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;
    EXPECT_TRUE(fs::is_fifo(fifo));
    ASSERT_EQ(RunRender(folder.Path, {"MAP.TXT", "want.png"}).ExitCode, 0);
    EXPECT_TRUE(SamePicture(ReadPicture(folder.Path / "received.png"),
                            ReadPicture(folder.Path / "want.png")));
}

// With --tiles the map and the output are still where the command line says,
// seen from the folder the program was started in; the tile files are read
// from the tile folder by the same name rules (case ignored) as without it.
TEST(RenderProgram, TileFolderLeavesTheOtherNamesWhereTheyWere) {
    const testing_support::TempFolder work;
    const std::filesystem::path tiles = work.Path / "gfx";
    std::filesystem::create_directories(tiles);
    std::filesystem::create_directories(work.Path / "out");
    WriteFixtureTiles(tiles, true);
    WriteTextFile(work.Path / "town.map", PatternMapText(16, 3));

    const RunResult run =
        RunRender(work.Path, {"TOWN.MAP", "out/town.png", "--tiles", "gfx", "--labels", "trap"});
    ASSERT_EQ(run.ExitCode, 0) << run.Out << run.Err;
    EXPECT_EQ(Entries(work.Path / "out"), std::vector<std::string>{"town.png"});

    // The same picture as when started in the tile folder itself.
    const RunResult there = RunRender(tiles, {"../town.map", "../same.png", "--labels", "trap"});
    ASSERT_EQ(there.ExitCode, 0) << there.Out << there.Err;
    const Picture picture = ReadPicture(work.Path / "out" / "town.png");
    EXPECT_EQ(picture.Width, 16 * 30);
    EXPECT_EQ(picture.Height, 3 * 25);
    EXPECT_TRUE(SamePicture(picture, ReadPicture(work.Path / "same.png")));

    // An absolute tile folder and output work from anywhere.
    const testing_support::TempFolder elsewhere;
    const RunResult far = RunRender(
        elsewhere.Path, {(work.Path / "town.map").string(), (work.Path / "far.png").string(),
                         "--tiles", tiles.string(), "--labels", "trap"});
    ASSERT_EQ(far.ExitCode, 0) << far.Out << far.Err;
    EXPECT_TRUE(SamePicture(ReadPicture(work.Path / "far.png"), picture));
}

// A map named on the command line is read by its whole name, as the editor's
// is, however long: the file named by its first 79 characters is not the map.
TEST(RenderProgram, TheMapsNameCountsWhole) {
    const testing_support::TempFolder folder;
    WriteFixtureTiles(folder.Path, false);
    const std::string name = std::string(100, 'M') + ".MAP";
    WriteTextFile(folder.Path / name, PatternMapText(3, 2));
    WriteTextFile(folder.Path / name.substr(0, 79), "NOT A MAP");
    const RunResult run = RunRender(folder.Path, {name, "out.png"});
    ASSERT_EQ(run.ExitCode, 0) << run.Out << run.Err;
    EXPECT_EQ(ReadPicture(folder.Path / "out.png").Width, 3 * 30);
}

}  // namespace
}  // namespace render_test
