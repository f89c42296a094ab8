#pragma once
// Another program run to its end, for the companion programs that hand work
// to a tool of the user's (mapedit-git's setup runs git).
#include <span>
#include <string>

namespace platform {

// Runs the program `args[0]`, looked up on PATH as a shell would, with the
// arguments `args`, in the current folder; it shares this program's standard
// input, output and error. Waits for its end and returns its exit code, or -1
// with the reason in `error` when it could not be started or was ended by a
// signal.
int RunChildProgram(std::span<const std::string> args, std::string& error);

}  // namespace platform
