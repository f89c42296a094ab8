// Standard input, one byte per read(2): nothing is ever buffered ahead, so the
// console and the headless keyboard take their bytes from one stream in order.
#include "platform/console/input_stream.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/console/job_signals.h"

namespace platform {

namespace {

constexpr int InputFd = 0;

// Waits up to `milliseconds` for a byte on fd 0, going on after a signal.
bool WaitReadable(int milliseconds) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    int timeout = milliseconds;
    for (;;) {
        pollfd fd{InputFd, POLLIN, 0};
        const int ready = poll(&fd, 1, timeout);
        if (ready > 0) return (fd.revents & POLLIN) != 0;
        if (ready == 0) return false;
        if (errno != EINTR) return false;
        if (milliseconds > 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            timeout = left.count() > 0 ? static_cast<int>(left.count()) : 0;
        }
    }
}

// Waits until fd 0 has a byte (or its end, or an error) or a signal was
// noted. True when the read can go ahead.
bool WaitForByteOrSignal() {
    const int wake = WakeFd();
    if (wake < 0) return true;
    for (;;) {
        pollfd fds[2] = {{InputFd, POLLIN, 0}, {wake, POLLIN, 0}};
        const int ready = poll(fds, 2, -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return true;  // the read reports what is wrong
        if ((fds[1].revents & POLLIN) != 0) return false;
        if (fds[0].revents != 0) return true;
    }
}

}  // namespace

int ReadInputByte() {
    for (;;) {
        if (!WaitForByteOrSignal()) return InputSignalled;
        unsigned char byte = 0;
        const ssize_t got = read(InputFd, &byte, 1);
        if (got == 1) return byte;
        // A closed terminal is a request to end, noted before the SIGHUP it
        // is followed by comes.
        if (got == 0) {
            NoteInputHungUp();
            return -1;
        }
        if (errno == EINTR) continue;
        // Standard input left non-blocking by whoever shares it: wait for the byte.
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd fd{InputFd, POLLIN, 0};
            if (poll(&fd, 1, -1) >= 0 || errno == EINTR) continue;
        }
        // Any other failure (a terminal hung up, fd 0 closed) ends the input.
        NoteInputHungUp();
        return -1;
    }
}

bool InputByteWithin(int milliseconds) { return WaitReadable(milliseconds < 0 ? 0 : milliseconds); }

}  // namespace platform
