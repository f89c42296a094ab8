// Ending the run: the run-time error report, the break key and plain fatal
// messages. Each path puts the terminal back first, so that the text after it
// is shown by a terminal in its own mode (line ends translated, echo on), then
// writes its text, flushes, and leaves with std::_Exit: no static destructor or
// atexit handler runs, since the run may end from deep inside a half-done
// operation (a display being opened, a file half written) and nothing of the
// program's own is to be cleaned up or retried. std::_Exit does not flush
// stdio, so every stream the program writes through is flushed by hand.
#include "platform/run_error.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/console/console.h"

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

}  // namespace

void RunError(int number, ErrorSite site) {
    FlushAll();
    RestoreTerminal();
    // "Runtime error 002 at 0001:0003." and CR LF, as the DOS run-time library wrote it.
    std::printf("Runtime error %03d at %04X:%04X.\r\n", number, static_cast<unsigned>(site.Segment),
                static_cast<unsigned>(site.Offset));
    ExitNow(number);
}

void Break() {
    FlushAll();
    RestoreTerminal();
    std::fputs("^C\n", stdout);
    ExitNow(255);
}

void Fatal(std::string_view message, int exitCode) {
    FlushAll();
    RestoreTerminal();
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fputc('\n', stderr);
    ExitNow(exitCode);
}

void Terminate(int exitCode) {
    FlushAll();
    RestoreTerminal();
    ExitNow(exitCode);
}

}  // namespace platform
