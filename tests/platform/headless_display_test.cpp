// The headless display: keys queued in the program come first, then standard
// input one byte per key, with the window actions of MAPEDIT_ACTIONS among
// them; the end of input is the break key; the visual page is written as a
// picture at every key wait when MAPEDIT_SCREENSHOT asks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/graph/graph.h"
#include "platform/headless/action_script.h"
#include "platform/headless/headless_keys.h"
#include "platform/picture/png_file.h"
#include "platform/program_name.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/window_rect.h"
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

namespace {

// Each input ReadInput gives, as a word: "x" for a key of one byte, "0,59"
// for a press of two, "down"/"up"/"wheel-1" for the mouse, "quit".
std::string Word(const platform::InputEvent& input) {
    using platform::InputKind;
    switch (input.Kind) {
    case InputKind::Key:
        if (input.ByteCount == 2) {
            return std::to_string(input.Bytes[0]) + "," + std::to_string(input.Bytes[1]);
        }
        return input.Bytes[0] >= ' ' ? std::string(1, char(input.Bytes[0]))
                                     : std::to_string(input.Bytes[0]);
    case InputKind::MouseDown: return "down";
    case InputKind::MouseMove: return "move";
    case InputKind::MouseUp: return "up";
    case InputKind::Wheel: return "wheel" + std::to_string(input.Code);
    case InputKind::Quit: return "quit";
    case InputKind::End: return "end";
    case InputKind::Waited: return "waited";
    case InputKind::Told: return "told";
    }
    return "?";
}

const std::string Script =
    "# after the first key, F1 and the wheel; the window closed after the third\n"
    "at 0 click left cell 1 1\n"
    "at 1 key F1\n"
    "at 1 wheel -1\n"
    "at 3 close\n";

}  // namespace

// The script's actions come after as many keys of standard input as each
// line says; the keys themselves come as they are, one byte a key, whatever
// they are (26 is no Ctrl+Z, 0 and 59 no F1). Keys queued by a test come first.
TEST(HeadlessDisplay, ScriptedActionsComeAfterTheKeysTheyCountAndStandardInputStaysAsItIs) {
    TempFolder dir;
    const fs::path script = dir.Path / "actions.txt";
    std::ofstream(script) << Script;
    ASSERT_EQ(setenv("MAPEDIT_ACTIONS", script.c_str(), 1), 0);
    const ChildResult inputs = RunInChild([] {
        StandardInputFrom(std::string("x\0;\x1A", 4));
        platform::InitGraph(platform::EGA, platform::EGAHi, " ");
        platform::headless::QueueKeys("q");
        std::string seen;
        for (int i = 0; i < 10; ++i) seen += Word(platform::ReadInput()) + " ";
        std::fprintf(stderr, "inputs: %s\n", seen.c_str());
        platform::ReadInput();
        std::_Exit(0);
    });
    const ChildResult keys = RunInChild([] {
        StandardInputFrom(std::string("x\0;\x1A", 4));
        platform::InitGraph(platform::EGA, platform::EGAHi, " ");
        std::string seen;
        for (int i = 0; i < 7; ++i) seen += std::to_string(platform::ReadKey()) + " ";
        std::fprintf(stderr, "keys: %s\n", seen.c_str());
        platform::ReadKey();
        std::_Exit(0);
    });
    unsetenv("MAPEDIT_ACTIONS");
    // The end of standard input is the break key, as before.
    EXPECT_EQ(inputs.ExitCode, 255);
    EXPECT_EQ(inputs.Err, "inputs: q down up x 0,59 wheel-1 0 ; quit 26 \n");
    // ReadKey reads the bytes of the presses and passes over the mouse.
    EXPECT_EQ(keys.ExitCode, 255);
    EXPECT_EQ(keys.Err, "keys: 120 0 59 0 59 69 26 \n");
}

