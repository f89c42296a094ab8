// mapedit-tmx run as a child process: its command line, the files it writes,
// exact round trips of what the map reader accepts, and how it fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/map_file.h"
#include "support/temp_folder.h"
#include "tmx_fixture.h"

namespace tmx_test {
namespace {

using testing_support::Entries;
using testing_support::TempFolder;

bool StartsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

TEST(TmxProgram, HelpPrintsTheUsageAndDoesNothingElse) {
    const TempFolder folder;
    for (const auto& args :
         {std::vector<std::string>{"--help"}, std::vector<std::string>{"export", "--help"},
          std::vector<std::string>{"import", "in.tmx", "MAP.TXT", "--help"}}) {
        const ProgramRun run = RunTmx(folder.Path, args);
        EXPECT_EQ(run.ExitCode, 0);
        EXPECT_TRUE(StartsWith(run.Out,
                               "Usage: mapedit-tmx export MAPFILE OUT.tmx [--tiles DIR]\n"
                               "       mapedit-tmx import IN.tmx MAPFILE\n"))
            << run.Out;
        EXPECT_EQ(run.Err, "");
    }
    EXPECT_TRUE(Entries(folder.Path).empty());
}

TEST(TmxProgram, AWrongCommandLineSaysWhatIsWrong) {
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{}, "missing the command: export or import"},
        {{"convert", "a", "b"}, "unknown command 'convert': export or import"},
        {{"export"}, "missing MAPFILE and OUT.tmx"},
        {{"export", "MAP.TXT"}, "missing OUT.tmx"},
        {{"import"}, "missing IN.tmx and MAPFILE"},
        {{"import", "in.tmx"}, "missing MAPFILE"},
        {{"export", "MAP.TXT", "out.tmx", "more"}, "too many arguments: 'more'"},
        {{"export", "MAP.TXT", "out.tmx", "--tiles"}, "--tiles needs a folder"},
        {{"import", "in.tmx", "MAP.TXT", "--tiles", "t"}, "--tiles is for export only"},
        {{"export", "MAP.TXT", "out.tmx", "--labels", "room"}, "unknown option '--labels'"},
        {{"export", "", "out.tmx"}, "the map file's name is empty"},
        {{"import", "", "MAP.TXT"}, "the TMX file's name is empty"},
    };
    const TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const ProgramRun run = RunTmx(folder.Path, c.args);
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_EQ(run.Err,
                  std::string("mapedit-tmx: ") + c.message + " (see mapedit-tmx --help)\n");
        EXPECT_EQ(run.Out, "");
    }
    EXPECT_TRUE(Entries(folder.Path).empty());
}

TEST(TmxProgram, ExportWritesTheMapBesideItsTilesetsAndImportGivesTheFileBack) {
    const TempFolder folder;
    WriteTiles(folder.Path / "art");
    std::filesystem::create_directory(folder.Path / "maps");
    const std::string original = MapText(RandomMap(23, 17, 5));
    PutText(folder.Path / "MAP.TXT", original);

    const ProgramRun exported =
        RunTmx(folder.Path, {"export", "MAP.TXT", "maps/castle.tmx", "--tiles", "art"});
    ASSERT_EQ(exported.ExitCode, 0) << exported.Err;
    EXPECT_EQ(exported.Out + exported.Err, "");
    EXPECT_EQ(Entries(folder.Path / "maps"),
              (std::vector<std::string>{"castle-numbers.png", "castle-numbers.tsx",
                                        "castle-tiles.png", "castle-tiles.tsx", "castle.tmx"}));
    const std::string tsx = GetText(folder.Path / "maps" / "castle-tiles.tsx");
    EXPECT_NE(tsx.find("<image source=\"castle-tiles.png\" width=\"480\" height=\"400\""),
              std::string::npos)
        << tsx;

    const ProgramRun imported = RunTmx(folder.Path, {"import", "maps/castle.tmx", "BACK.TXT"});
    ASSERT_EQ(imported.ExitCode, 0) << imported.Err;
    EXPECT_EQ(GetText(folder.Path / "BACK.TXT"), original);
}

