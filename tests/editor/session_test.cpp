// Whole runs of mapedit-headless on a copy of the sample data: one piped
// input carries the dialogue, the editor's keys and the final Enter. The map
// file it saves is compared byte for byte with the expected one, and the
// screen at the last key wait pixel for pixel with a committed picture.
//
// MAPEDIT_UPDATE_GOLDEN=1 rewrites the pictures under tests/editor/golden/
// from the runs instead of comparing them, and fails each run so that no
// rewritten picture passes for a check; look at each one before committing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "platform/graph/graph.h"
#include "platform/picture/png_file.h"

namespace editor_test {
namespace {

namespace fs = std::filesystem;

const fs::path SourceDir = MAPEDIT_SOURCE_DIR;
const fs::path Headless = MAPEDIT_HEADLESS;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool UpdateGolden() {
    const char* update = std::getenv("MAPEDIT_UPDATE_GOLDEN");
    return update != nullptr && std::string(update) == "1";
}

std::string Quoted(const fs::path& path) {
    EXPECT_EQ(path.string().find('\''), std::string::npos);
    return "'" + path.string() + "'";
}

// Where two pictures of the screen first differ, and in how many pixels.
std::string Difference(const std::vector<std::uint8_t>& got,
                       const std::vector<std::uint8_t>& want) {
    int count = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (got[i] != want[i]) {
            if (count++ == 0) first = i;
        }
    }
    if (count == 0) return "none";
    return std::to_string(count) + " pixels, the first at (" +
           std::to_string(first % platform::ScreenWidth) + ", " +
           std::to_string(first / platform::ScreenWidth) + ")";
}

struct Session {
    const char* Name;     // sessions/NAME.input, sessions/NAME.expected, golden/NAME.png
    const char* MapFile;  // the name the dialogue types, in the run's folder
};

// The sessions, by what their keys do:
//  new-map: a new 20 x 15 map; tiles 3 and -2 placed, room 2 and trap 5
//    stored, the cursor on page (2, 2) at its last cell, trap labels shown.
//  sample-edit: the sample map loaded; room 200 stored (saved as -56), tiles
//    placed with "=" and "-" wrapping past -9 to 123 and on to -9, trap 3
//    stored, on to page (2, 1) and back to (1, 1), room labels shown.
//  sample-keys: the sample map loaded; Insert (0, 82) stores the room number
//    and F9 (0, 67) switches to trap labels; the arrow keys and lower-case
//    letters do nothing; the map moves on to its second page and back.
const Session Sessions[] = {
    {"new-map", "NEW.MAP"},
    {"sample-edit", "SAMPLE.MAP"},
    {"sample-keys", "SAMPLE.MAP"},
};

void PrintTo(const Session& s, std::ostream* out) { *out << s.Name; }

class SessionTest : public ::testing::TestWithParam<Session> {};

TEST_P(SessionTest, SavesTheExpectedMapAndShowsTheExpectedScreen) {
    const Session& s = GetParam();
    const fs::path sessions = SourceDir / "tests/editor/sessions";
    const fs::path golden = SourceDir / "tests/editor/golden" / (std::string(s.Name) + ".png");
    const testing_support::TempFolder folder;
    const testing_support::InFolder inFolder(folder.Path);
    fs::copy(SourceDir / "sample", folder.Path, fs::copy_options::recursive);

    const fs::path screen = folder.Path / "screen.png";
    const fs::path output = folder.Path / "output.txt";
    const std::string command = "MAPEDIT_SCREENSHOT=" + Quoted(screen) + " " + Quoted(Headless) +
                                " < " + Quoted(sessions / (std::string(s.Name) + ".input")) +
                                " > " + Quoted(output) + " 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << command;
    ASSERT_EQ(WEXITSTATUS(status), 0) << ReadFile(output);

    EXPECT_EQ(ReadFile(folder.Path / s.MapFile),
              ReadFile(sessions / (std::string(s.Name) + ".expected")));

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> got;
    std::string error;
    ASSERT_TRUE(platform::ReadPng(screen.string(), width, height, got, error)) << error;
    ASSERT_EQ(width, platform::ScreenWidth);
    ASSERT_EQ(height, platform::ScreenHeight);
    if (UpdateGolden()) {
        ASSERT_TRUE(platform::WritePng(golden.string(), width, height, got.data(), error)) << error;
        FAIL() << "rewrote " << golden
               << ": a rewritten picture proves nothing; look at it, then run again without "
                  "MAPEDIT_UPDATE_GOLDEN";
    }
    std::vector<std::uint8_t> want;
    ASSERT_TRUE(platform::ReadPng(golden.string(), width, height, want, error))
        << error << " (MAPEDIT_UPDATE_GOLDEN=1 writes it)";
    ASSERT_EQ(want.size(), got.size());
    EXPECT_TRUE(got == want) << "the screen differs from " << golden << ": "
                             << Difference(got, want);
}

INSTANTIATE_TEST_SUITE_P(Sample, SessionTest, ::testing::ValuesIn(Sessions), [](const auto& info) {
    std::string name = info.param.Name;
    for (char& c : name) {
        if (c == '-') c = '_';
    }
    return name;
});

}  // namespace
}  // namespace editor_test
