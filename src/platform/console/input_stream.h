#pragma once
// Standard input, read unbuffered one byte at a time, so that the console and
// the headless keyboard share one stream: a piped input can drive a whole run.

namespace platform {

// The next byte (0 to 255), or -1 at the end of input.
int ReadInputByte();

// True when a byte can be read within `milliseconds` (0: only if one is
// already waiting). Used to tell an escape sequence from a lone Esc.
bool InputByteWithin(int milliseconds);

}  // namespace platform
