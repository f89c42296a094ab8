// mapedit-tmx run as a child process: its command line, the files it writes,
// exact round trips of what the map reader accepts, and how it fails.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "map/map_file.h"
#include "support/temp_folder.h"
#include "tmx/map_source.h"
#include "tmx_fixture.h"

namespace tmx_test {
namespace {

using testing_support::Entries;
using testing_support::TempFolder;

// When text is shorter than start, compare works on the part that is there and gives non-zero, so
// the answer is false. An empty start matches any text.
bool StartsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

TEST(TmxProgram, HelpPrintsTheUsageAndDoesNothingElse) {
    const TempFolder folder;
    // The option counts wherever it stands: alone, after a command, and after a full set of
    // arguments. The last case names files that do not exist here, so a 0 shows that the import
    // was not tried.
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
    // message holds the middle of the expected line; the program's name in front and the pointer
    // to --help behind it are put on in the loop.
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
    // The folder stays empty, so MAP.TXT and in.tmx are not there. The complaint has to come from
    // reading the command line, before a file is looked for.
    const TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const ProgramRun run = RunTmx(folder.Path, c.args);
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_EQ(run.Err,
                  std::string("mapedit-tmx: ") + c.message + " (see mapedit-tmx --help)\n");
        // Exit code 2 alone would not tell these cases from a missing map file, which ends with 2
        // as well but prints a runtime error on standard output.
        EXPECT_EQ(run.Out, "");
    }
    EXPECT_TRUE(Entries(folder.Path).empty());
}

// The output goes to another folder under another name than the map's, which shows that the
// tilesets take both from the output: maps/castle.tmx gives maps/castle-tiles.tsx and so on.
TEST(TmxProgram, ExportWritesTheMapBesideItsTilesetsAndImportGivesTheFileBack) {
    const TempFolder folder;
    WriteTiles(folder.Path / "art");
    std::filesystem::create_directory(folder.Path / "maps");
    const std::string original = MapText(RandomMap(23, 17, 5));
    PutText(folder.Path / "MAP.TXT", original);

    const ProgramRun exported =
        RunTmx(folder.Path, {"export", "MAP.TXT", "maps/castle.tmx", "--tiles", "art"});
    ASSERT_EQ(exported.ExitCode, 0) << exported.Err;
    // The two streams are joined, so one comparison shows that a good export prints nothing on
    // either.
    EXPECT_EQ(exported.Out + exported.Err, "");
    // The list is exact, so a temporary file left behind fails it too. The order counts: '-' sorts
    // before '.', which puts castle.tmx last.
    EXPECT_EQ(Entries(folder.Path / "maps"),
              (std::vector<std::string>{"castle-numbers.png", "castle-numbers.tsx",
                                        "castle-tiles.png", "castle-tiles.tsx", "castle.tmx"}));
    const std::string tsx = GetText(folder.Path / "maps" / "castle-tiles.tsx");
    // The image is named without a folder, relative to the tileset beside it, so maps can be moved
    // as a whole.
    EXPECT_NE(tsx.find("<image source=\"castle-tiles.png\" width=\"480\" height=\"400\""),
              std::string::npos)
        << tsx;

    // Importing to a new name leaves MAP.TXT out of it: the text in BACK.TXT can come from the TMX
    // map alone.
    const ProgramRun imported = RunTmx(folder.Path, {"import", "maps/castle.tmx", "BACK.TXT"});
    ASSERT_EQ(imported.ExitCode, 0) << imported.Err;
    EXPECT_EQ(GetText(folder.Path / "BACK.TXT"), original);
}

// The map file the editor would write for what its reader makes of a file:
// values kept as their low 8 bits, sizes as their low 16, a file cut short
// read as zeros, negative and zero sizes kept as they are.
TEST(TmxProgram, RoundTripsGiveWhatTheEditorWouldSaveForEveryFileItReads) {
    // In the first file 300 is kept as 44, $FF as 255, -129 as 127 and -200 as 56. In the second
    // the width 65537 is kept as 1, so 1 by 2 cells in three blocks use up the six numbers 5 to
    // 10. \x1a is the DOS end-of-file character; the blank after it also ends the escape, which
    // would otherwise take in the 4.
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
    // The tiles lie beside MAP.TXT because the exports below give no --tiles; without that option
    // a map whose tiles are elsewhere is not exported.
    WriteTiles(folder.Path);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        PutText(folder.Path / "MAP.TXT", file);
        map::MapGrid read;
        const std::vector<std::uint8_t> bytes(file.begin(), file.end());
        // The expected text comes from the map reader itself, run in this process. A file it
        // refuses has no such text, so the test stops here instead of going on with an unfilled
        // grid.
        ASSERT_EQ(map::ParseMapFile(bytes, read).ErrorNumber, 0);
        // From the second file on, m.tmx and BACK.TXT are left from the round before, so these
        // runs also cover writing over earlier output.
        const ProgramRun exported = RunTmx(folder.Path, {"export", "MAP.TXT", "m.tmx"});
        ASSERT_EQ(exported.ExitCode, 0) << exported.Err;
        const ProgramRun imported = RunTmx(folder.Path, {"import", "m.tmx", "BACK.TXT"});
        ASSERT_EQ(imported.ExitCode, 0) << imported.Err;
        // The comparison is with the grid written out again, not with file: a 300 in the input
        // rightly comes back as 44.
        EXPECT_EQ(GetText(folder.Path / "BACK.TXT"), MapText(read));
    }
}

