// A user's machine failing under a save or a load: each failure ends with its
// report and exit code, and the map file on disk is never lost or mixed.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "map/map_file.h"
#include "platform/files/file_service.h"
#include "support/child_run.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
// The child-process and temporary-folder helpers.
using namespace testing_support;

// A full map with every cell set from `seed`.
map::MapGrid RandomMap(int width, int height, unsigned seed) {
    map::MapGrid grid;
    grid.MapWidth = static_cast<std::int16_t>(width);
    grid.MapHeight = static_cast<std::int16_t>(height);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> cell(-128, 127);
    for (map::Layer* layer : {&grid.TileLayer, &grid.RoomLayer, &grid.TrapLayer})
        for (int x = 1; x <= width; ++x)
            for (int y = 1; y <= height; ++y) map::SetCell(*layer, x, y, cell(random));
    return grid;
}

// Saves `grid` under `name` in a child process, as the closing save does.
ChildResult SaveInChild(const std::string& name, const map::MapGrid& grid) {
    return RunInChild([&] {
        map::Grid = grid;
        map::WriteMapFile(name);
        std::_Exit(0);
    });
}

// Mounts seen by this test process and its children only. Each test runs in
// its own process under CTest; run by hand, later tests merely share them.
bool EnterPrivateMounts() {
    static const bool entered = testing_support::EnterPrivateMounts();
    return entered;
}

class SaveFault : public ::testing::Test {
protected:
    void SetUp() override {
        oldBytes = map::FormatMapFile(RandomMap(20, 10, 1));
        newMap = RandomMap(100, 100, 2);
    }

    // Makes `dir` hold the old map file, ready to be saved over.
    std::string PutOldMap(const std::string& dir) {
        fs::create_directories(dir);
        const std::string path = dir + "/old.map";
        EXPECT_EQ(platform::WriteWholeFile(path, oldBytes), 0);
        return path;
    }

    TempFolder folder;
    std::vector<std::uint8_t> oldBytes;
    map::MapGrid newMap;
};

TEST_F(SaveFault, DiskFullLeavesTheOldFileAndNothingBesideIt) {
    const std::string disk = folder / "disk";
    fs::create_directory(disk);
    if (!EnterPrivateMounts() || ::mount("mapedit-test", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here (needs root)";
    const std::string path = PutOldMap(disk);
    const ChildResult child = SaveInChild(path, newMap);
    const std::vector<std::uint8_t> after = FileBytes(path);
    const std::vector<std::string> entries = Entries(disk);
    ::umount2(disk.c_str(), MNT_DETACH);

    EXPECT_EQ(child.ExitCode, 101);
    EXPECT_EQ(child.Out, "Runtime error 101 at 0001:0003.\r\n");
    EXPECT_EQ(after, oldBytes);
    EXPECT_EQ(entries, std::vector<std::string>{"old.map"});
}

TEST_F(SaveFault, FileSizeLimitIsDiskFull) {
    const std::string path = PutOldMap(folder / "maps");
    const ChildResult child = RunInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{16384, 16384};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(SetupFailed);
        map::Grid = newMap;
        map::WriteMapFile(path);
        std::_Exit(0);
    });
    ASSERT_NE(child.ExitCode, SetupFailed);
    EXPECT_EQ(child.ExitCode, 101);
    EXPECT_EQ(child.Out, "Runtime error 101 at 0001:0003.\r\n");
    EXPECT_EQ(FileBytes(path), oldBytes);
    EXPECT_EQ(Entries(folder / "maps"), std::vector<std::string>{"old.map"});
}

