// Another program run to its end: posix_spawnp, then waitpid.
#include "platform/process/child_program.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <vector>

// Starts a program with this one's environment, blocks until it ends, and turns its end into an
// exit code or -1 with a reason.
extern char** environ;

namespace platform {

int RunChildProgram(std::span<const std::string> args, std::string& error) {
    if (args.empty()) {
        error = "no program named";
        return -1;
    }
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    // The pointers borrow the strings in `args`, which must stay unchanged until the spawn.
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (const int number = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
        number != 0) {
        error = "cannot start " + args[0] + ": " + std::strerror(number);
        return -1;
    }
    int status = 0;
    // A signal caught here can interrupt the wait; only then is it retried.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            error = "cannot wait for " + args[0] + ": " + std::strerror(errno);
            return -1;
        }
    }
    // Exit codes are 0 to 255, so -1 stays distinct.
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    error = args[0] + " was ended by signal " + std::to_string(WTERMSIG(status));
    return -1;
}

}  // namespace platform
