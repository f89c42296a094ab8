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

}  // namespace editor
