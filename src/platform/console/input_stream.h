#pragma once
// Standard input, read unbuffered one byte at a time, so that the console and
// the headless keyboard share one stream: a piped input can drive a whole run.
// The two forms: input_stream.cpp (read and poll; the wait also wakes for a
// signal noted by end_request.cpp, through its wake pipe) and
// win/input_stream.cpp (ReadFile and PeekNamedPipe).

namespace platform {

// What ReadInputByte gives when a signal was noted while it waited (see
// end_request.h); the caller takes the wake (TakeWake) and acts on the notes.
constexpr int InputSignalled = -3;

// The next byte (0 to 255), -1 at the end of input, or InputSignalled.
int ReadInputByte();

// True when a byte can be read within `milliseconds` (0: only if one is
// already waiting). Used to tell an escape sequence from a lone Esc.
bool InputByteWithin(int milliseconds);

}  // namespace platform
