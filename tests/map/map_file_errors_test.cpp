// Reading and writing the map file through the file service: each failure
// ends the run with its report and its number as the exit code.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "map/map_file.h"
#include "platform/program_name.h"
#include "support/child_run.h"
#include "support/in_folder.h"
#include "support/needs.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
// The child-process and temporary-folder helpers.
using namespace testing_support;

// The same bytes serve both directions: the reading tests parse them and the writing test expects
// them back exactly, so a changed byte here affects both. Numbers are right-aligned in five
// columns, a blank line stands before each of the three layers, and no line end follows the last
// row. The -9 and the 12 sit off the diagonal, so a swap of x and y shows.
const std::string ThreeByTwo =
    "3 2\r\n\r\n    1    2    3\r\n    4    5   -9\r\n\r\n    0    0   12\r\n    0    0    0\r\n"
    "\r\n    0    0    0\r\n    0    0    0";

// A failed read ends the process, so it runs in a child whose exit code and output can be checked.
// Exit code 0 means that ReadMapFile returned.
ChildResult ReadInChild(const std::string& name) {
    return RunInChild([&] {
        map::ReadMapFile(name);
        std::_Exit(0);
    });
}

TEST(ReadMapFile, ReadsTheFileIntoTheGrid) {
    TempFolder folder;
    PutFile(folder / "Level.Map", ThreeByTwo);
    const ChildResult child = RunInChild([&] {
        // The file was made as Level.Map and is asked for as level.map, so on a case-sensitive
        // file system the read succeeds only if the name is matched without regard to case.
        map::ReadMapFile(folder / "level.map");
        // The grid belongs to the child's memory and is gone when the child ends, so the
        // comparison is made here and its answer travels back as the exit code.
        const auto& grid = map::Grid;
        // GetCell counts x and y from 1, x first: (3, 2) is the third value of the second row, -9,
        // and (3, 1) in the room layer is 12.
        const bool same = grid.MapWidth == 3 && grid.MapHeight == 2 &&
                          map::GetCell(grid.TileLayer, 3, 2) == -9 &&
                          map::GetCell(grid.RoomLayer, 3, 1) == 12;
        std::_Exit(same ? 0 : 1);
    });
    EXPECT_TRUE(child.Exited);
    EXPECT_EQ(child.ExitCode, 0);
    EXPECT_EQ(child.Out, "");
}

TEST(ReadMapFile, FailuresEndWithTheirReport) {
    TempFolder folder;
    PutFile(folder / "file.map", ThreeByTwo);
    PutFile(folder / "bad.map", "3 2\r\n\r\n    1    2    x\r\n");
    fs::create_directory(folder / "folder.map");
    struct Case {
        const char* name;
        std::string path;
        int exitCode;
        std::string report;
        std::string words;  // the line on standard error after the program's name
    };
    // The messages for a file that cannot be opened give the path twice, in quotes and in
    // parentheses, so the folder's own path has to be spliced into the expected words.
    const std::string f = folder.Path.string();
    // The exit code repeats the number in the report. The place after "at" tells the stages apart:
    // 0001:0001 where the file cannot be opened, 0001:0002 where its text cannot be parsed.
    const std::vector<Case> cases = {
        {"missing file", folder / "none.map", 2, "Runtime error 002 at 0001:0001.\r\n",
         "cannot read the map file \"" + f + "/none.map\" (" + f + "/none.map): it does not exist"},
        {"missing folder", folder / "none/x.map", 3, "Runtime error 003 at 0001:0001.\r\n",
         "cannot read the map file \"" + f + "/none/x.map\" (" + f + "/none/x.map): the folder " +
             f + "/none does not exist"},
        {"a file used as a folder", folder / "file.map/x.map", 3,
         "Runtime error 003 at 0001:0001.\r\n",
         "cannot read the map file \"" + f + "/file.map/x.map\" (" + f + "/file.map/x.map): " + f +
             "/file.map is a file, not a folder"},
        {"a directory", folder / "folder.map", 5, "Runtime error 005 at 0001:0001.\r\n",
         "cannot read the map file \"" + f + "/folder.map\" (" + f +
             "/folder.map): it is a folder, not a file"},
        {"a token that is not an integer", folder / "bad.map", 106,
         "Runtime error 106 at 0001:0002.\r\n",
         f + "/bad.map line 3, column 15: \"x\" is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChildResult child = ReadInChild(c.path);
        EXPECT_TRUE(child.Exited);
        EXPECT_EQ(child.ExitCode, c.exitCode);
        EXPECT_EQ(child.Out, c.report);
        // The whole of standard error is compared, so an extra line fails the case as surely as a
        // wrong word.
        EXPECT_EQ(child.Err, "map_linux_test: " + c.words + "\n");
    }
}

TEST(ReadMapFile, NoPermissionIsAccessDenied) {
    TempFolder folder;
    PutFile(folder / "secret.map", ThreeByTwo);
    fs::permissions(folder / "secret.map", fs::perms::none);
    // The folder is opened to everyone so that the user the child becomes can reach the file; the
    // refusal then comes from the file's own mode, not from the folder's.
    fs::permissions(folder.Path, fs::perms::all);
    const ChildResult child = RunInChild([&] {
        // Root passes over mode bits and could read the file anyway, so the child must give up
        // root before the read.
        if (!testing_support::DropRoot()) std::_Exit(SetupFailed);
        map::ReadMapFile(folder / "secret.map");
        std::_Exit(0);
    });
    // This stands before the checks of the exit code, since SetupFailed says nothing about how the
    // read went.
    MAPEDIT_NEED(child.ExitCode != SetupFailed, "cannot run as another user here");
    EXPECT_EQ(child.ExitCode, 5);
    EXPECT_EQ(child.Out, "Runtime error 005 at 0001:0001.\r\n");
}

TEST(ReadMapFile, NoFreeFileHandleIsTooManyOpenFiles) {
    TempFolder folder;
    PutFile(folder / "file.map", ThreeByTwo);
    const ChildResult child = RunInChild([&] {
        // The low limit keeps the loop below short, and it ends with the child, leaving the test
        // program's own limit as it was.
        const rlimit limit{16, 16};
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) std::_Exit(SetupFailed);
        // Opens until the limit refuses one more. The descriptors stay open on purpose of the
        // case: closing one would give the read a free handle.
        while (::open("/dev/null", O_RDONLY) >= 0) {}
        map::ReadMapFile(folder / "file.map");
        std::_Exit(0);
    });
    ASSERT_NE(child.ExitCode, SetupFailed);
    EXPECT_EQ(child.ExitCode, 4);
    EXPECT_EQ(child.Out, "Runtime error 004 at 0001:0001.\r\n");
}

