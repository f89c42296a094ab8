// A user's machine failing under a save or a load: each failure ends with its
// report and exit code, and the map file on disk is never lost or mixed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "map/map_file.h"
#include "platform/files/file_service.h"
#include "support/child_run.h"
#include "support/needs.h"
#include "support/random_map.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
// The child-process and temporary-folder helpers.
using namespace testing_support;

// Saves `grid` under `name` in a child process, as the closing save does.
ChildResult SaveInChild(const std::string& name, const map::MapGrid& grid) {
    return RunInChild([&] {
        map::Grid = grid;
        map::WriteMapFile(name);
        std::_Exit(0);
    });
}

// Undoes a mount however the test ends.
struct Unmount {
    std::string Path;
    ~Unmount() { ::umount2(Path.c_str(), MNT_DETACH); }
};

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

    void TearDown() override {
        if (privateMounts) LeavePrivateMounts(folder.Path);
    }

    // Mounts under the test's folder seen by this test process and its
    // children only.
    bool EnterPrivateMounts() {
        if (!privateMounts) privateMounts = testing_support::EnterPrivateMounts(folder.Path);
        return privateMounts;
    }

    // A 64 KiB file system of its own on `dir`, in the private mounts.
    bool MountSmallDisk(const std::string& dir) {
        return EnterPrivateMounts() &&
               ::mount("mapedit-test", dir.c_str(), "tmpfs", 0, "size=64k") == 0;
    }

    TempFolder folder;
    std::vector<std::uint8_t> oldBytes;
    map::MapGrid newMap;
    bool privateMounts = false;
};

// The tests' private mounts never reach the machine's, even where the machine
// shares its mounts (as systemd makes every mount shared). A child plays the
// machine: in private mounts of its own, a folder that is a shared mount. Its
// children make private mounts there as the tests do: beside / (where / is a
// mount point, not in a chroot), they work and the machine sees none of
// them; in a chroot whose / is no mount point, on that shared mount, they are
// refused and nothing is left.
TEST(PrivateMounts, NeverReachTheMachinesMountsEvenWhereItSharesThem) {
    TempFolder folder;
    const std::string shared = fs::canonical(folder.Path).string() + "/machine";
    const std::string plain = shared + "/plain";
    const std::string disk = plain + "/disk";
    const std::string root = shared + "/root";
    fs::create_directories(disk);
    fs::create_directories(root + "/proc");
    fs::create_directories(root + "/tmp/test");
    const ChildResult machine = RunInChild([&] {
        if (!EnterPrivateMounts(folder.Path)) std::_Exit(SetupFailed);
        // Whether / is a mount point (its own copy, made private once more).
        const bool rootIsAMount = ::mount(nullptr, "/", nullptr, MS_PRIVATE, nullptr) == 0;
        if (::mount(shared.c_str(), shared.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, shared.c_str(), nullptr, MS_SHARED, nullptr) != 0)
            std::_Exit(SetupFailed);
        if (rootIsAMount) {
            const ChildResult beside = RunInChild([&] {
                std::_Exit(!EnterPrivateMounts(plain)                                      ? 1
                           : ::mount("mapedit-test", disk.c_str(), "tmpfs", 0, "size=64k") ? 2
                                                                                           : 0);
            });
            if (beside.ExitCode != 0) std::_Exit(10 + beside.ExitCode);
            if (MountOn(plain) || MountOn(disk)) std::_Exit(20);
        }
        const ChildResult chrooted = RunInChild([&] {
            if (::mount("proc", (root + "/proc").c_str(), "proc", 0, nullptr) != 0 ||
                ::chroot(root.c_str()) != 0 || ::chdir("/") != 0)
                std::_Exit(SetupFailed);
            std::_Exit(EnterPrivateMounts("/tmp/test") ? 1 : 0);
        });
        ::umount2((root + "/proc").c_str(), MNT_DETACH);
        if (chrooted.ExitCode != 0) std::_Exit(30 + chrooted.ExitCode);
        if (MountOn(root + "/tmp/test")) std::_Exit(40);
        std::_Exit(0);
    });
    MAPEDIT_NEED(machine.ExitCode != SetupFailed, "cannot make mounts here (needs root)");
    // 1x: the mounts beside / failed; 20: the machine sees them; 3x: the one
    // in the chroot was not refused; 40: the machine was left a mount.
    EXPECT_EQ(machine.ExitCode, 0) << machine.Err;
}

