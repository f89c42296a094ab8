// Ctrl+Z and SIGTSTP at each prompt of the start dialogue, on a real
// pseudo-terminal, with a small stand-in for the shell: the program is stopped
// with the terminal in its own mode, and on SIGCONT it takes its key mode
// again and draws the prompt and the line typed so far anew.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "support/program_run.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

const std::string Headless = MAPEDIT_BINARY_DIR "/src/mapedit-headless";
const fs::path Sample = fs::path(MAPEDIT_SOURCE_DIR) / "sample";

// The program on the slave side of a pseudo-terminal, in a process group of
// its own under a parent that stands for the shell (so that the group may be
// stopped: a group without such a parent is never stopped by the system).
struct PtyRun {
    int Master = -1;
    pid_t Shell = -1;
    pid_t Program = -1;
    std::string Output;  // all the terminal has shown
    bool Finished = false;

    PtyRun() = default;
    PtyRun(const PtyRun&) = delete;
    PtyRun& operator=(const PtyRun&) = delete;
    // A test that failed half way leaves no process behind.
    ~PtyRun() {
        if (Finished || Shell < 0) return;
        if (Program > 0) kill(Program, SIGKILL);
        int status = 0;
        waitpid(Shell, &status, 0);
        if (Master >= 0) close(Master);
    }

