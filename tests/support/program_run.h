#pragma once
// A built program run as a child with its standard input a pipe the test
// keeps open, so that the test can type, look at the child, signal it, and
// then collect its output, exit status and peak memory.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace testing_support {

struct ProgramEnd {
    bool Exited = false;
    int ExitCode = -1;
    int Signal = 0;
    bool TimedOut = false;  // killed by the test after its deadline
    std::string Out;
    std::string Err;
    long PeakKib = 0;  // the child's peak resident memory (ru_maxrss)
    double Seconds = 0;
};

// A child the test has started and not yet collected. One that the test
// leaves without FinishProgram (a failed assertion on the way) is killed and
// collected when it goes out of scope, so that no child outlives its test.
struct RunningProgram {
    pid_t Pid = -1;
    int In = -1;   // the child's standard input, write end
    int Out = -1;  // its standard output, read end
    int Err = -1;
    std::chrono::steady_clock::time_point Started;

    RunningProgram() = default;
    RunningProgram(RunningProgram&& other) noexcept
        : Pid(std::exchange(other.Pid, -1)),
          In(std::exchange(other.In, -1)),
          Out(std::exchange(other.Out, -1)),
          Err(std::exchange(other.Err, -1)),
          Started(other.Started) {}
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;
    RunningProgram& operator=(RunningProgram&&) = delete;
    ~RunningProgram() {
        if (Pid > 0) {
            kill(Pid, SIGKILL);
            waitpid(Pid, nullptr, 0);
        }
        for (const int fd : {In, Out, Err}) {
            if (fd >= 0) close(fd);
        }
    }
};

// Sends `signal` to the child; nothing when there is none (a Pid of -1
// given to kill would signal every process the test may signal).
inline void Signal(const RunningProgram& run, int signal) {
    if (run.Pid > 0) kill(run.Pid, signal);
}

// Starts `program` with `args` in `folder`, the environment changed by
// `env` ("NAME=value" sets, "NAME" alone unsets). `setup` runs in the child
// just before the program starts (a mount, a limit); a false result ends the
// child with exit code 125. A child that cannot be made leaves Pid -1: its
// FinishProgram gives an end that did not exit.
inline RunningProgram StartProgram(const std::string& program, const std::vector<std::string>& args,
                                   const std::string& folder,
                                   const std::vector<std::string>& env = {},
                                   const std::function<bool()>& setup = {}) {
    RunningProgram run;
    int in[2];
    int out[2];
    int err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        return run;
    signal(SIGPIPE, SIG_IGN);
    run.Started = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        signal(SIGPIPE, SIG_DFL);
        if (chdir(folder.c_str()) != 0) _exit(126);
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (const std::string& e : env) {
            const std::size_t eq = e.find('=');
            if (eq == std::string::npos) {
                unsetenv(e.c_str());
            } else {
                setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
            }
        }
        if (setup && !setup()) _exit(125);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (pid < 0) {
        // No child: nothing to type to, collect or end (a Pid of -1 given to
        // kill would signal every process of the user).
        for (const int fd : {in[1], out[0], err[0]}) close(fd);
        return run;
    }
    run.Pid = pid;
    run.In = in[1];
    run.Out = out[0];
    run.Err = err[0];
    return run;
}

inline void Type(const RunningProgram& run, std::string_view text) {
    while (!text.empty()) {
        const ssize_t put = write(run.In, text.data(), text.size());
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(put));
    }
}

// The state letter of /proc/PID/stat ('S' sleeping, 'T' stopped, ...), or 0.
inline char ProcessState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? 0 : text[close + 2];
}

// Waits until the child has read everything typed and sleeps waiting for
// more (true), or `seconds` pass, or it has ended (false at once: a child
// that could not set itself up waits for nothing).
inline bool WaitUntilIdle(const RunningProgram& run, double seconds = 20) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int quiet = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        int left = 0;
        ioctl(run.In, FIONREAD, &left);
        const char state = ProcessState(run.Pid);
        if (state == 'Z' || state == 'X' || state == 0) return false;
        quiet = (left == 0 && state == 'S') ? quiet + 1 : 0;
        // Asleep with nothing left to read on several looks running: it waits.
        if (quiet >= 5) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Closes the input, collects the output and waits for the end, killing the
