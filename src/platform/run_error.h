#pragma once
// The program's one door for ending a run: the run-time error report, the
// break key, a plain fatal message. Every path restores the terminal first,
// flushes what was written, and ends with std::_Exit (no atexit handlers or
// static destructors run). They use stdio, so they are called from the normal
// flow of the program, not from inside a signal handler.
//
// A failure ends the run through RunError: the report on standard output,
// then one line in words on standard error naming the file and the cause.
// Memory that cannot be had is error 203 (the allocator's handler, set in
// run_error.cpp before main runs). The error numbers by name are in
// error_numbers.h.
#include <cstdint>
#include <string_view>

#include "platform/program_name.h"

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

// Shows "^C" and a line end on the console and ends with exit code 255.
[[noreturn]] void Break();

// The program's line (Tell: its name, ": " and `message`) and the end of the
// run with `exitCode`.
[[noreturn]] void TellAndEnd(std::string_view message, int exitCode);

// Writes `text` (a program's --help or --version) to standard output and ends
// the run: with 0 when all of it was written, with 1 and a line saying why
// when it was not (a full disk, a closed pipe). `what` names the text in that
// line ("the help text").
[[noreturn]] void PrintAndEnd(std::string_view text, std::string_view what);

// Restores the terminal and ends the process with `exitCode`.
[[noreturn]] void Terminate(int exitCode);

// For a program whose exit codes have meanings of their own (mapedit-git, as
// diff: 1 for maps that differ, 2 for trouble): from now on RunError, TellAndEnd
// and the report of memory that cannot be had end the process with
// `exitCode` instead of their own number. The reports themselves are as before.
void EndFailuresWith(int exitCode);

}  // namespace platform
