// The lines every program writes on standard error: each starts with the
// program's own name (the file layer's lines too), says its cause once, calls
// a folder a folder, and shows a control character of a name as \xNN, so that
// a line is one line. --help and --version that cannot be written end with 1.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "program_fixture.h"
#include "support/needs.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

namespace programs_test {
namespace {

using testing_support::ProgramEnd;
using testing_support::RunProgram;
using testing_support::TempFolder;

// Runs the built programs as child processes and compares exit codes and standard error with exact
// expected text. The first test takes the programs from Programs() and redirects output through
// OutputTo. The others share the fixture, whose SetUp fills a work folder; each hands a table of
// cases to Check, which runs them there and compares the folder's tree before and after. Check
// takes its snapshot on entry, so whatever a test plants must be in place before the call. This
// uid is also spelled out in the expected text of the link test, so the two must change together.
constexpr uid_t Planter = 1234;  // the other user who plants a link

struct Program {
    std::string Name;
    std::string Path;
};

std::vector<Program> Programs() {
    // Four programs are listed unconditionally; the window program joins them only when its binary
    // exists, as a build may lack it.
    std::vector<Program> programs = {{"mapedit-headless", Headless},
                                     {"mapedit-render", Render},
                                     {"mapedit-tmx", Tmx},
                                     {"mapedit-tiles", TilesProgram}};
    if (fs::exists(Window)) programs.push_back({"mapedit", Window});
    return programs;
}

// Standard output sent to a full disk: the node of /dev/full made in the
// test's folder, opened in the child before the program starts.
std::function<bool()> OutputTo(const std::string& node) {
    // The node's path is captured by value, because the returned function is called after the
    // argument may be gone.
    return [node] {
        const int fd = ::open(node.c_str(), O_WRONLY);
        // On success dup2 returns the target descriptor, so a result of 1 means standard output
        // now goes to the node. A failed open or dup2 gives false.
        return fd >= 0 && ::dup2(fd, 1) == 1;
    };
}

const std::string FullDisk = "the disk is full (or a size limit was reached)";

// The command line's own lines, the same rule in every program.
TEST(ProgramLines, TheCommandLineAndItsTextsInEveryProgramsName) {
    TempFolder work;
    const std::string full = work / "full";
    // On Linux, character device 1, 7 can be opened normally but fails each write with ENOSPC. The
    // program therefore meets the full disk only when it writes its text, not at its start.
    MAPEDIT_NEED(::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0,
                 "make a device node for the full disk (mknod needs root)");
    for (const Program& p : Programs()) {
        SCOPED_TRACE(p.Name);
        struct Case {
            const char* situation;
            std::vector<std::string> args;
            bool toFullDisk;
            int exitCode;
            std::string err;
        };
        // Built anew for each program because the expected lines contain its name twice or once:
        // for mapedit-tmx the first row expects "mapedit-tmx: unknown option '-x' (see mapedit-tmx
        // --help)".
        const Case cases[] = {
            {"a wrong option",
             {"-x"},
             false,
             2,
             p.Name + ": unknown option '-x' (see " + p.Name + " --help)\n"},
            {"--help on a full disk",
             {"--help"},
             true,
             1,
             p.Name + ": cannot write the help text to standard output: " + FullDisk + "\n"},
            {"--version on a full disk",
             {"--version"},
             true,
             1,
             p.Name + ": cannot write the version to standard output: " + FullDisk + "\n"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.situation);
            // The nullptr turns into an empty std::function, so only the rows marked toFullDisk
            // have their output redirected.
            const ProgramEnd run = RunProgram(p.Path, work.Path, "", {}, c.args,
                                              c.toFullDisk ? OutputTo(full) : nullptr);
            EXPECT_EQ(run.ExitCode, c.exitCode);
            EXPECT_EQ(run.Err, c.err);
        }
        // Written where it can be, the same texts end the run with 0.
        for (const char* option : {"--help", "--version"}) {
            const ProgramEnd run = RunProgram(p.Path, work.Path, "", {}, {option});
            EXPECT_EQ(run.ExitCode, 0) << option << run.Err;
            EXPECT_EQ(run.Err, "");
            // Only the presence of a text is checked, so the wording of the help and the version
            // can change without touching this test.
            EXPECT_FALSE(run.Out.empty());
        }
    }
}

// GoogleTest makes a new fixture object for each test, so the folders start fresh and nothing
// planted by one test is seen by another.
class ProgramLinesInAFolder : public ::testing::Test {
protected:
    void SetUp() override {
        WriteTiles(Work.Path);
        PutText(Work.Path / "MAP.TXT", Example3x2);
        // This folder is named wherever a case needs a folder in place of a file, for reading as
        // well as for writing.
        fs::create_directory(Work.Path / "taken");
        // Exporting to out.tmx writes its tileset picture under this name, so a folder here makes
        // that export fail although out.tmx itself is free.
        fs::create_directory(Work.Path / "out-tiles.png");
        // The export reads the tiles and MAP.TXT, so it must come after both are written. Its
        // in.tmx is the valid input for the import whose target is a folder. If the export fails,
        // the ASSERT below ends SetUp and GoogleTest skips the test's body.
        const ProgramEnd made =
            RunProgram(Tmx, Work.Path, "", {}, {"export", "MAP.TXT", "in.tmx", "--tiles", "."});
        ASSERT_EQ(made.ExitCode, 0) << made.Err;
    }

