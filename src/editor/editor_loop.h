#pragma once
// The graphic part of a run: open graphics, load tiles, edit until "E".
#include "editor/editor_state.h"

namespace editor {

void RunEditor();

// Everything RunEditor does before its loop: graphics opened, the tiles loaded
// on the hidden page, the start state, the sidebar on both display pages.
void StartEditor();

// Reads one key and carries out its command.
void HandleKey();

// Draws the sidebar on the active page.
void DrawSidebar();

// The cursor keys: one cell, never off the map; a cursor that leaves the
// shown page moves ViewPage by exactly one page.
void CursorUp(EditorState& st);                   // "8"
void CursorDown(EditorState& st, int mapHeight);  // "2"
void CursorLeft(EditorState& st);                 // "4"
void CursorRight(EditorState& st, int mapWidth);  // "6"

}  // namespace editor
