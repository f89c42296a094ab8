// The Windows programs under Wine, each against its Linux build on the same
// input: mapedit-headless.exe's whole dialogue on a pipe (the transcript, the
// exit code and the saved map byte for byte), mapedit-render.exe's picture
// pixel for pixel, and a session of mapedit.exe in its real window, typed on
// the X keyboard with xdotool.
//
// A Linux program run by the Windows build's tests (scripts/test-windows),
// which name the programs in the environment: MAPEDIT_WINE (wine64, with
// WINEPREFIX and the other WINE* variables set) and MAPEDIT_WINDOWS_BIN, the
// folder of the .exe files.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../platform/console_child.h"
#include "platform/graph/graph.h"
#include "platform/picture/png_file.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/window_rect.h"
#include "support/child_run.h"
#include "support/needs.h"
#include "support/temp_folder.h"
#include "support/x_window.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::FileBytes;
using testing_support::PutFile;
using testing_support::TempFolder;

const fs::path SourceDir = MAPEDIT_SOURCE_DIR;

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string Quoted(const std::string& text) {
    EXPECT_EQ(text.find('\''), std::string::npos) << text;
    return "'" + text + "'";
}

std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Whether two files' bytes are the same; where they first differ when not.
::testing::AssertionResult SameBytes(const std::string& got, const std::string& want) {
    if (got == want) return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
    return ::testing::AssertionFailure()
           << got.size() << " bytes against " << want.size() << ", first different at byte " << at
           << ": \"" << got.substr(at > 20 ? at - 20 : 0, 60) << "\" instead of \""
           << want.substr(at > 20 ? at - 20 : 0, 60) << "\"";
}

class WindowsPrograms : public ::testing::Test {
protected:
    void SetUp() override {
        Wine = Environment("MAPEDIT_WINE");
        Bin = Environment("MAPEDIT_WINDOWS_BIN");
        ASSERT_FALSE(Wine.empty() || Bin.empty())
            << "MAPEDIT_WINE and MAPEDIT_WINDOWS_BIN name Wine and the Windows programs; "
               "scripts/test-windows sets them";
        ASSERT_FALSE(Environment("WINEPREFIX").empty()) << "no private Wine prefix";
    }

    // The command line that runs the Windows program `name` under Wine.
    std::string Windows(const std::string& name) const {
        return Quoted(Wine) + " " + Quoted((fs::path(Bin) / (name + ".exe")).string());
    }

    std::string Wine;
    std::string Bin;
};

// What a run left: its standard output, its exit code.
struct RunResult {
    std::string Output;
    int Exit = -1;
};

// Runs `command` in `folder` with `input` piped in; standard error is kept
// apart, as it carries the words that differ between systems.
RunResult RunIn(const fs::path& folder, const std::string& command, const std::string& input) {
    PutFile((folder / "input.bin").string(), input);
    const std::string line = "cd " + Quoted(folder.string()) + " && " + command +
                             " < input.bin > output.bin 2> errors.txt";
    const int status = std::system(line.c_str());
    RunResult run;
    run.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Output = Text(FileBytes((folder / "output.bin").string()));
    fs::remove(folder / "input.bin");
    fs::remove(folder / "output.bin");
    fs::remove(folder / "errors.txt");
    return run;
}

// A UTF-8 name as std::filesystem takes it.
fs::path PathOf(const std::string& text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}

