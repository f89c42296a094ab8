// Whole runs of mapedit-headless on a copy of the sample data, ended in the
// ways that used to lose a run's edits: signals, saves that fail, names that
// cannot be saved under, files that are no map. Each run's rescue copy is
// compared byte for byte with the file the same keys save normally.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/child_run.h"
#include "support/needs.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

const std::string Headless = MAPEDIT_BINARY_DIR "/src/mapedit-headless";
const fs::path Sample = fs::path(MAPEDIT_SOURCE_DIR) / "sample";

// A new 20 x 15 map, and keys that place tiles, store a room and a trap and
// move over two pages.
const std::string NewMapDialogue = "y\nNEW.MAP\n20\n15\n";
// No "E" ends this string: the signal tests must catch the program in the middle of editing, and
// SavedNormally adds the "E" itself when it needs the same keys saved.
const std::string EditKeys = "== 666 -- 2..R C.T 66666666666666 =";

// The files of a folder and those below it, but for the records of where
// each rescue copy came from (".NAME.from").
std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    // With an error code in place of exceptions, a folder that does not exist, or cannot be read,
    // gives an end iterator and so an empty list. Tests that expect no rescue copy thus pass
    // whether or not the program made its folder.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // A rescue copy NEW.MAP has its record in .NEW.MAP.from. Skipping the records lets the
        // tests count rescue copies: one copy and its record count as one file.
        if (name.starts_with(".") && name.ends_with(".from")) continue;
        if (it->is_regular_file()) files.push_back(it->path());
    }
    return files;
}

// The record beside a rescue copy: the map file it holds the edits of.
std::string OriginRecorded(const fs::path& copy) {
    return FileText(copy.parent_path() / ("." + copy.filename().string() + ".from"));
}

// Each test gets a temporary folder of its own. Work is the copied sample the program runs in, and
// Data is an empty folder given as XDG_DATA_HOME, where rescue copies are looked for. They lie
// side by side, so a rescue copy does not show up among the map files.
class NoLoss : public ::testing::Test {
protected:
    void SetUp() override {
        Work = Temp.Path / "work";
        Data = Temp.Path / "data";
        fs::copy(Sample, Work, fs::copy_options::recursive);
        fs::create_directory(Data);
    }

    std::vector<std::string> Env() const {
        return {"XDG_DATA_HOME=" + Data.string(), "MAPEDIT_SCREENSHOT",
                "HOME=" + Temp.Path.string()};
    }

    // The bytes the same dialogue and keys save when editing ends with "E".
    std::string SavedNormally(const std::string& dialogue, const std::string& keys,
                              const std::string& mapName) {
        // The reference run has a folder beside Work, so that saving there leaves the files under
        // test as they were.
        const fs::path folder = Temp.Path / "reference";
        // A test may call this twice, and the copy below throws on files that exist already.
        // Starting afresh also keeps the first run's saved map out of the second run.
        fs::remove_all(folder);
        fs::copy(Sample, folder, fs::copy_options::recursive);
        // Needed by dialogues that name sub/NEW.MAP: a new map in a folder that does not exist is
        // refused at the name prompt.
        fs::create_directory(folder / "sub");
        const ProgramEnd end = RunProgram(Headless, folder, dialogue + keys + "E\n", Env());
        // A fatal assertion cannot be used in a function that returns a value, so after a failed
        // run the caller still gets whatever the file holds.
        EXPECT_EQ(end.ExitCode, 0) << end.Err;
        return FileText(folder / mapName);
    }

    TempFolder Temp;
    fs::path Work;
    fs::path Data;
};

