// The headless display: keys queued in the program come first, then standard
// input one byte per key; the end of input is the break key; the visual page
// is written as a picture at every key wait when MAPEDIT_SCREENSHOT asks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/graph/graph.h"
#include "platform/headless/headless_keys.h"
#include "platform/picture/png_file.h"
#include "support/child_run.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using testing_support::ChildResult;
using testing_support::RunInChild;
using testing_support::TempFolder;

namespace {

// Makes standard input a pipe that holds `bytes` and then ends.
void StandardInputFrom(const std::string& bytes) {
    int fds[2];
    if (pipe(fds) != 0) std::_Exit(90);
    if (write(fds[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        std::_Exit(91);
    close(fds[1]);
    dup2(fds[0], 0);
    close(fds[0]);
}

// Queued "ab", piped "x\0y": reads them in that order, then the end of input.
[[noreturn]] void ReadAllKeys() {
    StandardInputFrom(std::string("x\0y", 3));
    platform::headless::QueueKeys("ab");
    std::string seen;
    for (int i = 0; i < 5; ++i) seen += std::to_string(platform::ReadKey()) + " ";
    std::fprintf(stderr, "keys: %s\n", seen.c_str());
    platform::ReadKey();
    std::fprintf(stderr, "read past the end of input\n");
    std::_Exit(0);
}

std::vector<std::uint8_t> ReadBack(const fs::path& path) {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    std::string error;
    EXPECT_TRUE(platform::ReadPng(path.string(), width, height, pixels, error)) << error;
    EXPECT_EQ(width, platform::ScreenWidth);
    EXPECT_EQ(height, platform::ScreenHeight);
    return pixels;
}

std::vector<std::uint8_t> PageCopy(int page) {
    const auto& pixels = platform::Graph.Pages[page].Pixels;
    return {pixels.begin(), pixels.end()};
}

}  // namespace

TEST(HeadlessDisplay, QueuedKeysThenStandardInputThenBreak) {
    EXPECT_EXIT(ReadAllKeys(), ::testing::ExitedWithCode(255), "keys: 97 98 120 0 121 \n$");
}

TEST(HeadlessDisplay, ScreenshotOfTheVisualPageAtEveryKeyWait) {
    using namespace platform;
    TempFolder dir;
    const auto shot = dir.Path / "screen.png";
    ASSERT_EQ(setenv("MAPEDIT_SCREENSHOT", shot.c_str(), 1), 0);

    InitGraph(EGA, EGAHi, " ");
    SetActivePage(1);
    SetFillStyle(SolidFill, 4);
    Bar(10, 20, 630, 340);
    PutPixel(0, 0, 14);
    SetVisualPage(1);
    SetActivePage(0);
    SetFillStyle(SolidFill, 9);
    Bar(0, 0, 100, 100);  // on the hidden page: not in the picture
    headless::QueueKeys("kl");

    EXPECT_EQ(ReadKey(), 'k');
    auto pixels = ReadBack(shot);
    EXPECT_EQ(pixels, PageCopy(1));
    EXPECT_EQ(pixels[0], 14);
    EXPECT_EQ(pixels[20 * ScreenWidth + 10], 4);
    EXPECT_EQ(pixels[20 * ScreenWidth + 9], 0);

    SetVisualPage(0);
    EXPECT_EQ(ReadKey(), 'l');
    pixels = ReadBack(shot);
    EXPECT_EQ(pixels, PageCopy(0));
    EXPECT_EQ(pixels[0], 9);

    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path), fs::directory_iterator()), 1);
    unsetenv("MAPEDIT_SCREENSHOT");
    CloseGraph();
}

TEST(HeadlessDisplay, ScreenshotThatCannotBeWrittenIsToldOnceAndTheRunGoesOn) {
    TempFolder dir;
    const auto shot = dir.Path / "missing" / "screen.png";
    ASSERT_EQ(setenv("MAPEDIT_SCREENSHOT", shot.c_str(), 1), 0);
    const ChildResult child = RunInChild([] {
        platform::InitGraph(platform::EGA, platform::EGAHi, " ");
        platform::headless::QueueKeys("abc");
        const bool keys =
            platform::ReadKey() == 'a' && platform::ReadKey() == 'b' && platform::ReadKey() == 'c';
        std::_Exit(keys ? 0 : 1);
    });
    unsetenv("MAPEDIT_SCREENSHOT");
    EXPECT_EQ(child.ExitCode, 0);
    EXPECT_EQ(child.Out, "");
    EXPECT_NE(child.Err.find("the screen picture was not written (cannot write "),
              std::string::npos)
        << child.Err;
    EXPECT_NE(child.Err.find("missing/screen.png: the folder " + (dir.Path / "missing").string() +
                             " does not exist); editing goes on\n"),
              std::string::npos)
        << child.Err;
    // Told once for the three key waits.
    EXPECT_EQ(std::count(child.Err.begin(), child.Err.end(), '\n'), 1) << child.Err;
}