TEST_F(SaveFault, ReadOnlyMediumIsWriteProtected) {
    const std::string medium = folder / "medium";
    const std::string path = PutOldMap(medium);
    if (!EnterPrivateMounts() ||
        ::mount(medium.c_str(), medium.c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "cannot make a read-only mount here (needs root)";
    const bool readOnly =
        ::mount(nullptr, medium.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    const ChildResult child = readOnly ? SaveInChild(path, newMap) : ChildResult{};
    ::umount2(medium.c_str(), MNT_DETACH);
    ASSERT_TRUE(readOnly);

    EXPECT_EQ(child.ExitCode, 150);
    EXPECT_EQ(child.Out, "Runtime error 150 at 0001:0003.\r\n");
    EXPECT_EQ(FileBytes(path), oldBytes);
    EXPECT_EQ(Entries(medium), std::vector<std::string>{"old.map"});
}

TEST_F(SaveFault, ReadOnlyFolderIsAccessDenied) {
    const std::string dir = folder / "locked";
    const std::string path = PutOldMap(dir);
    fs::permissions(folder.Path, fs::perms::all);
    fs::permissions(path, fs::perms::all);
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
    const ChildResult child = RunInChild([&] {
        if (!testing_support::DropRoot()) std::_Exit(SetupFailed);
        map::Grid = newMap;
        map::WriteMapFile(path);
        std::_Exit(0);
    });
    if (child.ExitCode == SetupFailed) GTEST_SKIP() << "cannot run as another user here";
    EXPECT_EQ(child.ExitCode, 5);
    EXPECT_EQ(child.Out, "Runtime error 005 at 0001:0003.\r\n");
    EXPECT_EQ(FileBytes(path), oldBytes);
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"old.map"});
}

TEST_F(SaveFault, FolderThatVanishedIsPathNotFound) {
    const std::string dir = folder / "gone";
    const std::string path = PutOldMap(dir);
    const ChildResult child = RunInChild([&] {
        map::ReadMapFile(path);
        fs::remove_all(dir);  // the folder goes away while the map is being edited
        map::WriteMapFile(path);
        std::_Exit(0);
    });
    EXPECT_EQ(child.ExitCode, 3);
    EXPECT_EQ(child.Out, "Runtime error 003 at 0001:0003.\r\n");
    EXPECT_FALSE(fs::exists(dir));
}

TEST_F(SaveFault, MapFileThatIsADirectory) {
    const std::string dir = folder / "level.map";
    fs::create_directories(dir + "/inside");
    const ChildResult load = RunInChild([&] {
        map::ReadMapFile(dir);
        std::_Exit(0);
    });
    EXPECT_EQ(load.ExitCode, 5);
    EXPECT_EQ(load.Out, "Runtime error 005 at 0001:0001.\r\n");
    const ChildResult save = SaveInChild(dir, newMap);
    EXPECT_EQ(save.ExitCode, 5);
    EXPECT_EQ(save.Out, "Runtime error 005 at 0001:0003.\r\n");
    EXPECT_TRUE(fs::is_directory(dir + "/inside"));
    EXPECT_EQ(Entries(folder.Path), std::vector<std::string>{"level.map"});
}

TEST_F(SaveFault, FileThatCannotBeRead) {
    // The kernel refuses to read page 0 of a process's memory with EIO: a read
    // error after a successful open, the general failure.
    const ChildResult child = RunInChild([] {
        map::ReadMapFile("/proc/self/mem");
        std::_Exit(0);
    });
    EXPECT_EQ(child.ExitCode, 162);
    EXPECT_EQ(child.Out, "Runtime error 162 at 0001:0001.\r\n");
}

TEST_F(SaveFault, SaveThroughASymbolicLinkWritesItsTarget) {
    const std::string path = PutOldMap(folder / "real");
    const std::string link = folder / "link.map";
    fs::create_symlink("real/old.map", link);
    const ChildResult child = SaveInChild(link, newMap);
    EXPECT_EQ(child.ExitCode, 0);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(FileBytes(path), map::FormatMapFile(newMap));
    EXPECT_EQ(Entries(folder / "real"), std::vector<std::string>{"old.map"});
}

TEST_F(SaveFault, TargetWithTwoHardLinksIsWrittenInPlace) {
    const std::string path = PutOldMap(folder / "maps");
    const std::string other = folder / "maps/other.map";
    fs::create_hard_link(path, other);
    const ChildResult child = SaveInChild(path, newMap);
    EXPECT_EQ(child.ExitCode, 0);
    EXPECT_EQ(fs::hard_link_count(path), 2u);
    EXPECT_EQ(FileBytes(other), map::FormatMapFile(newMap));
}

// The process killed at many moments of a save: the file is always the old
// map whole or the new map whole. A kill before the rename may leave the new
// file's hidden temporary beside it; those are counted and removed.
TEST_F(SaveFault, KilledDuringTheSaveLeavesOneWholeFile) {
    const std::string dir = folder / "maps";
    const std::string path = PutOldMap(dir);
    const std::vector<std::uint8_t> newBytes = map::FormatMapFile(newMap);

    // One undisturbed save tells over how long a span to spread the kills.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(SaveInChild(path, newMap).ExitCode, 0);
    const auto span = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(FileBytes(path), newBytes);

    constexpr int Kills = 60;
    int oldWhole = 0, newWhole = 0, tempsLeft = 0;
    for (int i = 0; i < Kills; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(platform::WriteWholeFile(path, oldBytes), 0);
        std::cout.flush();
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            map::Grid = newMap;
            map::WriteMapFile(path);
            std::_Exit(0);
        }
        // From at once to half as long again as a save takes: kills before,
        // during and after the rename.
        std::this_thread::sleep_for(span * 3 * i / (2 * Kills));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);

        const std::vector<std::uint8_t> after = FileBytes(path);
        ASSERT_TRUE(after == oldBytes || after == newBytes)
            << "a mix of old and new, " << after.size() << " bytes";
        (after == oldBytes ? oldWhole : newWhole) += 1;
        for (const std::string& name : Entries(dir)) {
            if (name == "old.map") continue;
            ASSERT_EQ(name.rfind(".old.map.", 0), 0u) << "unexpected file " << name;
            ++tempsLeft;
            fs::remove(dir + "/" + name);
        }
    }
    std::cout << "killed " << Kills << " saves: old map whole " << oldWhole << ", new map whole "
              << newWhole << ", temporary files left " << tempsLeft << "\n";
    RecordProperty("OldWhole", oldWhole);
    RecordProperty("NewWhole", newWhole);
    RecordProperty("TempsLeft", tempsLeft);
    EXPECT_GT(oldWhole, 0) << "no kill came before the new map was in place";
    EXPECT_GT(newWhole, 0) << "no kill came after the new map was in place";
}

}  // namespace