// A socket in the file system opens as no device at all: "drive not ready".
TEST(ReadMapFile, SocketIsDriveNotReady) {
    TempFolder folder;
    const std::string path = folder / "socket.map";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Bound by its name in the folder: a socket's path holds at most 107
    // bytes, and the temporary folder's may be longer.
    const std::string name = "socket.map";
    // copy adds no terminating zero; the zeroed address supplies it.
    name.copy(address.sun_path, name.size());
    {
        // bind resolves the short name against the current folder, so it must run while `here` is
        // alive. The block closes before the child reads by the full path.
        const testing_support::InFolder here(folder.Path);
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }
    const ChildResult child = ReadInChild(path);
    ::close(fd);
    EXPECT_EQ(child.ExitCode, 152);
    EXPECT_EQ(child.Out, "Runtime error 152 at 0001:0001.\r\n");
}

TEST(ReadMapFile, SizeAboveOneHundredStopsWithAMessage) {
    TempFolder folder;
    const std::string path = folder / "huge.map";
    // 101 is one above the limit, the smallest width that is refused.
    PutFile(path, "101 5\r\n\r\n1 2 3\r\n");
    const ChildResult child = ReadInChild(path);
    EXPECT_TRUE(child.Exited);
    EXPECT_EQ(child.ExitCode, 1);
    EXPECT_EQ(child.Out, "") << "no run-time error report: the program has no number for this";
    EXPECT_EQ(child.Err, std::string(platform::ProgramName()) + ": the map file \"" + path +
                             "\" gives a size of 101 x 5; a map is at most 100 x 100.\n");
    // A refused map is left on disk byte for byte.
    EXPECT_EQ(FileBytes(path), testing_support::Bytes("101 5\r\n\r\n1 2 3\r\n"));
}

TEST(WriteMapFile, WritesTheGridAndFailuresEndWithTheirReport) {
    TempFolder folder;
    fs::create_directory(folder / "folder.map");
    struct Case {
        const char* name;
        std::string path;
        int exitCode;
        std::string report;
    };
    // The list is not const because the full-disk case joins it only where the device node could
    // be made. Failures while writing report the place 0001:0003, unlike those of the reader.
    std::vector<Case> cases = {
        {"a new file", folder / "new.map", 0, ""},
        {"missing folder", folder / "none/x.map", 3, "Runtime error 003 at 0001:0003.\r\n"},
        {"a directory", folder / "folder.map", 5, "Runtime error 005 at 0001:0003.\r\n"},
    };
    // A disk that is always full: a node of the kernel's "full" device made in
    // a folder of the test's own (apart from the one whose entries are checked
    // below), so that no system file is ever written to.
    TempFolder devices;
    const std::string full = devices / "full";
    const bool haveFull = ::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
    if (haveFull) cases.push_back({"disk full", full, 101, "Runtime error 101 at 0001:0003.\r\n"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChildResult child = RunInChild([&] {
            auto& grid = map::Grid;
            grid.MapWidth = 3;
            grid.MapHeight = 2;
            map::ClearMap(grid);
            // These cells, given as x, y, value, make the map of ThreeByTwo; the rest rely on
            // ClearMap for their zeros.
            map::SetCell(grid.TileLayer, 1, 1, 1);
            map::SetCell(grid.TileLayer, 2, 1, 2);
            map::SetCell(grid.TileLayer, 3, 1, 3);
            map::SetCell(grid.TileLayer, 1, 2, 4);
            map::SetCell(grid.TileLayer, 2, 2, 5);
            map::SetCell(grid.TileLayer, 3, 2, -9);
            map::SetCell(grid.RoomLayer, 3, 1, 12);
            map::WriteMapFile(c.path);
            std::_Exit(0);
        });
        EXPECT_TRUE(child.Exited);
        EXPECT_EQ(child.ExitCode, c.exitCode);
        EXPECT_EQ(child.Out, c.report);
    }
    EXPECT_EQ(FileBytes(folder / "new.map"), testing_support::Bytes(ThreeByTwo));
    // Placed after the loop and the byte check, so that those have run even where the node cannot
    // be made.
    MAPEDIT_NEED(haveFull, "make a device node for the full disk (mknod needs root)");
    // The failed saves leave nothing behind: no partial file, no helper file and no "none" folder.
    EXPECT_EQ(Entries(folder.Path), (std::vector<std::string>{"folder.map", "new.map"}));
}

}  // namespace
