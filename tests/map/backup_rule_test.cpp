// One backup per run, and no version ever lost: NAME.BAK holds the version
// the run loaded, made by the run's first save that changes the file and
// never replaced by a later save of the same run; a save of the bytes on
// disk writes nothing; a version another program wrote meanwhile is kept
// under a time-stamped name of its own. Each run is a child process (the
// map file's record of the run lives in the process), saving as Ctrl+S
// (map::SaveMapFile, what editor::SaveNow calls) and as "E" (map::WriteMapFile,
// the closing save).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "map/map_file.h"
#include "support/child_run.h"
#include "support/needs.h"
#include "support/random_map.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

std::string MapText(const map::MapGrid& grid) { return Text(map::FormatMapFile(grid)); }

struct stat StatusOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

// The names in `folder` that start with `start`.
std::vector<std::string> NamesStarting(const std::string& folder, const std::string& start) {
    std::vector<std::string> names;
    for (const std::string& name : Entries(folder))
        if (name.starts_with(start)) names.push_back(name);
    return names;
}

class BackupRule : public ::testing::Test {
protected:
    void SetUp() override {
        Data = folder / "data";
        fs::create_directory(Data);
        fs::permissions(folder.Path, fs::perms::all);
        fs::permissions(Data, fs::perms::all);
    }

    // A child run with the rescue folder under the test's own folder.
    template <class Body>
    ChildResult Run(Body&& body) {
        return RunInChild([&] {
            ::setenv("XDG_DATA_HOME", Data.c_str(), 1);
            body();
        });
    }

    TempFolder folder;
    std::string Data;
    const map::MapGrid Loaded = RandomMap(12, 9, 1);
    const map::MapGrid First = RandomMap(12, 9, 2);
    const map::MapGrid Second = RandomMap(14, 9, 3);
};

// Ctrl+S then E: the backup is the version loaded, whichever way the map is
// written, and an older backup from an earlier run gives way to it.
TEST_F(BackupRule, CtrlSThenEKeepTheVersionLoaded) {
    struct Case {
        const char* name;
        bool hardLinked;  // written in place, through its other name too
    };
    for (const Case& c : {Case{"replaced by a new file", false}, Case{"written in place", true}}) {
        SCOPED_TRACE(c.name);
        const std::string dir = folder / c.name;
        fs::create_directory(dir);
        const std::string path = dir + "/LEVEL1.MAP";
        PutFile(path, MapText(Loaded));
        PutFile(dir + "/LEVEL1.BAK", "an earlier run's backup");
        if (c.hardLinked) {
            ASSERT_EQ(::link(path.c_str(), (dir + "/SAME.MAP").c_str()), 0);
        }
        const ChildResult run = Run([&] {
            map::ReadMapFile(path);
            map::Grid = First;
            if (map::SaveMapFile(path) != 0) std::_Exit(1);  // Ctrl+S
            if (Text(FileBytes(dir + "/LEVEL1.BAK")) != MapText(Loaded)) std::_Exit(2);
            map::Grid = Second;
            map::WriteMapFile(path);  // E
        });
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_EQ(run.Err, "");
        EXPECT_EQ(Text(FileBytes(path)), MapText(Second));
        EXPECT_EQ(Text(FileBytes(dir + "/LEVEL1.BAK")), MapText(Loaded));
        if (c.hardLinked) {
            EXPECT_EQ(StatusOf(path).st_ino, StatusOf(dir + "/SAME.MAP").st_ino);
            EXPECT_EQ(Entries(dir),
                      (std::vector<std::string>{"LEVEL1.BAK", "LEVEL1.MAP", "SAME.MAP"}));
        } else {
            EXPECT_EQ(Entries(dir), (std::vector<std::string>{"LEVEL1.BAK", "LEVEL1.MAP"}));
        }
    }
}

// A new map whose file does not exist yet has nothing to keep: its first
// save makes the file, and the next saves of the run replace the run's own
// versions without a backup.
TEST_F(BackupRule, ANewMapSavedTwiceHasNoBackup) {
    const std::string path = folder / "NEW.MAP";
    const ChildResult run = Run([&] {
        if (map::ReadMapFileIfPresent(path)) std::_Exit(1);
        map::Grid = First;
        if (map::SaveMapFile(path) != 0) std::_Exit(2);
        map::Grid = Second;
        map::WriteMapFile(path);
        if (!map::MapDocument().Backup.empty()) std::_Exit(3);
    });
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(Text(FileBytes(path)), MapText(Second));
    EXPECT_EQ(Entries(folder.Path), (std::vector<std::string>{"NEW.MAP", "data"}));
}

