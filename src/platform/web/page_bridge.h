#pragma once
// What the browser backend asks of its page (web/page/mapedit-page.js): the
// terminal panel of the start dialogue and the closing save, whose keys come
// as bytes into a queue of the page's; the map folder the page keeps in the
// browser's memory file system. Each call into the page that waits
// (PageNextByte, PageByteWithin) gives the browser its turn meanwhile
// (Asyncify): the page draws and takes keys while the program waits.
#include <string_view>

namespace platform::web {

// Text onto the terminal panel, as a terminal would show it: "\b" moves back
// a character, "\n" starts a line, "\x1b[2J\x1b[H" clears the panel.
void PageWrite(std::string_view text);

// Tells the page whether the console now reads a key (true) or a line.
void PageReadingKey(bool key);

// The next byte typed on the terminal panel, waiting for it.
int PageNextByte();

// True when a byte is typed within `milliseconds` (0: one waits already).
bool PageByteWithin(int milliseconds);

// A file the program wrote, for the page to keep (a save written back to the
// folder the user opened, or downloaded; a screenshot downloaded).
void PageFileWritten(std::string_view path);

}  // namespace platform::web
