// Where a run's edits go when it is asked to end, and what a further request
// to end does meanwhile: the rescue folder, else beside the map, else a
// private folder of the run's own in the temporary folder; names claimed by
// the write's last step; a terminal closed under bash; a standard error that
// no one reads. Whole runs of mapedit-headless on a copy of the sample; each
// rescue copy is compared byte for byte with the map the same keys save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/child_run.h"
#include "support/claim_pause.h"
#include "support/needs.h"
#include "support/program_run.h"
#include "support/pty_shell.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

const std::string Headless = MAPEDIT_BINARY_DIR "/src/mapedit-headless";
const fs::path Sample = fs::path(MAPEDIT_SOURCE_DIR) / "sample";
const std::string Dialogue = "N\nSAMPLE.MAP\n";
const std::string Keys = "== 666 -- 2..R C.T =";

constexpr uid_t Nobody = 65534;  // the user the runs of DropRoot are
constexpr uid_t Other = 4321;    // another user, who squats names
constexpr int RescueBound = 5;   // seconds a run asked again may still take

// The files of a folder, the records of where copies came from left out.
std::vector<std::string> CopiesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const std::string& name : Entries(folder))
        if (!(name.starts_with(".") && name.ends_with(".from"))) names.push_back(name);
    return names;
}

uid_t OwnerOf(const fs::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? status.st_uid : static_cast<uid_t>(-1);
}