// child after `seconds`.
inline ProgramEnd FinishProgram(RunningProgram& run, double seconds = 60, bool closeInput = true) {
    ProgramEnd end;
    if (run.Pid <= 0) return end;  // it never started
    if (closeInput && run.In >= 0) {
        close(run.In);
        run.In = -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    pollfd fds[2] = {{run.Out, POLLIN, 0}, {run.Err, POLLIN, 0}};
    std::string* texts[2] = {&end.Out, &end.Err};
    // A test may have closed one of them itself (a standard error no one reads).
    int open = (run.Out >= 0 ? 1 : 0) + (run.Err >= 0 ? 1 : 0);
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            end.TimedOut = true;
            Signal(run, SIGKILL);
            break;
        }
        if (poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd& fd : fds) {
        if (fd.fd >= 0) close(fd.fd);
    }
    if (run.In >= 0) close(run.In);
    run.In = run.Out = run.Err = -1;
    int status = 0;
    rusage usage{};
    wait4(std::exchange(run.Pid, -1), &status, 0, &usage);
    end.Seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - run.Started).count();
    end.Exited = WIFEXITED(status);
    end.ExitCode = end.Exited ? WEXITSTATUS(status) : -1;
    end.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    end.PeakKib = usage.ru_maxrss;
    return end;
}

// The rescue file a run's standard error names ("... kept in the rescue file
// PATH"), or "" when it names none.
inline std::string RescueFileTold(const std::string& err) {
    const std::string marker = "rescue file ";
    const std::size_t at = err.find(marker);
    if (at == std::string::npos) return {};
    const std::size_t start = at + marker.size();
    return err.substr(start, err.find('\n', start) - start);
}

// Whether every user may pass through each folder from / down to `folder`,
// itself included; when one may not, `why` names it.
inline bool ReachableByAll(const std::filesystem::path& folder, std::string& why) {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::canonical(folder, ec);
    if (ec) {
        why = "cannot find " + folder.string() + ": " + ec.message();
        return false;
    }
    std::filesystem::path on = full.root_path();
    for (const std::filesystem::path& part : full.relative_path()) {
        on /= part;
        const auto perms = std::filesystem::status(on, ec).permissions();
        if (ec || (perms & std::filesystem::perms::others_exec) == std::filesystem::perms::none) {
            why = "other users cannot enter " + on.string();
            return false;
        }
    }
    return true;
}

// `program` copied into `folder` (made when missing, open to every user) as a
// file every user may run, for a test that runs it as another user: the
// build folder may lie where only its owner can reach (a checkout in a
// private home). The copy's path, or "" with `why` set when it cannot be made
// or another user could not reach it.
inline std::string ProgramForOtherUsers(const std::string& program,
                                        const std::filesystem::path& folder, std::string& why) {
    namespace fs = std::filesystem;
    const fs::path copy = folder / fs::path(program).filename();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!ec) {
        fs::permissions(folder,
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec,
                        ec);
    }
    if (!ec) fs::copy_file(program, copy, fs::copy_options::overwrite_existing, ec);
    if (!ec) {
        fs::permissions(copy,
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec,
                        ec);
    }
    if (ec) {
        why = "cannot copy " + program + " to " + copy.string() + ": " + ec.message();
        return "";
    }
    return ReachableByAll(folder, why) ? copy.string() : "";
}

// Runs the program on `input` to its end.
inline ProgramEnd RunProgram(const std::string& program, const std::string& folder,
                             const std::string& input, const std::vector<std::string>& env = {},
                             const std::vector<std::string>& args = {},
                             const std::function<bool()>& setup = {}) {
    RunningProgram run = StartProgram(program, args, folder, env, setup);
    Type(run, input);
    return FinishProgram(run);
}

}  // namespace testing_support