// A Unix path as a Windows program under Wine names it (Wine's Z: is /).
std::string WindowsPathOf(const fs::path& path) {
    std::string text = "Z:" + path.string();
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

// A picture as colour indices; empty when it cannot be read.
std::vector<std::uint8_t> Picture(const std::string& path, int& width, int& height) {
    std::vector<std::uint8_t> pixels;
    std::string error;
    if (!platform::ReadPng(path, width, height, pixels, error)) ADD_FAILURE() << error;
    return pixels;
}

// A run's piped input, and the file it saves ("" when it saves none).
struct Dialogue {
    const char* Name;
    std::string Input;
    const char* MapFile;
};

std::string SessionInput(const char* name) {
    return Text(FileBytes((SourceDir / "tests/editor/sessions" / name).string()));
}

// Whole runs on the sample data: the editor sessions of the Linux tests (the
// saved map is checked against their expected file too), a dialogue typed
// with CR LF line ends, a new map's name asked again, and the three ways a
// dialogue fails.
std::vector<Dialogue> Dialogues() {
    return {
        {"new_map", SessionInput("new-map.input"), "NEW.MAP"},
        {"sample_edit", SessionInput("sample-edit.input"), "SAMPLE.MAP"},
        {"sample_keys", SessionInput("sample-keys.input"), "SAMPLE.MAP"},
        {"crlf_lines", "y\r\nsmall.map\r\n3\r\n2\r\n= 6R E\r\n", "small.map"},
        // A new map's name whose folder is missing is asked again.
        {"new_map_missing_folder", "y\nNOWHERE\\NEW.MAP\nnew.map\n3\n2\n= 6R E\n", "new.map"},
        {"missing_map", "N\nNOSUCH.MAP\n", ""},
        {"missing_folder", "N\nNOWHERE\\NOSUCH.MAP\n", ""},
        {"size_no_number", "Y\nX.MAP\n3x\n", ""},
    };
}

void PrintTo(const Dialogue& d, std::ostream* out) { *out << d.Name; }

class WindowsHeadless : public WindowsPrograms, public ::testing::WithParamInterface<Dialogue> {};

TEST_P(WindowsHeadless, DialogueOnAPipeMatchesTheLinuxRunByteForByte) {
    const Dialogue& d = GetParam();
    TempFolder linux;
    TempFolder windows;
    fs::copy(SourceDir / "sample", linux.Path, fs::copy_options::recursive);
    fs::copy(SourceDir / "sample", windows.Path, fs::copy_options::recursive);

    // The screen at the last key wait, as a picture, from both.
    const std::string shot = "MAPEDIT_SCREENSHOT=SCREEN.PNG ";
    const RunResult want = RunIn(linux.Path, shot + Quoted(MAPEDIT_HEADLESS), d.Input);
    const RunResult got = RunIn(windows.Path, shot + Windows("mapedit-headless"), d.Input);
    EXPECT_EQ(got.Output, want.Output) << "the transcript";
    EXPECT_EQ(got.Exit, want.Exit);
    if (*d.MapFile != '\0') {
        const std::string map = Text(FileBytes(windows / d.MapFile));
        EXPECT_FALSE(map.empty()) << d.MapFile << " was not saved";
        EXPECT_TRUE(SameBytes(map, Text(FileBytes(linux / d.MapFile))));
        int width = 0, height = 0;
        EXPECT_TRUE(Picture(windows / "SCREEN.PNG", width, height) ==
                    Picture(linux / "SCREEN.PNG", width, height))
            << "the screens at the last key wait differ";
    }
    // Nothing else was left in the folder: no temporary file of the save.
    EXPECT_EQ(testing_support::Entries(windows.Path), testing_support::Entries(linux.Path));
}

TEST_F(WindowsPrograms, SessionsSaveTheMapsTheirExpectedFilesHold) {
    for (const auto& [name, map] :
         {std::pair{"new-map", "NEW.MAP"}, {"sample-edit", "SAMPLE.MAP"}}) {
        TempFolder windows;
        fs::copy(SourceDir / "sample", windows.Path, fs::copy_options::recursive);
        const RunResult got = RunIn(windows.Path, Windows("mapedit-headless"),
                                    SessionInput((std::string(name) + ".input").c_str()));
        EXPECT_EQ(got.Exit, 0) << name;
        EXPECT_TRUE(SameBytes(Text(FileBytes(windows / map)),
                              SessionInput((std::string(name) + ".expected").c_str())))
            << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Sample, WindowsHeadless, ::testing::ValuesIn(Dialogues()),
                         [](const auto& info) { return std::string(info.param.Name); });

// mapedit-headless.exe on a terminal: the Windows console's key and line
// reads (console input records, our own echo and line editing), not the pipe's.
class WindowsConsole : public WindowsPrograms {
protected:
    void SetUp() override {
        WindowsPrograms::SetUp();
        if (HasFatalFailure()) return;
        fs::copy(SourceDir / "sample", Folder.Path, fs::copy_options::recursive);
    }

    void Start() {
        const std::string exe = (fs::path(Bin) / "mapedit-headless.exe").string();
        const std::string folder = Folder.Path.string();
        const std::string wine = Wine;
        Child = console_test::StartOnTerminal(
            [&]() {
                if (chdir(folder.c_str()) != 0) return 120;
                execl(wine.c_str(), wine.c_str(), exe.c_str(), static_cast<char*>(nullptr));
                return 121;
            },
            console_test::CookedMode());
    }

    void TearDown() override {
        if (Child.Pid > 0 && waitpid(Child.Pid, nullptr, WNOHANG) == 0) {
            kill(Child.Pid, SIGKILL);
            waitpid(Child.Pid, nullptr, 0);
        }
    }

    TempFolder Folder;
    console_test::Child Child;
};

TEST_F(WindowsConsole, LinesAreEditedAndExtendedKeysIgnoredAsOnLinux) {
    Start();
    ASSERT_TRUE(console_test::WaitForOutput(Child, "MAKE NEW MAP Y/N"));
    console_test::Type(Child, "y");  // lower case: a new map
    ASSERT_TRUE(console_test::WaitForOutput(Child, "ENTER MAP NAME:"));
    // Backspace (DEL from a terminal) erases the B; the arrow key's escape
    // sequence reaches the program as a key without a character and edits nothing.
    console_test::Type(Child,
                       "AB\x7f"
                       "C\x1b[A.MAP\r");
    ASSERT_TRUE(console_test::WaitForOutput(Child, "ENTER SIZE OF MAP X:"));
    console_test::Type(Child, "3\r");
    ASSERT_TRUE(console_test::WaitForOutput(Child, "ENTER SIZE OF MAP Y:"));
    console_test::Type(Child, "2\r");
    // The editor's keys, then the closing wait's Enter.
    console_test::Type(Child, "E\r");
    for (int i = 0; i < 100 && !fs::exists(Folder.Path / "AC.MAP"); ++i)
        std::this_thread::sleep_for(100ms);
    console_test::Type(Child, "\r");
    const console_test::Ended ended = console_test::Finish(Child);
    EXPECT_EQ(ended.ExitCode, 0) << ended.Output;

    TempFolder linux;
    fs::copy(SourceDir / "sample", linux.Path, fs::copy_options::recursive);
    ASSERT_EQ(RunIn(linux.Path, Quoted(MAPEDIT_HEADLESS), "y\nAC.MAP\n3\n2\nE\n").Exit, 0);
    EXPECT_TRUE(SameBytes(Text(FileBytes(Folder / "AC.MAP")), Text(FileBytes(linux / "AC.MAP"))));
}

TEST_F(WindowsConsole, CtrlCEndsTheRunWithExitCode255) {
    Start();
    ASSERT_TRUE(console_test::WaitForOutput(Child, "MAKE NEW MAP Y/N"));
    console_test::Type(Child, "Y");
    ASSERT_TRUE(console_test::WaitForOutput(Child, "ENTER MAP NAME:"));
    console_test::Type(Child, "GONE.MAP\r");
    ASSERT_TRUE(console_test::WaitForOutput(Child, "ENTER SIZE OF MAP X:"));
    console_test::Type(Child, "\x03");
    const console_test::Ended ended = console_test::Finish(Child);
    EXPECT_EQ(ended.ExitCode, 255) << ended.Output;
    EXPECT_NE(ended.Output.find("^C"), std::string::npos) << ended.Output;
    EXPECT_FALSE(fs::exists(Folder.Path / "GONE.MAP"));
}

TEST_F(WindowsPrograms, RenderDrawsTheSamePictureAsOnLinux) {
    for (const char* labels : {"room", "trap"}) {
        TempFolder folder;
        fs::copy(SourceDir / "sample", folder.Path, fs::copy_options::recursive);
        const std::string options = std::string(" SAMPLE.MAP OUT.PNG --labels ") + labels;
        const RunResult want = RunIn(folder.Path, Quoted(MAPEDIT_RENDER_PROGRAM) + options, "");
        ASSERT_EQ(want.Exit, 0);
        fs::rename(folder.Path / "OUT.PNG", folder.Path / "LINUX.PNG");
        const RunResult got = RunIn(folder.Path, Windows("mapedit-render") + options, "");
        ASSERT_EQ(got.Exit, 0) << got.Output;

        int wantWidth = 0, wantHeight = 0, gotWidth = 0, gotHeight = 0;
        const auto wantPixels = Picture(folder / "LINUX.PNG", wantWidth, wantHeight);
        const auto gotPixels = Picture(folder / "OUT.PNG", gotWidth, gotHeight);
        ASSERT_FALSE(wantPixels.empty());
        EXPECT_EQ(gotWidth, wantWidth);
        EXPECT_EQ(gotHeight, wantHeight);
        EXPECT_TRUE(gotPixels == wantPixels) << "the pictures differ with --labels " << labels;
    }
}

TEST_F(WindowsPrograms, NamesOnTheCommandLineAreUtf8AsOnLinux) {
    // The programs' manifest makes the command line UTF-8; without it Windows
    // would hand them these names in the ANSI code page, as question marks.
    TempFolder folder;
    fs::copy(SourceDir / "sample", folder.Path, fs::copy_options::recursive);
    fs::copy(folder.Path / "SAMPLE.MAP", folder.Path / "Карта.MAP");
    const RunResult got =
        RunIn(folder.Path, Windows("mapedit-render") + " Карта.MAP Картинка.png", "");
    ASSERT_EQ(got.Exit, 0) << got.Output;
    ASSERT_EQ(RunIn(folder.Path, Quoted(MAPEDIT_RENDER_PROGRAM) + " SAMPLE.MAP LINUX.PNG", "").Exit,
              0);
    int width = 0, height = 0;
    EXPECT_TRUE(Picture(folder / "Картинка.png", width, height) ==
                Picture(folder / "LINUX.PNG", width, height));
}

TEST_F(WindowsPrograms, TmxExportWritesTheSameFilesAsOnLinuxAndImportsBack) {
    TempFolder linux;
    TempFolder windows;
    fs::copy(SourceDir / "sample", linux.Path, fs::copy_options::recursive);
    fs::copy(SourceDir / "sample", windows.Path, fs::copy_options::recursive);
    const std::string exportArgs = " export SAMPLE.MAP OUT.tmx";
    ASSERT_EQ(RunIn(linux.Path, Quoted(MAPEDIT_TMX_PROGRAM) + exportArgs, "").Exit, 0);
    const RunResult got = RunIn(windows.Path, Windows("mapedit-tmx") + exportArgs, "");
    ASSERT_EQ(got.Exit, 0) << got.Output;
    for (const char* file :
         {"OUT.tmx", "OUT-tiles.tsx", "OUT-numbers.tsx", "OUT-tiles.png", "OUT-numbers.png"}) {
        EXPECT_TRUE(SameBytes(Text(FileBytes(windows / file)), Text(FileBytes(linux / file))))
            << file;
    }
    ASSERT_EQ(RunIn(windows.Path, Windows("mapedit-tmx") + " import OUT.tmx BACK.MAP", "").Exit, 0);
    EXPECT_TRUE(SameBytes(Text(FileBytes(windows / "BACK.MAP")),
                          Text(FileBytes((SourceDir / "sample/SAMPLE.MAP").string()))));
}

// A map of 4 x 2 cells in the map file's layout, its tiles given row by row,
// its rooms and traps 0.
std::string SmallMap(const std::vector<int>& tiles) {
    std::string text = "4 2\r\n";
    for (int layer = 0; layer < 3; ++layer) {
        for (int y = 0; y < 2; ++y) {
            text += "\r\n";
            for (int x = 0; x < 4; ++x) {
                const std::string value = std::to_string(layer == 0 ? tiles[y * 4 + x] : 0);
                text += std::string(5 - value.size(), ' ') + value;
            }
        }
        if (layer < 2) text += "\r\n";
    }
    return text;
}

TEST_F(WindowsPrograms, GitDiffTextconvAndMergeAsOnLinux) {
    const std::string base = SmallMap({1, 2, 3, 4, 5, 6, 7, 8});
    const std::string ours = SmallMap({9, 9, 3, 4, 5, 6, 7, 20});
    const std::string theirs = SmallMap({1, 2, 3, 30, 5, 6, 7, 21});
    const std::string clean = SmallMap({1, 2, 3, 30, 5, 6, 7, 8});
    struct Case {
        const char* name;
        std::string theirs;
        std::string args;
    };
    for (const Case& c : {Case{"diff", theirs, " diff BASE.MAP THEIRS.MAP"},
                          Case{"textconv", theirs, " textconv OURS.MAP"},
                          Case{"a clean merge", clean, " merge BASE.MAP OURS.MAP THEIRS.MAP"},
                          Case{"a merge with a conflict", theirs,
                               " merge BASE.MAP OURS.MAP THEIRS.MAP --name maps/L.MAP"}}) {
        SCOPED_TRACE(c.name);
        TempFolder linux;
        TempFolder windows;
        for (const TempFolder* folder : {&linux, &windows}) {
            fs::create_directory(folder->Path / "maps");
            PutFile(*folder / "BASE.MAP", base);
            PutFile(*folder / "OURS.MAP", ours);
            PutFile(*folder / "THEIRS.MAP", c.theirs);
        }
        const RunResult want = RunIn(linux.Path, Quoted(MAPEDIT_GIT_PROGRAM) + c.args, "");
        const RunResult got = RunIn(windows.Path, Windows("mapedit-git") + c.args, "");
        EXPECT_EQ(got.Exit, want.Exit);
        EXPECT_TRUE(SameBytes(got.Output, want.Output));
        EXPECT_TRUE(
            SameBytes(Text(FileBytes(windows / "OURS.MAP")), Text(FileBytes(linux / "OURS.MAP"))));
        EXPECT_EQ(Text(FileBytes(windows / "maps/L.MAP.conflicts.txt")),
                  Text(FileBytes(linux / "maps/L.MAP.conflicts.txt")));
    }
}

TEST_F(WindowsPrograms, TmxCarriesNamesInCyrillicAndWithAccentsThereAndBack) {
    // Folders and names past ASCII reach the file system whole: the same files
    // under the same names as on Linux, the map pointing at its tilesets.
    const std::string folderName = "\u0418\u0433\u0440\u0430 \u00DCber \u00E9";
    const std::string stem = "\u041A\u0430\u0440\u0442\u0430 \u00E9";
    TempFolder linux;
    TempFolder windows;
    for (const fs::path& top : {linux.Path, windows.Path}) {
        fs::copy(SourceDir / "sample", top, fs::copy_options::recursive);
        fs::copy(top / "SAMPLE.MAP", top / PathOf(stem + ".MAP"));
        fs::create_directory(top / PathOf(folderName));
    }
    const std::string exportArgs =
        " export " + Quoted(stem + ".MAP") + " " + Quoted(folderName + "/" + stem + ".tmx");
    ASSERT_EQ(RunIn(linux.Path, Quoted(MAPEDIT_TMX_PROGRAM) + exportArgs, "").Exit, 0);
    const RunResult got = RunIn(windows.Path, Windows("mapedit-tmx") + exportArgs, "");
    ASSERT_EQ(got.Exit, 0) << got.Output;
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(windows.Path / PathOf(folderName))) {
        const std::u8string name = entry.path().filename().u8string();
        names.insert(std::string(name.begin(), name.end()));
    }
    const std::set<std::string> expected = {stem + ".tmx", stem + "-tiles.tsx",
                                            stem + "-numbers.tsx", stem + "-tiles.png",
                                            stem + "-numbers.png"};
    EXPECT_EQ(names, expected);
    for (const std::string& name : expected) {
        const fs::path file = PathOf(folderName) / PathOf(name);
        EXPECT_TRUE(
            SameBytes(Text(FileBytes(windows.Path / file)), Text(FileBytes(linux.Path / file))))
            << name;
    }
    const std::string tmx =
        Text(FileBytes(windows.Path / PathOf(folderName) / PathOf(stem + ".tmx")));
    EXPECT_NE(tmx.find("source=\"" + stem + "-tiles.tsx\""), std::string::npos) << tmx;
    EXPECT_NE(tmx.find("source=\"" + stem + "-numbers.tsx\""), std::string::npos) << tmx;

    // Back, by either separator, the tilesets found beside the map.
    const std::string sample = Text(FileBytes((SourceDir / "sample/SAMPLE.MAP").string()));
    for (const std::string separator : {"/", "\\"}) {
        SCOPED_TRACE(separator);
        const std::string back =
            folderName + separator + "\u041D\u0430\u0437\u0430\u0434 \u00E9.MAP";
        const RunResult imported =
            RunIn(windows.Path,
                  Windows("mapedit-tmx") + " import " +
                      Quoted(folderName + separator + stem + ".tmx") + " " + Quoted(back),
                  "");
        ASSERT_EQ(imported.Exit, 0) << imported.Output;
        EXPECT_TRUE(SameBytes(Text(FileBytes(windows.Path / PathOf(folderName) /
                                             PathOf("\u041D\u0430\u0437\u0430\u0434 \u00E9.MAP"))),
                              sample));
    }
}

TEST_F(WindowsPrograms, HelpSwitchIsHelpAndEachProgramsHelpFitsWindowsAndItself) {
    // "/?" is --help; the text is the Linux program's own, but for where the
    // manual is: README.txt beside the programs, as no manual pages come in the zip.
    TempFolder folder;
    const std::pair<const char*, const char*> programs[] = {
        {"mapedit", MAPEDIT_WINDOW_PROGRAM},
        {"mapedit-headless", MAPEDIT_HEADLESS},
        {"mapedit-render", MAPEDIT_RENDER_PROGRAM},
        {"mapedit-tmx", MAPEDIT_TMX_PROGRAM}};
    for (const auto& [name, linuxProgram] : programs) {
        SCOPED_TRACE(name);
        const RunResult linux = RunIn(folder.Path, Quoted(linuxProgram) + " --help", "");
        ASSERT_EQ(linux.Exit, 0);
        const std::string page = std::string(name) == "mapedit-headless" ? "mapedit" : name;
        const std::string manEnd = "See man " + page + ".\n";
        ASSERT_TRUE(linux.Output.ends_with(manEnd)) << linux.Output;
        const std::string want = linux.Output.substr(0, linux.Output.size() - manEnd.size()) +
                                 "/? is the same as --help. See README.txt beside the program.\n";
        for (const char* option : {" /?", " --help"}) {
            const RunResult got = RunIn(folder.Path, Windows(name) + option, "");
            EXPECT_EQ(got.Exit, 0) << option;
            EXPECT_EQ(got.Output, want) << option;
        }
        EXPECT_EQ(linux.Output.rfind("Usage: " + std::string(name) + " ", 0), 0u) << linux.Output;
    }
}

TEST_F(WindowsPrograms, EachProgramCarriesItsManifestAndIconAndTheReadmeHasCrLfLineEnds) {
    const std::string probe = Environment("MAPEDIT_CONSOLE_PROBE");
    ASSERT_FALSE(probe.empty());
    TempFolder folder;
    for (const char* name : {"mapedit", "mapedit-headless", "mapedit-render", "mapedit-tmx"}) {
        const RunResult run =
            RunIn(folder.Path,
                  Quoted(Wine) + " " + Quoted(probe) + " icons " +
                      Quoted(WindowsPathOf(fs::path(Bin) / (std::string(name) + ".exe"))),
                  "");
        EXPECT_EQ(run.Output, "icons: 1\n") << name;
        // The manifest as the system's loader reads it: the code page UTF-8,
        // long paths, and the display's real pixels on every monitor.
        const RunResult settings =
            RunIn(folder.Path,
                  Quoted(Wine) + " " + Quoted(probe) + " settings " +
                      Quoted(WindowsPathOf(fs::path(Bin) / (std::string(name) + ".exe"))),
                  "");
        EXPECT_EQ(settings.Output,
                  "activeCodePage: UTF-8\nlongPathAware: true\ndpiAware: true/pm\n"
                  "dpiAwareness: PerMonitorV2, PerMonitor\n")
            << name;
    }
    // The README of the zip: the one of docs/windows/ line for line, each line
    // ended by CR LF, whatever the checkout's line ends.
    std::string source = Text(FileBytes((SourceDir / "docs/windows/README.txt").string()));
    std::erase(source, '\r');
    std::string want;
    for (const char c : source) want += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::string readme =
        Text(FileBytes((fs::path(Bin).parent_path() / "README.txt").string()));
    EXPECT_TRUE(SameBytes(readme, want));
    EXPECT_GT(std::count(readme.begin(), readme.end(), '\n'), 50);
}

TEST_F(WindowsPrograms, AMapInAFolderThatRefusesNewFilesIsSavedInPlaceWithItsBackup) {
    // A folder where no new file can be made (immutable; for a user who is
    // not root, one without write permission), with a writable map in it.
    TempFolder top;
    const fs::path folder = top / "game";
    fs::create_directory(folder);
    fs::copy(SourceDir / "sample", folder, fs::copy_options::recursive);
    const std::string before = Text(FileBytes(folder / "SAMPLE.MAP"));
    TempFolder linux;
    fs::copy(SourceDir / "sample", linux.Path, fs::copy_options::recursive);
    const std::string keys = "N\nSAMPLE.MAP\nC6 6 E\n";
    ASSERT_EQ(RunIn(linux.Path, Quoted(MAPEDIT_HEADLESS), keys).Exit, 0);
    const std::string want = Text(FileBytes(linux / "SAMPLE.MAP"));
    ASSERT_NE(want, before);

    const bool root = geteuid() == 0;
    const std::string refuse =
        root ? "chattr +i " + Quoted(folder.string()) + " 2>" + Quoted(top / "chattr-errors.txt")
             : "chmod a-w " + Quoted(folder.string());
    const bool refused = std::system(refuse.c_str()) == 0;
    struct Allow {
        std::string Command;
        ~Allow() { (void)std::system(Command.c_str()); }
    } allow{(root ? "chattr -i " : "chmod u+w ") + Quoted(folder.string())};
    MAPEDIT_NEED(refused,
                 "the folder cannot be made to refuse new files (chattr +i needs a file "
                 "system with the immutable flag)");
    ASSERT_FALSE(std::ofstream(folder / "PROBE.TXT")) << "the folder still takes new files";

    PutFile(top / "input.txt", keys);
    const std::string line = "cd " + Quoted(folder.string()) + " && " +
                             Windows("mapedit-headless") +
                             " < ../input.txt > ../output.txt 2> ../errors.txt";
    const int status = std::system(line.c_str());
    const std::string errors = Text(FileBytes(top / "errors.txt"));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << errors;
    EXPECT_TRUE(SameBytes(Text(FileBytes(folder / "SAMPLE.MAP")), want));
    // The backup is in the rescue folder, which the line names.
    const std::string said = "the version from before this run is kept in ";
    const std::size_t at = errors.find(said);
    ASSERT_NE(at, std::string::npos) << errors;
    std::string backup = errors.substr(at + said.size());
    backup = backup.substr(0, backup.find('\n'));
    // Time-stamped there, so that another map of the same name keeps its own.
    EXPECT_NE(backup.find("\\SAMPLE-backup-"), std::string::npos) << backup;
    EXPECT_TRUE(backup.ends_with(".BAK")) << backup;
    ASSERT_EQ(backup.rfind("C:\\", 0), 0u) << backup;
    std::replace(backup.begin(), backup.end(), '\\', '/');
    const fs::path unixBackup = fs::path(Environment("WINEPREFIX")) / "drive_c" / backup.substr(3);
    EXPECT_TRUE(SameBytes(Text(FileBytes(unixBackup)), before)) << unixBackup;
    fs::remove(unixBackup);
    // Nothing else came into the folder.
    EXPECT_EQ(testing_support::Entries(folder), testing_support::Entries(SourceDir / "sample"));
}

TEST_F(WindowsPrograms, TmxImportReadsEveryLayerFormatAsOnLinux) {
    // Maps as Tiled saves them: CSV, XML, base64 plain and packed with zlib,
    // gzip and zstd, and the ones that cannot become a map file.
    int maps = 0;
    for (const auto& entry : fs::directory_iterator(SourceDir / "fuzz/corpus/fuzz_tmx_map")) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        TempFolder linux;
        TempFolder windows;
        fs::copy(entry.path(), linux.Path / "IN.tmx");
        fs::copy(entry.path(), windows.Path / "IN.tmx");
        const std::string args = " import IN.tmx OUT.MAP";
        const RunResult want = RunIn(linux.Path, Quoted(MAPEDIT_TMX_PROGRAM) + args, "");
        const RunResult got = RunIn(windows.Path, Windows("mapedit-tmx") + args, "");
        EXPECT_EQ(got.Exit, want.Exit);
        EXPECT_EQ(got.Output, want.Output);
        EXPECT_TRUE(
            SameBytes(Text(FileBytes(windows / "OUT.MAP")), Text(FileBytes(linux / "OUT.MAP"))));
        if (fs::exists(linux.Path / "OUT.MAP")) ++maps;
    }
    EXPECT_GE(maps, 7) << "the layer formats that make a map";
}

