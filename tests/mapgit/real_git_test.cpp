// mapedit-git with real git in a repository of the test's temp folder: the
// setup, a merge of two branches through the merge driver, a conflict that
// stops git with a map that still loads, and git diff and git log -p through
// the textconv. HOME and git's global config are in the temp folder, so no
// setting of the user's is read or written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "map/map_file.h"
#include "mapgit_fixture.h"
#include "support/needs.h"
#include "support/temp_folder.h"

namespace mapgit_test {
namespace {

using testing_support::FileText;
using testing_support::ProgramEnd;

struct Repository {
    testing_support::TempFolder Folder;
    std::filesystem::path Top;
    std::string Git;
    std::vector<std::string> Env;

    Repository() : Top(Folder.Path / "repo"), Git(FindOnPath("git")) {
        const std::filesystem::path home = Folder.Path / "home";
        std::filesystem::create_directories(home);
        std::filesystem::create_directories(Top);
        Env = {"HOME=" + home.string(),
               "XDG_CONFIG_HOME=" + (home / ".config").string(),
               "GIT_CONFIG_GLOBAL=" + (home / "gitconfig").string(),
               "GIT_CONFIG_NOSYSTEM=1",
               "GIT_AUTHOR_NAME=Map Maker",
               "GIT_AUTHOR_EMAIL=maps@example.org",
               "GIT_COMMITTER_NAME=Map Maker",
               "GIT_COMMITTER_EMAIL=maps@example.org",
               "GIT_TERMINAL_PROMPT=0",
               "GIT_PAGER=cat",
               "LC_ALL=C"};
    }

    ProgramEnd Run(const std::vector<std::string>& args) const {
        ProgramEnd end = testing_support::RunProgram(Git, Top.string(), "", Env, args);
        EXPECT_TRUE(end.Exited) << "git ended by signal " << end.Signal;
        return end;
    }

    // A git command that must succeed.
    std::string Do(const std::vector<std::string>& args) const {
        const ProgramEnd end = Run(args);
        std::string command = "git";
        for (const std::string& arg : args) command += " " + arg;
        EXPECT_EQ(end.ExitCode, 0) << command << "\n" << end.Out << end.Err;
        return end.Out;
    }

    void Commit(const std::string& message) const {
        Do({"add", "-A"});
        Do({"commit", "-q", "-m", message});
    }

