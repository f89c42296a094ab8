// The real mapedit in a window on a private X server that the test starts:
// edited with keys typed through xdotool, then ended by SIGTERM, by SIGHUP, or
// by the X server going away, or by its window destroyed by another client. Each run leaves a
// rescue copy that is byte for byte the map the same keys save in mapedit-headless; Ctrl+Break
// leaves none.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/needs.h"
#include "support/program_run.h"
#include "support/pty_shell.h"
#include "support/temp_folder.h"
#include "support/x_window.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

const fs::path Sample = fs::path(MAPEDIT_SOURCE_DIR) / "sample";
const std::string Dialogue = "N\nSAMPLE.MAP\n";
// Room 2 into cell (1, 1); tile 2 into cell (3, 2).
const char* const XKeys = "period period shift+r 6 6 2 equal equal space";
const std::string KeyBytes = "..R662== ";

// An X server of the test's own, on a display number it picks itself.
struct PrivateX {
    pid_t Pid = -1;
    std::string Display;

    bool Start() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        Pid = fork();
        if (Pid == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return false;
        Display = ":" + number;
        return true;
    }

    void Stop() {
        if (Pid <= 0) return;
        kill(Pid, SIGTERM);
        int status = 0;
        waitpid(Pid, &status, 0);
        Pid = -1;
    }

    ~PrivateX() { Stop(); }
};

enum class Ending { Terminate, HangUp, ServerGone, WindowDestroyed, BreakKey, SavedFirst };

class WindowRescue : public ::testing::TestWithParam<Ending> {};

TEST_P(WindowRescue, LeavesTheEditedMap) {
    const Ending ending = GetParam();
    TempFolder temp;
    const fs::path work = temp.Path / "work";
    const fs::path data = temp.Path / "data";
    fs::copy(Sample, work, fs::copy_options::recursive);
    fs::create_directory(data);

    // The same keys saved normally by the headless display.
    const fs::path reference = temp.Path / "reference";
    fs::copy(Sample, reference, fs::copy_options::recursive);
    const ProgramEnd normal = RunProgram(MAPEDIT_HEADLESS, reference, Dialogue + KeyBytes + "E\n",
                                         {"XDG_DATA_HOME=" + data.string(), "MAPEDIT_SCREENSHOT"});
    ASSERT_EQ(normal.ExitCode, 0) << normal.Err;
    const std::string expected = FileText(reference / "SAMPLE.MAP");

    PrivateX x;
    MAPEDIT_NEED(x.Start(), "cannot start Xvfb");
    ASSERT_EQ(setenv("DISPLAY", x.Display.c_str(), 1), 0);
    RunningProgram run = StartProgram(MAPEDIT_WINDOW_PROGRAM, {}, work,
                                      {"DISPLAY=" + x.Display, "XDG_DATA_HOME=" + data.string(),
                                       "SDL_VIDEODRIVER", "WAYLAND_DISPLAY"});
    Type(run, Dialogue);
    const Window window = FindWindow(run.Pid);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(FocusWindow(window));
    ASSERT_TRUE(Xdotool(std::string("key --delay 30 ") + XKeys));
    // The keys are with the X server; the program takes them at its next look.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));

    switch (ending) {
    case Ending::Terminate: Signal(run, SIGTERM); break;
    case Ending::HangUp: Signal(run, SIGHUP); break;
    case Ending::ServerGone: x.Stop(); break;
    case Ending::WindowDestroyed: {
        // Another client destroys the window, as a misbehaving tool might.
        Display* other = XOpenDisplay(x.Display.c_str());
        ASSERT_NE(other, nullptr);
        XDestroyWindow(other, window);
        XSync(other, False);
        XCloseDisplay(other);
        break;
    }
    case Ending::BreakKey: ASSERT_TRUE(Xdotool("key ctrl+Pause")); break;
    case Ending::SavedFirst:
        // Saved with Ctrl+S, then ended: nothing of the edits is unsaved.
        ASSERT_TRUE(Xdotool("key ctrl+s"));
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        Signal(run, SIGTERM);
        break;
    }
    const ProgramEnd end = FinishProgram(run, 20, false);
    if (ending == Ending::SavedFirst) {
        EXPECT_EQ(end.Signal, SIGTERM) << end.Err;
        EXPECT_TRUE(fs::is_empty(data)) << end.Err;
        EXPECT_NE(end.Err.find("no edits are lost"), std::string::npos) << end.Err;
        EXPECT_EQ(FileText(work / "SAMPLE.MAP"), expected);
        return;
    }
    if (ending == Ending::BreakKey) {
        // Ctrl+Break leaves without saving, as it always did: no rescue copy.
        EXPECT_EQ(end.ExitCode, 255) << end.Err;
        EXPECT_TRUE(fs::is_empty(data)) << end.Err;
        EXPECT_EQ(FileText(work / "SAMPLE.MAP"), FileText(Sample / "SAMPLE.MAP"));
        return;
    }
    if (ending == Ending::ServerGone || ending == Ending::WindowDestroyed) {
        EXPECT_EQ(end.ExitCode, 1) << end.Err;
        EXPECT_NE(end.Err.find(ending == Ending::ServerGone
                                   ? "the connection to the display was lost"
                                   : "the window was destroyed by another program"),
                  std::string::npos)
            << end.Err;
    } else {
        EXPECT_EQ(end.Signal, ending == Ending::Terminate ? SIGTERM : SIGHUP) << end.Err;
    }
    const std::string rescue = RescueFileTold(end.Err);
    ASSERT_FALSE(rescue.empty()) << end.Err;
    EXPECT_EQ(FileText(rescue), expected);
    EXPECT_EQ(FileText(work / "SAMPLE.MAP"), FileText(Sample / "SAMPLE.MAP"));
}