// The programs in a console window, read back from it by console-probe.exe
// (ReadConsoleOutputCharacterW): in one of its own, as a double-click starts
// them, and in one shared with another program, as from cmd.
class WindowsConsoleWindow : public WindowsPrograms {
protected:
    void SetUp() override {
        WindowsPrograms::SetUp();
        if (HasFatalFailure()) return;
        Probe = Environment("MAPEDIT_CONSOLE_PROBE");
        ASSERT_FALSE(Probe.empty()) << "MAPEDIT_CONSOLE_PROBE names console-probe.exe";
        ASSERT_FALSE(Environment("DISPLAY").empty()) << "Wine's console windows need an X display";
    }

    struct Shown {
        bool Running = false;  // still running after the wait: held for Enter
        bool Ended = false;    // then ended without the probe's Enter
        int Exit = -1;
        std::string Screen;
    };

    // `program` with `args` (each quoted for Windows) in `folder`, in a
    // console of its own or shared, read after `wait` milliseconds.
    // `typed` ("|" for Enter) is typed in the window after the wait.
    Shown Run(const fs::path& folder, bool own, int wait, const std::string& program,
              const std::string& args, const std::string& typed = "") {
        const std::string command =
            Quoted(Wine) + " " + Quoted(Probe) + (own ? " own " : " shared ") +
            std::to_string(wait) + " " + (typed.empty() ? "" : "--type " + Quoted(typed) + " ") +
            Quoted(WindowsPathOf(fs::path(Bin) / (program + ".exe"))) + " " + args;
        const RunResult run = RunIn(folder, command, "");
        Shown shown;
        EXPECT_EQ(run.Exit, 0) << run.Output;
        const std::size_t screen = run.Output.find("screen:\n");
        EXPECT_NE(screen, std::string::npos) << run.Output;
        if (screen == std::string::npos) return shown;
        shown.Running = run.Output.find("running: 1\n") != std::string::npos;
        shown.Ended = run.Output.find("ended: 1\n") != std::string::npos;
        const std::size_t exit = run.Output.find("exit: ");
        if (exit != std::string::npos) shown.Exit = std::atoi(run.Output.c_str() + exit + 6);
        shown.Screen = run.Output.substr(screen + 8);
        return shown;
    }