TEST_F(SaveFault, DiskFullLeavesTheOldFileAndNothingBesideIt) {
    const std::string disk = folder / "disk";
    fs::create_directory(disk);
    MAPEDIT_NEED(MountSmallDisk(disk), "cannot mount a small file system here (needs root)");
    const Unmount unmount{disk};
    const std::string path = PutOldMap(disk);
    const ChildResult child = SaveInChild(path, newMap);

    EXPECT_EQ(child.ExitCode, 101);
    EXPECT_EQ(child.Out, "Runtime error 101 at 0001:0003.\r\n");
    EXPECT_EQ(FileBytes(path), oldBytes);
    EXPECT_EQ(Entries(disk), std::vector<std::string>{"old.map"});
}

TEST_F(SaveFault, FileSizeLimitIsDiskFull) {
    const std::string path = PutOldMap(folder / "maps");
    // No SIGXFSZ handling here: the save itself turns the limit into a report.
    const ChildResult child = RunInChild([&] {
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

// A map with a second name is written in place; when the room for it (a
// full disk) or for the record of the save that keeps its old contents (a
// file size limit) cannot be had, nothing is changed, so both names hold the
// old map whole, and so does its backup.
TEST_F(SaveFault, HardLinkedMapKeepsTheOldMapWhenTheWriteFails) {
    const std::string disk = folder / "disk";
    fs::create_directory(disk);
    MAPEDIT_NEED(MountSmallDisk(disk), "cannot mount a small file system here (needs root)");
    const Unmount unmount{disk};
    struct Case {
        const char* name;
        std::string dir;
        rlim_t limit;       // a file size limit, or RLIM_INFINITY
        std::string words;  // the line on standard error that tells why
    };
    const std::vector<Case> cases = {
        {"full disk", disk, RLIM_INFINITY, ""},
        {"file size limit", folder / "limited", 16384,
         "no record of the save of " + folder / "limited/old.map" +
             " in place can be kept (File too large)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = PutOldMap(c.dir);
        const std::string other = c.dir + "/other.map";
        ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
        const ChildResult child = RunInChild([&] {
            ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
            const rlimit limit{c.limit, c.limit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(SetupFailed);
            map::Grid = newMap;
            map::WriteMapFile(path);
            std::_Exit(0);
        });
        EXPECT_EQ(child.ExitCode, 101);
        EXPECT_EQ(child.Out, "Runtime error 101 at 0001:0003.\r\n");
        if (!c.words.empty()) {
            EXPECT_NE(child.Err.find(c.words), std::string::npos) << child.Err;
        }
        EXPECT_EQ(FileBytes(path), oldBytes);
        EXPECT_EQ(FileBytes(other), oldBytes);
        EXPECT_EQ(FileBytes(c.dir + "/old.BAK"), oldBytes);
        EXPECT_EQ(fs::hard_link_count(path), 2u);
        EXPECT_EQ(Entries(c.dir), (std::vector<std::string>{"old.BAK", "old.map", "other.map"}));
    }
}

// Every save keeps the version it replaces as NAME.BAK beside the map, by
// whichever way the map is written; a new map has nothing to keep.
TEST_F(SaveFault, EverySaveKeepsThePreviousVersion) {
    struct Case {
        const char* name;
        std::string path;
        std::string backup;
        bool hardLinked;
    };
    const std::vector<Case> cases = {
        {"replaced by a new file", folder / "LEVEL1.MAP", folder / "LEVEL1.BAK", false},
        {"a name without an extension", folder / "LEVEL2", folder / "LEVEL2.BAK", false},
        {"written in place", folder / "LINKED.MAP", folder / "LINKED.BAK", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<std::uint8_t>> versions;
        for (unsigned seed = 10; seed < 14; ++seed) {
            const map::MapGrid grid = RandomMap(5 + seed, 4, seed);
            ASSERT_EQ(SaveInChild(c.path, grid).ExitCode, 0);
            versions.push_back(map::FormatMapFile(grid));
            if (c.hardLinked && versions.size() == 1) {
                ASSERT_EQ(::link(c.path.c_str(), (c.path + ".2").c_str()), 0);
            }
            EXPECT_EQ(FileBytes(c.path), versions.back());
            if (versions.size() == 1) {
                EXPECT_FALSE(fs::exists(c.backup)) << "a new map has no backup";
            } else {
                EXPECT_EQ(FileBytes(c.backup), versions[versions.size() - 2]);
            }
        }
        if (c.hardLinked) {
            EXPECT_EQ(FileBytes(c.path + ".2"), versions.back());
        }
    }
    EXPECT_EQ(Entries(folder.Path),
              (std::vector<std::string>{"LEVEL1.BAK", "LEVEL1.MAP", "LEVEL2", "LEVEL2.BAK",
                                        "LINKED.BAK", "LINKED.MAP", "LINKED.MAP.2"}));
}

// Another program changes the map between its load and its save: the save
// still writes what the user made, says on standard error that the file had
// changed, and keeps the other version under a time-stamped name beside the
// map; NAME.BAK holds the version loaded. A map that did not change says
// nothing.
TEST_F(SaveFault, MapChangedOnDiskSinceItWasLoaded) {
    const std::vector<std::uint8_t> otherBytes = map::FormatMapFile(RandomMap(20, 10, 3));
    ASSERT_EQ(otherBytes.size(), oldBytes.size());
    struct Case {
        const char* name;
        std::function<void(const std::string&)> change;
        bool told;
    };
    const std::vector<Case> cases = {
        {"not changed", [](const std::string&) {}, false},
        {"another size", [](const std::string& path) { PutFile(path, "1 1\r\n\r\n    7"); }, true},
        {"same size, new time",
         [&](const std::string& path) {
             PutFile(path, std::string(otherBytes.begin(), otherBytes.end()));
             const timespec times[2] = {{1000, 0}, {1000, 0}};
             ::utimensat(AT_FDCWD, path.c_str(), times, 0);
         },
         true},
        {"replaced by another file of the same size and time",
         [&](const std::string& path) {
             struct stat old {};
             ::stat(path.c_str(), &old);
             const std::string other = path + ".new";
             PutFile(other, std::string(otherBytes.begin(), otherBytes.end()));
             const timespec times[2] = {old.st_atim, old.st_mtim};
             ::utimensat(AT_FDCWD, other.c_str(), times, 0);
             ::rename(other.c_str(), path.c_str());
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = PutOldMap(folder / "maps");
        const ChildResult child = RunInChild([&] {
            map::ReadMapFile(path);
            const std::vector<std::uint8_t> onDisk = FileBytes(path);
            c.change(path);
            const std::vector<std::uint8_t> changed = FileBytes(path);
            std::printf("%d\n", onDisk != changed ? 1 : 0);
            map::Grid = newMap;
            map::WriteMapFile(path);
        });
        EXPECT_EQ(child.ExitCode, 0) << child.Err;
        EXPECT_EQ(FileBytes(path), map::FormatMapFile(newMap));
        const std::string backup = folder / "maps/old.BAK";
        EXPECT_EQ(FileBytes(backup), oldBytes) << "the backup is the version loaded";
        const bool told =
            child.Err.find(path + " had changed on disk since it was loaded") != std::string::npos;
        EXPECT_EQ(told, c.told) << child.Err;
        std::vector<std::string> kept;
        for (const std::string& name : Entries(folder / "maps"))
            if (name.starts_with("old-found-") && name.ends_with(".map")) kept.push_back(name);
        if (c.told) {
            ASSERT_EQ(kept.size(), 1u) << child.Err;
            const std::string keptPath = folder / ("maps/" + kept[0]);
            EXPECT_NE(child.Err.find("the version found on disk is kept in " + keptPath),
                      std::string::npos)
                << child.Err;
            EXPECT_NE(FileBytes(keptPath), oldBytes);
            EXPECT_NE(FileBytes(keptPath), map::FormatMapFile(newMap));
        } else {
            EXPECT_EQ(child.Err, "");
            EXPECT_TRUE(kept.empty());
        }
        fs::remove_all(folder / "maps");
    }
}

// A save that fails after it kept the version another program wrote (a
// hard-linked map on a full disk: the room for the new map cannot be had),
// tried again in the same run: that version is kept once, told of once, and
// the map is as the other program left it.
TEST_F(SaveFault, ARetriedSaveKeepsAVersionFoundChangedOnce) {
    const std::string disk = folder / "disk";
    fs::create_directory(disk);
    MAPEDIT_NEED(MountSmallDisk(disk), "cannot mount a small file system here (needs root)");
    const Unmount unmount{disk};
    const std::string path = PutOldMap(disk);
    ASSERT_EQ(::link(path.c_str(), (disk + "/other.map").c_str()), 0);
    const std::string data = folder / "data";
    const std::string otherBytes = "1 1\r\n\r\n    7\r\n\r\n    0\r\n\r\n    0";
    const ChildResult child = RunInChild([&] {
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        map::ReadMapFile(path);
        PutFile(path, otherBytes);  // another program
        map::Grid = newMap;
        const int first = map::SaveMapFile(path);
        const int second = map::SaveMapFile(path);
        std::printf("%d %d %zu\n", first, second, map::MapDocument().Found.size());
    });
    EXPECT_EQ(child.ExitCode, 0) << child.Err;
    EXPECT_EQ(child.Out, "101 101 1\n") << child.Err;
    std::size_t told = 0;
    for (std::size_t at = child.Err.find("had changed on disk"); at != std::string::npos;
         at = child.Err.find("had changed on disk", at + 1))
        ++told;
    EXPECT_EQ(told, 1u) << child.Err;
    EXPECT_EQ(FileText(path), otherBytes);
}

TEST_F(SaveFault, ReadOnlyMediumIsWriteProtected) {
    const std::string medium = folder / "medium";
    const std::string path = PutOldMap(medium);
    MAPEDIT_NEED(EnterPrivateMounts() &&
                     ::mount(medium.c_str(), medium.c_str(), nullptr, MS_BIND, nullptr) == 0,
                 "cannot make a read-only mount here (needs root)");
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

// A map the user may write in a folder they may not: written in place, and
// its backup, which cannot stand beside it, is in the rescue folder.
TEST_F(SaveFault, ReadOnlyFolderIsWrittenInPlaceWithTheBackupInTheRescueFolder) {
    const std::string dir = folder / "locked";
    const std::string path = PutOldMap(dir);
    const std::string data = folder / "data";
    fs::create_directory(data);
    fs::permissions(folder.Path, fs::perms::all);
    fs::permissions(data, fs::perms::all);
    fs::permissions(path, fs::perms::all);
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    const ChildResult child = RunInChild([&] {
        if (!testing_support::BecomeUser(1234, 1234)) std::_Exit(SetupFailed);
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        map::Grid = newMap;
        map::WriteMapFile(path);
        std::_Exit(0);
    });
    MAPEDIT_NEED(child.ExitCode != SetupFailed, "cannot run as another user here (needs root)");
    EXPECT_EQ(child.ExitCode, 0) << child.Out << child.Err;
    EXPECT_EQ(FileBytes(path), map::FormatMapFile(newMap));
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "written in place";
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"old.map"});
    // Under a name of its own there, so that a backup of another map of the
    // same name is never replaced.
    const std::string rescue = data + "/mapedit/rescue";
    const std::vector<std::string> there = Entries(rescue);
    ASSERT_EQ(there.size(), 1u);
    EXPECT_TRUE(there[0].starts_with("old-backup-") && there[0].ends_with(".BAK")) << there[0];
    const std::string backup = rescue + "/" + there[0];
    EXPECT_EQ(FileBytes(backup), oldBytes);
    EXPECT_NE(child.Err.find(backup), std::string::npos) << child.Err;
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
    EXPECT_EQ(Entries(folder / "real"), (std::vector<std::string>{"old.BAK", "old.map"}));
    EXPECT_EQ(FileBytes(folder / "real/old.BAK"), oldBytes);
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
// map whole or the new map whole, and so is its backup. A kill before the
// rename may leave a temporary file beside it; the next save removes it.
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
            if (name == "old.BAK") {
                const std::vector<std::uint8_t> backup = FileBytes(dir + "/" + name);
                ASSERT_TRUE(backup == oldBytes || backup == newBytes) << "a mixed backup";
                continue;
            }
            ASSERT_TRUE(name.starts_with(".old.map.mapedit-") ||
                        name.starts_with(".old.BAK.mapedit-"))
                << "unexpected file " << name;
            ++tempsLeft;
        }
    }
    // The next save removes what the killed ones left.
    ASSERT_EQ(SaveInChild(path, newMap).ExitCode, 0);
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"old.BAK", "old.map"}));
    std::cout << "killed " << Kills << " saves: old map whole " << oldWhole << ", new map whole "
              << newWhole << ", temporary files seen " << tempsLeft << "\n";
    RecordProperty("OldWhole", oldWhole);
    RecordProperty("NewWhole", newWhole);
    RecordProperty("TempsLeft", tempsLeft);
    EXPECT_GT(oldWhole, 0) << "no kill came before the new map was in place";
    EXPECT_GT(newWhole, 0) << "no kill came after the new map was in place";
}

}  // namespace