TEST_F(NoLoss, EndingSignalsLeaveARescueCopyOfTheEditedMap) {
    const std::string newMap = SavedNormally(NewMapDialogue, EditKeys, "NEW.MAP");
    const std::string sampleEdited = SavedNormally("N\nSAMPLE.MAP\n", EditKeys, "SAMPLE.MAP");
    // Taken before the cases run, since the loop checks after each signal that the loaded file
    // still has these bytes.
    const std::string sampleBefore = FileText(Work / "SAMPLE.MAP");
    struct Case {
        const char* Name;
        int Signal;
        std::string Dialogue;
        // Serves twice: it points at the bytes the rescue copy must have, and by its address it
        // tells below whether the map was NEW.MAP or SAMPLE.MAP.
        const std::string* Expected;
    };
    const Case cases[] = {
        {"SIGTERM, new map", SIGTERM, NewMapDialogue, &newMap},
        {"SIGHUP, new map", SIGHUP, NewMapDialogue, &newMap},
        {"SIGQUIT, new map", SIGQUIT, NewMapDialogue, &newMap},
        {"SIGTERM, loaded map", SIGTERM, "N\nSAMPLE.MAP\n", &sampleEdited},
        {"SIGHUP, loaded map", SIGHUP, "N\nSAMPLE.MAP\n", &sampleEdited},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts with an empty data folder; otherwise the count of exactly one rescue
        // copy would fail from the second case on.
        fs::remove_all(Data);
        fs::create_directory(Data);
        RunningProgram run = StartProgram(Headless, {}, Work, Env());
        Type(run, c.Dialogue + EditKeys);
        // The signal must wait until the typed keys have been taken. Sent earlier, it could catch
        // the program with part of the edits made, and the rescue copy would differ from the
        // reference.
        ASSERT_TRUE(WaitUntilIdle(run));
        Signal(run, c.Signal);
        const ProgramEnd end = FinishProgram(run, 20, false);
        // The run must die of the signal it was sent, not turn it into an exit code, so that a
        // parent process can see what ended it.
        EXPECT_EQ(end.Signal, c.Signal) << end.Err;
        // The path is taken from the message on standard error, so this also checks that the user
        // is told where the copy is. It must be fatal when empty, as the checks after it read that
        // file.
        const std::string rescue = RescueFileTold(end.Err);
        ASSERT_FALSE(rescue.empty()) << end.Err;
        EXPECT_EQ(fs::path(rescue).parent_path(), Data / "mapedit/rescue");
        EXPECT_EQ(FileText(rescue), *c.Expected);
        EXPECT_EQ(FilesIn(Data).size(), 1u);
        // The record holds the full path of the map and a line feed. The path is made canonical
        // because the temporary folder may itself be reached through a symbolic link.
        EXPECT_EQ(
            OriginRecorded(rescue),
            (fs::canonical(Work) / (c.Expected == &newMap ? "NEW.MAP" : "SAMPLE.MAP")).string() +
                "\n");
        // The map's own file is as it was: not written at all.
        EXPECT_EQ(FileText(Work / "SAMPLE.MAP"), sampleBefore);
        // For the three new-map cases this proves that the edits went to the rescue copy and not
        // to the name typed at the prompt.
        EXPECT_FALSE(fs::exists(Work / "NEW.MAP"));
        // One line on standard error, nothing added on standard output.
        EXPECT_EQ(std::count(end.Err.begin(), end.Err.end(), '\n'), 1) << end.Err;
        EXPECT_EQ(end.Out.find("Runtime error"), std::string::npos);
    }
}

// Both runs share one data folder, which is not emptied between them, so a second copy that took
// the first one's name would replace it.
TEST_F(NoLoss, TwoRescueCopiesInOneSecondBothStay) {
    std::vector<std::string> rescues;
    for (int run = 0; run < 2; ++run) {
        RunningProgram program = StartProgram(Headless, {}, Work, Env());
        // The runs differ by one "=" before the space, so their maps differ. Equal contents would
        // hide a copy that was overwritten or written twice.
        Type(program, NewMapDialogue + (run == 0 ? "= " : "== "));
        ASSERT_TRUE(WaitUntilIdle(program));
        Signal(program, SIGTERM);
        rescues.push_back(RescueFileTold(FinishProgram(program, 20, false).Err));
    }
    ASSERT_FALSE(rescues[0].empty());
    ASSERT_FALSE(rescues[1].empty());
    EXPECT_NE(rescues[0], rescues[1]);
    EXPECT_NE(FileText(rescues[0]), FileText(rescues[1]));
    // Counts the copies without their records: two runs leave two files here, though each has a
    // ".from" file beside it.
    EXPECT_EQ(FilesIn(Data).size(), 2u);
}