    std::string Probe;
};

const char* const HoldLine = "press Enter to close this window";

TEST_F(WindowsConsoleWindow, ALineWithANameShowsItsCharactersAndFromASharedConsoleNoWait) {
    TempFolder folder;
    fs::copy(SourceDir / "sample", folder.Path, fs::copy_options::recursive);
    const std::string name = "\u041D\u0435\u0442 \u00E9 \u00DCber.MAP";
    const Shown shown =
        Run(folder.Path, false, 5000, "mapedit-tmx", "export " + Quoted(name) + " OUT.tmx");
    EXPECT_EQ(shown.Exit, 2);
    EXPECT_FALSE(shown.Running) << "a program sharing its console waits for nothing";
    EXPECT_NE(shown.Screen.find("Runtime error 002 at "), std::string::npos) << shown.Screen;
    EXPECT_NE(shown.Screen.find("mapedit-tmx: cannot read the map file \"" + name + "\""),
              std::string::npos)
        << shown.Screen;
    EXPECT_EQ(shown.Screen.find(HoldLine), std::string::npos) << shown.Screen;
}

TEST_F(WindowsConsoleWindow, AProgramInAConsoleOfItsOwnWaitsForEnterAfterAReportOrMessage) {
    TempFolder sample;
    fs::copy(SourceDir / "sample", sample.Path, fs::copy_options::recursive);
    TempFolder noTiles;
    fs::copy(SourceDir / "sample/SAMPLE.MAP", noTiles.Path / "SAMPLE.MAP");
    struct Case {
        const char* Situation;
        const fs::path* Folder;
        const char* Program;
        const char* Args;
        int Exit;
        const char* Shows;  // on the screen before the wait
    };
    const Case cases[] = {
        {"no GRAPHIC.GAM", &noTiles.Path, "mapedit", "SAMPLE.MAP", 2, "Runtime error 002 at "},
        {"no GRAPHIC.GAM, no window", &noTiles.Path, "mapedit-headless", "SAMPLE.MAP", 2,
         "Runtime error 002 at "},
        {"a missing map", &sample.Path, "mapedit-render", "'\u00C9T\u00C9.MAP' OUT.png", 2,
         "\"\u00C9T\u00C9.MAP\""},
        {"a wrong option", &sample.Path, "mapedit-tmx", "--no-such", 2,
         "mapedit-tmx: unknown option"},
        {"the help", &sample.Path, "mapedit-render", "/?", 0, "Usage: mapedit-render "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Situation);
        const Shown shown = Run(*c.Folder, true, 5000, c.Program, c.Args);
        EXPECT_TRUE(shown.Running) << "the console closed before Enter\n" << shown.Screen;
        EXPECT_EQ(shown.Exit, c.Exit) << shown.Screen;
        const std::size_t shows = shown.Screen.find(c.Shows);
        const std::size_t hold = shown.Screen.find(std::string(c.Program) + ": " + HoldLine);
        EXPECT_NE(shows, std::string::npos) << shown.Screen;
        EXPECT_NE(hold, std::string::npos) << shown.Screen;
        EXPECT_LT(shows, hold) << shown.Screen;
    }
    // A run that shows nothing closes at once.
    // The editor's own wait after its closing save is the only one: typed on,
    // the program ends by itself, with no second wait.
    const Shown typed = Run(sample.Path, true, 5000, "mapedit-headless", "", "N|SAMPLE.MAP|C6 E||");
    EXPECT_TRUE(typed.Running);
    EXPECT_TRUE(typed.Ended) << typed.Screen;
    EXPECT_EQ(typed.Exit, 0) << typed.Screen;
    EXPECT_EQ(typed.Screen.find(HoldLine), std::string::npos) << typed.Screen;
    EXPECT_NE(Text(FileBytes(sample / "SAMPLE.MAP")),
              Text(FileBytes((SourceDir / "sample/SAMPLE.MAP").string())));

    const Shown quiet = Run(sample.Path, true, 5000, "mapedit-render", "SAMPLE.MAP OUT.png");
    EXPECT_EQ(quiet.Exit, 0) << quiet.Screen;
    EXPECT_FALSE(quiet.Running) << quiet.Screen;
    EXPECT_TRUE(fs::exists(sample.Path / "OUT.png"));
}

