// Paths of 200 bytes given to every program: each file a run reads or writes
// (the map, its .BAK, the .tmx and its tilesets and pictures, a PNG, a rescue
// copy) goes by its whole path. A path cut to 79 characters, as DOS cut a
// typed name, would name another file: here the file A/GGG, which each test
// plants as a decoy. Only a name typed at the start dialogue is cut so.
#include <signal.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "program_fixture.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

namespace programs_test {
namespace {

using testing_support::FinishProgram;
using testing_support::ProgramEnd;
using testing_support::RunProgram;
using testing_support::StartProgram;
using testing_support::TempFolder;

// A: a folder of 75 characters; B: one of 113 inside it. B + "/" + a name of
// 10 characters is a relative path of 200 bytes whose first 79 characters
// name the file A/GGG.
const std::string A(75, 'F');
const std::string B = A + "/" + std::string(113, 'G');
const std::string Cut = A + "/GGG";

// The example map after "=== ": tile 3 placed at the cursor, (1, 1).
std::string Edited(std::string map) { return map.replace(map.find("    1"), 5, "    3"); }

class LongPaths : public ::testing::Test {
protected:
    void SetUp() override {
        WriteTiles(Work.Path);
        fs::create_directories(Work.Path / B);
        PutText(Work.Path / Cut, "NOT A MAP");
        ASSERT_EQ((B + "/LEVEL1.MAP").size(), 200u);
        ASSERT_EQ((B + "/LEVEL1.MAP").substr(0, 79), Cut);
    }

    // The files of the work folder besides the tiles and the decoy, which
    // stays as it was.
    std::set<std::string> Written() {
        EXPECT_EQ(GetText(Work.Path / Cut), "NOT A MAP");
        std::set<std::string> files = Tree(Work.Path);
        for (const std::string& kept :
             {std::string("GRAPHIC.GAM"), std::string("TILE.PIC"), A, Cut, B})
            EXPECT_EQ(files.erase(kept), 1u) << kept;
        return files;
    }

    std::vector<std::string> Environment() const {
        return {"XDG_DATA_HOME=" + (Home.Path / "data").string(), "HOME=" + Home.Path.string(),
                "MAPEDIT_SCREENSHOT"};
    }