    struct Case {
        const char* situation;
        std::string program;
        std::vector<std::string> args;
        int exitCode;
        std::string out;
        std::string err;
    };

    void Check(const std::vector<Case>& cases) {
        // One snapshot serves all the cases, so a file left by one case also fails those after it.
        // Tree holds names only; a changed content does not show here.
        const std::set<std::string> before = Tree(Work.Path);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.situation) + ": " + c.program);
            // A name not matched here runs mapedit-tmx, so a case for a further program needs its
            // own branch.
            const std::string path = c.program == "mapedit-headless" ? Headless
                                     : c.program == "mapedit"        ? Window
                                     : c.program == "mapedit-render" ? Render
                                                                     : Tmx;
            if (!fs::exists(path)) continue;  // built without the window program
            const ProgramEnd run = RunProgram(path, Work.Path, "", Environment(), c.args);
            EXPECT_EQ(run.ExitCode, c.exitCode);
            EXPECT_EQ(run.Out, c.out);
            EXPECT_EQ(run.Err, c.err);
            EXPECT_EQ(Tree(Work.Path), before) << "nothing written, whole or half";
        }
    }

    std::vector<std::string> Environment() const {
        // Both variables point into Home, apart from Work, so data a program keeps there neither
        // reaches the real home folder nor disturbs the tree comparison.
        return {"XDG_DATA_HOME=" + (Home.Path / "data").string(), "HOME=" + Home.Path.string(),
                "MAPEDIT_SCREENSHOT"};
    }

    // Only joins text, so it also accepts a name already escaped, such as NO\x0AMAP, and gives the
    // path as a message shows it rather than one on disk.
    std::string At(const std::string& name) const { return (Work.Path / name).string(); }

    TempFolder Work;
    TempFolder Home;
};

// The number in such a report is also the exit code: 005 goes with 5, and in the next test 003
// with 3 and 002 with 2. The report is expected on standard output and the explaining line on
// standard error.
const std::string ReadReport = "Runtime error 005 at 0001:0001.\r\n";

TEST_F(ProgramLinesInAFolder, AFolderIsCalledAFolder) {
    const std::string folder = "it is a folder, not a file";
    // A map file that fails gives a runtime error report, exit code 5 and both its quoted name and
    // full path. A picture or TMX file that fails gives exit code 1, no report and the name alone.
    Check({
        {"the map is a folder",
         "mapedit-headless",
         {"taken"},
         5,
         ReadReport,
         "mapedit-headless: cannot read the map file \"taken\" (" + At("taken") + "): " + folder +
             "\n"},
        {"the map is a folder",
         "mapedit",
         {"taken"},
         5,
         ReadReport,
         "mapedit: cannot read the map file \"taken\" (" + At("taken") + "): " + folder + "\n"},
        {"the map is a folder",
         "mapedit-render",
         {"taken", "out.png"},
         5,
         ReadReport,
         "mapedit-render: cannot read the map file \"taken\" (" + At("taken") + "): " + folder +
             "\n"},
        {"the picture is a folder",
         "mapedit-render",
         {"MAP.TXT", "taken"},
         1,
         "",
         "mapedit-render: cannot write taken: " + folder + "\n"},
        {"a tileset picture is a folder",
         "mapedit-tmx",
         {"export", "MAP.TXT", "out.tmx", "--tiles", "."},
         1,
         "",
         "mapedit-tmx: cannot write out-tiles.png: " + folder + "\n"},
        {"the TMX map is a folder",
         "mapedit-tmx",
         {"import", "taken", "B.MAP"},
         1,
         "",
         "mapedit-tmx: cannot read taken: " + folder + "; B.MAP not written\n"},
        {"the map is a folder",
         "mapedit-tmx",
         {"import", "in.tmx", "taken"},
         5,
         "Runtime error 005 at 0001:0003.\r\n",
         "mapedit-tmx: cannot save the map as \"taken\" (" + At("taken") + "): " + folder + "\n"},
    });
}