// mapedit.exe in its window under Wine, its standard input on a pipe that the
// test writes.
class WindowsWindow : public WindowsPrograms, protected testing_support::ProgramWindow {
protected:
    void SetUp() override {
        WindowsPrograms::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_FALSE(Environment("DISPLAY").empty()) << "the window needs an X display";
        X = testing_support::OpenDisplay();
        ASSERT_NE(X, nullptr);
        fs::copy(SourceDir / "sample", Folder.Path, fs::copy_options::recursive);
        // A program that ended too early has closed its pipe: a write to it
        // fails the test instead of ending the test program.
        signal(SIGPIPE, SIG_IGN);
    }

    void TearDown() override { EndProgram(); }

    void Start() {
        const std::string exe = (fs::path(Bin) / "mapedit.exe").string();
        Launch(Folder.Path, Folder / "output.txt", {Wine, exe});
    }

    void FocusEditor() {
        Win = testing_support::FindWindow(Pid, true);
        ASSERT_NE(Win, 0u) << Output();
        ASSERT_TRUE(testing_support::FocusWindow(Win));
    }

    std::string Output() { return Text(FileBytes(Folder / "output.txt")); }

    TempFolder Folder;
};

// The keys of the window session of the Linux tests: rooms, tiles and traps
// stored, on to the next page, Insert and F9 as the BIOS gave them.
const char* const SessionKeys =
    "period period shift+r 6 6 2 equal equal space shift+c period period period shift+t "
    "6 6 6 6 6 6 6 6 6 6 6 6 6 6 Insert F9";