    TempFolder Work;
    TempFolder Home;
};

TEST_F(LongPaths, TheEditorLoadsAndSavesAMapByItsWholePath) {
    const std::string map = B + "/LEVEL1.MAP";
    PutText(Work.Path / map, Example3x2);
    const ProgramEnd run = RunProgram(Headless, Work.Path, "=== E\n", Environment(), {map});
    EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(GetText(Work.Path / map), Edited(Example3x2));
    EXPECT_EQ(GetText(Work.Path / B / "LEVEL1.BAK"), Example3x2);
    EXPECT_EQ(Written(), (std::set<std::string>{map, B + "/LEVEL1.BAK"}));
}

TEST_F(LongPaths, TheEditorMakesANewMapUnderItsWholePath) {
    // Absolute this time: the work folder's path and 200 bytes more.
    const std::string map = (Work.Path / B / "NEWMAP.MAP").string();
    const ProgramEnd run = RunProgram(Headless, Work.Path, "3\n2\n=== E\n", Environment(), {map});
    EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;
    EXPECT_EQ(run.Out.rfind("NEW MAP " + map + "\n", 0), 0u) << run.Out;
    EXPECT_EQ(GetText(map),
              "3 2\r\n"
              "\r\n    3    0    0\r\n    0    0    0\r\n"
              "\r\n    0    0    0\r\n    0    0    0\r\n"
              "\r\n    0    0    0\r\n    0    0    0");
    EXPECT_EQ(Written(), (std::set<std::string>{B + "/NEWMAP.MAP"}));
}

// The rescue copy of a run asked to end is named after the whole path's
// file, in a rescue folder whose own path is long too.
TEST_F(LongPaths, ARescueCopyIsNamedAfterTheWholePath) {
    const std::string map = B + "/LEVEL1.MAP";
    PutText(Work.Path / map, Example3x2);
    const fs::path data = Home.Path / std::string(150, 'D');
    testing_support::RunningProgram run = StartProgram(
        Headless, {map}, Work.Path,
        {"XDG_DATA_HOME=" + data.string(), "HOME=" + Home.Path.string(), "MAPEDIT_SCREENSHOT"});
    testing_support::Type(run, "=== ");
    ASSERT_TRUE(testing_support::WaitUntilIdle(run));
    testing_support::Signal(run, SIGTERM);
    const ProgramEnd end = FinishProgram(run, 60, false);
    const std::string copy = testing_support::RescueFileTold(end.Err);
    ASSERT_FALSE(copy.empty()) << end.Err;
    EXPECT_EQ(fs::path(copy).parent_path(), data / "mapedit" / "rescue") << end.Err;
    EXPECT_EQ(fs::path(copy).filename().string().rfind("LEVEL1-", 0), 0u) << copy;
    EXPECT_EQ(GetText(copy), Edited(Example3x2));
    EXPECT_EQ(GetText(Work.Path / map), Example3x2);
    EXPECT_EQ(Written(), (std::set<std::string>{map}));
}

// A name typed at the start dialogue is what DOS made of it: its first 79
// characters.
TEST_F(LongPaths, ATypedNameKeepsItsFirst79Characters) {
    const std::string map = B + "/LEVEL1.MAP";
    PutText(Work.Path / map, "NOT THE MAP EITHER");
    PutText(Work.Path / Cut, Example3x2);
    const ProgramEnd run = RunProgram(Headless, Work.Path, "N" + map + "\n=== E\n", Environment());
    EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;
    EXPECT_EQ(GetText(Work.Path / Cut), Edited(Example3x2));
    EXPECT_EQ(GetText(Work.Path / (Cut + ".BAK")), Example3x2);
    EXPECT_EQ(GetText(Work.Path / map), "NOT THE MAP EITHER");
    EXPECT_EQ(Tree(Work.Path),
              (std::set<std::string>{"GRAPHIC.GAM", "TILE.PIC", A, Cut, Cut + ".BAK", B, map}));
}

// A new map's typed name is checked and saved by the same first 79 characters.
TEST_F(LongPaths, ATypedNewMapNameKeepsItsFirst79Characters) {
    fs::remove(Work.Path / Cut);
    const ProgramEnd run =
        RunProgram(Headless, Work.Path, "n" + B + "/NEWMAP.MAP\n3\n2\n=== E\n", Environment());
    EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;
    EXPECT_EQ(GetText(Work.Path / Cut),
              "3 2\r\n"
              "\r\n    3    0    0\r\n    0    0    0\r\n"
              "\r\n    0    0    0\r\n    0    0    0\r\n"
              "\r\n    0    0    0\r\n    0    0    0");
    EXPECT_EQ(Tree(Work.Path), (std::set<std::string>{"GRAPHIC.GAM", "TILE.PIC", A, Cut, B}));
}

TEST_F(LongPaths, ExportAndImportWriteEveryFileByItsWholePath) {
    const std::string map = B + "/LEVEL1.MAP";
    PutText(Work.Path / map, Example3x2);
    const ProgramEnd out = RunProgram(Tmx, Work.Path, "", Environment(),
                                      {"export", map, B + "/CASTLE.tmx", "--tiles", "."});
    ASSERT_EQ(out.ExitCode, 0) << out.Out << out.Err;
    EXPECT_EQ(out.Err, "");
    const std::set<std::string> exported = {map,
                                            B + "/CASTLE.tmx",
                                            B + "/CASTLE-tiles.tsx",
                                            B + "/CASTLE-tiles.png",
                                            B + "/CASTLE-numbers.tsx",
                                            B + "/CASTLE-numbers.png"};
    EXPECT_EQ(Written(), exported);
    EXPECT_NE(GetText(Work.Path / B / "CASTLE.tmx").find("source=\"CASTLE-tiles.tsx\""),
              std::string::npos);

    // Back, over a map that is then kept as its .BAK; the tilesets are read
    // from beside the long .tmx.
    PutText(Work.Path / B / "OTHER0.MAP", "1 1\r\n\r\n    7\r\n\r\n    0\r\n\r\n    0");
    const ProgramEnd back = RunProgram(Tmx, Work.Path, "", Environment(),
                                       {"import", B + "/CASTLE.tmx", B + "/OTHER0.MAP"});
    ASSERT_EQ(back.ExitCode, 0) << back.Out << back.Err;
    EXPECT_EQ(back.Err, "");
    EXPECT_EQ(GetText(Work.Path / B / "OTHER0.MAP"), Example3x2);
    EXPECT_EQ(GetText(Work.Path / B / "OTHER0.BAK"), "1 1\r\n\r\n    7\r\n\r\n    0\r\n\r\n    0");
    std::set<std::string> all = exported;
    all.insert({B + "/OTHER0.MAP", B + "/OTHER0.BAK"});
    EXPECT_EQ(Written(), all);
}

TEST_F(LongPaths, RenderReadsAndWritesByTheWholePath) {
    const std::string map = B + "/LEVEL1.MAP";
    PutText(Work.Path / map, Example3x2);
    const ProgramEnd run =
        RunProgram(Render, Work.Path, "", Environment(), {map, B + "/PICTR0.png"});
    ASSERT_EQ(run.ExitCode, 0) << run.Out << run.Err;
    EXPECT_EQ(run.Err, "");
    const std::string png = GetText(Work.Path / B / "PICTR0.png");
    // The PNG's header: 90 x 50 pixels, 30 x 25 for each of the 3 x 2 cells.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\0\x5A\0\0\0\x32", 8));
    EXPECT_EQ(Written(), (std::set<std::string>{map, B + "/PICTR0.png"}));
}

}  // namespace
}  // namespace programs_test