TEST_F(ProgramLinesInAFolder, ALineEndInANameIsShownEscaped) {
    // Starts just after the opening quote of the map's name, so the headless and window cases can
    // put their own beginnings before it.
    const std::string noFolder = "NO\\x0ADIR/A.MAP\" (" + At("NO\\x0ADIR/A.MAP") +
                                 "): the folder NO\\x0ADIR does not exist\n";
    // The arguments hold the real control byte, the expected lines the four characters \x0A or
    // \x7F. In "A\x7F.MAP" the dot ends the hex escape; a hex digit in its place would be read as
    // part of it.
    Check({
        {"a map in a folder that is not there",
         "mapedit-headless",
         {"NO\nDIR/A.MAP"},
         3,
         "Runtime error 003 at 0001:0001.\r\n",
         "mapedit-headless: cannot read the map file \"" + noFolder},
        {"a map in a folder that is not there",
         "mapedit",
         {"NO\nDIR/A.MAP"},
         3,
         "Runtime error 003 at 0001:0001.\r\n",
         "mapedit: cannot read the map file \"" + noFolder},
        {"a map that is not there",
         "mapedit-render",
         {"NO\nMAP", "out.png"},
         2,
         "Runtime error 002 at 0001:0001.\r\n",
         "mapedit-render: cannot read the map file \"NO\\x0AMAP\" (" + At("NO\\x0AMAP") +
             "): it does not exist\n"},
        {"a picture in a folder that is not there",
         "mapedit-render",
         {"MAP.TXT", "NO\n/out.png"},
         1,
         "",
         "mapedit-render: cannot write NO\\x0A/out.png: the folder " + At("NO\\x0A") +
             " does not exist\n"},
        {"a TMX map that is not there",
         "mapedit-tmx",
         {"import", "NO\nTMX.tmx", "B.MAP"},
         1,
         "",
         "mapedit-tmx: cannot read NO\\x0ATMX.tmx: it does not exist; B.MAP not written\n"},
        {"a map that is not there",
         "mapedit-render",
         {"A\x7F.MAP", "out.png"},
         2,
         "Runtime error 002 at 0001:0001.\r\n",
         "mapedit-render: cannot read the map file \"A\\x7F.MAP\" (" + At("A\\x7F.MAP") +
             "): it does not exist\n"},
    });
}

// The file layer tells of a link it refuses (another user's, in a folder
// everyone may write) in the name of the program that met it.
TEST_F(ProgramLinesInAFolder, TheFileLayersLinesAreTheProgramsOwn) {
    const fs::path shared = Work.Path / "shared";
    fs::create_directory(shared);
    // Sticky and writable by everyone is the kind of folder the link rule applies to. The mode is
    // set explicitly because create_directory does not give the sticky bit.
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    bool owned = true;
    for (const char* name : {"A.MAP", "out.png", "out-tiles.png"}) {
        // A relative target is resolved from the link's own folder, so each link leads to the
        // valid MAP.TXT one level up. Following it would succeed, which makes a refusal visible.
        fs::create_symlink("../MAP.TXT", shared / name);
        // lchown changes the link itself, where chown would give MAP.TXT to the other user. After
        // a first failure the && skips the remaining calls.
        owned = owned && ::lchown((shared / name).c_str(), Planter, Planter) == 0;
    }
    MAPEDIT_NEED(owned, "cannot give a link to another user here (needs root)");
    // The link as the program names it: render writes by the absolute path.
    const auto refused = [&](const std::string& program, const std::string& link) {
        // Cuts at the last slash: "shared/A.MAP" gives "shared", and an absolute link gives an
        // absolute folder.
        const std::string folder = link.substr(0, link.rfind('/'));
        return program + ": " + link + " is a symbolic link of another user (uid 1234) in the " +
               "shared folder " + folder +
               "; it is not followed, as the system's rule for such links says\n";
    };
    const std::string why = "it is a symbolic link planted in a shared folder, not followed\n";
    // Each case expects two lines in this order: the refusal, then the program's own failure
    // ending in the cause above.
    Check({
        {"a planted link as the map",
         "mapedit-headless",
         {"shared/A.MAP"},
         5,
         ReadReport,
         refused("mapedit-headless", "shared/A.MAP") +
             "mapedit-headless: cannot read the map file \"shared/A.MAP\" (" + At("shared/A.MAP") +
             "): " + why},
        {"a planted link as the picture",
         "mapedit-render",
         {"MAP.TXT", "shared/out.png"},
         1,
         "",
         refused("mapedit-render", At("shared/out.png")) +
             "mapedit-render: cannot write shared/out.png: " + why},
        {"a planted link as a tileset picture",
         "mapedit-tmx",
         {"export", "MAP.TXT", "shared/out.tmx", "--tiles", "."},
         1,
         "",
         refused("mapedit-tmx", "shared/out-tiles.png") +
             "mapedit-tmx: cannot write shared/out-tiles.png: " + why},
    });
    // Check compares names only, so a write that went through a link into the map would show up
    // only here.
    EXPECT_EQ(GetText(Work.Path / "MAP.TXT"), Example3x2);
}

}  // namespace
}  // namespace programs_test