TEST(TmxProgram, ARefusedMapLeavesTheMapFileAsItWas) {
    const TempFolder folder;
    WriteTiles(folder.Path);
    PutText(folder.Path / "MAP.TXT", MapText(RandomMap(4, 3, 2)));
    ASSERT_EQ(RunTmx(folder.Path, {"export", "MAP.TXT", "m.tmx"}).ExitCode, 0);
    std::string tmx = GetText(folder.Path / "m.tmx");
    // 12 is the length of infinite="0", quotes included. Should the export stop writing the
    // attribute in this form, find gives npos and replace throws, so the test cannot pass on an
    // unchanged map.
    tmx.replace(tmx.find("infinite=\"0\""), 12, "infinite=\"1\"");
    PutText(folder.Path / "m.tmx", tmx);
    // The target exists beforehand with text that is no map, so a truncated, rewritten or deleted
    // file would all show.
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
    // Two kinds of failure are told apart. Runtime errors go to standard output and their number
    // is the exit code, 2 for 002 and 3 for 003; the program's own messages go to standard error
    // with exit code 1.
    const struct {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
        std::string out;
        // Compared as a beginning, since the message for a missing tile folder goes on with a
        // reason that is not spelled out here.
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
         "mapedit-tmx: cannot read none.tmx: it does not exist; BACK.TXT not written\n"},
        {"no folder for the map file",
         {"import", "in.tmx", "gone/BACK.TXT"},
         3,
         "Runtime error 003 at 0001:0003.\r\n",
         ""},
    };
    // A valid map to import for the last case.
    ASSERT_EQ(RunTmx(folder.Path, {"export", "MAP.TXT", "in.tmx", "--tiles", "art"}).ExitCode, 0);
    // Taken after in.tmx and its tilesets are written, or they would count as new files. The cases
    // share the folder, so a file left by one of them fails the later ones as well.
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

namespace tmx_test {
namespace {

// A map exported to m.tmx in a fresh folder with tiles, MAP.TXT its map.
struct Exported {
    // Tests hold a reference to Folder.Path, so the Exported object has to outlive their use of
    // it.
    TempFolder Folder;
    // The text MAP.TXT had at the export. A test that writes MAP.TXT anew must keep the new text
    // itself.
    std::string Map;