TEST_F(NoLoss, TheBreakKeyAndAnUnchangedMapLeaveNoRescueCopy) {
    {
        SCOPED_TRACE("Ctrl+C: leave without saving");
        RunningProgram run = StartProgram(Headless, {}, Work, Env());
        Type(run, NewMapDialogue + EditKeys);
        ASSERT_TRUE(WaitUntilIdle(run));
        // SIGINT is what the terminal sends for Ctrl+C. Here the edits are given up on purpose, so
        // the run ends with exit code 255 rather than by the signal, and keeps nothing.
        Signal(run, SIGINT);
        const ProgramEnd end = FinishProgram(run, 20, false);
        EXPECT_EQ(end.ExitCode, 255);
        EXPECT_TRUE(FilesIn(Data).empty());
        EXPECT_FALSE(fs::exists(Work / "NEW.MAP"));
    }
    {
        SCOPED_TRACE("SIGTERM with nothing changed");
        RunningProgram run = StartProgram(Headless, {}, Work, Env());
        // These keys move without changing the map, so there is nothing to rescue. Unlike Ctrl+C,
        // the signal still ends the run as itself, and the user is told why no copy was made.
        Type(run, "N\nSAMPLE.MAP\n666");
        ASSERT_TRUE(WaitUntilIdle(run));
        Signal(run, SIGTERM);
        const ProgramEnd end = FinishProgram(run, 20, false);
        EXPECT_EQ(end.Signal, SIGTERM);
        EXPECT_TRUE(FilesIn(Data).empty());
        EXPECT_NE(end.Err.find("not changed"), std::string::npos) << end.Err;
    }
}

