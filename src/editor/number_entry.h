#pragma once
// F8: a small entry over the sidebar for the counter of the mode (the room
// number in room mode, the trap number in trap mode), from -128 to 127 as a
// cell stores it. While it is open every key goes to it: digits and a leading
// minus are typed (a digit that would leave the range is refused), Backspace
// takes the last back, Enter takes the number, Esc (or a click) leaves it as
// it was. The sidebar's pixels under it are put back when it closes.
#include <string>

#include "platform/display.h"

namespace editor {

constexpr int EntryLeft = 424;  // the entry's box, over the sidebar below the counters
constexpr int EntryTop = 172;
constexpr int EntryRight = 635;
constexpr int EntryBottom = 203;
constexpr int EntryTextX = EntryLeft + 6;
constexpr int EntryLabelY = EntryTop + 6;
constexpr int EntryTextY = EntryTop + 18;
constexpr int EntryMin = -128;
constexpr int EntryMax = 127;

bool NumberEntryOpen();
void OpenNumberEntry();
// F10: the same entry asks in turn for the map's new width and height (1 to
// 100; Enter alone keeps the size it has) and where the old cells go:
// columns right and rows down (-99 to 99; Enter alone, 0). After the last,
// the map is resized (resize.h); Esc leaves it as it was.
void OpenResizeEntry();
void CloseNumberEntry();
void HandleNumberEntryInput(const platform::InputEvent& input);

// The text after a key typed into `text`, as the entry takes it: unchanged
// for a key it refuses.
std::string TypedIntoEntry(const std::string& text, char key, int low = EntryMin,
                           int high = EntryMax);

}  // namespace editor
