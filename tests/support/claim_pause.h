#pragma once
// The test build's pause in the write service before a name that must be new
// is claimed (MAPEDIT_TEST_CLAIM_PAUSE; see safe_write.cpp): two named pipes
// in the test's folder, through which the program says the name it is about
// to claim and then waits for the test to let it go on. Whatever the test
// does in between (takes the name itself, signals the program) happens at
// exactly that moment of the write, with no race of timing.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

namespace testing_support {

struct ClaimPause {
    std::string Base;  // the value of MAPEDIT_TEST_CLAIM_PAUSE
    int Told = -1;     // the read end of Base.name, open from the start
    std::string Pending;

    ClaimPause() = default;
    ClaimPause(const ClaimPause&) = delete;
    ClaimPause& operator=(const ClaimPause&) = delete;
    ~ClaimPause() {
        if (Told >= 0) close(Told);
    }

    // Makes the two pipes under `base`. False when they cannot be made.
    bool Make(const std::string& base) {
        Base = base;
        if (mkfifo((Base + ".name").c_str(), 0600) != 0 ||
            mkfifo((Base + ".go").c_str(), 0600) != 0)
            return false;
        // Open without waiting, so that the program's open never waits for us.
        Told = open((Base + ".name").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        return Told >= 0;
    }

    // "MAPEDIT_TEST_CLAIM_PAUSE=BASE", for the program's environment.
    std::string Environment() const { return "MAPEDIT_TEST_CLAIM_PAUSE=" + Base; }

    // Waits until the program stands before a claim and gives the name it is
    // about to claim; "" when it does not come within `seconds`.
    std::string WaitForClaim(double seconds = 20) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            const std::size_t end = Pending.find('\n');
            if (end != std::string::npos) {
                std::string name = Pending.substr(0, end);
                Pending.erase(0, end + 1);
                return name;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return {};
            pollfd fd{Told, POLLIN, 0};
            const int ready = poll(&fd, 1, static_cast<int>(std::min<long long>(left.count(), 50)));
            if (ready > 0 && (fd.revents & POLLIN) != 0) {
                char buffer[4096];
                const ssize_t got = read(Told, buffer, sizeof buffer);
                if (got > 0) Pending.append(buffer, static_cast<std::size_t>(got));
            } else if (ready > 0) {
                // The writer of the last name has gone: wait for the next.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
    }

    // Lets the program that waits before its claim go on. False when it
    // does not come to wait within `seconds`.
    bool Release(double seconds = 20) const {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            // Opens only once the program has its end open: then it reads our close.
            const int fd = open((Base + ".go").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                close(fd);
                return true;
            }
            if (errno != ENXIO || std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

}  // namespace testing_support
