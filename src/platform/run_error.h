#pragma once
// The program's one door for ending a run: the run-time error report, the
// break key, a plain fatal message. Every path restores the terminal first,
// flushes what was written, and ends with std::_Exit (no atexit handlers or
// static destructors run). They use stdio, so they are called from the normal
// flow of the program, not from inside a signal handler.
#include <cstdint>
#include <string_view>

namespace platform {

// Where a failing operation sits in the program, printed as SSSS:OOOO.
// Segment names the subsystem (1 map, 2 flow, 3 tiles, 4 editor, 5 platform,
// 6 render); Offset names the operation site inside it. Sites are fixed
// constants, so a user's report points at one place in the code.
struct ErrorSite {
    std::uint16_t Segment;
    std::uint16_t Offset;
};

// Writes "Runtime error NNN at SSSS:OOOO." and CR LF to standard output and
// ends the process with `number` as its exit code.
[[noreturn]] void RunError(int number, ErrorSite site);

// The same report, followed on standard error by one line that says in words
// what happened and to which file: the program's name, ": " and `why`.
[[noreturn]] void RunError(int number, ErrorSite site, std::string_view why);

// One line on standard error: the program's name, ": " and `message`.
void Tell(std::string_view message);

// Shows "^C" and a line end on the console and ends with exit code 255.
[[noreturn]] void Break();

// Writes `message` and a line end to standard error and ends with `exitCode`.
[[noreturn]] void Fatal(std::string_view message, int exitCode);

// Restores the terminal and ends the process with `exitCode`.
[[noreturn]] void Terminate(int exitCode);

// For a program whose exit codes have meanings of their own (mapedit-git, as
// diff: 1 for maps that differ, 2 for trouble): from now on RunError, Fatal
// and the report of memory that cannot be had end the process with
// `exitCode` instead of their own number. The reports themselves are as before.
void EndFailuresWith(int exitCode);

}  // namespace platform
