#pragma once
// An interactive bash on a pseudo-terminal of the test's own, as a user's
// terminal window holds one: the test types command lines and keys on it and
// then closes the terminal, as closing the window does, so that bash and the
// system send their SIGHUPs as they would. The test process becomes the
// reaper of what bash leaves behind, so that the program bash ran is
// collected by the test too.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/program_run.h"

namespace testing_support {

struct PtyShell {
    int Master = -1;
    pid_t Shell = -1;
    std::string SlaveName;
    std::string Output;  // all the terminal has shown

    PtyShell() = default;
    PtyShell(const PtyShell&) = delete;
    PtyShell& operator=(const PtyShell&) = delete;
    // A test that failed half way leaves no process behind.
    ~PtyShell() {
        if (Shell > 0) {
            for (const pid_t child : Children(Shell)) kill(child, SIGKILL);
            kill(Shell, SIGKILL);
            waitpid(Shell, nullptr, 0);
        }
        if (Master >= 0) close(Master);
    }

    // Starts `bash -i` (no start files) in `folder`, the environment changed
    // by `env` as StartProgram changes it.
    bool Start(const std::string& folder, const std::vector<std::string>& env) {
        prctl(PR_SET_CHILD_SUBREAPER, 1);
        Master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (Master < 0 || grantpt(Master) != 0 || unlockpt(Master) != 0) return false;
        SlaveName = ptsname(Master);
        Shell = fork();
        if (Shell == 0) {
            setsid();
            const int tty = open(SlaveName.c_str(), O_RDWR);  // the session's terminal now
            if (tty < 0) _exit(120);
            dup2(tty, 0);
            dup2(tty, 1);
            dup2(tty, 2);
            if (tty > 2) close(tty);
            if (chdir(folder.c_str()) != 0) _exit(121);
            for (const std::string& e : env) {
                const std::size_t eq = e.find('=');
                if (eq == std::string::npos) {
                    unsetenv(e.c_str());
                } else {
                    setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
                }
            }
            setenv("PS1", "$ ", 1);
            setenv("TERM", "dumb", 1);
            execlp("bash", "bash", "--norc", "--noprofile", "-i", static_cast<char*>(nullptr));
            _exit(122);
        }
        return Shell > 0;
    }

    void Type(const std::string& text) const {
        if (write(Master, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            ADD_FAILURE() << "cannot type on the terminal";
    }

    // Reads what the terminal shows for `seconds`, or until `text` has
    // appeared (true).
    bool WaitFor(const std::string& text, double seconds = 10) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (text.empty() || Output.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            pollfd fd{Master, POLLIN, 0};
            if (poll(&fd, 1, 20) <= 0) continue;
            char buffer[1024];
            const ssize_t got = read(Master, buffer, sizeof buffer);
            if (got <= 0) return false;
            Output.append(buffer, static_cast<std::size_t>(got));
        }
        return true;
    }

    // The processes whose parent is `pid`.
    static std::vector<pid_t> Children(pid_t pid) {
        std::ifstream list("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                           "/children");
        std::vector<pid_t> children;
        pid_t child = 0;
        while (list >> child) children.push_back(child);
        return children;
    }

    // The program bash runs in the foreground, once it has started (its
    // executable is `program`); -1 when it does not within `seconds`.
    pid_t WaitForProgram(const std::string& program, double seconds = 10) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            for (const pid_t child : Children(Shell)) {
                char exe[4096];
                const std::string link = "/proc/" + std::to_string(child) + "/exe";
                const ssize_t n = readlink(link.c_str(), exe, sizeof exe - 1);
                if (n > 0 && std::string(exe, static_cast<std::size_t>(n)) == program) return child;
            }
            WaitFor("", 0.02);
        }
        return -1;
    }

    // Waits until `pid` has read all that was typed and sleeps waiting for
    // more (true), or `seconds` pass.
    bool WaitUntilRead(pid_t pid, double seconds = 20) {
        const int slave = open(SlaveName.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (slave < 0) return false;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        int quiet = 0;
        bool idle = false;
        while (!idle && std::chrono::steady_clock::now() < deadline) {
            int left = 0;
            ioctl(slave, FIONREAD, &left);
            quiet = (left == 0 && ProcessState(pid) == 'S') ? quiet + 1 : 0;
            idle = quiet >= 5;
            WaitFor("", 0.02);
        }
        close(slave);
        return idle;
    }

    // Closes the terminal, as closing its window does, and collects bash and
    // `program`. The program's end; TimedOut when it had to be killed after
    // `seconds`.
    ProgramEnd Close(pid_t program, double seconds = 20) {
        ProgramEnd end;
        close(Master);
        Master = -1;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        bool shellDone = false;
        bool programDone = false;
        while (!shellDone || !programDone) {
            int status = 0;
            const pid_t done = waitpid(-1, &status, WNOHANG);
            if (done == Shell) {
                shellDone = true;
                Shell = -1;
            } else if (done == program) {
                programDone = true;
                end.Exited = WIFEXITED(status);
                end.ExitCode = end.Exited ? WEXITSTATUS(status) : -1;
                end.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            } else if (done <= 0) {
                if (!end.TimedOut && std::chrono::steady_clock::now() > deadline) {
                    end.TimedOut = true;
                    kill(program, SIGKILL);
                    if (Shell > 0) kill(Shell, SIGKILL);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        return end;
    }
};

}  // namespace testing_support