// The map file the editor would write for what its reader makes of a file:
// values kept as their low 8 bits, sizes as their low 16, a file cut short
// read as zeros, negative and zero sizes kept as they are.
TEST(TmxProgram, RoundTripsGiveWhatTheEditorWouldSaveForEveryFileItReads) {
    const std::vector<std::string> files = {
        "3 2\r\n\r\n  300 $FF -129\r\n    1    2    3\r\n\r\n    0    0   12\r\n    0 0 0\r\n\r\n"
        "    0    0    0\r\n  -200    0    0",
        "65537 2\r\n\r\n 5 6\r\n 7 8 9 10\r\n",
        "2 2\r\n 1 2\r\n 3\x1a 4",
        "0 5\r\n",
        "5 0\r\n",
        "-4 3\r\n",
        "3 -2\r\n",
        "",
    };
    const TempFolder folder;
    WriteTiles(folder.Path);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        PutText(folder.Path / "MAP.TXT", file);
        map::MapGrid read;
        const std::vector<std::uint8_t> bytes(file.begin(), file.end());
        ASSERT_EQ(map::ParseMapFile(bytes, read).ErrorNumber, 0);
        const ProgramRun exported = RunTmx(folder.Path, {"export", "MAP.TXT", "m.tmx"});
        ASSERT_EQ(exported.ExitCode, 0) << exported.Err;
        const ProgramRun imported = RunTmx(folder.Path, {"import", "m.tmx", "BACK.TXT"});
        ASSERT_EQ(imported.ExitCode, 0) << imported.Err;
        EXPECT_EQ(GetText(folder.Path / "BACK.TXT"), MapText(read));
    }
}

TEST(TmxProgram, ARefusedMapLeavesTheMapFileAsItWas) {
    const TempFolder folder;
    WriteTiles(folder.Path);
    PutText(folder.Path / "MAP.TXT", MapText(RandomMap(4, 3, 2)));
    ASSERT_EQ(RunTmx(folder.Path, {"export", "MAP.TXT", "m.tmx"}).ExitCode, 0);
    std::string tmx = GetText(folder.Path / "m.tmx");
    tmx.replace(tmx.find("infinite=\"0\""), 12, "infinite=\"1\"");
    PutText(folder.Path / "m.tmx", tmx);
    PutText(folder.Path / "KEEP.TXT", "precious");

    const ProgramRun run = RunTmx(folder.Path, {"import", "m.tmx", "KEEP.TXT"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err,
              "mapedit-tmx: m.tmx: the map is infinite (Map Properties: Infinite); a map here has "
              "a fixed size; KEEP.TXT not written\n");
    EXPECT_EQ(GetText(folder.Path / "KEEP.TXT"), "precious");
}

TEST(TmxProgram, FilesThatCannotBeReadOrWrittenEndTheRunWithTheirReason) {
    const TempFolder folder;
    WriteTiles(folder.Path / "art");
    PutText(folder.Path / "MAP.TXT", MapText(RandomMap(4, 3, 2)));
    const struct {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
        std::string out;
        std::string err;
    } cases[] = {
        {"no map file",
         {"export", "NONE.TXT", "m.tmx", "--tiles", "art"},
         2,
         "Runtime error 002 at 0001:0001.\r\n",
         ""},
        {"no tile list",
         {"export", "MAP.TXT", "m.tmx"},
         2,
         "Runtime error 002 at 0003:0001.\r\n",
         ""},
        {"no tile folder",
         {"export", "MAP.TXT", "m.tmx", "--tiles", "nowhere"},
         1,
         "",
         "mapedit-tmx: cannot open the tile folder nowhere: "},
        {"no output folder",
         {"export", "MAP.TXT", "gone/m.tmx", "--tiles", "art"},
         1,
         "",
         "mapedit-tmx: cannot write gone/m-tiles.png: the folder gone does not exist\n"},
        {"no TMX map",
         {"import", "none.tmx", "BACK.TXT"},
         1,
         "",
         "mapedit-tmx: cannot read none.tmx: it does not exist\n"},
        {"no folder for the map file",
         {"import", "in.tmx", "gone/BACK.TXT"},
         3,
         "Runtime error 003 at 0001:0003.\r\n",
         ""},
    };
    // A valid map to import for the last case.
    ASSERT_EQ(RunTmx(folder.Path, {"export", "MAP.TXT", "in.tmx", "--tiles", "art"}).ExitCode, 0);
    const std::vector<std::string> before = Entries(folder.Path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = RunTmx(folder.Path, c.args);
        EXPECT_EQ(run.ExitCode, c.exitCode);
        EXPECT_EQ(run.Out, c.out);
        EXPECT_TRUE(StartsWith(run.Err, c.err)) << run.Err;
        EXPECT_EQ(Entries(folder.Path), before) << "no file written, whole or half";
    }
}

}  // namespace
}  // namespace tmx_test
