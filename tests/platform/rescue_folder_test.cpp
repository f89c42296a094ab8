// Where the rescue folder lands for each setting of the environment.
#include "platform/files/rescue_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

using testing_support::FileText;
using testing_support::PutFile;
using testing_support::TempFolder;

// Sets or clears an environment variable for one test and puts it back after.
struct ScopedEnv {
    std::string Name;
    bool Had = false;
    std::string Old;
    ScopedEnv(std::string name, const char* value) : Name(std::move(name)) {
        if (const char* old = std::getenv(Name.c_str()); old != nullptr) {
            Had = true;
            Old = old;
        }
        if (value == nullptr) {
            ::unsetenv(Name.c_str());
        } else {
            ::setenv(Name.c_str(), value, 1);
        }
    }
    ~ScopedEnv() {
        if (Had) {
            ::setenv(Name.c_str(), Old.c_str(), 1);
        } else {
            ::unsetenv(Name.c_str());
        }
    }
};

mode_t ModeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

TEST(RescueFolder, FollowsXdgDataHomeAndMakesItsParents) {
    TempFolder temp;
    const std::string data = temp / "deep/data";
    ScopedEnv xdg("XDG_DATA_HOME", (data + "/").c_str());
    const std::string folder = platform::RescueFolder();
    EXPECT_EQ(folder, data + "/mapedit/rescue");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(ModeOf(folder), 0700u);
}

TEST(RescueFolder, FallsBackToHomeWhenXdgIsUnsetOrRelative) {
    TempFolder temp;
    ScopedEnv home("HOME", temp.Path.c_str());
    for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/data"}) {
        SCOPED_TRACE(xdg == nullptr ? "unset" : xdg);
        ScopedEnv unset("XDG_DATA_HOME", xdg);
        EXPECT_EQ(platform::RescueFolder(), temp / ".local/share/mapedit/rescue");
    }
}

// The run's own folder in the temporary folder: "mapedit-rescue-UID-" and a
// random part, made new, private, and the same for the rest of the run.
TEST(RescueFolder, FallsBackToAPrivateTempFolderWhenTheDataFolderCannotBeMade) {
    TempFolder temp;
    // A file where the data folder would be: nothing can be made below it.
    { std::ofstream(temp / "blocked") << "x"; }
    ScopedEnv xdg("XDG_DATA_HOME", (temp / "blocked").c_str());
    ScopedEnv tmp("TMPDIR", temp.Path.c_str());
    std::string why;
    EXPECT_EQ(platform::DataRescueFolder(why), "");
    EXPECT_NE(why.find("cannot make " + temp / "blocked/mapedit"), std::string::npos) << why;
    const std::string folder = platform::RescueFolder();
    const std::string prefix = temp / ("mapedit-rescue-" + std::to_string(::geteuid()) + "-");
    ASSERT_TRUE(folder.starts_with(prefix)) << folder;
    EXPECT_EQ(folder.size(), prefix.size() + 6);
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(platform::RescueFolder(), folder);
    EXPECT_EQ(platform::PrivateTempFolder(why), folder);
    EXPECT_EQ(platform::RescueCopyFolders(), std::vector<std::string>{folder});
}

// Names another user made first, the old fixed name and folders open to
// others among them, are never used: the run's folder is new.
TEST(RescueFolder, NeverUsesATempFolderSomeoneElseMade) {
    TempFolder temp;
    { std::ofstream(temp / "blocked") << "x"; }
    ScopedEnv xdg("XDG_DATA_HOME", (temp / "blocked").c_str());
    ScopedEnv tmp("TMPDIR", temp.Path.c_str());
    const std::string uid = std::to_string(::geteuid());
    const std::string planted = temp / ("mapedit-rescue-" + uid);
    const std::string open = temp / ("mapedit-rescue-" + uid + "-AAAAAA");
    for (const std::string& folder : {planted, open}) {
        ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
        ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    }
    const std::string folder = platform::RescueFolder();
    EXPECT_NE(folder, "");
    EXPECT_NE(folder, planted);
    EXPECT_NE(folder, open);
    EXPECT_EQ(ModeOf(folder), 0700u);
    // The open one holds nothing of ours and is not searched.
    EXPECT_EQ(platform::RescueCopyFolders(), std::vector<std::string>{folder});
}

// A copy's record names the map file it came from, and only the copies of
// that very file are found: not those of a map of the same name elsewhere.
TEST(RescueCopies, AreFoundByTheMapFileTheyCameFrom) {
    TempFolder temp;
    ScopedEnv xdg("XDG_DATA_HOME", (temp / "data").c_str());
    ScopedEnv tmp("TMPDIR", (temp / "tmp").c_str());
    std::filesystem::create_directories(temp / "tmp");
    std::filesystem::create_directories(temp / "here");
    std::filesystem::create_directories(temp / "there");
    std::filesystem::create_directory_symlink(temp / "here", temp / "link");
    const std::string map = temp / "here/LEVEL1.MAP";
    PutFile(map, "map");
    std::string why;
    const std::string folder = platform::DataRescueFolder(why);
    ASSERT_EQ(folder, temp / "data/mapedit/rescue") << why;
    const std::string mine = folder + "/LEVEL1-20300101-000000.MAP";
    const std::string other = folder + "/LEVEL1-20300101-000001.MAP";
    const std::string older = folder + "/LEVEL1-20200101-000000.MAP";
    const std::string unrecorded = folder + "/LEVEL1-20300101-000002.MAP";
    const std::string tempCopy = platform::PrivateTempFolder(why) + "/LEVEL1-20300101-000003.MAP";
    const std::string beside = temp / "here/LEVEL1-rescue-20300101-000004-2.MAP";
    const std::string besideOther = temp / "here/LEVEL1-rescue-notastamp.MAP";
    for (const std::string& copy : {mine, other, older, unrecorded, tempCopy, beside, besideOther})
        PutFile(copy, "copy");
    // Opened by another name of the same folder: the same file.
    ASSERT_EQ(platform::NoteRescueOrigin(mine, temp / "link/./LEVEL1.MAP"), 0);
    ASSERT_EQ(platform::NoteRescueOrigin(other, temp / "there/LEVEL1.MAP"), 0);
    ASSERT_EQ(platform::NoteRescueOrigin(older, map), 0);
    ASSERT_EQ(platform::NoteRescueOrigin(tempCopy, map), 0);
    EXPECT_EQ(FileText(folder + "/.LEVEL1-20300101-000000.MAP.from"),
              std::filesystem::canonical(temp.Path).string() + "/here/LEVEL1.MAP\n");
    namespace fs = std::filesystem;
    const auto now = fs::last_write_time(map);
    for (const std::string& copy : {mine, other, unrecorded, tempCopy, beside, besideOther})
        fs::last_write_time(copy, now + std::chrono::hours(1));
    fs::last_write_time(older, now - std::chrono::hours(1));
    std::vector<std::string> expected = {mine, tempCopy, beside};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(platform::RescueCopiesNewerThan(map, "LEVEL1-rescue-", ".MAP"), expected);
    // The map of the same name elsewhere: its own copy only.
    PutFile(temp / "there/LEVEL1.MAP", "map");
    fs::last_write_time(temp / "there/LEVEL1.MAP", now);
    EXPECT_EQ(platform::RescueCopiesNewerThan(temp / "there/LEVEL1.MAP", "LEVEL1-rescue-", ".MAP"),
              std::vector<std::string>{other});
}

}  // namespace
