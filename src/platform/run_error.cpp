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
    std::_Exit(exitCode);
}

void WriteReport(int number, ErrorSite site) {
    FlushAll();
    RestoreTerminal();
    // "Runtime error 002 at 0001:0003." and CR LF, as the DOS run-time library wrote it.
    std::printf("Runtime error %03d at %04X:%04X.\r\n", number, static_cast<unsigned>(site.Segment),
                static_cast<unsigned>(site.Offset));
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
    ExitNow(HeapOverflow);
}

// Set before main runs, for every program that links the run's ends.
[[maybe_unused]] const std::new_handler PreviousNewHandler = std::set_new_handler(OutOfMemory);

}  // namespace

void RunError(int number, ErrorSite site) {
    WriteReport(number, site);
    ExitNow(number);
}

void RunError(int number, ErrorSite site, std::string_view why) {
    WriteReport(number, site);
    Tell(why);
    ExitNow(number);
}

void Break() {
    FlushAll();
    RestoreTerminal();
    std::fputs("^C\n", stdout);
    ExitNow(255);
}

void TellAndEnd(std::string_view message, int exitCode) {
    FlushAll();
    RestoreTerminal();
    Tell(message);
    ExitNow(exitCode);
}

void PrintAndEnd(std::string_view text, std::string_view what) {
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

}  // namespace platform