    // The tiles and MAP.TXT must be in place before the run. The ending of out picks the format:
    // m.tmj gives JSON. The check is an EXPECT because gtest's ASSERT macros return from the
    // function, which a constructor does not allow; after a failed export the test therefore goes
    // on.
    explicit Exported(const map::MapGrid& grid, const std::string& out = "m.tmx") {
        WriteTiles(Folder.Path);
        Map = MapText(grid);
        PutText(Folder.Path / "MAP.TXT", Map);
        const ProgramRun run = RunTmx(Folder.Path, {"export", "MAP.TXT", out});
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
    }
};

// Puts added just before the last closing tag, behind the layers already there. Text without
// </map> makes insert throw.
std::string WithBeforeEnd(const std::string& text, const std::string& added) {
    std::string changed = text;
    changed.insert(changed.rfind("</map>"), added);
    return changed;
}

// The layer is 6 by 5, so it fits maps made with RandomMap(6, 5, ...). Of its 30 cells two are not
// 0, the 3 and the 9, and the group has two objects; the import's messages give these counts.
const char* const TiledOnly =
    " <layer id=\"4\" name=\"decor\" width=\"6\" height=\"5\">\n"
    "  <properties><property name=\"mood\" value=\"dark\"/></properties>\n"
    "  <data encoding=\"csv\">\n0,0,3,0,0,0,\n0,0,0,0,0,0,\n0,0,0,0,0,0,\n0,0,0,0,0,0,\n"
    "9,0,0,0,0,0\n</data>\n </layer>\n"
    " <objectgroup id=\"5\" name=\"doors\">\n  <object id=\"1\" x=\"30\" y=\"25\"/>\n"
    "  <object id=\"2\" name=\"back\" x=\"60\" y=\"50\"><properties><property name=\"to\" "
    "value=\"LEVEL2.MAP\"/></properties></object>\n </objectgroup>\n";

TEST(TmxProgram, ImportNamesOnStandardErrorWhatTheMapFileCannotKeep) {
    Exported exported(RandomMap(6, 5, 21));
    const auto& folder = exported.Folder.Path;
    PutText(folder / "m.tmx", WithBeforeEnd(GetText(folder / "m.tmx"), TiledOnly));
    const ProgramRun run = RunTmx(folder, {"import", "m.tmx", "BACK.TXT"});
    // Leaving things out is a notice and not a failure: the exit code stays 0 and the map is
    // written.
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Err,
              "mapedit-tmx: m.tmx: tile layer \"decor\" left out: 2 painted cells\n"
              "mapedit-tmx: m.tmx: object layer \"doors\" left out: 2 objects\n");
    EXPECT_EQ(GetText(folder / "BACK.TXT"), exported.Map);
}

TEST(TmxProgram, AnExportOverAMapTiledChangedKeepsItsWorkAndTheFileItReplaced) {
    Exported exported(RandomMap(6, 5, 22));
    const auto& folder = exported.Folder.Path;
    const std::string changed = WithBeforeEnd(GetText(folder / "m.tmx"), TiledOnly);
    PutText(folder / "m.tmx", changed);
    std::string tileset = GetText(folder / "m-tiles.tsx");
    // A collision shape drawn on tile 5 (id 133) in Tiled's tileset editor.
    const std::string tile = "<tile id=\"133\" type=\"T14.TIL\">";
    // Needed before the insert: npos plus the tag's length wraps round to a small, valid position,
    // and the shape would land in the wrong place without an error.
    ASSERT_NE(tileset.find(tile), std::string::npos);
    tileset.insert(tileset.find(tile) + tile.size(), "\n  <objectgroup draworder=\"index\"/>");
    PutText(folder / "m-tiles.tsx", tileset);
    // Other cells than the first export's, so the last check can tell whether the new map or the
    // old TMX cells won.
    const std::string edited = MapText(RandomMap(6, 5, 23));
    PutText(folder / "MAP.TXT", edited);

    const ProgramRun run = RunTmx(folder, {"export", "MAP.TXT", "m.tmx"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(GetText(folder / "m.BAK"), changed) << "the replaced map is its backup";
    EXPECT_EQ(GetText(folder / "m-tiles.BAK"), tileset);
    const std::string now = GetText(folder / "m.tmx");
    // The pieces are written with " />" where TiledOnly has "/>": the export writes the XML anew,
    // so what is kept is compared in the writer's form. The backups above are compared byte for
    // byte.
    for (const char* kept : {"<property name=\"mood\" value=\"dark\" />",
                             "<data encoding=\"csv\">\n0,0,3,0,0,0,\n0,0,0,0,0,0,\n",
                             "<object id=\"2\" name=\"back\" x=\"60\" y=\"50\">",
                             "<property name=\"to\" value=\"LEVEL2.MAP\" />"}) {
        EXPECT_NE(now.find(kept), std::string::npos) << kept << "\n" << now;
    }
    EXPECT_NE(GetText(folder / "m-tiles.tsx").find(tile), std::string::npos);
    EXPECT_NE(GetText(folder / "m-tiles.tsx").find("<objectgroup draworder=\"index\" />"),
              std::string::npos);
    const ProgramRun imported = RunTmx(folder, {"import", "m.tmx", "BACK.TXT"});
    ASSERT_EQ(imported.ExitCode, 0) << imported.Err;
    EXPECT_EQ(GetText(folder / "BACK.TXT"), edited);
}

// LEVEL1.tmx beside LEVEL1.MAP: both have the backup name LEVEL1.BAK, which
// holds the map's backup; the TMX map's goes beside it instead.
TEST(TmxProgram, AnExportOverAMapNamedAsTheMapFileLeavesTheMapsBackupAlone) {
    const TempFolder folder;
    WriteTiles(folder.Path);
    // Each map here has its own last number, so the contents of a file tell which map it came
    // from.
    PutText(folder.Path / "LEVEL1.MAP", MapText(RandomMap(4, 3, 26)));
    PutText(folder.Path / "LEVEL1.BAK", MapText(RandomMap(4, 3, 27)));
    // No LEVEL1.tmx exists yet, so this run replaces nothing; the backup is made by the second
    // one.
    ASSERT_EQ(RunTmx(folder.Path, {"export", "LEVEL1.MAP", "LEVEL1.tmx"}).ExitCode, 0);
    const std::string first = GetText(folder.Path / "LEVEL1.tmx");
    PutText(folder.Path / "LEVEL1.MAP", MapText(RandomMap(4, 3, 28)));
    const ProgramRun again = RunTmx(folder.Path, {"export", "LEVEL1.MAP", "LEVEL1.tmx"});
    ASSERT_EQ(again.ExitCode, 0) << again.Err;
    // The map is made again from the same arguments, which relies on RandomMap giving the same
    // grid for them.
    EXPECT_EQ(GetText(folder.Path / "LEVEL1.BAK"), MapText(RandomMap(4, 3, 27)));
    EXPECT_EQ(GetText(folder.Path / "LEVEL1.tmx.BAK"), first);
    // Shows that the second export did write; otherwise a mere copy to LEVEL1.tmx.BAK would pass.
    EXPECT_NE(GetText(folder.Path / "LEVEL1.tmx"), first);
    // With no backup of the map there, the TMX map's takes the name, as ever.
    const std::string second = GetText(folder.Path / "LEVEL1.tmx");
    // The first removal frees the shared name; the second lets the last check show that this run
    // made no LEVEL1.tmx.BAK.
    std::filesystem::remove(folder.Path / "LEVEL1.BAK");
    std::filesystem::remove(folder.Path / "LEVEL1.tmx.BAK");
    PutText(folder.Path / "LEVEL1.MAP", MapText(RandomMap(4, 3, 29)));
    ASSERT_EQ(RunTmx(folder.Path, {"export", "LEVEL1.MAP", "LEVEL1.tmx"}).ExitCode, 0);
    EXPECT_EQ(GetText(folder.Path / "LEVEL1.BAK"), second);
    EXPECT_FALSE(std::filesystem::exists(folder.Path / "LEVEL1.tmx.BAK"));
}

TEST(TmxProgram, AFileInTheWayOfTheExportThatIsNoMapIsLeftAlone) {
    const TempFolder folder;
    WriteTiles(folder.Path);
    PutText(folder.Path / "MAP.TXT", MapText(RandomMap(4, 3, 2)));
    PutText(folder.Path / "m.tmx", "my notes, not a map");
    const std::vector<std::string> before = Entries(folder.Path);
    const ProgramRun run = RunTmx(folder.Path, {"export", "MAP.TXT", "m.tmx"});
    EXPECT_EQ(run.ExitCode, 1);
    // The notes are 19 characters long, so byte 19 is their end: the parser went through the whole
    // text without finding an element. Other notes need another number here.
    EXPECT_EQ(run.Err,
              "mapedit-tmx: m.tmx is there and not readable as XML: No document element found at "
              "byte 19; nothing written\n");
    EXPECT_EQ(Entries(folder.Path), before);
    // The list of entries compares names, so the contents need a check of their own.
    EXPECT_EQ(GetText(folder.Path / "m.tmx"), "my notes, not a map");
}

TEST(TmxProgram, AnOutputNamedTmjIsATiledJsonMap) {
    Exported exported(RandomMap(9, 7, 24), "m.tmj");
    const auto& folder = exported.Folder.Path;
    const std::string text = GetText(folder / "m.tmj");
    // Checks that the ending changed the format itself; an XML map under the name m.tmj could pass
    // the import alone.
    EXPECT_EQ(text.substr(0, 2), "{\n");
    EXPECT_NE(text.find("\"type\": \"map\""), std::string::npos);
    const ProgramRun imported = RunTmx(folder, {"import", "m.tmj", "BACK.TXT"});
    ASSERT_EQ(imported.ExitCode, 0) << imported.Err;
    EXPECT_EQ(GetText(folder / "BACK.TXT"), exported.Map);
}

// Files too large for a map are refused unread, however large (a sparse
// file of 8 GiB costs no disk), and what is no file at once.
TEST(TmxProgram, AMapFileOverTheBoundOrNoFileIsRefusedUnread) {
    Exported exported(RandomMap(4, 3, 25));
    const auto& folder = exported.Folder.Path;
    const std::string tmx = GetText(folder / "m.tmx");
    // Opening a pipe for reading normally waits for a writer, and none ever comes here. A program
    // that opened it before looking at its kind would hang the test.
    ASSERT_EQ(::mkfifo((folder / "pipe.tmx").c_str(), 0600), 0);
    const struct {
        const char* file;
        std::uintmax_t size;  // 0: as it is
        std::string message;
    } cases[] = {
        {"big.tmx", tmx::MapReadMax + 1,
         "mapedit-tmx: big.tmx is larger than 16 MiB, more than a Tiled map or tileset here holds; "
         "BACK.TXT not written\n"},
        {"huge.tmx", std::uintmax_t{8} << 30,
         "mapedit-tmx: huge.tmx is larger than 16 MiB, more than a Tiled map or tileset here "
         "holds; BACK.TXT not written\n"},
        {"pipe.tmx", 0,
         "mapedit-tmx: cannot read pipe.tmx: it is a named pipe (FIFO), not a file; "
         "BACK.TXT not written\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The pipe must be skipped, as writing to it would wait for a reader. The other files
        // start as a valid map and are stretched with zero bytes.
        if (c.size != 0) {
            PutText(folder / c.file, tmx);
            std::filesystem::resize_file(folder / c.file, c.size);
        }
        const ProgramRun run = RunTmx(folder, {"import", c.file, "BACK.TXT"});
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Err, c.message);
        EXPECT_FALSE(std::filesystem::exists(folder / "BACK.TXT"));
    }
    // The bound itself is read: the map padded with blanks to it.
    std::string padded = tmx;
    // Blanks between elements mean nothing in the map, so the file grows to MapReadMax bytes
    // exactly and still holds the same cells.
    padded.insert(padded.rfind("</map>"), std::string(tmx::MapReadMax - tmx.size(), ' '));
    PutText(folder / "full.tmx", padded);
    // Comes after the loop because it creates BACK.TXT, which the refused cases expect to be
    // absent.
    const ProgramRun run = RunTmx(folder, {"import", "full.tmx", "BACK.TXT"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(GetText(folder / "BACK.TXT"), exported.Map);
}

}  // namespace
}  // namespace tmx_test
