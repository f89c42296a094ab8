#pragma once
// The name the program runs under, and the lines it writes on standard error
// in that name: every program's own lines start with its own name. The name
// is the C library's short name (program_name.cpp), or the .exe's name
// (win/program_name.cpp).
#include <string>
#include <string_view>

namespace platform {

// The program's file name without its folder (and without ".exe" on
// Windows): "mapedit", "mapedit-headless", "mapedit-render", or a test
// program's own. Allocates nothing, so that the report of memory that cannot
// be had may use it.
const char* ProgramName();

// Whether `arg` asks for the help in this system's own way, beside --help:
// "/?" on Windows; nothing on Linux, where "/?" is a file's name.
bool IsSystemHelpSwitch(std::string_view arg);

// The last line of a program's --help: where this system keeps its manual,
// `page` (the manual page's name: "mapedit" for both editors).
std::string ManualLine(std::string_view page);

// `text` with each control character (below 32, and 127) as \xNN, as the
// names of tile files are shown: a name holding a line end stays on its line.
std::string EscapeControls(std::string_view text);

// The line Tell writes for `message`: the program's name, ": ", `message`
// with its control characters escaped (EscapeControls) and a line end. A line
// a signal handler is to write is made with it beforehand, since a handler
// may not allocate.
std::string ProgramLine(std::string_view message);

// The one door for the program's own lines: ProgramLine(message) on standard
// error, written at once. Only two lines pass by it, each because it may not
// allocate: the bound's line written by a signal handler (made beforehand by
// ProgramLine) and the line of memory that cannot be had (run_error.cpp).
void Tell(std::string_view message);

// Text for standard output (`stream` 1) or standard error (2) when that stream
// is a console window that shows UTF-16, as on Windows: written there at once
// as UTF-16, and true. False when it is no such console (a pipe, a file, any
// Linux terminal): the caller writes the bytes, UTF-8 as they are.
bool WriteToConsole(int stream, std::string_view text);

// The program has read a line or a key from its console: what it showed
// before was there to be read.
void NoteConsoleRead();

// As the program ends. In a console window made for this program alone (on
// Windows, started by double-click: the window closes when the program ends),
// after any line it showed there since it last read from the console: says
// so and waits for Enter. Nothing otherwise, and nothing on Linux.
void HoldConsoleForReading();

}  // namespace platform