// The final save fails with 3, 5 and 101: the report and exit code as
// always, and the edits in a rescue copy.
// At a prompt no edits are open: the signal ends the run at once, by itself,
// with nothing written; at the final wait the map is already saved.
TEST_F(NoLoss, EndingSignalsAtThePromptsEndTheRunAsThemselves) {
    struct Case {
        const char* Name;
        std::string Input;
        // Whether NEW.MAP must exist once the signal has ended the run.
        bool Saved;
    };
    // Each input stops before the Enter that would carry the run on: "NE" is half a name, "2" an
    // open size, and the last "E" saves the map but leaves the program waiting for its final
    // Enter.
    const Case cases[] = {
        {"at the name prompt", "y\nNE", false},
        {"at the size prompt", "y\nNEW.MAP\n2", false},
        {"at the final wait", NewMapDialogue + EditKeys + "E", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Clears a map left by an earlier case, so that the existence check below speaks for this
        // run alone.
        fs::remove(Work / "NEW.MAP");
        RunningProgram run = StartProgram(Headless, {}, Work, Env());
        Type(run, c.Input);
        ASSERT_TRUE(WaitUntilIdle(run));
        Signal(run, SIGTERM);
        const ProgramEnd end = FinishProgram(run, 20, false);
        EXPECT_EQ(end.Signal, SIGTERM) << end.Err;
        EXPECT_EQ(fs::exists(Work / "NEW.MAP"), c.Saved);
        EXPECT_TRUE(FilesIn(Data).empty());
        // Nothing was at risk at these points, so not even the "not changed" line of an unchanged
        // map is expected.
        EXPECT_EQ(end.Err, "");
    }
}

TEST_F(NoLoss, AFailedSaveLeavesARescueCopyAndKeepsItsReport) {
    const std::string expected = SavedNormally("y\nsub/NEW.MAP\n20\n15\n", EditKeys, "sub/NEW.MAP");
    // An empty reference would equal an empty rescue copy, and the comparison in the loop would
    // then prove nothing.
    ASSERT_FALSE(expected.empty());
    struct Case {
        const char* Name;
        // Both the exit code and the number in the printed report: 3 is expected as exit code 3
        // and as "Runtime error 003".
        int Number;
        std::function<bool()> Setup;                      // in the child, before the program
        std::function<void(const fs::path&)> DuringEdit;  // the folder's fate while editing
    };
    const fs::path sub = Work / "sub";
    const std::vector<Case> cases = {
        {"the folder removed: path not found",
         3,
         {},
         [](const fs::path& folder) { fs::remove_all(folder); }},
        {"the folder made read-only to its user: access denied", 5, [] { return DropRoot(); },
         [](const fs::path& folder) {
             // Reading and entering stay allowed to all, writing to none. Root ignores these bits,
             // which is why this case drops root before the program starts.
             fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec |
                                         fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
         }},
        {"the disk full", 101,
         [sub, this] {
             // A 64 KiB file system of its own for the folder, then filled.
             if (!EnterPrivateMounts(Temp.Path)) return false;
             // The mount comes after the step into private mounts, so a failure of that step
             // leaves before anything is mounted. The fixed size makes a full disk quick to reach.
             if (mount("none", sub.c_str(), "tmpfs", 0, "size=64k,mode=0777") != 0) return false;
             std::ofstream fill(sub / "FILL", std::ios::binary);
             const std::string block(4096, 'x');
             // 64 blocks of 4096 bytes are 256 KiB, four times what the file system holds, so
             // writing fails before the loop runs out. The flush makes each block reach the disk
             // in its own round; buffered, the failure would show late.
             for (int i = 0; i < 64 && fill.good(); ++i) fill << block << std::flush;
             return true;
         },
         [](const fs::path&) {}},
    };
    // The other user of the access case runs a copy of the program that it
    // can reach, in the test's folder, open to it.
    fs::permissions(Temp.Path, fs::perms::all);
    std::string why;
    const std::string program = ProgramForOtherUsers(Headless, Temp.Path / "bin", why);
    MAPEDIT_NEED(!program.empty(), why);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The rescue copy of the case before must not be taken for this one's, and sub was removed
        // at the end of the last round.
        fs::remove_all(Data);
        fs::create_directory(Data);
        fs::create_directory(sub);
        // The program may run as another user, who must be able to save in these folders and to
        // create the rescue folder under Data.
        for (const fs::path& p : {Work, sub, Data}) fs::permissions(p, fs::perms::all);
        RunningProgram run = StartProgram(program, {}, Work, Env(), c.Setup);
        Type(run, "y\nsub/NEW.MAP\n20\n15\n" + EditKeys);
        // A setup that failed in the child shows here as a run that ended early. Exit code 125 is
        // told apart as a machine that cannot set the case up; any other early end is a failure of
        // the test.
        if (!WaitUntilIdle(run)) {
            const ProgramEnd early = FinishProgram(run, 20, false);
            MAPEDIT_NEED(early.ExitCode != 125, "cannot set up: " + std::string(c.Name));
            FAIL() << "the run ended before the edits were made: " << early.Err;
        }
        // This must follow the wait: the name has then been accepted and the edits made. With the
        // folder spoilt earlier, the name prompt would refuse the name and the final save would
        // not be reached.
        c.DuringEdit(sub);
        Type(run, "E\n");
        // The input stays open: a run that waited for Enter after its failed
        // save would be killed at the deadline.
        const ProgramEnd end = FinishProgram(run, 20, false);
        EXPECT_FALSE(end.TimedOut) << "waited for Enter after a failed save";
        EXPECT_EQ(end.ExitCode, c.Number) << end.Err;
        char report[64];
        // The number is padded to three digits, so 5 becomes "005" while 101 stays as it is. The
        // place 0001:0003 is the same for all three failures.
        std::snprintf(report, sizeof report, "Runtime error %03d at 0001:0003.\r\n", c.Number);
        EXPECT_NE(end.Out.find(report), std::string::npos) << end.Out;
        const std::string rescue = RescueFileTold(end.Err);
        ASSERT_FALSE(rescue.empty()) << end.Err;
        EXPECT_EQ(FileText(rescue), expected);
        EXPECT_NE(end.Err.find("cannot save the map as \"sub/NEW.MAP\""), std::string::npos)
            << end.Err;
        std::error_code ec;
        // Write permission is given back first, as the contents of a read-only folder cannot be
        // deleted by an ordinary user. The error code is for the first case, where the folder is
        // already gone.
        fs::permissions(sub, fs::perms::all, ec);
        fs::remove_all(sub, ec);
    }
}

