#pragma once
// Console code run in a child process, on a pseudo-terminal or on pipes, so
// that its reads, raw mode and ways of ending are seen from outside.
#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <string>
#include <string_view>

namespace console_test {

struct Child {
    pid_t Pid = -1;
    int Input = -1;   // what the child reads: a pipe's write end, or the terminal's master side
    int Output = -1;  // what the child writes: a pipe's read end, or the same master side
    bool Terminal = false;
    std::string Seen;  // output read so far
};

struct Ended {
    std::string Output;
    int ExitCode = -1;  // -1 when a signal ended the child
    int Signal = 0;
    termios Mode{};  // a terminal's mode after the child ended
};

// The body runs in the child; its return value is the exit code.
Child StartPiped(const std::function<int()>& body);
// The child gets a new pseudo-terminal in the ordinary cooked mode of `mode`.
Child StartOnTerminal(const std::function<int()>& body, const termios& mode);

// A pseudo-terminal's default mode: canonical input, echo, signals, CR to LF.
termios CookedMode();
// The mode the child's terminal is in now.
termios TerminalMode(const Child& child);

void Type(Child& child, std::string_view bytes);
void CloseInput(Child& child);
// Reads output until `text` has been seen; false after 20 seconds.
bool WaitForOutput(Child& child, std::string_view text);
// Waits until the child has put its terminal into non-canonical mode.
bool WaitForRawMode(Child& child);
// Reads all that is left of the output and waits for the child to end.
Ended Finish(Child& child);

// Writes text to standard output with write(2), for a child's results.
void Print(std::string_view text);

// Starts a piped child, gives it `input` whole, closes its input and waits for its end.
Ended RunPiped(const std::function<int()>& body, std::string_view input);

}  // namespace console_test