// A run that saves what the file holds writes nothing: the map keeps its
// inode and time, and the backup of an earlier run stays as it was.
TEST_F(BackupRule, AnUnchangedSaveWritesNothing) {
    const std::string path = folder / "LEVEL1.MAP";
    const std::string backup = folder / "LEVEL1.BAK";
    PutFile(path, MapText(Loaded));
    PutFile(backup, "an earlier run's backup");
    const timespec old[2] = {{1000000, 0}, {1000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
    ASSERT_EQ(::utimensat(AT_FDCWD, backup.c_str(), old, 0), 0);
    const struct stat mapBefore = StatusOf(path);
    const struct stat backupBefore = StatusOf(backup);
    const ChildResult run = Run([&] {
        map::ReadMapFile(path);
        if (map::SaveMapFile(path) != 0) std::_Exit(1);  // Ctrl+S
        if (!map::MapDocument().LastWroteNothing) std::_Exit(2);
        map::WriteMapFile(path);  // E
        if (!map::MapDocument().LastWroteNothing || map::MapDocument().Written) std::_Exit(3);
    });
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    const struct stat mapAfter = StatusOf(path);
    const struct stat backupAfter = StatusOf(backup);
    EXPECT_EQ(mapAfter.st_ino, mapBefore.st_ino);
    EXPECT_EQ(mapAfter.st_mtim.tv_sec, mapBefore.st_mtim.tv_sec);
    EXPECT_EQ(mapAfter.st_ctim.tv_sec, mapBefore.st_ctim.tv_sec);
    EXPECT_EQ(mapAfter.st_ctim.tv_nsec, mapBefore.st_ctim.tv_nsec) << "not even its status changed";
    EXPECT_EQ(backupAfter.st_ino, backupBefore.st_ino);
    EXPECT_EQ(backupAfter.st_ctim.tv_nsec, backupBefore.st_ctim.tv_nsec);
    EXPECT_EQ(FileText(backup), "an earlier run's backup");
    EXPECT_EQ(Entries(folder.Path), (std::vector<std::string>{"LEVEL1.BAK", "LEVEL1.MAP", "data"}));
}

// Another program writes the map twice while the run edits it, once before
// each of the run's two saves: both of its versions are kept, each under a
// name of its own beside the map, each named on standard error, and the
// backup is still the version the run loaded.
TEST_F(BackupRule, ChangedOnDiskThenTwoSavesKeepBothOtherVersions) {
    const std::string path = folder / "LEVEL1.MAP";
    PutFile(path, MapText(Loaded));
    const std::string otherFirst = MapText(RandomMap(12, 9, 4));
    const std::string otherSecond = MapText(RandomMap(3, 3, 5));
    const ChildResult run = Run([&] {
        map::ReadMapFile(path);
        PutFile(path, otherFirst);  // another program
        map::Grid = First;
        if (map::SaveMapFile(path) != 0) std::_Exit(1);
        PutFile(path, otherSecond);  // and again
        map::Grid = Second;
        map::WriteMapFile(path);
        if (map::MapDocument().Found.size() != 2) std::_Exit(2);
    });
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(Text(FileBytes(path)), MapText(Second));
    EXPECT_EQ(Text(FileBytes(folder / "LEVEL1.BAK")), MapText(Loaded));
    const std::vector<std::string> kept = NamesStarting(folder.Path, "LEVEL1-found-");
    ASSERT_EQ(kept.size(), 2u) << run.Err;
    std::vector<std::string> contents;
    for (const std::string& name : kept) {
        EXPECT_TRUE(name.ends_with(".MAP")) << name;
        contents.push_back(FileText(folder / name));
        EXPECT_NE(run.Err.find("the version found on disk is kept in " + folder / name),
                  std::string::npos)
            << run.Err;
    }
    std::sort(contents.begin(), contents.end());
    std::vector<std::string> expected = {otherFirst, otherSecond};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(contents, expected);
    EXPECT_NE(run.Err.find(path + " had changed on disk since it was loaded"), std::string::npos)
        << run.Err;
    EXPECT_NE(run.Err.find(path + " had changed on disk since this run last saved it"),
              std::string::npos)
        << run.Err;
    EXPECT_EQ(Entries(folder.Path).size(), 5u) << "the map, its backup, two versions, data";
}

// Another program writes just what the run then saves: that save writes
// nothing, and the run's next save still keeps the version it loaded as the
// backup and the other program's as a version of its own.
TEST_F(BackupRule, AVersionLoadedOutlivesASaveThatWroteNothing) {
    const std::string path = folder / "LEVEL1.MAP";
    PutFile(path, MapText(Loaded));
    const ChildResult run = Run([&] {
        map::ReadMapFile(path);
        PutFile(path, MapText(First));  // another program
        map::Grid = First;
        if (map::SaveMapFile(path) != 0 || !map::MapDocument().LastWroteNothing) std::_Exit(1);
        map::Grid = Second;
        map::WriteMapFile(path);
    });
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(Text(FileBytes(path)), MapText(Second));
    EXPECT_EQ(Text(FileBytes(folder / "LEVEL1.BAK")), MapText(Loaded));
    const std::vector<std::string> kept = NamesStarting(folder.Path, "LEVEL1-found-");
    ASSERT_EQ(kept.size(), 1u) << run.Err;
    EXPECT_EQ(FileText(folder / kept[0]), MapText(First));
}

// A folder stands where the backup would go: the map is saved by a rename
// all the same, and the version loaded goes to the rescue folder.
TEST_F(BackupRule, ABackupThatCannotStandBesideGoesToTheRescueFolder) {
    const std::string path = folder / "LEVEL1.MAP";
    PutFile(path, MapText(Loaded));
    fs::create_directory(folder / "LEVEL1.BAK");
    const ChildResult run = Run([&] {
        map::ReadMapFile(path);
        map::Grid = Second;  // another size: the old file is not read for a comparison
        map::WriteMapFile(path);
    });
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(Text(FileBytes(path)), MapText(Second));
    EXPECT_TRUE(fs::is_directory(folder / "LEVEL1.BAK"));
    const std::string rescue = Data + "/mapedit/rescue";
    const std::vector<std::string> backups = NamesStarting(rescue, "LEVEL1-backup-");
    ASSERT_EQ(backups.size(), 1u) << run.Err;
    EXPECT_EQ(FileText(rescue + "/" + backups[0]), MapText(Loaded));
    EXPECT_NE(
        run.Err.find("the version from before this run is kept in " + rescue + "/" + backups[0]),
        std::string::npos)
        << run.Err;
}

// Two maps of the same name in two folders that take no new file: each
// run's backup goes to the rescue folder under a time-stamped name, so both
// are kept, and each run names its own.
TEST_F(BackupRule, TwoMapsOfTheSameNameBothKeepTheirBackupsInTheRescueFolder) {
    std::vector<std::string> paths;
    for (const char* dir : {"a", "b"}) {
        const std::string closed = folder / dir;
        fs::create_directory(closed);
        const std::string path = closed + "/LEVEL1.MAP";
        PutFile(path, MapText(RandomMap(5, 5, paths.size() + 10)));
        fs::permissions(path, fs::perms::all);
        fs::permissions(closed, fs::perms::owner_read | fs::perms::owner_exec |
                                    fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
        paths.push_back(path);
    }
    std::vector<std::string> before;
    std::vector<std::string> told;
    for (const std::string& path : paths) {
        before.push_back(FileText(path));
        const ChildResult run = Run([&] {
            if (!BecomeUser(1234, 1234)) std::_Exit(SetupFailed);
            map::ReadMapFile(path);
            map::Grid = First;
            if (map::SaveMapFile(path) != 0) std::_Exit(1);
            map::Grid = Second;
            map::WriteMapFile(path);  // the backup is not made again
        });
        MAPEDIT_NEED(run.ExitCode != SetupFailed, "cannot run as another user here (needs root)");
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_EQ(Text(FileBytes(path)), MapText(Second));
        told.push_back(run.Err);
    }
    const std::string rescue = Data + "/mapedit/rescue";
    const std::vector<std::string> backups = NamesStarting(rescue, "LEVEL1-backup-");
    ASSERT_EQ(backups.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(paths[i]);
        // Each run names one backup, its own, and never the other's.
        const std::string& err = told[i];
        std::size_t named = 0;
        for (const std::string& name : backups) {
            const std::string backup = rescue + "/" + name;
            if (err.find(backup) == std::string::npos) continue;
            ++named;
            EXPECT_EQ(FileText(backup), before[i]);
        }
        EXPECT_EQ(named, 1u) << err;
    }
}

}  // namespace
