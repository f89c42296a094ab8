#pragma once
// The editor's state for the run: cursor, pages, current tile and counters.
#include <cstdint>

namespace editor {

constexpr std::uint8_t RoomMode = 0;
constexpr std::uint8_t TrapMode = 1;

struct EditorState {
    std::int16_t CursorX = 1;
    std::int16_t CursorY = 1;
    std::int16_t PreviousCursorX = 1;
    std::int16_t PreviousCursorY = 1;
    std::int16_t ViewPageX = 1;  // the page of the map that should be on screen
    std::int16_t ViewPageY = 1;
    std::int16_t DrawnPageX = 2;  // the page the display shows; 1000 asks for a redraw
    std::int16_t DrawnPageY = 2;
    std::int16_t CurrentPage = 0;  // display page last drawn and shown
    std::int16_t CurrentTile = 0;  // -9 to 123
    std::int16_t CurrentRoom = 0;
    std::int16_t CurrentTrap = 0;
    std::uint8_t EditMode = RoomMode;
    char LastKey = 0;
};

extern EditorState State;

}  // namespace editor