// The window started from bash in a terminal window that the user closes:
// bash passes its SIGHUP on, the system sends another when bash is gone. The
// edits are in a rescue copy.
TEST(WindowRescueFromATerminal, ClosedUnderBashLeavesTheEditedMap) {
    TempFolder temp;
    const fs::path work = temp.Path / "work";
    const fs::path data = temp.Path / "data";
    fs::copy(Sample, work, fs::copy_options::recursive);
    fs::create_directory(data);
    const fs::path reference = temp.Path / "reference";
    fs::copy(Sample, reference, fs::copy_options::recursive);
    const ProgramEnd normal = RunProgram(MAPEDIT_HEADLESS, reference, Dialogue + KeyBytes + "E\n",
                                         {"XDG_DATA_HOME=" + data.string(), "MAPEDIT_SCREENSHOT"});
    ASSERT_EQ(normal.ExitCode, 0) << normal.Err;

    PrivateX x;
    MAPEDIT_NEED(x.Start(), "cannot start Xvfb");
    ASSERT_EQ(setenv("DISPLAY", x.Display.c_str(), 1), 0);
    PtyShell shell;
    ASSERT_TRUE(shell.Start(
        work.string(), {"DISPLAY=" + x.Display, "XDG_DATA_HOME=" + data.string(), "SDL_VIDEODRIVER",
                        "WAYLAND_DISPLAY", "MAPEDIT_TEST_CLAIM_PAUSE"}));
    ASSERT_TRUE(shell.WaitFor("$ "));
    shell.Type(std::string(MAPEDIT_WINDOW_PROGRAM) + " SAMPLE.MAP\r");
    const pid_t program = shell.WaitForProgram(MAPEDIT_WINDOW_PROGRAM);
    ASSERT_GT(program, 0) << shell.Output;
    const Window window = FindWindow(program);
    ASSERT_NE(window, 0u) << shell.Output;
    ASSERT_TRUE(FocusWindow(window));
    ASSERT_TRUE(Xdotool(std::string("key --delay 30 ") + XKeys));
    // The keys are with the X server; the program takes them at its next look.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    const ProgramEnd end = shell.Close(program);
    EXPECT_FALSE(end.TimedOut);
    EXPECT_EQ(end.Signal, SIGHUP);
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(data / "mapedit/rescue"))
        if (!entry.path().filename().string().starts_with(".")) copies.push_back(entry.path());
    ASSERT_EQ(copies.size(), 1u) << shell.Output;
    EXPECT_EQ(FileText(copies[0]), FileText(reference / "SAMPLE.MAP"));
    EXPECT_EQ(FileText(work / "SAMPLE.MAP"), FileText(Sample / "SAMPLE.MAP"));
}

INSTANTIATE_TEST_SUITE_P(Endings, WindowRescue,
                         ::testing::Values(Ending::Terminate, Ending::HangUp, Ending::ServerGone,
                                           Ending::WindowDestroyed, Ending::BreakKey,
                                           Ending::SavedFirst),
                         [](const ::testing::TestParamInfo<Ending>& info) {
                             switch (info.param) {
                             case Ending::Terminate: return std::string("SIGTERM");
                             case Ending::HangUp: return std::string("SIGHUP");
                             case Ending::ServerGone: return std::string("XServerKilled");
                             case Ending::WindowDestroyed: return std::string("WindowDestroyed");
                             case Ending::BreakKey: return std::string("CtrlBreak");
                             case Ending::SavedFirst: return std::string("SavedWithCtrlS");
                             }
                             return std::string("unknown");
                         });

}  // namespace