TEST_F(WindowsWindow, TypedSessionSavesTheExpectedMapAndShowsTheLinuxScreen) {
    // The Linux headless run of the same keys, and its screen before "E".
    TempFolder linux;
    fs::copy(SourceDir / "sample", linux.Path, fs::copy_options::recursive);
    std::string keys = "N\nSAMPLE.MAP\n..R662== C...T" + std::string(14, '6');
    keys += std::string("\0R\0C", 4) + "E\n";
    const RunResult headless =
        RunIn(linux.Path, "MAPEDIT_SCREENSHOT=SCREEN.PNG " + Quoted(MAPEDIT_HEADLESS), keys);
    ASSERT_EQ(headless.Exit, 0);
    const std::string expected = SessionInput("window.expected");
    ASSERT_TRUE(SameBytes(Text(FileBytes(linux / "SAMPLE.MAP")), expected));

    Start();
    Send("N\nSAMPLE.MAP\n");
    FocusEditor();
    ASSERT_TRUE(testing_support::Xdotool(std::string("key --delay 40 ") + SessionKeys));
    // PrintScreen saves the shown page; it is there once the keys before it are done.
    ASSERT_TRUE(testing_support::Xdotool("key Print"));
    const fs::path shot = Folder.Path / "MAPEDIT-001.PNG";
    for (int i = 0; i < 100 && !fs::exists(shot); ++i) std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(fs::exists(shot)) << Output();
    std::this_thread::sleep_for(200ms);  // written beside and renamed: whole once it is there
    // The screenshot is the page as the window fits it into 4:3: the Linux
    // run's page fitted by the same procedure, pixel for pixel.
    int width = 0, height = 0, pageWidth = 0, pageHeight = 0;
    std::vector<std::uint32_t> shown;
    std::string error;
    ASSERT_TRUE(platform::ReadRgbPng(shot.string(), width, height, shown, error)) << error;
    const auto linuxPage = Picture(linux / "SCREEN.PNG", pageWidth, pageHeight);
    ASSERT_EQ(linuxPage.size(), std::size_t(platform::ScreenWidth * platform::ScreenHeight));
    platform::Page page;
    std::copy(linuxPage.begin(), linuxPage.end(), page.Pixels.begin());
    const std::vector<std::uint32_t> want = platform::sdl::ScreenPicture(page);
    ASSERT_EQ(width, platform::sdl::PictureWidth);
    ASSERT_EQ(height, platform::sdl::PictureHeight);
    int wrong = 0;
    for (std::size_t i = 0; i < shown.size() && i < want.size(); ++i)
        wrong += (shown[i] & 0xFFFFFF) != (want[i] & 0xFFFFFF);
    EXPECT_EQ(wrong, 0) << "pixels of the window's screen that differ from the Linux run's";

    // The window's own picture is the page, enlarged: not a blank window.
    const auto capture = testing_support::CaptureWindow(X, Win);
    ASSERT_GT(capture.Width, 0);
    std::vector<std::uint32_t> colours(capture.Pixels.begin(), capture.Pixels.end());
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    EXPECT_GE(colours.size(), 8u) << "the window shows almost nothing";

    ASSERT_TRUE(testing_support::Xdotool("key shift+e"));
    Send("\n");
    EXPECT_EQ(testing_support::WaitForExit(Pid), 0) << Output();
    EXPECT_TRUE(SameBytes(Text(FileBytes(Folder / "SAMPLE.MAP")), expected));
}

