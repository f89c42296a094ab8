// The lines a program writes on standard error in its own name.
#include <cstdio>

#include "platform/program_name.h"

namespace platform {

std::string EscapeControls(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) {
            shown += "\\x";
            shown += Hex[byte >> 4];
            shown += Hex[byte & 15];
        } else {
            shown += c;
        }
    }
    return shown;
}

std::string ProgramLine(std::string_view message) {
    return std::string(ProgramName()) + ": " + EscapeControls(message) + "\n";
}

void Tell(std::string_view message) {
    // One write for the whole line: standard error is unbuffered, and lines of
    // programs that share it do not mix.
    const std::string line = ProgramLine(message);
    if (WriteToConsole(2, line)) return;
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace platform