mode_t ModeOf(const fs::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

class Rescue : public ::testing::Test {
protected:
    void SetUp() override {
        Work = Temp.Path / "work";
        Data = Temp.Path / "data";
        Tmp = Temp.Path / "tmp";
        fs::copy(Sample, Work, fs::copy_options::recursive);
        fs::create_directory(Data);
        fs::create_directory(Tmp);
        // The reference: the same keys saved by "E".
        const fs::path folder = Temp.Path / "reference";
        fs::copy(Sample, folder, fs::copy_options::recursive);
        const ProgramEnd end = RunProgram(Headless, folder, Dialogue + Keys + "E\n", Env());
        ASSERT_EQ(end.ExitCode, 0) << end.Err;
        Expected = FileText(folder / "SAMPLE.MAP");
        ASSERT_NE(Expected, FileText(Sample / "SAMPLE.MAP"));
    }

    std::vector<std::string> Env() const {
        return {"XDG_DATA_HOME=" + Data.string(), "MAPEDIT_SCREENSHOT",
                "HOME=" + Temp.Path.string(), "TMPDIR=" + Tmp.string(), "MAPEDIT_TEST_CLAIM_PAUSE"};
    }

    // The folders of the test open to the other users of a case.
    void OpenToOthers() const {
        for (const fs::path& p : {Temp.Path, Work, Data, Tmp}) fs::permissions(p, fs::perms::all);
        for (const auto& entry : fs::recursive_directory_iterator(Work))
            fs::permissions(entry.path(), fs::perms::all);
    }

    // A run that loads the sample, takes the keys and is asked to end by
    // `signal`; run by `setup` in the child first.
    ProgramEnd EditAndEnd(const std::function<bool()>& setup = {}, int signal = SIGTERM) const {
        RunningProgram run = StartProgram(Program, {}, Work, Env(), setup);
        Type(run, Dialogue + Keys);
        EXPECT_TRUE(WaitUntilIdle(run));
        Signal(run, signal);
        return FinishProgram(run, 20, false);
    }

    std::string Canonical(const fs::path& path) const { return fs::canonical(path).string(); }

    // From here on the runs take a copy of the program in the test's folder,
    // open to other users, which they can reach wherever the build folder
    // lies (a private home). "" when it is made, otherwise why not.
    std::string CopyForOthers() {
        fs::permissions(Temp.Path, fs::perms::all);
        std::string why;
        Program = ProgramForOtherUsers(Headless, Temp.Path / "bin", why);
        if (Program.empty()) Program = Headless;
        return Program == Headless ? why : "";
    }

    TempFolder Temp;
    std::string Program = Headless;  // the program the runs start
    fs::path Work;
    fs::path Data;
    fs::path Tmp;
    std::string Expected;
};

TEST_F(Rescue, AFurtherRequestToEndDuringTheRescueWaitsForTheCopy) {
#ifndef MAPEDIT_TEST_HOOKS
    MAPEDIT_NEED(false, "built without MAPEDIT_TEST_HOOKS");
#else
    struct Case {
        const char* Name;
        int First;
        std::vector<int> Further;
    };
    const Case cases[] = {
        {"SIGTERM twice", SIGTERM, {SIGTERM}},
        {"SIGTERM, then SIGQUIT and SIGHUP", SIGTERM, {SIGQUIT, SIGHUP}},
        {"SIGHUP, then SIGHUP, SIGCONT and SIGHUP", SIGHUP, {SIGHUP, SIGCONT, SIGHUP}},
        {"SIGHUP, then SIGTERM", SIGHUP, {SIGTERM}},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ClaimPause pause;
        ASSERT_TRUE(pause.Make((Temp.Path / ("pause" + std::to_string(round++))).string()));
        std::vector<std::string> env = Env();
        env.push_back(pause.Environment());
        RunningProgram run = StartProgram(Headless, {}, Work, env);
        Type(run, Dialogue + Keys);
        ASSERT_TRUE(WaitUntilIdle(run));
        Signal(run, c.First);
        // The copy is written and waits for its name: the requests come now.
        const std::string name = pause.WaitForClaim();
        ASSERT_EQ(fs::path(name).parent_path(), Data / "mapedit/rescue");
        for (const int signal : c.Further) Signal(run, signal);
        // A closed terminal's repeated SIGHUP is no second request: held past
        // the bound that one would start, the rescue still goes on.
        if (c.Further.front() == SIGHUP) {
            std::this_thread::sleep_for(std::chrono::seconds(RescueBound + 1));
            EXPECT_EQ(ProcessState(run.Pid), 'S');
        }
        ASSERT_TRUE(pause.Release());
        const ProgramEnd end = FinishProgram(run, 20, false);
        EXPECT_EQ(end.Signal, c.First) << end.Err;
        EXPECT_EQ(RescueFileTold(end.Err), name) << end.Err;
        EXPECT_EQ(FileText(name), Expected);
        EXPECT_EQ(std::count(end.Err.begin(), end.Err.end(), '\n'), 1) << end.Err;
        fs::remove(name);
    }
#endif
}

// A rescue that hangs (here: held before its claim for good) is given up a
// few seconds after the second request, with its words.
TEST_F(Rescue, ARescueThatCannotFinishIsGivenUpAfterTheBound) {
#ifndef MAPEDIT_TEST_HOOKS
    MAPEDIT_NEED(false, "built without MAPEDIT_TEST_HOOKS");
#else
    ClaimPause pause;
    ASSERT_TRUE(pause.Make((Temp.Path / "pause").string()));
    std::vector<std::string> env = Env();
    env.push_back(pause.Environment());
    RunningProgram run = StartProgram(Headless, {}, Work, env);
    Type(run, Dialogue + Keys);
    ASSERT_TRUE(WaitUntilIdle(run));
    Signal(run, SIGTERM);
    const std::string name = pause.WaitForClaim();
    ASSERT_FALSE(name.empty());
    Signal(run, SIGTERM);
    const ProgramEnd end = FinishProgram(run, 30, false);
    EXPECT_FALSE(end.TimedOut);
    EXPECT_EQ(end.Signal, SIGTERM) << end.Err;
    EXPECT_EQ(end.Err,
              "mapedit-headless: asked again to end, and the edits were not kept within 5 "
              "seconds: the run ends without keeping them\n");
    EXPECT_FALSE(fs::exists(name));
#endif
}

// Other runs take the copy's name, and then each next one, at the one moment
// between this run's write and its claim: none is replaced, and the numbers
// go on past 99.
TEST_F(Rescue, NamesTakenAtTheSameInstantArePassedOverWithoutEnd) {
#ifndef MAPEDIT_TEST_HOOKS
    MAPEDIT_NEED(false, "built without MAPEDIT_TEST_HOOKS");
#else
    ClaimPause pause;
    ASSERT_TRUE(pause.Make((Temp.Path / "pause").string()));
    std::vector<std::string> env = Env();
    env.push_back(pause.Environment());
    RunningProgram run = StartProgram(Headless, {}, Work, env);
    Type(run, Dialogue + Keys);
    ASSERT_TRUE(WaitUntilIdle(run));
    Signal(run, SIGTERM);
    const std::string first = pause.WaitForClaim();
    ASSERT_TRUE(first.ends_with(".MAP")) << first;
    const std::string base = first.substr(0, first.size() - 4);
    constexpr int Taken = 120;
    auto nameOf = [&](int copy) {
        return copy == 1 ? first : base + "-" + std::to_string(copy) + ".MAP";
    };
    for (int copy = 1; copy <= Taken; ++copy)
        PutFile(nameOf(copy), "another run's copy " + std::to_string(copy));
    ASSERT_TRUE(pause.Release());
    // The names seen taken are passed over at once; the first free one is
    // taken at its claim too.
    ASSERT_EQ(pause.WaitForClaim(), nameOf(Taken + 1));
    PutFile(nameOf(Taken + 1), "another run's copy " + std::to_string(Taken + 1));
    ASSERT_TRUE(pause.Release());
    ASSERT_EQ(pause.WaitForClaim(), nameOf(Taken + 2));
    ASSERT_TRUE(pause.Release());
    const ProgramEnd end = FinishProgram(run, 20, false);
    EXPECT_EQ(end.Signal, SIGTERM) << end.Err;
    EXPECT_EQ(RescueFileTold(end.Err), nameOf(Taken + 2));
    EXPECT_EQ(FileText(nameOf(Taken + 2)), Expected);
    for (int copy = 1; copy <= Taken + 1; ++copy)
        EXPECT_EQ(FileText(nameOf(copy)), "another run's copy " + std::to_string(copy));
    EXPECT_EQ(CopiesIn(Data / "mapedit/rescue").size(), static_cast<std::size_t>(Taken + 2));
#endif
}

// The rescue folder cannot take the copy: it goes beside the map, as
// SAMPLE-rescue-TIME.MAP, and the words say why; a later load of the map is
// told of it.
TEST_F(Rescue, ACopyTheRescueFolderCannotTakeGoesBesideTheMap) {
    const fs::path rescue = Data / "mapedit/rescue";
    const fs::path elsewhere = Temp.Path / "elsewhere";
    struct Case {
        const char* Name;
        std::function<void()> Prepare;  // in the test, before the run
        std::function<bool()> Setup;    // in the child, before the program
        std::vector<std::string> Env;
        std::string Words;  // in the line on standard error
    };
    const std::vector<Case> cases = {
        {"a full disk",
         [&] { fs::create_directories(rescue); },
         [rescue] {
             // A 64 KiB file system of its own for the folder, then filled.
             if (!EnterPrivateMounts(rescue.parent_path().parent_path())) return false;
             if (mount("none", rescue.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0) return false;
             std::ofstream fill(rescue / "FILL", std::ios::binary);
             const std::string block(4096, 'x');
             for (int i = 0; i < 64 && fill.good(); ++i) fill << block << std::flush;
             return true;
         },
         {},
         "it cannot be kept in the rescue folder " + rescue.string() + ": cannot write " +
             rescue.string() + "/SAMPLE-"},
        {"a folder of mode 0500",
         [&] {
             fs::create_directories(rescue);
             OpenToOthers();
             for (const fs::path& p : {Data / "mapedit", rescue})
                 ASSERT_EQ(::chown(p.c_str(), Nobody, Nobody), 0);
             ASSERT_EQ(::chown(Work.c_str(), Nobody, Nobody), 0);
             fs::permissions(rescue, fs::perms::owner_read | fs::perms::owner_exec,
                             fs::perm_options::replace);
         },
         [] { return DropRoot(); },
         {},
         "it cannot be kept in the rescue folder " + rescue.string() + ": cannot write " +
             rescue.string() + "/SAMPLE-"},
        {"a planted link on its way",
         [&] {
             // A shared sticky folder, and in it another user's link where
             // the data folder would be.
             fs::create_directory(Temp.Path / "shared");
             fs::permissions(Temp.Path / "shared", fs::perms::all | fs::perms::sticky_bit);
             fs::create_directory(elsewhere);
             fs::create_directory_symlink(elsewhere, Temp.Path / "shared/data");
             ASSERT_EQ(::lchown((Temp.Path / "shared/data").c_str(), Other, Other), 0);
         },
         {},
         {"XDG_DATA_HOME=" + (Temp.Path / "shared/data").string()},
         "it cannot be kept in the rescue folder: a symbolic link on its way is another user's"},
    };
    const std::string why = CopyForOthers();
    MAPEDIT_NEED(why.empty(), why);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Prepare();
        std::vector<std::string> env = Env();
        env.insert(env.end(), c.Env.begin(), c.Env.end());
        RunningProgram run = StartProgram(Program, {}, Work, env, c.Setup);
        Type(run, Dialogue + Keys);
        ASSERT_TRUE(WaitUntilIdle(run));
        Signal(run, SIGTERM);
        const ProgramEnd end = FinishProgram(run, 20, false);
        MAPEDIT_NEED(end.ExitCode != 125, "cannot set up: " + std::string(c.Name));
        EXPECT_EQ(end.Signal, SIGTERM) << end.Err;
        EXPECT_NE(end.Err.find(c.Words), std::string::npos) << end.Err;
        const std::string copy = RescueFileTold(end.Err);
        ASSERT_EQ(fs::path(copy).parent_path(), Canonical(Work)) << end.Err;
        EXPECT_TRUE(fs::path(copy).filename().string().starts_with("SAMPLE-rescue-")) << copy;
        EXPECT_EQ(FileText(copy), Expected);
        EXPECT_EQ(FileText(Work / "SAMPLE.MAP"), FileText(Sample / "SAMPLE.MAP"));
        // Nothing was made through the link.
        if (fs::exists(elsewhere)) {
            EXPECT_TRUE(fs::is_empty(elsewhere));
        }
        // The next load of the map is told where its edits are.
        const ProgramEnd again = RunProgram(Program, Work, Dialogue + "E\n", env, {}, c.Setup);
        EXPECT_NE(again.Err.find("newer than the file loaded, is kept in " + copy),
                  std::string::npos)
            << again.Err;
        fs::remove(copy);
        fs::remove(Work / "SAMPLE.BAK");
        fs::copy_file(Sample / "SAMPLE.MAP", Work / "SAMPLE.MAP",
                      fs::copy_options::overwrite_existing);
        std::error_code ec;
        fs::permissions(rescue, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(Data / "mapedit", ec);
    }
}

// Neither the rescue folder nor the map's folder can take the copy, and
// another user has made the temporary folder's old fixed name first: the copy
// goes to a new private folder of the run's own there. When that cannot be
// made either, the words name each place and why.
TEST_F(Rescue, TheLastPlaceIsAPrivateFolderNoOneCanTakeFirst) {
    OpenToOthers();
    const std::string why = CopyForOthers();
    MAPEDIT_NEED(why.empty(), why);
    fs::permissions(Tmp, fs::perms::all | fs::perms::sticky_bit);
    const fs::path rescue = Data / "mapedit/rescue";
    fs::create_directories(rescue);
    for (const fs::path& p : {Data / "mapedit", rescue})
        ASSERT_EQ(::chown(p.c_str(), Nobody, Nobody), 0);
    fs::permissions(rescue, fs::perms::owner_read | fs::perms::owner_exec,
                    fs::perm_options::replace);
    // The map's folder: readable, not writable.
    fs::permissions(Work,
                    fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                        fs::perms::others_exec,
                    fs::perm_options::replace);
    // Another user squats the name the temporary folder's fallback once had.
    const fs::path squat = Tmp / ("mapedit-rescue-" + std::to_string(Nobody));
    const ProgramEnd made =
        RunProgram("/usr/bin/setpriv", Tmp, "", {},
                   {"--reuid=" + std::to_string(Other), "--regid=" + std::to_string(Other),
                    "--clear-groups", "mkdir", "-m", "0777", squat.string()});
    ASSERT_EQ(made.ExitCode, 0) << made.Err;
    ASSERT_EQ(OwnerOf(squat), Other);

    const ProgramEnd end = EditAndEnd([] { return DropRoot(); });
    MAPEDIT_NEED(end.ExitCode != 125, "cannot run as another user");
    EXPECT_EQ(end.Signal, SIGTERM) << end.Err;
    const fs::path copy = RescueFileTold(end.Err);
    ASSERT_FALSE(copy.empty()) << end.Err;
    const fs::path folder = copy.parent_path();
    EXPECT_EQ(folder.parent_path(), Tmp);
    EXPECT_TRUE(folder.filename().string().starts_with(squat.filename().string() + "-")) << folder;
    EXPECT_EQ(OwnerOf(folder), Nobody);
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(FileText(copy), Expected);
    EXPECT_TRUE(fs::is_empty(squat));
    EXPECT_NE(end.Err.find("it cannot be kept in the rescue folder " + rescue.string() +
                           ": cannot write " + rescue.string() + "/SAMPLE-"),
              std::string::npos)
        << end.Err;
    EXPECT_NE(end.Err.find("; the map's folder " + Canonical(Work) + ": cannot write " +
                           Canonical(Work) + "/SAMPLE-rescue-"),
              std::string::npos)
        << end.Err;
    // The next load is told of it, though its folder's name was random.
    const ProgramEnd again =
        RunProgram(Program, Work, Dialogue + "E\n", Env(), {}, [] { return DropRoot(); });
    EXPECT_NE(again.Err.find("newer than the file loaded, is kept in " + copy.string()),
              std::string::npos)
        << again.Err;

    // And with the temporary folder closed too: nowhere, each place named.
    fs::permissions(Tmp, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::replace);
    fs::remove_all(folder);
    const ProgramEnd nowhere = EditAndEnd([] { return DropRoot(); });
    EXPECT_EQ(nowhere.Signal, SIGTERM) << nowhere.Err;
    EXPECT_EQ(RescueFileTold(nowhere.Err), "");
    EXPECT_NE(nowhere.Err.find("the edited map could not be kept anywhere (the rescue folder " +
                               rescue.string() + ": cannot write "),
              std::string::npos)
        << nowhere.Err;
    EXPECT_NE(nowhere.Err.find("; the map's folder " + Canonical(Work) + ": cannot write "),
              std::string::npos)
        << nowhere.Err;
    EXPECT_NE(nowhere.Err.find("; the temporary folder: cannot make a folder in " + Tmp.string() +
                               ": Permission denied)"),
              std::string::npos)
        << nowhere.Err;
    EXPECT_EQ(std::count(nowhere.Err.begin(), nowhere.Err.end(), '\n'), 1) << nowhere.Err;
}

// A copy of the sample elsewhere, a map of the same name, is not told of
// this one's rescue copy; the map it came from is.
TEST_F(Rescue, OnlyTheMapTheCopyCameFromIsToldOfIt) {
    const fs::path other = Temp.Path / "other";
    fs::copy(Sample, other, fs::copy_options::recursive);
    const ProgramEnd end = EditAndEnd();
    const std::string copy = RescueFileTold(end.Err);
    ASSERT_FALSE(copy.empty()) << end.Err;
    const ProgramEnd elsewhere = RunProgram(Headless, other, Dialogue + "E\n", Env());
    EXPECT_EQ(elsewhere.ExitCode, 0);
    EXPECT_EQ(elsewhere.Err.find("rescue"), std::string::npos) << elsewhere.Err;
    const ProgramEnd here = RunProgram(Headless, Work, Dialogue + "E\n", Env());
    EXPECT_EQ(here.Err,
              "mapedit-headless: a rescue copy of a map named SAMPLE.MAP, newer than the file "
              "loaded, is kept in " +
                  copy + "\n");
}

// Standard error is a pipe that no one reads any more, and the save has a
// line to say (the map changed on disk): the map is saved all the same.
TEST_F(Rescue, AClosedStandardErrorNeverCutsASaveShort) {
    RunningProgram run = StartProgram(Headless, {}, Work, Env());
    ::close(run.Err);
    run.Err = -1;
    Type(run, Dialogue + Keys);
    ASSERT_TRUE(WaitUntilIdle(run));
    // Another program changes the map meanwhile.
    PutFile(Work / "SAMPLE.MAP", FileText(Sample / "SAMPLE.MAP") + "\r\n");
    Type(run, "E\n");
    const ProgramEnd end = FinishProgram(run, 20);
    EXPECT_EQ(end.Signal, 0);
    EXPECT_EQ(end.ExitCode, 0);
    EXPECT_EQ(FileText(Work / "SAMPLE.MAP"), Expected);
    // The run's backup is the version it loaded; the other program's is kept beside it.
    EXPECT_EQ(FileText(Work / "SAMPLE.BAK"), FileText(Sample / "SAMPLE.MAP"));
    int found = 0;
    for (const auto& entry : fs::directory_iterator(Work)) {
        if (entry.path().filename().string().rfind("SAMPLE-found-", 0) != 0) continue;
        ++found;
        EXPECT_EQ(FileText(entry.path()), FileText(Sample / "SAMPLE.MAP") + "\r\n");
    }
    EXPECT_EQ(found, 1);
}

// A user's terminal window closed under bash with the program running in it:
// bash passes its SIGHUP on, the system sends another when bash is gone, and
// the input ends. The edits are in a rescue copy.
TEST_F(Rescue, ATerminalClosedUnderBashLeavesARescueCopy) {
    PtyShell shell;
    std::vector<std::string> env = Env();
    ASSERT_TRUE(shell.Start(Work.string(), env));
    ASSERT_TRUE(shell.WaitFor("$ "));
    shell.Type(Headless + " SAMPLE.MAP\r");
    const pid_t program = shell.WaitForProgram(Headless);
    ASSERT_GT(program, 0) << shell.Output;
    // The terminal gives the program whole lines: the keys and a line end.
    shell.Type(Keys + "\r");
    ASSERT_TRUE(shell.WaitUntilRead(program)) << shell.Output;
    const ProgramEnd end = shell.Close(program);
    EXPECT_FALSE(end.TimedOut);
    EXPECT_EQ(end.Signal, SIGHUP);
    const std::vector<std::string> copies = CopiesIn(Data / "mapedit/rescue");
    ASSERT_EQ(copies.size(), 1u) << shell.Output;
    // The same keys piped, with the line end the terminal gave.
    const fs::path folder = Temp.Path / "piped";
    fs::copy(Sample, folder, fs::copy_options::recursive);
    ASSERT_EQ(RunProgram(Headless, folder, Dialogue + Keys + "\nE\n", Env()).ExitCode, 0);
    EXPECT_EQ(FileText(Data / "mapedit/rescue" / copies[0]), FileText(folder / "SAMPLE.MAP"));
    EXPECT_NE(FileText(folder / "SAMPLE.MAP"), FileText(Sample / "SAMPLE.MAP"));
}

}  // namespace