    // A new repository set up by mapedit-git, the built program named by its path.
    void SetUp() const {
        Do({"init", "-q", "-b", "main"});
        const ProgramEnd setup = RunGitTool(Top, {"setup"}, Env);
        EXPECT_EQ(setup.ExitCode, 0) << setup.Out << setup.Err;
    }
};

#define NEED_GIT(repository) \
    MAPEDIT_NEED(!(repository).Git.empty(), "git is not installed (Debian's package git)")

TEST(RealGit, SetupWritesTheAttributesAndTheDrivers) {
    const Repository repo;
    NEED_GIT(repo);
    repo.SetUp();
    EXPECT_EQ(FileText(repo.Top / ".gitattributes"),
              "*.MAP -text diff=mapedit merge=mapedit\n*.map -text diff=mapedit merge=mapedit\n");
    EXPECT_EQ(repo.Do({"config", "diff.mapedit.textconv"}),
              std::string(MAPEDIT_GIT_PROGRAM) + " textconv\n");
    EXPECT_EQ(repo.Do({"config", "merge.mapedit.driver"}),
              std::string(MAPEDIT_GIT_PROGRAM) + " merge %O %A %B --name %P\n");
    EXPECT_EQ(repo.Do({"check-attr", "diff", "merge", "text", "--", "maps/LEVEL1.MAP"}),
              "maps/LEVEL1.MAP: diff: mapedit\nmaps/LEVEL1.MAP: merge: mapedit\n"
              "maps/LEVEL1.MAP: text: unset\n");
    // Again: nothing doubled. The user's global config was never touched.
    const ProgramEnd again = RunGitTool(repo.Top, {"setup"}, repo.Env);
    EXPECT_EQ(again.ExitCode, 0);
    EXPECT_EQ(FileText(repo.Top / ".gitattributes"),
              "*.MAP -text diff=mapedit merge=mapedit\n*.map -text diff=mapedit merge=mapedit\n");
    EXPECT_FALSE(std::filesystem::exists(repo.Folder.Path / "home" / "gitconfig"));

    // Outside a repository: trouble, and no attributes written.
    std::filesystem::create_directory(repo.Folder.Path / "plain");
    const ProgramEnd outside =
        RunGitTool(repo.Folder.Path / "plain", {"setup"}, {repo.Env.begin(), repo.Env.end()});
    EXPECT_EQ(outside.ExitCode, 2);
    EXPECT_NE(outside.Err.find("mapedit-git: cannot set diff.mapedit.textconv"), std::string::npos)
        << outside.Err;
    EXPECT_FALSE(std::filesystem::exists(repo.Folder.Path / "plain" / ".gitattributes"));
}

// Two people change different cells of one row: git's own merge of the text
// would conflict on that line; the driver merges them cell by cell.
TEST(RealGit, BranchesEditingOneRowMergeCleanly) {
    const Repository repo;
    NEED_GIT(repo);
    repo.SetUp();
    const TestMap base = PatternMap(20, 10);
    WriteMap(repo.Top / "LEVEL1.MAP", base);
    repo.Commit("the first level");

    repo.Do({"checkout", "-q", "-b", "left"});
    TestMap left = base;
    left.At(0, 3, 5) = 90;
    left.At(1, 4, 5) = 11;
    WriteMap(repo.Top / "LEVEL1.MAP", left);
    repo.Commit("a door on the left");

    repo.Do({"checkout", "-q", "main"});
    TestMap right = base;
    right.At(0, 15, 5) = 91;
    right.At(2, 16, 5) = 3;
    WriteMap(repo.Top / "LEVEL1.MAP", right);
    repo.Commit("a trap on the right");

    const ProgramEnd merge = repo.Run({"merge", "--no-edit", "left"});
    EXPECT_EQ(merge.ExitCode, 0) << merge.Out << merge.Err;
    TestMap expected = right;
    expected.At(0, 3, 5) = 90;
    expected.At(1, 4, 5) = 11;
    EXPECT_EQ(FileText(repo.Top / "LEVEL1.MAP"), MapText(expected));
    EXPECT_EQ(repo.Do({"status", "--porcelain"}), "");
    EXPECT_EQ(repo.Do({"show", "HEAD:LEVEL1.MAP"}), MapText(expected));
    EXPECT_FALSE(std::filesystem::exists(repo.Top / "LEVEL1.MAP.conflicts.txt"));
}

TEST(RealGit, AConflictStopsTheMergeWithTheCellsListedAndALoadableMap) {
    const Repository repo;
    NEED_GIT(repo);
    repo.SetUp();
    std::filesystem::create_directory(repo.Top / "maps");
    const TestMap base = PatternMap(12, 8);
    WriteMap(repo.Top / "maps" / "CASTLE.MAP", base);
    repo.Commit("the castle");

    repo.Do({"checkout", "-q", "-b", "theirs"});
    TestMap theirs = base;
    theirs.At(0, 4, 2) = 70;  // the same cell as ours, another value
    theirs.At(1, 9, 7) = 5;   // theirs alone
    WriteMap(repo.Top / "maps" / "CASTLE.MAP", theirs);
    repo.Commit("their castle");

    repo.Do({"checkout", "-q", "main"});
    TestMap ours = base;
    ours.At(0, 4, 2) = 60;
    ours.At(2, 1, 8) = 2;  // ours alone
    WriteMap(repo.Top / "maps" / "CASTLE.MAP", ours);
    repo.Commit("our castle");

    const ProgramEnd merge = repo.Run({"merge", "--no-edit", "theirs"});
    EXPECT_NE(merge.ExitCode, 0);
    const std::string list =
        "maps/CASTLE.MAP: 1 cell changed differently on both sides; each keeps our value:\n"
        "tiles (4, 2): base " +
        std::to_string(base.At(0, 4, 2)) + ", ours 60, theirs 70\n";
    EXPECT_NE(merge.Out.find(list), std::string::npos) << merge.Out << merge.Err;
    EXPECT_NE(merge.Out.find("CONFLICT"), std::string::npos) << merge.Out;
    EXPECT_EQ(FileText(repo.Top / "maps" / "CASTLE.MAP.conflicts.txt"), list);
    EXPECT_EQ(repo.Do({"status", "--porcelain", "--", "maps/CASTLE.MAP"}), "UU maps/CASTLE.MAP\n");

    // The map holds ours at the conflict and both sides' own changes: the
    // editor's layout byte for byte, no conflict markers, and it reads.
    TestMap expected = ours;
    expected.At(1, 9, 7) = 5;
    const std::string text = FileText(repo.Top / "maps" / "CASTLE.MAP");
    EXPECT_EQ(text, MapText(expected));
    EXPECT_EQ(text.find("<<<<<<<"), std::string::npos);
    map::MapGrid grid;
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    const map::ParseResult read = map::ParseMapFile(bytes, grid);
    EXPECT_EQ(read.ErrorNumber, 0);
    EXPECT_EQ(grid.MapWidth, 12);
    EXPECT_EQ(map::GetCell(grid.TileLayer, 4, 2), 60);

    // Resolved as the user would: the map added as it is, the merge committed.
    repo.Do({"add", "maps/CASTLE.MAP"});
    repo.Do({"commit", "-q", "--no-edit"});
    EXPECT_EQ(repo.Do({"show", "HEAD:maps/CASTLE.MAP"}), MapText(expected));
}

TEST(RealGit, DiffAndLogShowTheChangedCells) {
    const Repository repo;
    NEED_GIT(repo);
    repo.SetUp();
    TestMap map = PatternMap(10, 6);
    WriteMap(repo.Top / "DUNGEON.MAP", map);
    repo.Commit("the dungeon");
    const std::string before = "(7, 3): tile " + std::to_string(map.At(0, 7, 3)) + ", room " +
                               std::to_string(map.At(1, 7, 3)) + ", trap " +
                               std::to_string(map.At(2, 7, 3));
    map.At(0, 7, 3) = 111;
    const std::string after = "(7, 3): tile 111, room " + std::to_string(map.At(1, 7, 3)) +
                              ", trap " + std::to_string(map.At(2, 7, 3));
    WriteMap(repo.Top / "DUNGEON.MAP", map);

    const std::string diff = repo.Do({"diff"});
    EXPECT_NE(diff.find("\n-" + before + "\n+" + after + "\n"), std::string::npos) << diff;
    // One cell changed: one line out, one line in, whatever the row's length.
    EXPECT_EQ(diff.find("\n-", diff.find("\n-" + before) + 1), std::string::npos) << diff;

    repo.Commit("a stronger wall");
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"log", "-p", "-1"}, std::vector<std::string>{"show", "HEAD"}}) {
        const std::string shown = repo.Do(command);
        EXPECT_NE(shown.find("a stronger wall"), std::string::npos) << shown;
        EXPECT_NE(shown.find("\n-" + before + "\n+" + after + "\n"), std::string::npos) << shown;
    }
}

}  // namespace
}  // namespace mapgit_test
