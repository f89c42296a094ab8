// mapedit-tiles' command line: each command's paths and options, and the
// reason for each wrong one.
#include "tileset/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tileset::Command;
using tileset::Dither;

// Hands argument lists to ParseCommandLine inside the test's own process and looks at what comes
// back. Good lines go through Parsed, which expects success and returns the filled options for the
// test to compare field by field. Wrong lines are rows of a table and go to the parser directly,
// since there a false return and its message are what is wanted. The lists begin at the command,
// with no program name in front.
tileset::TilesOptions Parsed(const std::vector<std::string_view>& args) {
    tileset::TilesOptions options;
    std::string error;
    // EXPECT, because ASSERT cannot stand in a function that returns a value. After a failure the
    // options go back as the parser left them, so later checks may fail too.
    EXPECT_TRUE(tileset::ParseCommandLine(args, options, error)) << error;
    return options;
}

TEST(TilesCommandLine, EachCommandTakesItsPathsAndOptions) {
    tileset::TilesOptions o = Parsed({"export", "s.png", "--tiles", "dir"});
    EXPECT_EQ(o.Action, Command::Export);
    EXPECT_EQ(o.First, "s.png");
    EXPECT_EQ(o.TileFolder, "dir");
    // The whole struct is replaced, so the "dir" of the export line cannot leak into a later
    // command.
    o = Parsed({"to-png", "A.TIL", "a.png", "--scale", "8"});
    EXPECT_EQ(o.Action, Command::ToPng);
    EXPECT_EQ(o.Second, "a.png");
    EXPECT_EQ(o.Scale, 8);
    // Paths are counted apart from options: with --size and its value in front, p.png is still
    // First and T.TIL Second.
    o = Parsed({"from-png", "--size", "30x25", "p.png", "T.TIL", "--dither", "floyd-steinberg",
                "--transparent", "15"});
    EXPECT_EQ(o.Action, Command::FromPng);
    EXPECT_EQ(o.First, "p.png");
    EXPECT_EQ(o.Second, "T.TIL");
    EXPECT_EQ(o.Width, 30);
    EXPECT_EQ(o.Height, 25);
    EXPECT_EQ(o.DitherKind, Dither::FloydSteinberg);
    EXPECT_EQ(o.ClearColor, 15);
    o = Parsed({"import", "s.png", "--dither", "ordered"});
    EXPECT_EQ(o.Action, Command::Import);
    EXPECT_EQ(o.DitherKind, Dither::Ordered);
    o = Parsed({"check"});
    EXPECT_EQ(o.Action, Command::Check);
    EXPECT_EQ(o.TileFolder, "");
    // import without a sheet is an error in the table below, yet with --help it must parse.
    EXPECT_TRUE(Parsed({"import", "--help"}).Help);
    EXPECT_TRUE(Parsed({"--version"}).Version);
}

TEST(TilesCommandLine, AWrongCommandLineSaysWhatIsWrong) {
    const struct {
        std::vector<std::string_view> args;
        const char* message;
    } cases[] = {
        {{}, "missing the command: export, import, to-png, from-png or check"},
        {{"paint"}, "unknown command 'paint': export, import, to-png, from-png or check"},
        {{"export"}, "missing SHEET.png"},
        {{"import"}, "missing SHEET.png"},
        {{"to-png"}, "missing TILEFILE and OUT.png"},
        {{"to-png", "A.TIL"}, "missing OUT.png"},
        {{"from-png"}, "missing PICTURE.png and TILEFILE"},
        {{"from-png", "a.png"}, "missing TILEFILE"},
        {{"check", "more"}, "too many arguments: 'more'"},
        {{"export", "a.png", "b.png"}, "too many arguments: 'b.png'"},
        {{"export", ""}, "a file's name is empty"},
        {{"export", "s.png", "--tiles"}, "--tiles needs a folder"},
        {{"to-png", "A", "a.png", "--scale", "0"}, "--scale takes a number from 1 to 64, not '0'"},
        {{"to-png", "A", "a.png", "--scale", "65"},
         "--scale takes a number from 1 to 64, not '65'"},
        {{"to-png", "A", "a.png", "--scale", "2x"},
         "--scale takes a number from 1 to 64, not '2x'"},
        {{"from-png", "a", "B", "--size", "256x25"},
         "--size takes WIDTHxHEIGHT, each 1 to 255, not '256x25'"},
        {{"from-png", "a", "B", "--size", "30"},
         "--size takes WIDTHxHEIGHT, each 1 to 255, not '30'"},
        {{"from-png", "a", "B", "--size", "0x5"},
         "--size takes WIDTHxHEIGHT, each 1 to 255, not '0x5'"},
        {{"from-png", "a", "B", "--dither", "fs"},
         "--dither takes none, ordered or floyd-steinberg, not 'fs'"},
        {{"from-png", "a", "B", "--transparent", "16"},
         "--transparent takes a colour from 0 to 15, not '16'"},
        {{"to-png", "A", "a.png", "--tiles", "d"}, "--tiles is not for to-png"},
        {{"export", "s.png", "--dither", "none"}, "--dither is not for export"},
        {{"check", "--scale", "2"}, "--scale is not for check"},
        {{"import", "s.png", "--size", "3x3"}, "--size is not for import"},
        {{"check", "--labels", "room"}, "unknown option '--labels'"},
    };
    for (const auto& c : cases) {
        // The rows share one pair of checks, so the trace tells which row failed.
        SCOPED_TRACE(c.message);
        tileset::TilesOptions options;
        std::string error;
        EXPECT_FALSE(tileset::ParseCommandLine(c.args, options, error));
        // The whole text is compared, so a new wording or limit in the parser needs its rows
        // changed as well.
        EXPECT_EQ(error, c.message);
    }
}

}  // namespace
