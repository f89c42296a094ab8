// Whole runs of the built program (the headless one), its standard input
// piped: the start dialogue, the editor's keys, the final Enter, read from one
// stream. Each run has a folder of its own with a small tile set.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/needs.h"
#include "support/program_run.h"
#include "support/tile_files.h"

namespace {

namespace fs = std::filesystem;

const char* const Program = MAPEDIT_BINARY_DIR "/src/mapedit-headless";
const char* const SetPriv = "/usr/bin/setpriv";

// An empty 3 x 2 map as the program writes it.
const std::string Empty3x2 =
    "3 2\r\n"
    "\r\n    0    0    0\r\n    0    0    0\r\n"
    "\r\n    0    0    0\r\n    0    0    0\r\n"
    "\r\n    0    0    0\r\n    0    0    0";

// A map with something in every layer: tiles (1, 2, 3) and (4, 5, -9), rooms
// (0, 0, 12) and (0, 0, 0), traps 0.
const std::string Example3x2 =
    "3 2\r\n"
    "\r\n    1    2    3\r\n    4    5   -9\r\n"
    "\r\n    0    0   12\r\n    0    0    0\r\n"
    "\r\n    0    0    0\r\n    0    0    0";
// Example3x2 after a space at (1, 1): tile 0 placed there.
const std::string Edited3x2 =
    "3 2\r\n"
    "\r\n    0    2    3\r\n    4    5   -9\r\n"
    "\r\n    0    0   12\r\n    0    0    0\r\n"
    "\r\n    0    0    0\r\n    0    0    0";

const std::string Prompts =
    "MAKE NEW MAP Y/N\nENTER MAP NAME:ENTER SIZE OF MAP X:ENTER SIZE OF MAP Y:";

struct Transcript {
    std::string Output;  // standard output
    std::string Errors;  // standard error
    int ExitCode = -1;
};

class Dialogue : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "mapedit-dialogue-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Folder = pattern;
        // The editor's tile list: 45 lines fill slots -9 to 35, the outside
        // image and the cursor included; every line names one 30 x 25 tile.
        testing_support::WriteBytes(Folder / "TILE.PIC", testing_support::SolidTile(30, 25, 1));
        testing_support::WriteBytes(
            Folder / "GRAPHIC.GAM",
            testing_support::DosLines(std::vector<std::string>(45, "TILE.PIC")));
    }

    void TearDown() override { fs::remove_all(Folder); }

    void WriteFile(const std::string& name, const std::string& bytes) {
        std::ofstream out(Folder / name, std::ios::binary);
        out << bytes;
        ASSERT_TRUE(out.good());
    }

    std::string ReadFile(const std::string& name) {
        std::ifstream in(Folder / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    bool Exists(const std::string& name) { return fs::exists(Folder / name); }

    // Only the tile set is left in the folder: nothing was saved.
    bool NothingSaved() {
        int files = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(Folder)) ++files;
        return files == 2;
    }

    // Runs the program on `input`, with `args` on its command line. With
    // `meanwhile`, the input stays open after it (no end of input follows)
    // while `meanwhile` is given the process.
    Transcript RunProgram(const std::string& input, const std::vector<std::string>& args = {},
                          const char* program = Program,
                          const std::function<void(pid_t)>& meanwhile = nullptr) {
        // Backups that cannot stand beside their map stay in the run's folder.
        const std::vector<std::string> env = {"MAPEDIT_SCREENSHOT",
                                              "XDG_DATA_HOME=" + (Folder / "data").string()};
        std::string command = program;
        std::vector<std::string> words;
        if (!RunAs.empty()) {
            // As another user, by numeric ids: no account is made.
            command = SetPriv;
            words = {"--reuid=" + RunAs, "--regid=" + RunAs, "--clear-groups", program};
        }
        words.insert(words.end(), args.begin(), args.end());
        testing_support::RunningProgram running =
            testing_support::StartProgram(command, words, Folder.string(), env);
        testing_support::Type(running, input);
        if (meanwhile && running.Pid > 0) meanwhile(running.Pid);
        const testing_support::ProgramEnd end = testing_support::FinishProgram(running);
        return {end.Out, end.Err, end.ExitCode};
    }

    fs::path Folder;
    std::string RunAs;  // a numeric user and group id to run the program as, or ""
};

