#pragma once
// The graphic part of a run: open graphics, load tiles, edit until "E".

namespace editor {

void RunEditor();

// Reads one key and carries out its command.
void HandleKey();

// Draws the sidebar on the active page.
void DrawSidebar();

}  // namespace editor