// A script that cannot be used ends the run before any key is read, with
// exit code 2 and the reason; a program that reads no key never reads it.
TEST(HeadlessDisplay, AScriptThatCannotBeUsedEndsTheRunAtTheFirstKeyWait) {
    TempFolder dir;
    const fs::path wrong = dir.Path / "wrong.txt";
    std::ofstream(wrong) << "at 0 key F1\nat 0 clik left cell 1 1\n";
    struct Case {
        const char* name;
        fs::path script;
        std::string why;
    };
    const Case cases[] = {
        {"a wrong line", wrong,
         "cannot be used: line 2: 'clik' is no action: key, press, release, click, move, drag, "
         "wheel or close\n"},
        {"no such file", dir.Path / "missing.txt", "cannot be used: "},
        {"a folder", dir.Path, "cannot be used: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(setenv("MAPEDIT_ACTIONS", c.script.c_str(), 1), 0);
        const ChildResult untouched = RunInChild([] {
            platform::InitGraph(platform::EGA, platform::EGAHi, " ");
            platform::CloseGraph();
            std::_Exit(0);
        });
        const ChildResult child = RunInChild([] {
            StandardInputFrom("abc");
            platform::InitGraph(platform::EGA, platform::EGAHi, " ");
            platform::ReadKey();
            std::_Exit(0);
        });
        unsetenv("MAPEDIT_ACTIONS");
        EXPECT_EQ(untouched.ExitCode, 0) << untouched.Err;
        EXPECT_EQ(child.ExitCode, 2);
        const std::string start = std::string(platform::ProgramName()) +
                                  ": the window actions of MAPEDIT_ACTIONS=" + c.script.string() +
                                  " " + c.why;
        EXPECT_EQ(child.Err.rfind(start, 0), 0u) << child.Err;
        EXPECT_EQ(std::count(child.Err.begin(), child.Err.end(), '\n'), 1) << child.Err;
        EXPECT_EQ(child.Out, "");
    }
}

// The title goes to MAPEDIT_TITLE at a key wait when it changed; a file that
// cannot be written is told once, and the run goes on.
TEST(HeadlessDisplay, TitleFileAtEveryKeyWaitAndAFailureToldOnce) {
    TempFolder dir;
    const fs::path title = dir.Path / "title.txt";
    ASSERT_EQ(setenv("MAPEDIT_TITLE", title.c_str(), 1), 0);
    const ChildResult child = RunInChild([] {
        platform::InitGraph(platform::EGA, platform::EGAHi, " ");
        platform::headless::QueueKeys("ab");
        platform::SetDisplayTitle("mapedit \u2014 A.MAP");
        const int a = platform::ReadKey();
        platform::SetDisplayTitle("mapedit \u2014 B.MAP *");
        const int b = platform::ReadKey();
        std::_Exit(a == 'a' && b == 'b' ? 0 : 1);
    });
    EXPECT_EQ(child.ExitCode, 0) << child.Err;
    EXPECT_EQ(testing_support::FileText(title), "mapedit \u2014 B.MAP *\n");

    const fs::path missing = dir.Path / "missing" / "title.txt";
    ASSERT_EQ(setenv("MAPEDIT_TITLE", missing.c_str(), 1), 0);
    const ChildResult failing = RunInChild([] {
        platform::InitGraph(platform::EGA, platform::EGAHi, " ");
        platform::headless::QueueKeys("abc");
        for (const char* t : {"one", "two", "three"}) {
            platform::SetDisplayTitle(t);
            platform::ReadKey();
        }
        std::_Exit(0);
    });
    unsetenv("MAPEDIT_TITLE");
    EXPECT_EQ(failing.ExitCode, 0);
    EXPECT_NE(failing.Err.find("the title was not written to " + missing.string()),
              std::string::npos)
        << failing.Err;
    EXPECT_EQ(std::count(failing.Err.begin(), failing.Err.end(), '\n'), 1) << failing.Err;
}

// The examples that --help and mapedit(1) give are scripts that work.
TEST(HeadlessDisplay, TheHelpAndTheManualPagesExamplesAreGoodScripts) {
    const std::string help(platform::DisplayHelp());
    for (const char* name :
         {"MAPEDIT_SCREENSHOT=FILE", "MAPEDIT_TITLE=FILE", "MAPEDIT_ACTIONS=FILE"})
        EXPECT_NE(help.find(name), std::string::npos) << name;
    // The help's examples stand side by side, each from "at N" to the next.
    std::string fromHelp;
    std::vector<std::size_t> starts;
    for (std::size_t at = help.find(" at "); at != std::string::npos;
         at = help.find(" at ", at + 1)) {
        if (std::isdigit(static_cast<unsigned char>(help[at + 4]))) starts.push_back(at + 1);
    }
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : help.size();
        const std::string piece = help.substr(starts[i], end - starts[i]);
        fromHelp += piece.substr(0, piece.find('\n')) + "\n";
    }
    const std::string manPage =
        testing_support::FileText(fs::path(MAPEDIT_SOURCE_DIR) / "docs/mapedit.1");
    const std::size_t start = manPage.find("cat > actions <<EOF\n");
    ASSERT_NE(start, std::string::npos);
    const std::size_t body = start + std::string("cat > actions <<EOF\n").size();
    const std::string fromManPage = manPage.substr(body, manPage.find("\nEOF\n", body) + 1 - body);
    for (const std::string& script : {fromHelp, fromManPage}) {
        SCOPED_TRACE(script);
        std::vector<platform::headless::ScriptAction> actions;
        std::string error;
        EXPECT_TRUE(platform::headless::ParseActionScript(script, actions, error)) << error;
        EXPECT_GE(actions.size(), 4u);
    }
}