TEST_F(WindowsWindow, CtrlPauseEndsTheRunWithoutSaving) {
    const std::string before = Text(FileBytes(Folder / "SAMPLE.MAP"));
    Start();
    Send("N\nSAMPLE.MAP\n");
    FocusEditor();
    ASSERT_TRUE(testing_support::Xdotool("key --delay 40 shift+c 6 space ctrl+Pause"));
    EXPECT_EQ(testing_support::WaitForExit(Pid), 255) << Output();
    EXPECT_TRUE(SameBytes(Text(FileBytes(Folder / "SAMPLE.MAP")), before));
}

TEST_F(WindowsWindow, CtrlNumLockIsNoBreakKey) {
    // Twice, so that the X server's NumLock is as it was for the next test.
    Start();
    Send("N\nSAMPLE.MAP\n");
    FocusEditor();
    ASSERT_TRUE(testing_support::Xdotool(
        "key --delay 40 shift+c 6 ctrl+Num_Lock space 6 ctrl+Num_Lock space shift+e"));
    Send("\n");
    EXPECT_EQ(testing_support::WaitForExit(Pid), 0) << Output();
    TempFolder linux;
    fs::copy(SourceDir / "sample", linux.Path, fs::copy_options::recursive);
    ASSERT_EQ(RunIn(linux.Path, Quoted(MAPEDIT_HEADLESS), "N\nSAMPLE.MAP\nC6 6 E\n").Exit, 0);
    EXPECT_TRUE(
        SameBytes(Text(FileBytes(Folder / "SAMPLE.MAP")), Text(FileBytes(linux / "SAMPLE.MAP"))));
}