// The command line: nothing is the dialogue as always; a name opens that map
// (or makes it, asking only the sizes); --help and --version print and end.
TEST_F(Dialogue, TheCommandLineOpensANamedMapOrPrintsAndEnds) {
    const std::string longName = std::string(100, 'L') + ".MAP";
    struct Case {
        const char* Name;
        std::vector<std::string> Args;
        std::string Input;
        int ExitCode;
        std::string Output;      // standard output, whole
        std::string ErrorStart;  // the start of standard error ("" for none)
        std::string SavedAs;     // the map file the run leaves ("" for none)
        std::string Saved;       // its bytes
    };
    const std::vector<Case> cases = {
        {"no argument: the dialogue",
         {},
         "n\nNAME.MAP\n3\n2\nE\n",
         0,
         Prompts,
         "",
         "NAME.MAP",
         Empty3x2},
        {"--help", {"--help"}, "", 0, "", "", "", ""},
        {"--version", {"--version"}, "", 0, "mapedit " MAPEDIT_VERSION "\n", "", "", ""},
        {"an existing map, no dialogue", {"LOAD.MAP"}, " E\n", 0, "", "", "LOAD.MAP", Edited3x2},
        {"an existing map named in other case",
         {"load.map"},
         " E\n",
         0,
         "",
         "",
         "LOAD.MAP",
         Edited3x2},
        {"a new name: only the sizes asked",
         {"NEW.MAP"},
         "3\n2\nE\n",
         0,
         "NEW MAP NEW.MAP\nENTER SIZE OF MAP X:ENTER SIZE OF MAP Y:",
         "",
         "NEW.MAP",
         Empty3x2},
        {"a name after -- may start with -",
         {"--", "-DASH.MAP"},
         "3\n2\nE\n",
         0,
         "NEW MAP -DASH.MAP\nENTER SIZE OF MAP X:ENTER SIZE OF MAP Y:",
         "",
         "-DASH.MAP",
         Empty3x2},
        {"a new name in a missing folder: path not found, nothing asked",
         {"NODIR/NEW.MAP"},
         "3\n2\nE\n",
         3,
         "Runtime error 003 at 0001:0001.\r\n",
         "",
         "",
         ""},
        {"a wrong option",
         {"--frobnicate"},
         "n\nNAME.MAP\n3\n2\nE\n",
         2,
         "",
         "mapedit-headless: unknown option '--frobnicate'",
         "",
         ""},
        {"two map files",
         {"A.MAP", "B.MAP"},
         "E\n",
         2,
         "",
         "mapedit-headless: one map file at a time",
         "",
         ""},
        {"an empty name",
         {""},
         "E\n",
         2,
         "",
         "mapedit-headless: the map file's name is empty",
         "",
         ""},
        {"a name longer than 79 characters, loaded whole",
         {longName},
         " E\n",
         0,
         "",
         "",
         longName,
         Edited3x2},
        {"a name longer than 79 characters, made whole",
         {longName + "X"},
         "3\n2\nE\n",
         0,
         "NEW MAP " + longName + "X\nENTER SIZE OF MAP X:ENTER SIZE OF MAP Y:",
         "",
         longName + "X",
         Empty3x2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove_all(Folder);
        SetUp();
        WriteFile("LOAD.MAP", Example3x2);
        // The long name's first 79 characters name a file that is no map: a
        // cut name would have read it and failed.
        WriteFile(longName, Example3x2);
        WriteFile(longName.substr(0, 79), "NOT A MAP");
        const Transcript run = RunProgram(c.Input, c.Args);
        EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Errors;
        if (c.Args == std::vector<std::string>{"--help"}) {
            // The program without a window says what it is, and where its manual is.
            EXPECT_EQ(run.Output.rfind("Usage: mapedit-headless [MAPFILE]\n", 0), 0u) << run.Output;
            EXPECT_NE(run.Output.find("without a window"), std::string::npos) << run.Output;
            EXPECT_NE(run.Output.find("MAPEDIT_SCREENSHOT"), std::string::npos) << run.Output;
            EXPECT_NE(run.Output.find("--version"), std::string::npos);
            const std::string end = "\nSee man mapedit.\n";
            EXPECT_EQ(run.Output.substr(run.Output.size() - end.size()), end) << run.Output;
        } else {
            EXPECT_EQ(run.Output, c.Output);
        }
        if (c.ErrorStart.empty() && c.Output.rfind("Runtime error", 0) == 0) {
            // A report is followed by one line in words naming the file.
            EXPECT_NE(run.Errors.find(c.Args.back()), std::string::npos) << run.Errors;
            EXPECT_EQ(std::count(run.Errors.begin(), run.Errors.end(), '\n'), 1) << run.Errors;
        } else if (c.ErrorStart.empty()) {
            EXPECT_EQ(run.Errors, "");
        } else {
            // One line: the reason and where to read more.
            EXPECT_EQ(run.Errors.rfind(c.ErrorStart, 0), 0u) << run.Errors;
            EXPECT_EQ(std::count(run.Errors.begin(), run.Errors.end(), '\n'), 1) << run.Errors;
            EXPECT_NE(run.Errors.find("mapedit-headless --help"), std::string::npos) << run.Errors;
        }
        // Nothing but the named map (if any) was written, and the backup of
        // the map it replaced, under the whole name too.
        std::set<std::string> files;
        for (const auto& entry : fs::directory_iterator(Folder))
            files.insert(entry.path().filename().string());
        std::set<std::string> expected = {"TILE.PIC", "GRAPHIC.GAM", "LOAD.MAP", longName,
                                          longName.substr(0, 79)};
        const std::string backup = c.SavedAs.substr(0, c.SavedAs.rfind('.')) + ".BAK";
        const bool replaced = c.SavedAs == "LOAD.MAP" || c.SavedAs == longName;
        if (!c.SavedAs.empty()) expected.insert(c.SavedAs);
        if (replaced) expected.insert(backup);
        EXPECT_EQ(files, expected);
        if (!c.SavedAs.empty()) {
            EXPECT_EQ(ReadFile(c.SavedAs), c.Saved);
        }
        if (replaced) {
            EXPECT_EQ(ReadFile(backup), Example3x2);
        }
        EXPECT_EQ(ReadFile(longName.substr(0, 79)), "NOT A MAP");
        // The maps the run did not save are as they were.
        if (c.SavedAs != longName) {
            EXPECT_EQ(ReadFile(longName), Example3x2);
        }
        if (c.SavedAs != "LOAD.MAP") {
            EXPECT_EQ(ReadFile("LOAD.MAP"), Example3x2);
        }
    }
}

// The window program reads the same command line; printing needs no display.
TEST_F(Dialogue, TheWindowProgramPrintsItsHelpAndVersionWithoutADisplay) {
    const char* const windowProgram = MAPEDIT_BINARY_DIR "/src/mapedit";
    if (!fs::exists(windowProgram)) GTEST_SKIP() << "built without the window program";
    const Transcript version = RunProgram("", {"--version"}, windowProgram);
    EXPECT_EQ(version.ExitCode, 0) << version.Errors;
    EXPECT_EQ(version.Output, "mapedit " MAPEDIT_VERSION "\n");
    const Transcript help = RunProgram("", {"--help"}, windowProgram);
    EXPECT_EQ(help.ExitCode, 0) << help.Errors;
    EXPECT_EQ(help.Output.rfind(
                  "Usage: mapedit [MAPFILE]\n\nEdits a tile map of the game in a window", 0),
              0u)
        << help.Output;
    EXPECT_EQ(help.Output.find("MAPEDIT_SCREENSHOT"), std::string::npos) << help.Output;
    EXPECT_TRUE(help.Output.ends_with("\nSee man mapedit.\n")) << help.Output;
    const Transcript wrong = RunProgram("", {"-x"}, windowProgram);
    EXPECT_EQ(wrong.ExitCode, 2);
    EXPECT_EQ(wrong.Errors, "mapedit: unknown option '-x' (see mapedit --help)\n");
}

TEST_F(Dialogue, ANewMapIsMadeEditedAndSaved) {
    // The dialogue, the editor's "E", then the final Enter.
    const Transcript run = RunProgram("n\nNAME.MAP\n3\n2\nE\n");
    EXPECT_EQ(run.Output, Prompts);
    EXPECT_EQ(run.ExitCode, 0) << run.Errors;
    EXPECT_EQ(ReadFile("NAME.MAP"), Empty3x2);
}

TEST_F(Dialogue, EveryKeyButCapitalNMakesANewMap) {
    struct Case {
        const char* Name;
        std::string Key;  // with its line end
    };
    for (const Case& c :
         {Case{"lower-case n", "n\n"}, Case{"Y", "Y\n"}, Case{"y with CR LF", "y\r\n"},
          Case{"Enter", "\n"}, Case{"CR LF", "\r\n"}}) {
        SCOPED_TRACE(c.Name);
        // An existing file of the name is not looked at; it is replaced.
        WriteFile("NAME.MAP", Example3x2);
        const Transcript run = RunProgram(c.Key + "NAME.MAP\n3\n2\nE\n");
        EXPECT_EQ(run.Output, Prompts);
        EXPECT_EQ(run.ExitCode, 0) << run.Errors;
        EXPECT_EQ(ReadFile("NAME.MAP"), Empty3x2);
    }
}

TEST_F(Dialogue, CapitalNLoadsTheMapAndSavesItBack) {
    WriteFile("LOAD.MAP", Example3x2);
    const Transcript run = RunProgram("N\r\nLOAD.MAP\r\nE\r\n");
    EXPECT_EQ(run.Output, "MAKE NEW MAP Y/N\nENTER MAP NAME:\n");
    EXPECT_EQ(run.ExitCode, 0) << run.Errors;
    EXPECT_EQ(ReadFile("LOAD.MAP"), Example3x2);
}

TEST_F(Dialogue, TypedSizesFollowTheReadIntegerRule) {
    struct Case {
        const char* Name;
        std::string Sizes;
        std::string Header;  // the saved file's first line
    };
    const std::vector<Case> cases = {
        {"empty and blank lines are passed over", "\n  \n\t\n3\n\n2\n", "3 2"},
        {"the rest of the line is dropped", "  3 4 5\n2 junk\n", "3 2"},
        {"signs and hexadecimal", "+3\n$2\n", "3 2"},
        {"the largest size", "100\n1\n", "100 1"},
        {"0 and negative sizes make an empty map", "-5\n0\n", "-5 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const Transcript run = RunProgram("n\nSIZE.MAP\n" + c.Sizes + "E\n");
        EXPECT_EQ(run.Output, Prompts);
        EXPECT_EQ(run.ExitCode, 0) << run.Errors;
        const std::string saved = ReadFile("SIZE.MAP");
        EXPECT_EQ(saved.substr(0, saved.find('\r')), c.Header);
    }
    EXPECT_EQ(ReadFile("SIZE.MAP"), "-5 0\r\n\r\n\r\n");
}

TEST_F(Dialogue, ASizeAbove100IsAskedAgain) {
    // Checked as typed: 65636 and $7FFF0002 are no 100 and no 2 by their low 16 bits.
    const Transcript run = RunProgram("n\nBIG.MAP\n101\n65636\n3\n32767\n$7FFF0002\n2\nE\n");
    const std::string again = "THE SIZE MUST BE 100 OR LESS\n";
    EXPECT_EQ(run.Output, "MAKE NEW MAP Y/N\nENTER MAP NAME:ENTER SIZE OF MAP X:" + again +
                              "ENTER SIZE OF MAP X:" + again +
                              "ENTER SIZE OF MAP X:ENTER SIZE OF MAP Y:" + again +
                              "ENTER SIZE OF MAP Y:" + again + "ENTER SIZE OF MAP Y:");
    EXPECT_EQ(run.ExitCode, 0) << run.Errors;
    EXPECT_EQ(ReadFile("BIG.MAP"), Empty3x2);
}

TEST_F(Dialogue, PipedInputKeepsByte26AsAKey) {
    // No terminal, no job control: Ctrl+Z's byte answers "Y/N" as any key but "N".
    const Transcript run = RunProgram("\x1a\nZ.MAP\n3\n2\nE\n");
    EXPECT_EQ(run.Output, Prompts);
    EXPECT_EQ(run.ExitCode, 0) << run.Errors;
    EXPECT_EQ(ReadFile("Z.MAP"), Empty3x2);
}

TEST_F(Dialogue, SizesFrom0To100AreTakenAsTyped) {
    const Transcript run = RunProgram("n\nEDGE.MAP\n100\n0\nE\n");
    EXPECT_EQ(run.Output, Prompts);
    EXPECT_EQ(run.ExitCode, 0) << run.Errors;
    EXPECT_EQ(ReadFile("EDGE.MAP"), "100 0\r\n\r\n\r\n");
}

TEST_F(Dialogue, AnEmptyNameIsAskedAgain) {
    const Transcript newMap = RunProgram("n\n\n   \nNAME.MAP\n3\n2\nE\n");
    EXPECT_EQ(newMap.Output,
              "MAKE NEW MAP Y/N\nENTER MAP NAME:ENTER MAP NAME:ENTER MAP NAME:"
              "ENTER SIZE OF MAP X:ENTER SIZE OF MAP Y:");
    EXPECT_EQ(newMap.ExitCode, 0) << newMap.Errors;
    EXPECT_EQ(ReadFile("NAME.MAP"), Empty3x2);

    WriteFile("LOAD.MAP", Example3x2);
    const Transcript load = RunProgram("N\n\nLOAD.MAP\nE\n");
    EXPECT_EQ(load.Output, "MAKE NEW MAP Y/N\nENTER MAP NAME:\nENTER MAP NAME:\n");
    EXPECT_EQ(load.ExitCode, 0) << load.Errors;
    EXPECT_EQ(ReadFile("LOAD.MAP"), Example3x2);
}

TEST_F(Dialogue, ASizeThatIsNoIntegerIsError106) {
    struct Case {
        const char* Name;
        std::string Sizes;
        std::string Report;
    };
    for (const Case& c : {Case{"size X", "3x\n", "Runtime error 106 at 0002:0001.\r\n"},
                          Case{"size Y", "3\n-\n", "Runtime error 106 at 0002:0002.\r\n"}}) {
        SCOPED_TRACE(c.Name);
        const Transcript run = RunProgram("n\nBAD.MAP\n" + c.Sizes + "E\n");
        ASSERT_GE(run.Output.size(), c.Report.size());
        EXPECT_EQ(run.Output.substr(run.Output.size() - c.Report.size()), c.Report);
        EXPECT_EQ(run.ExitCode, 106);
        EXPECT_TRUE(NothingSaved());
    }
}

TEST_F(Dialogue, TheEndOfInputEndsTheRunAsTheBreakKeyDoes) {
    struct Case {
        const char* Name;
        std::string Input;
    };
    const std::vector<Case> cases = {
        {"at the first key", ""},
        {"at the name", "n\n"},
        {"at size X", "n\nCUT.MAP\n"},
        {"at size Y", "n\nCUT.MAP\n3\n"},
        {"at the loaded map's name", "N\n"},
        {"in the editor", "n\nCUT.MAP\n3\n2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const Transcript run = RunProgram(c.Input);
        EXPECT_EQ(run.ExitCode, 255);
        ASSERT_GE(run.Output.size(), 3u);
        EXPECT_EQ(run.Output.substr(run.Output.size() - 3), "^C\n");
        EXPECT_TRUE(NothingSaved());
    }
}

TEST_F(Dialogue, TheEndOfInputAtTheFinalWaitCountsAsEnter) {
    const Transcript run = RunProgram("n\nLAST.MAP\n3\n2\nE");
    EXPECT_EQ(run.Output, Prompts);
    EXPECT_EQ(run.ExitCode, 0) << run.Errors;
    EXPECT_EQ(ReadFile("LAST.MAP"), Empty3x2);
}

// Waits up to 10 seconds for `done`; whether it came.
bool Within10Seconds(const std::function<bool()>& done) {
    using namespace std::chrono_literals;
    for (int i = 0; i < 200; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return done();
}

// Whether the process has ended, leaving it to be waited for.
bool HasEnded(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

// A new map's folder that does not exist is found at the dialogue, and the
// name asked again, before any editing; a save that still fails ends before
// any wait (flow_no_loss_test: a folder removed, made read-only, a full disk).
TEST_F(Dialogue, ANewMapInAMissingFolderIsAskedAgainBeforeAnyEditing) {
    bool savedAndWaiting = false;
    const Transcript run =
        RunProgram("n\nGONE/NEW.MAP\nNEW.MAP\n3\n2\nE", {}, Program, [&](pid_t pid) {
            // The map is saved under the name asked again, and the run waits for Enter.
            savedAndWaiting =
                Within10Seconds([&] { return ReadFile("NEW.MAP") == Empty3x2; }) && !HasEnded(pid);
        });
    EXPECT_TRUE(savedAndWaiting);
    EXPECT_EQ(run.ExitCode, 0) << run.Errors;
    EXPECT_EQ(run.Output,
              "MAKE NEW MAP Y/N\nENTER MAP NAME:CANNOT SAVE THE MAP THERE: the folder GONE does "
              "not exist\nENTER MAP NAME:ENTER SIZE OF MAP X:ENTER SIZE OF MAP Y:");
    EXPECT_EQ(ReadFile("NEW.MAP"), Empty3x2);
    EXPECT_FALSE(Exists("GONE"));
}

// The map is written before the wait for Enter: the break key pressed at the
// wait ends the run with 255, and the saved map stays.
TEST_F(Dialogue, ABreakAtTheFinalWaitKeepsTheSavedMap) {
    bool savedBeforeTheWait = false;
    const Transcript run = RunProgram("n\nKEPT.MAP\n3\n2\nE", {}, Program, [&](pid_t pid) {
        // Enter is not typed: the program waits for it, with the map saved.
        savedBeforeTheWait = Within10Seconds([&] { return ReadFile("KEPT.MAP") == Empty3x2; });
        kill(pid, SIGINT);
    });
    EXPECT_TRUE(savedBeforeTheWait) << "the map was not on disk while the program waited";
    EXPECT_EQ(run.ExitCode, 255);
    EXPECT_EQ(run.Output, Prompts + "^C\n");
    EXPECT_EQ(ReadFile("KEPT.MAP"), Empty3x2);
}

// A save that fails ends the run with its report at once: the program does
// not wait for Enter first.
// In a sticky folder that everyone may write, a link that another user
// planted there is followed neither by a load nor by a save: the run ends
// with error 5 and says which link, and the file it points at is untouched.
// The user's own link there is followed.
TEST_F(Dialogue, PlantedLinkInASharedFolderIsRefusedForLoadAndSave) {
    const fs::path shared = Folder / "shared";
    fs::create_directory(shared);
    WriteFile("precious.txt", "precious");
    fs::create_directory(Folder / "home");
    WriteFile("home/own.map", Example3x2);
    fs::create_symlink("../precious.txt", shared / "NEW.MAP");
    fs::create_symlink("../home/own.map", shared / "OWN.MAP");
    const bool given = chmod(Folder.c_str(), 0755) == 0 && chmod(shared.c_str(), 01777) == 0 &&
                       lchown((shared / "NEW.MAP").c_str(), 1234, 1234) == 0 &&
                       lchown((shared / "OWN.MAP").c_str(), 1235, 1235) == 0 &&
                       chown((Folder / "precious.txt").c_str(), 1235, 1235) == 0 &&
                       chown((Folder / "home").c_str(), 1235, 1235) == 0 &&
                       chown((Folder / "home/own.map").c_str(), 1235, 1235) == 0;
    MAPEDIT_NEED(given, "cannot give files to other users here (needs root)");
    RunAs = "1235";

    // A new map's name is checked at the dialogue: the planted link is refused
    // there and the name asked again, before any editing.
    const Transcript save = RunProgram("n\nshared/NEW.MAP\nshared/OTHER.MAP\n3\n2\nE\n");
    ASSERT_NE(save.ExitCode, 122) << "setpriv failed: " << save.Errors;
    EXPECT_EQ(save.ExitCode, 0) << save.Errors;
    EXPECT_EQ(save.Output,
              "MAKE NEW MAP Y/N\nENTER MAP NAME:CANNOT SAVE THE MAP THERE: shared/NEW.MAP is a "
              "symbolic link planted in a shared folder\nENTER MAP NAME:ENTER SIZE OF MAP X:"
              "ENTER SIZE OF MAP Y:");
    EXPECT_NE(save.Errors.find("shared/NEW.MAP"), std::string::npos) << save.Errors;
    EXPECT_EQ(ReadFile("shared/OTHER.MAP"), Empty3x2);

    const Transcript load = RunProgram("N\nshared/NEW.MAP\n");
    EXPECT_EQ(load.ExitCode, 5);
    EXPECT_EQ(load.Output,
              "MAKE NEW MAP Y/N\nENTER MAP NAME:\nRuntime error 005 at 0001:0001.\r\n");
    EXPECT_NE(load.Errors.find("shared/NEW.MAP"), std::string::npos) << load.Errors;
    EXPECT_EQ(ReadFile("precious.txt"), "precious");

    const Transcript own = RunProgram("N\nshared/OWN.MAP\n E\n");
    EXPECT_EQ(own.ExitCode, 0) << own.Errors;
    EXPECT_EQ(ReadFile("home/own.map"), Edited3x2);
    EXPECT_TRUE(fs::is_symlink(shared / "OWN.MAP"));
    EXPECT_EQ(ReadFile("home/own.BAK"), Example3x2);
}

}  // namespace