TEST_F(NoLoss, ALoadedMapWithANewerRescueCopySaysWhereItIs) {
    RunningProgram run = StartProgram(Headless, {}, Work, Env());
    // The map is loaded and then changed by these two keys; without a change the signal would
    // leave no rescue copy to be told of.
    Type(run, "N\nSAMPLE.MAP\n= ");
    ASSERT_TRUE(WaitUntilIdle(run));
    Signal(run, SIGTERM);
    const std::string rescue = RescueFileTold(FinishProgram(run, 20, false).Err);
    ASSERT_FALSE(rescue.empty());

    // Loaded again, and the same edit made and saved.
    const ProgramEnd again = RunProgram(Headless, Work, "N\nSAMPLE.MAP\n= E\n", Env());
    EXPECT_EQ(again.ExitCode, 0);
    // SAMPLE.MAP was copied into Work before the first run wrote its rescue copy, so the copy is
    // the newer of the two. The notice must give the same path that the first run told.
    EXPECT_NE(again.Err.find("a rescue copy of a map named SAMPLE.MAP, newer than the file "
                             "loaded, is kept in " +
                             rescue),
              std::string::npos)
        << again.Err;
    // Saved now: the copy is older than the map and no longer told of.
    const ProgramEnd later = RunProgram(Headless, Work, "N\nSAMPLE.MAP\nE\n", Env());
    EXPECT_EQ(later.Err.find("rescue"), std::string::npos) << later.Err;
}

TEST_F(NoLoss, ANewMapNameThatCannotBeSavedIsAskedAgain) {
    // The folder is used twice: "maps" alone is refused as a name, and "maps/NEW.MAP" is then
    // accepted inside it.
    fs::create_directory(Work / "maps");
    const ProgramEnd end =
        RunProgram(Headless, Work, "y\nnowhere/NEW.MAP\nmaps\nmaps/NEW.MAP\n3\n2\n=E\n", Env());
    EXPECT_EQ(end.ExitCode, 0) << end.Err;
    // The whole output is compared. Typed answers are not echoed into it, so after an accepted
    // answer the next prompt follows on the same line, while a refusal ends its line and the name
    // is asked again before any size.
    EXPECT_EQ(end.Out,
              "MAKE NEW MAP Y/N\nENTER MAP NAME:"
              "CANNOT SAVE THE MAP THERE: the folder nowhere does not exist\n"
              "ENTER MAP NAME:CANNOT SAVE THE MAP THERE: maps is a folder\n"
              "ENTER MAP NAME:ENTER SIZE OF MAP X:ENTER SIZE OF MAP Y:");
    // The first five bytes are the size line, X before Y, with its CR LF, so the sizes typed after
    // the refused names were read as sizes.
    EXPECT_EQ(FileText(Work / "maps/NEW.MAP").substr(0, 5), "3 2\r\n");
}

