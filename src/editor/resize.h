#pragma once
// F10: the map made a new size, 1 to 100 each way, its old cells moved by an
// offset (columns right, rows down; negative left and up); cells that fall
// outside are dropped and new cells are tile 0, room 0, trap 0. One undo
// step, size and cells together; the next save writes the new size.
namespace editor {

void ResizeMap(int width, int height, int right, int down);

}  // namespace editor
