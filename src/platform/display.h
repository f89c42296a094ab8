#pragma once
// What a display backend provides. Each backend folder (sdl/, headless/)
// implements the whole list; a program links exactly one of them.
#include <string>

namespace platform {

// Opens the display for InitGraph. On failure returns false and says why.
bool DisplayOpen(std::string& failureReason);

// Closes the display for CloseGraph; the program goes on on the console.
void DisplayClose();

// The keyboard of the graphics screen: one character, without echo, blocking.
// An extended key arrives as 0 and then its BIOS scan code, as two reads.
// Brings the shown page up to date before it waits. Returns -1 instead when
// the run is asked to end while it waits (end_request.h: a signal, the display
// lost); the caller then ends its loop.
int ReadKey();

}  // namespace platform
