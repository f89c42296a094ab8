// The program's name on Linux: the last part of the name it was started
// under, which the C library (glibc, musl) keeps for it; its lines go out
// as bytes.
#include "platform/program_name.h"

#include <errno.h>

#include <string>

namespace platform {

const char* ProgramName() { return program_invocation_short_name; }

bool IsSystemHelpSwitch(std::string_view) { return false; }

std::string ManualLine(std::string_view page) { return "See man " + std::string(page) + ".\n"; }

// A Linux terminal takes the program's UTF-8 bytes as they are, and a
// terminal window stays open after the program in it ends.
bool WriteToConsole(int, std::string_view) { return false; }

void NoteConsoleRead() {}

void HoldConsoleForReading() {}

}  // namespace platform