TEST_F(WindowsWindow, TheTitleShowsAUtf8MapNameAsItIs) {
    const std::string name = "Gr\u00FCn \u00E9 \u041A\u0430\u0440\u0442\u0430.MAP";
    fs::copy(Folder.Path / "SAMPLE.MAP", Folder.Path / PathOf(name));
    Start();
    Send("N\n" + name + "\n");
    FocusEditor();
    const std::string start = "mapedit \u2014 " + name + " \u2014 (";
    EXPECT_EQ(testing_support::WaitForTitle(X, Win, start).rfind(start, 0), 0u)
        << testing_support::WindowTitle(X, Win);
    ASSERT_TRUE(testing_support::Xdotool("key shift+e"));
    Send("\n");
    EXPECT_EQ(testing_support::WaitForExit(Pid), 0) << Output();
}

}  // namespace

namespace {

// Line ends as the C library of each system writes them.
std::string WithoutCarriageReturns(std::string text) {
    std::erase(text, '\r');
    return text;
}

TEST_F(WindowsPrograms, TheTileSheetAndTheTileCheckAreTheSameAsOnLinux) {
    TempFolder linux;
    TempFolder windows;
    fs::copy(SourceDir / "sample", linux.Path, fs::copy_options::recursive);
    fs::copy(SourceDir / "sample", windows.Path, fs::copy_options::recursive);
    const std::string exe = Windows("mapedit-tiles");
    ASSERT_EQ(RunIn(linux.Path, Quoted(MAPEDIT_TILES_PROGRAM) + " export SHEET.png", "").Exit, 0);
    const RunResult exported = RunIn(windows.Path, exe + " export SHEET.png", "");
    ASSERT_EQ(exported.Exit, 0) << exported.Output;
    EXPECT_TRUE(
        SameBytes(Text(FileBytes(windows / "SHEET.png")), Text(FileBytes(linux / "SHEET.png"))));
    const RunResult imported = RunIn(windows.Path, exe + " import SHEET.png", "");
    EXPECT_EQ(imported.Exit, 0);
    EXPECT_EQ(WithoutCarriageReturns(imported.Output), "no tile changed: nothing written\n");
    const RunResult want = RunIn(linux.Path, Quoted(MAPEDIT_TILES_PROGRAM) + " check", "");
    const RunResult got = RunIn(windows.Path, exe + " check", "");
    EXPECT_EQ(got.Exit, want.Exit);
    EXPECT_EQ(WithoutCarriageReturns(got.Output), want.Output);
}

}  // namespace
