// Ending the run: the run-time error report, the break key and plain fatal
// messages. Each path puts the terminal back first, so that the text after it
// is shown by a terminal in its own mode (line ends translated, echo on), then
// writes its text, flushes, and leaves with std::_Exit: no static destructor or
// atexit handler runs, since the run may end from deep inside a half-done
// operation (a display being opened, a file half written) and nothing of the
// program's own is to be cleaned up or retried. std::_Exit does not flush
// stdio, so every stream the program writes through is flushed by hand.
#include "platform/run_error.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <new>
#include <string>

#include "platform/console/console.h"
#include "platform/error_numbers.h"
#include "platform/files/file_texts.h"
#include "platform/program_name.h"

namespace platform {

namespace {

// Text the program wrote before this point comes out first, in its order.
void FlushAll() {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
}

[[noreturn]] void ExitNow(int exitCode) {
    FlushAll();
    HoldConsoleForReading();
    std::_Exit(exitCode);
}

// 0: each failure ends with its own number; otherwise the exit code of every failure.
int FailureExitCode = 0;

[[noreturn]] void ExitFailed(int exitCode) {
    ExitNow(FailureExitCode != 0 ? FailureExitCode : exitCode);
}

void WriteReport(int number, ErrorSite site) {
    FlushAll();
    RestoreTerminal();
    // "Runtime error 002 at 0001:0003." and CR LF, as the DOS run-time library wrote it.
    char report[48];
    std::snprintf(report, sizeof report, "Runtime error %03d at %04X:%04X.\r\n", number,
                  static_cast<unsigned>(site.Segment), static_cast<unsigned>(site.Offset));
    if (WriteToConsole(1, report)) return;
    std::fputs(report, stdout);
    std::fflush(stdout);
}

constexpr ErrorSite MemorySite{5, 0x0201};  // any allocation of the program's own

// Memory that cannot be had ends the run with the report of error 203, as the
// DOS run-time library's heap did, instead of an uncaught exception. Nothing
// is allocated on the way out: the text goes out through stdio's own buffers.
void OutOfMemory() {
    WriteReport(HeapOverflow, MemorySite);
    // Tell's line as Tell writes it, but without the string Tell makes.
    std::fputs(ProgramName(), stderr);
    std::fputs(": there is not enough memory to go on\n", stderr);
    ExitFailed(HeapOverflow);
}

// Set before main runs, for every program that links the run's ends.
[[maybe_unused]] const std::new_handler PreviousNewHandler = std::set_new_handler(OutOfMemory);

}  // namespace

void RunError(int number, ErrorSite site) {
    WriteReport(number, site);
    ExitFailed(number);
}

void RunError(int number, ErrorSite site, std::string_view why) {
    WriteReport(number, site);
    Tell(why);
    ExitFailed(number);
}

void Break() {
    FlushAll();
    RestoreTerminal();
    if (!WriteToConsole(1, "^C\n")) std::fputs("^C\n", stdout);
    // The user asked for the end: nothing shown is left to be read.
    NoteConsoleRead();
    ExitNow(255);
}

void TellAndEnd(std::string_view message, int exitCode) {
    FlushAll();
    RestoreTerminal();
    Tell(message);
    ExitFailed(exitCode);
}

void PrintAndEnd(std::string_view text, std::string_view what) {
    if (WriteToConsole(1, text)) ExitNow(0);
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    int err = errno;
    const bool flushed = std::fflush(stdout) == 0;
    if (err == 0) err = errno;
    if (written && flushed && std::ferror(stdout) == 0) ExitNow(0);
    // What could not be written is dropped, so that the end's flush does not try again.
    std::clearerr(stdout);
    std::string why = "the system reported an input/output failure";
    if (err == ENOSPC || err == EFBIG) why = PlainErrorText(DosDiskFull);
    if (err == EPIPE) why = "the pipe it goes to is closed";
    TellAndEnd("cannot write " + std::string(what) + " to standard output: " + why, 1);
}

void Terminate(int exitCode) {
    FlushAll();
    RestoreTerminal();
    ExitNow(exitCode);
}

void EndFailuresWith(int exitCode) { FailureExitCode = exitCode; }

}  // namespace platform