    bool Start(const fs::path& folder, const fs::path& data) {
        Master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (Master < 0 || grantpt(Master) != 0 || unlockpt(Master) != 0) return false;
        const std::string slave = ptsname(Master);
        int report[2];
        if (pipe(report) != 0) return false;
        Shell = fork();
        if (Shell == 0) {
            setsid();
            const int tty = open(slave.c_str(), O_RDWR);  // the session's terminal now
            if (tty < 0) _exit(120);
            const pid_t program = fork();
            if (program == 0) {
                setpgid(0, 0);
                signal(SIGTTOU, SIG_IGN);
                tcsetpgrp(tty, getpid());
                signal(SIGTTOU, SIG_DFL);
                dup2(tty, 0);
                dup2(tty, 1);
                dup2(tty, 2);
                if (chdir(folder.c_str()) != 0) _exit(121);
                setenv("XDG_DATA_HOME", data.c_str(), 1);
                unsetenv("MAPEDIT_SCREENSHOT");
                execl(Headless.c_str(), Headless.c_str(), static_cast<char*>(nullptr));
                _exit(122);
            }
            setpgid(program, program);
            if (write(report[1], &program, sizeof program) != sizeof program) _exit(123);
            int status = 0;
            while (waitpid(program, &status, 0) < 0 && errno == EINTR) {}
            _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 124);
        }
        close(report[1]);
        const bool got = read(report[0], &Program, sizeof Program) == sizeof Program;
        close(report[0]);
        return got;
    }

    void Type(const std::string& text) const {
        if (write(Master, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            ADD_FAILURE() << "cannot type on the terminal";
    }

    // Reads what the terminal shows until `text` has appeared after `from`.
    bool WaitFor(const std::string& text, std::size_t from = 0, double seconds = 10) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (Output.find(text, from) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            pollfd fd{Master, POLLIN, 0};
            if (poll(&fd, 1, 50) <= 0) continue;
            char buffer[1024];
            const ssize_t got = read(Master, buffer, sizeof buffer);
            if (got <= 0) return false;
            Output.append(buffer, static_cast<std::size_t>(got));
        }
        return true;
    }

    bool WaitForState(char state, double seconds = 10) const {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (ProcessState(Program) != state) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    // The terminal reads keys one by one without echo: the program's key mode.
    bool InKeyMode() const {
        termios mode{};
        return tcgetattr(Master, &mode) == 0 && (mode.c_lflag & (ICANON | ECHO)) == 0;
    }

    // The terminal's own mode, lines edited and echoed by the terminal.
    bool InOwnMode() const {
        termios mode{};
        return tcgetattr(Master, &mode) == 0 && (mode.c_lflag & ICANON) != 0 &&
               (mode.c_lflag & ECHO) != 0;
    }

    // Stops the program at the prompt (Ctrl+Z typed, or SIGTSTP sent), checks
    // it stopped in the terminal's own mode, continues it as "fg" does, and
    // checks that `redrawn` is drawn again in its key mode.
    void StopAndContinue(bool typed, const std::string& redrawn) {
        // Asleep in its read first, so that the keys before have been taken.
        ASSERT_TRUE(WaitForState('S'));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(InKeyMode());
        if (typed) {
            Type("\x1a");
        } else {
            kill(Program, SIGTSTP);
        }
        ASSERT_TRUE(WaitForState('T')) << "not stopped";
        EXPECT_TRUE(InOwnMode()) << "the terminal was not given back before the stop";
        const std::size_t before = Output.size();
        kill(Program, SIGCONT);
        ASSERT_TRUE(WaitFor(redrawn, before)) << "not drawn again: " << Output.substr(before);
        ASSERT_TRUE(WaitForState('S'));
        EXPECT_TRUE(InKeyMode()) << "the key mode was not taken again";
    }

    int Finish() {
        WaitFor("\x7f-never-", 0, 0.3);  // drains what is left to show
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (waitpid(Shell, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(Program, SIGKILL);
                waitpid(Shell, &status, 0);
                close(Master);
                Finished = true;
                return -1;
            }
            WaitFor("\x7f-never-", 0, 0.05);
        }
        close(Master);
        Finished = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

class JobControl : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy(Sample, Temp.Path / "work", fs::copy_options::recursive);
        fs::create_directory(Temp.Path / "data");
    }
    TempFolder Temp;
};

TEST_F(JobControl, StoppedAtTheKeyPromptAndTheLoadNameItGoesOnWhereItWas) {
    PtyRun run;
    ASSERT_TRUE(run.Start(Temp.Path / "work", Temp.Path / "data"));
    ASSERT_TRUE(run.WaitFor("MAKE NEW MAP Y/N"));
    run.StopAndContinue(true, "\r\x1b[KMAKE NEW MAP Y/N");
    // Ctrl+Z was no answer: "N" still loads.
    run.Type("N");
    ASSERT_TRUE(run.WaitFor("ENTER MAP NAME:\r\n"));
    run.Type("SAMP");
    ASSERT_TRUE(run.WaitFor("SAMP"));
    run.StopAndContinue(false, "\r\x1b[KENTER MAP NAME:\r\nSAMP");
    run.StopAndContinue(true, "\r\x1b[KENTER MAP NAME:\r\nSAMP");
    run.Type("LE.MAP\r");
    // The editor reads the terminal in its own mode: "E" and Enter end it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    run.Type("E\r");
    ASSERT_TRUE(run.WaitFor("press Enter to end"));
    const std::string work = fs::canonical(Temp.Path / "work").string();
    // Saved unchanged: the file held the map already, and no backup is made.
    EXPECT_NE(run.Output.find("the map is saved as " + work +
                              "/SAMPLE.MAP (the file held it already, so it was not written); "
                              "press Enter to end"),
              std::string::npos)
        << run.Output;
    run.Type("\r");
    EXPECT_EQ(run.Finish(), 0) << run.Output;
    EXPECT_EQ(FileText(Temp.Path / "work/SAMPLE.MAP"), FileText(Sample / "SAMPLE.MAP"));
}

TEST_F(JobControl, StoppedAtTheNewMapPromptsTheTypedLinesSurvive) {
    PtyRun run;
    ASSERT_TRUE(run.Start(Temp.Path / "work", Temp.Path / "data"));
    ASSERT_TRUE(run.WaitFor("MAKE NEW MAP Y/N"));
    run.Type("y");
    ASSERT_TRUE(run.WaitFor("ENTER MAP NAME:"));
    run.Type("NE");
    ASSERT_TRUE(run.WaitFor("NE"));
    run.StopAndContinue(true, "\r\x1b[KENTER MAP NAME:NE");
    run.Type("W.MAP\r");
    ASSERT_TRUE(run.WaitFor("ENTER SIZE OF MAP X:"));
    run.Type("2");
    run.StopAndContinue(true, "\r\x1b[KENTER SIZE OF MAP X:2");
    run.Type("0\r");
    ASSERT_TRUE(run.WaitFor("ENTER SIZE OF MAP Y:"));
    run.Type("3");
    run.StopAndContinue(false, "\r\x1b[KENTER SIZE OF MAP Y:3");
    run.Type("\r");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    run.Type("E\r");
    ASSERT_TRUE(run.WaitFor("press Enter to end"));
    // The final wait is told on the terminal: where the map went.
    EXPECT_NE(run.Output.find("the map is saved as " + fs::canonical(Temp.Path / "work").string() +
                              "/NEW.MAP"),
              std::string::npos)
        << run.Output;
    run.Type("\r");
    EXPECT_EQ(run.Finish(), 0) << run.Output;
    EXPECT_EQ(FileText(Temp.Path / "work/NEW.MAP").substr(0, 6), "20 3\r\n");
}

// The last line on the terminal names every version the run's saves kept,
// as the earlier lines named them: the backup, the version loaded, and the
// version another program wrote while the map was edited.
TEST_F(JobControl, TheLastLineNamesTheBackupAndTheVersionAnotherProgramWrote) {
    PtyRun run;
    ASSERT_TRUE(run.Start(Temp.Path / "work", Temp.Path / "data"));
    ASSERT_TRUE(run.WaitFor("MAKE NEW MAP Y/N"));
    run.Type("N");
    ASSERT_TRUE(run.WaitFor("ENTER MAP NAME:\r\n"));
    run.Type("SAMPLE.MAP\r");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::string other = "1 1\r\n\r\n    7\r\n\r\n    0\r\n\r\n    0";
    PutFile((Temp.Path / "work/SAMPLE.MAP").string(), other);  // another program
    run.Type(" E\r");
    ASSERT_TRUE(run.WaitFor("press Enter to end"));
    const std::string work = fs::canonical(Temp.Path / "work").string();
    std::string kept;
    for (const std::string& name : Entries(work))
        if (name.starts_with("SAMPLE-found-")) kept = work + "/" + name;
    ASSERT_FALSE(kept.empty()) << run.Output;
    EXPECT_EQ(FileText(kept), other);
    EXPECT_EQ(FileText(work + "/SAMPLE.BAK"), FileText(Sample / "SAMPLE.MAP"));
    EXPECT_NE(run.Output.find("the version found on disk is kept in "), std::string::npos)
        << run.Output;
    EXPECT_NE(run.Output.find("the map is saved as " + work +
                              "/SAMPLE.MAP; its version from before this run is kept as " + work +
                              "/SAMPLE.BAK; the version another program wrote meanwhile is "
                              "kept as " +
                              kept + "; press Enter to end"),
              std::string::npos)
        << run.Output;
    run.Type("\r");
    EXPECT_EQ(run.Finish(), 0) << run.Output;
}

}  // namespace