// F12 alone and PrintScreen in a script save the shown page as the window
// saves it, under the next free name, and give the program no key; Shift+F12
// is a key of its bytes.
TEST(HeadlessDisplay, ScriptedF12AndPrintScreenSaveTheScreenAsTheWindowDoes) {
    TempFolder dir;
    std::ofstream(dir.Path / "actions.txt")
        << "at 0 key F12\nat 0 key shift+F12\nat 1 click left cell 1 1\nat 1 key PrintScreen\n";
    std::ofstream(dir.Path / "MAPEDIT-002.PNG") << "the user's own";
    ASSERT_EQ(setenv("MAPEDIT_ACTIONS", (dir.Path / "actions.txt").c_str(), 1), 0);
    const std::string folder = dir.Path.string();
    const ChildResult child = RunInChild([folder] {
        if (chdir(folder.c_str()) != 0) std::_Exit(90);
        StandardInputFrom("xy");
        platform::InitGraph(platform::EGA, platform::EGAHi, " ");
        platform::SetActivePage(1);
        platform::SetFillStyle(platform::SolidFill, 4);
        platform::Bar(10, 20, 300, 200);
        platform::SetVisualPage(1);
        std::string seen;
        for (int i = 0; i < 4; ++i) seen += std::to_string(platform::ReadKey()) + " ";
        std::fprintf(stderr, "keys: %s\n", seen.c_str());
        std::_Exit(0);
    });
    unsetenv("MAPEDIT_ACTIONS");
    // Four reads: the end of input after "y" would be the break key.
    EXPECT_EQ(child.ExitCode, 0) << child.Err;
    EXPECT_NE(child.Err.find("keys: 0 136 120 121 \n"), std::string::npos) << child.Err;
    EXPECT_NE(child.Err.find(std::string(platform::ProgramName()) +
                             ": screen saved as MAPEDIT-001.PNG\n"),
              std::string::npos)
        << child.Err;
    EXPECT_NE(child.Err.find(std::string(platform::ProgramName()) +
                             ": screen saved as MAPEDIT-003.PNG\n"),
              std::string::npos)
        << child.Err;
    EXPECT_EQ(testing_support::FileText(dir.Path / "MAPEDIT-002.PNG"), "the user's own");
    platform::Page page;
    for (int y = 20; y <= 200; ++y)
        for (int x = 10; x <= 300; ++x) page.Pixels[std::size_t(y) * platform::ScreenWidth + x] = 4;
    const std::vector<std::uint32_t> expected = platform::sdl::ScreenPicture(page);
    for (const char* name : {"MAPEDIT-001.PNG", "MAPEDIT-003.PNG"}) {
        SCOPED_TRACE(name);
        int width = 0, height = 0;
        std::vector<std::uint32_t> saved;
        std::string error;
        ASSERT_TRUE(platform::ReadRgbPng((dir.Path / name).string(), width, height, saved, error))
            << error;
        EXPECT_EQ(width, platform::sdl::PictureWidth);
        EXPECT_EQ(height, platform::sdl::PictureHeight);
        ASSERT_EQ(saved.size(), expected.size());
        int wrong = 0;
        for (std::size_t i = 0; i < saved.size(); ++i)
            wrong += (saved[i] & 0xFFFFFF) != (expected[i] & 0xFFFFFF);
        EXPECT_EQ(wrong, 0);
    }
}
