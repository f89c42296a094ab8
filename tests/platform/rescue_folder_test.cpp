// Where the rescue folder lands for each setting of the environment.
#include "platform/files/rescue_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/temp_folder.h"

namespace {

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

TEST(RescueFolder, FallsBackToAPrivateTempFolderWhenTheDataFolderCannotBeMade) {
    TempFolder temp;
    // A file where the data folder would be: nothing can be made below it.
    { std::ofstream(temp / "blocked") << "x"; }
    ScopedEnv xdg("XDG_DATA_HOME", (temp / "blocked").c_str());
    ScopedEnv tmp("TMPDIR", temp.Path.c_str());
    const std::string expected = temp / ("mapedit-rescue-" + std::to_string(::geteuid()));
    EXPECT_EQ(platform::RescueFolder(), expected);
    EXPECT_EQ(ModeOf(expected), 0700u);
}

TEST(RescueFolder, RefusesATempFolderOthersCouldWrite) {
    TempFolder temp;
    { std::ofstream(temp / "blocked") << "x"; }
    ScopedEnv xdg("XDG_DATA_HOME", (temp / "blocked").c_str());
    ScopedEnv tmp("TMPDIR", temp.Path.c_str());
    const std::string planted = temp / ("mapedit-rescue-" + std::to_string(::geteuid()));
    ASSERT_EQ(::mkdir(planted.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(planted.c_str(), 0777), 0);
    EXPECT_EQ(platform::RescueFolder(), "");
}

}  // namespace