TEST_F(NoLoss, ANewMapInAFolderThatCannotBeWrittenIsAskedAgain) {
    fs::permissions(Temp.Path, fs::perms::all);
    fs::permissions(Work, fs::perms::all);
    fs::permissions(Data, fs::perms::all);
    fs::create_directory(Work / "ro");
    // No one gets write permission here. The program also has to run without root, who could
    // create files in the folder regardless.
    fs::permissions(Work / "ro", fs::perms::owner_read | fs::perms::owner_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    std::string why;
    const std::string program = ProgramForOtherUsers(Headless, Temp.Path / "bin", why);
    MAPEDIT_NEED(!program.empty(), why);
    // The input holds no editing key but "E", so this also shows that a new map is saved when
    // nothing was placed on it.
    const ProgramEnd end = RunProgram(program, Work, "y\nro/NEW.MAP\nNEW.MAP\n3\n2\nE\n", Env(), {},
                                      [] { return DropRoot(); });
    MAPEDIT_NEED(end.ExitCode != 125, "cannot run as another user");
    EXPECT_EQ(end.ExitCode, 0) << end.Err;
    EXPECT_NE(end.Out.find("ENTER MAP NAME:CANNOT SAVE THE MAP THERE: no permission to create "
                           "files in the folder ro\nENTER MAP NAME:ENTER SIZE OF MAP X:"),
              std::string::npos)
        << end.Out;
    EXPECT_TRUE(fs::exists(Work / "NEW.MAP"));
    EXPECT_FALSE(fs::exists(Work / "ro/NEW.MAP"));
}

TEST_F(NoLoss, LfOnlyFilesReadAsTheirCrLfOriginals) {
    const std::string crLf = FileText(Work / "SAMPLE.MAP");
    std::string lf = crLf;
    lf.erase(std::remove(lf.begin(), lf.end(), '\r'), lf.end());
    // If the sample had no CR, both runs would read the same bytes and the test would show
    // nothing.
    ASSERT_NE(lf, crLf);
    const std::string list = FileText(Work / "GRAPHIC.GAM");
    std::string lfList = list;
    lfList.erase(std::remove(lfList.begin(), lfList.end(), '\r'), lfList.end());

    const fs::path crLfShot = Temp.Path / "crlf.png";
    std::vector<std::string> env = Env();
    env.push_back("MAPEDIT_SCREENSHOT=" + crLfShot.string());
    // The CR LF run comes first, while Work still holds the original files. Its keys change
    // nothing in the map, so what it leaves is the picture to compare with.
    ASSERT_EQ(RunProgram(Headless, Work, "N\nSAMPLE.MAP\n666E\n", env).ExitCode, 0);

    PutFile(Work / "SAMPLE.MAP", lf);
    PutFile(Work / "GRAPHIC.GAM", lfList);
    const fs::path lfShot = Temp.Path / "lf.png";
    // Replaces the entry of the first run; with the old path the second picture would overwrite
    // the one it is compared with.
    env.back() = "MAPEDIT_SCREENSHOT=" + lfShot.string();
    const ProgramEnd end = RunProgram(Headless, Work, "N\nSAMPLE.MAP\n666E\n", env);
    EXPECT_EQ(end.ExitCode, 0) << end.Err;
    // The same map, shown with the same tiles, saved with CR LF again.
    EXPECT_EQ(FileText(Work / "SAMPLE.MAP"), crLf);
    // The pictures are compared byte for byte: a tile name read wrongly from the LF-only list
    // would show here even if the map itself was saved correctly.
    EXPECT_EQ(FileText(lfShot), FileText(crLfShot));
}

// A named pipe, a device that gives zeros without end and a sparse 1 GB file,
// as the map, the tile list and a tile file: each run ends at once with its
// report and its words, reading next to nothing.
TEST_F(NoLoss, FilesThatAreNoMapOrTileAreRefusedWithoutReadingThem) {
    const fs::path fifo = Work / "PIPE";
    // No process opens the pipe for writing, so a program that simply opened it to read would
    // block until the run's deadline.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path zeros = Work / "ZEROS";
    // Major 1, minor 5 is the Linux device behind /dev/zero: it has no end, so a reader that waits
    // for one would go on filling memory.
    MAPEDIT_NEED(mknod(zeros.c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0,
                 "cannot make a device node (mknod needs root)");
    const fs::path huge = Work / "HUGE";
    {
        std::ofstream out(huge, std::ios::binary);
        ASSERT_TRUE(out.good());
    }
    // Growing the file this way writes no data; on a file system with sparse files it takes hardly
    // any space. The stream was closed by the end of its block before this.
    fs::resize_file(huge, 1024LL * 1024 * 1024);
    // A tile file of a real size and picture, with 1 GB after it.
    const fs::path hugeTile = Work / "HUGETILE";
    {
        std::ofstream out(hugeTile, std::ios::binary);
        // The braces make a string of two bytes with the values 30 and 25, not a run of equal
        // characters. With the 30 x 25 = 750 bytes appended next, the tile is 752 bytes long.
        std::string tile = {30, 25};
        tile.append(30 * 25, '\x04');
        out << tile;
    }
    fs::resize_file(hugeTile, 1024LL * 1024 * 1024);

    const std::string list = FileText(Work / "GRAPHIC.GAM");
    struct Case {
        const char* Name;
        std::string Input;
        std::string ListLine;  // replaces the first line of GRAPHIC.GAM; "LIST" makes the list it
        // When set, GRAPHIC.GAM becomes a symbolic link to this name, and ListLine is not looked
        // at.
        const char* ListTarget;
        int ExitCode;
        std::string Report;
        std::string Words;
    };
    const std::vector<Case> cases = {
        {"map: a named pipe", "N\nPIPE\n", "", nullptr, 5, "Runtime error 005 at 0001:0001.",
         "it is a named pipe (FIFO), not a file"},
        {"map: a device of zeros", "N\nZEROS\n", "", nullptr, 5, "Runtime error 005 at 0001:0001.",
         "it is a device, not a file"},
        {"map: 1 GB of zeros", "N\nHUGE\n", "", nullptr, 5, "Runtime error 005 at 0001:0001.",
         "is longer than any map file"},
        {"tile list: a named pipe", "N\nSAMPLE.MAP\n", "", "PIPE", 5,
         "Runtime error 005 at 0003:0001.", "it is a named pipe (FIFO), not a file"},
        {"tile list: a device of zeros", "N\nSAMPLE.MAP\n", "", "ZEROS", 5,
         "Runtime error 005 at 0003:0001.", "it is a device, not a file"},
        {"tile list: 1 GB of zeros", "N\nSAMPLE.MAP\n", "", "HUGE", 5,
         "Runtime error 005 at 0003:0001.", "is longer than any tile list"},
        {"tile file: a named pipe", "N\nSAMPLE.MAP\n", "PIPE", nullptr, 5,
         "Runtime error 005 at 0003:0002.", "it is a named pipe (FIFO), not a file"},
        {"tile file: a device of zeros", "N\nSAMPLE.MAP\n", "ZEROS", nullptr, 5,
         "Runtime error 005 at 0003:0002.", "it is a device, not a file"},
        {"tile file: a tile with 1 GB behind it loads", "N\nSAMPLE.MAP\nE\n", "HUGETILE", nullptr,
         0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The old list has to go first. It may be a link from the case before, and writing through
        // it would reach the pipe, the device or the huge file instead of making a new list.
        fs::remove(Work / "GRAPHIC.GAM");
        if (c.ListTarget != nullptr) {
            // The target is a bare name, which the system resolves from the folder of the link, so
            // PIPE means Work/PIPE.
            fs::create_symlink(c.ListTarget, Work / "GRAPHIC.GAM");
        } else if (!c.ListLine.empty()) {
            // The text from the first CR on is kept, so just the first name changes: "PIPE" is
            // followed by the original line end and the remaining tile names.
            PutFile(Work / "GRAPHIC.GAM", c.ListLine + list.substr(list.find('\r')));
        } else {
            PutFile(Work / "GRAPHIC.GAM", list);
        }
        const ProgramEnd end = RunProgram(Headless, Work, c.Input, Env());
        // Reading a pipe or an endless device shows as a timeout, and the checks that follow would
        // have no finished run to judge.
        ASSERT_FALSE(end.TimedOut);
        EXPECT_EQ(end.ExitCode, c.ExitCode) << end.Err;
        EXPECT_NE(end.Out.find(c.Report), std::string::npos) << end.Out;
        EXPECT_NE(end.Err.find(c.Words), std::string::npos) << end.Err;
        if (c.ExitCode != 0) {
            EXPECT_EQ(std::count(end.Err.begin(), end.Err.end(), '\n'), 1);
        }
        // Reading stopped at once: far less memory than the file (the whole run
        // of the editor itself needs some 10 MiB).
        EXPECT_LT(end.PeakKib, 64 * 1024) << "peak resident memory";
        RecordProperty(std::string(c.Name) + " seconds", std::to_string(end.Seconds));
        RecordProperty(std::string(c.Name) + " peak KiB", std::to_string(end.PeakKib));
        std::printf("%-45s %6.3f s %7ld KiB peak\n", c.Name, end.Seconds, end.PeakKib);
    }
    fs::remove(Work / "GRAPHIC.GAM");
    PutFile(Work / "GRAPHIC.GAM", list);
}

// Each failure's report, and the line in words after it.
TEST_F(NoLoss, EveryReportIsFollowedByItsCauseInWords) {
    // The messages hold full paths and are compared whole, so the folder must be in its resolved
    // form, as the program prints it.
    const std::string cwd = fs::canonical(Work).string();
    PutFile(Work / "BAD.MAP", "3 2\r\n\r\n    1    2    3\r\n    4    5   7x\r\n");
    fs::create_directory(Work / "NOTILES");
    // This folder gets a good map and no tile list, so the run passes the map and fails at
    // GRAPHIC.GAM.
    fs::copy_file(Work / "SAMPLE.MAP", Work / "NOTILES/SAMPLE.MAP");
    fs::create_directory(Work / "GAPTILES");
    fs::copy(Sample, Work / "GAPTILES");
    // The missing tile comes third, so the message has to count the lines of the list and not just
    // report its first one.
    PutFile(Work / "GAPTILES/GRAPHIC.GAM", "CHEST.TIL\r\nKEY.TIL\r\nMISSING.TIL\r\n");
    struct Case {
        const char* Name;
        std::string Folder;
        std::string Input;
        int ExitCode;
        std::string Report;
        std::string Words;  // the whole line on standard error
    };
    // In "OLD\LEVEL1.MAP" the backslash separates folders: the message quotes the name as typed
    // and gives the path with a slash. The size "1O" is the digit one and a capital letter O.
    const std::vector<Case> cases = {
        {"map missing", cwd, "N\nLEVEL1.MAP\n", 2, "Runtime error 002 at 0001:0001.\r\n",
         "mapedit-headless: cannot read the map file \"LEVEL1.MAP\" (" + cwd +
             "/LEVEL1.MAP): it does not exist"},
        {"map in a missing folder", cwd, "N\nOLD\\LEVEL1.MAP\n", 3,
         "Runtime error 003 at 0001:0001.\r\n",
         "mapedit-headless: cannot read the map file \"OLD\\LEVEL1.MAP\" (" + cwd +
             "/OLD/LEVEL1.MAP): the folder OLD does not exist"},
        {"map is a folder", cwd, "N\nNOTILES\n", 5, "Runtime error 005 at 0001:0001.\r\n",
         "mapedit-headless: cannot read the map file \"NOTILES\" (" + cwd +
             "/NOTILES): it is a folder, not a file"},
        {"bad number in the map", cwd, "N\nBAD.MAP\n", 106, "Runtime error 106 at 0001:0002.\r\n",
         "mapedit-headless: BAD.MAP line 4, column 14: \"7x\" is not a number"},
        {"bad typed size", cwd, "y\nX.MAP\n1O\n", 106, "Runtime error 106 at 0002:0001.\r\n",
         "mapedit-headless: the size typed, \"1O\", is not a number"},
        {"tile list missing", cwd + "/NOTILES", "N\nSAMPLE.MAP\n", 2,
         "Runtime error 002 at 0003:0001.\r\n",
         "mapedit-headless: GRAPHIC.GAM, the tile list, is not in the current folder " + cwd +
             "/NOTILES; start mapedit in the folder that holds the game's tiles"},
        {"tile file missing", cwd + "/GAPTILES", "N\nSAMPLE.MAP\n", 2,
         "Runtime error 002 at 0003:0002.\r\n",
         "mapedit-headless: line 3 of GRAPHIC.GAM, the tile list, in " + cwd +
             "/GAPTILES names the tile file \"MISSING.TIL\" (" + cwd +
             "/GAPTILES/MISSING.TIL), which cannot be read: it does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const ProgramEnd end = RunProgram(Headless, c.Folder, c.Input, Env());
        EXPECT_EQ(end.ExitCode, c.ExitCode);
        // The report must be the last thing on standard output, with its CR LF; prompts may come
        // before it.
        EXPECT_TRUE(end.Out.ends_with(c.Report)) << end.Out;
        // An exact comparison, so a second line or a stray warning on standard error fails the
        // case.
        EXPECT_EQ(end.Err, c.Words + "\n");
    }
}

TEST_F(NoLoss, AWindowWithoutAnyDisplaySaysSo) {
    const std::string window = MAPEDIT_BINARY_DIR "/src/mapedit";
    MAPEDIT_NEED(fs::exists(window), "cannot find the window program (built without the window)");
    std::vector<std::string> env = Env();
    // Names without "=" stand for variables the program must run without; the message expected
    // below holds when both display variables are unset.
    env.push_back("DISPLAY");
    env.push_back("WAYLAND_DISPLAY");
    env.push_back("SDL_VIDEODRIVER");
    const ProgramEnd end = RunProgram(window, Work, "y\nNEW.MAP\n3\n2\n", env);
    EXPECT_EQ(end.ExitCode, 1);
    EXPECT_NE(end.Err.find("neither DISPLAY nor WAYLAND_DISPLAY is set"), std::string::npos)
        << end.Err;
}

}  // namespace
