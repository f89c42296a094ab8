// Children for the console tests: fork, a pipe or a pseudo-terminal, and
// reading their output with a deadline so that a hung child fails its test.
#include "console_child.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace console_test {

namespace {

using Clock = std::chrono::steady_clock;
// One limit for each wait. WaitForOutput, WaitForRawMode and Finish each start their own count, so
// a test with several waits can take a multiple of it.
constexpr auto Patience = std::chrono::seconds(20);

// Reads what output is there within `milliseconds`; false at its end.
bool ReadSome(Child& child, int milliseconds) {
    // True means only that the output has not ended: a poll that times out also gives true, with
    // nothing added to Seen, so callers loop and keep their own deadline.
    pollfd fd{child.Output, POLLIN, 0};
    if (poll(&fd, 1, milliseconds) <= 0) return true;
    char buffer[4096];
    const ssize_t got = read(child.Output, buffer, sizeof buffer);
    if (got > 0) {
        child.Seen.append(buffer, static_cast<std::size_t>(got));
        return true;
    }
    if (got < 0 && errno == EINTR) return true;
    return false;  // 0 from a pipe, EIO from a terminal whose child side is closed
}

// _exit skips the exit handlers and stdio buffers that fork copied from the test program, so the
// child neither runs them nor prints the parent's pending text a second time.
[[noreturn]] void RunBody(const std::function<int()>& body) { _exit(body()); }

}  // namespace

Child StartPiped(const std::function<int()>& body) {
    // Input given to a child that has already ended must not end the test.
    signal(SIGPIPE, SIG_IGN);
    int in[2];
    int out[2];
    if (pipe(in) != 0 || pipe(out) != 0) std::abort();
    Child child;
    child.Pid = fork();
    if (child.Pid < 0) std::abort();
    if (child.Pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        // Once 0 and 1 are duplicates, the originals must go. A child still holding in[1] would be
        // a writer to its own input and would never read its end.
        close(in[0]);
        close(in[1]);
        close(out[0]);
        close(out[1]);
        RunBody(body);
    }
    // The parent drops the child's ends; while it held out[1], reading out[0] could not report the
    // end of output.
    close(in[0]);
    close(out[1]);
    child.Input = in[1];
    child.Output = out[0];
    return child;
}

Child StartOnTerminal(const std::function<int()>& body, const termios& mode) {
    Child child;
    int master = -1;
    termios start = mode;
    child.Pid = forkpty(&master, nullptr, &start, nullptr);
    if (child.Pid < 0) std::abort();
    if (child.Pid == 0) RunBody(body);
    child.Input = master;
    child.Output = master;
    child.Terminal = true;
    return child;
}

termios CookedMode() {
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) std::abort();
    termios mode{};
    tcgetattr(slave, &mode);
    close(slave);
    close(master);
    return mode;
}

termios TerminalMode(const Child& child) {
    termios mode{};
    tcgetattr(child.Output, &mode);
    return mode;
}

// write may take only part of the bytes, so the rest is offered again. With SIGPIPE ignored by
// StartPiped, a pipe whose reader has gone gives -1 here and the remaining input is dropped.
void Type(Child& child, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = write(child.Input, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
}

void CloseInput(Child& child) {
    // On a terminal Input and Output are one descriptor, so closing it would also cut off the
    // output.
    if (!child.Terminal && child.Input >= 0) {
        close(child.Input);
        child.Input = -1;
    }
}

bool WaitForOutput(Child& child, std::string_view text) {
    const auto deadline = Clock::now() + Patience;
    while (child.Seen.find(text) == std::string::npos) {
        if (Clock::now() > deadline || !ReadSome(child, 50))
            return child.Seen.find(text) != std::string::npos;
    }
    return true;
}

bool WaitForRawMode(Child& child) {
    const auto deadline = Clock::now() + Patience;
    while (Clock::now() < deadline) {
        if ((TerminalMode(child).c_lflag & ICANON) == 0) return true;
        // Draining keeps the child from blocking on a full terminal buffer; the bytes stay in Seen
        // for a later WaitForOutput.
        ReadSome(child, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

Ended Finish(Child& child) {
    const auto deadline = Clock::now() + Patience;
    // Output is read to its end before waitpid, since a child blocked on a full pipe could not
    // exit.
    while (ReadSome(child, 50)) {
        if (Clock::now() > deadline) {
            kill(child.Pid, SIGKILL);
            break;
        }
    }
    int status = 0;
    waitpid(child.Pid, &status, 0);
    Ended ended;
    // The mode is read through the master side, so this comes before the closes below.
    if (child.Terminal) ended.Mode = TerminalMode(child);
    if (child.Input >= 0) close(child.Input);
    if (child.Output != child.Input) close(child.Output);
    child.Input = -1;
    child.Output = -1;
    ended.Output = child.Seen;
    // Only the low eight bits of the body's result arrive: a return of -1 is seen as 255.
    if (WIFEXITED(status)) ended.ExitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) ended.Signal = WTERMSIG(status);
    return ended;
}

void Print(std::string_view text) {
    while (!text.empty()) {
        const ssize_t put = write(1, text.data(), text.size());
        if (put <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(put));
    }
}

Ended RunPiped(const std::function<int()>& body, std::string_view input) {
    Child child = StartPiped(body);
    Type(child, input);
    CloseInput(child);
    return Finish(child);
}

}  // namespace console_test
