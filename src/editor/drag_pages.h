#pragma once
// A drag across pages: while a drag (of a path of tiles or numbers, of a
// rectangle, or of the selection: spanned or moved) holds the pointer outside
// the view, past an edge with more map beyond it, the view moves a page that
// way (as the cursor keys would) after a short pause, and the drag goes on to
// the pointer on the new page. A path's cells from the old page's edge
// towards the pointer are edited as if the pointer had passed them; a
// rectangle's far corner and the selection follow the pointer. Held there, it
// moves on after each pause. The whole drag stays one undo step.
#include "platform/display.h"

namespace editor {

constexpr int DragPageDelayMs = 400;

// Notes where a drag's move left the pointer: at an edge with a page beyond,
// the pause starts (once); anywhere else, or with no drag, it is over.
void NoteDragPointer(const platform::InputEvent& move);

// A press starts no pause of its own: the last drag's is forgotten.
void ForgetDragPointer();

// How long until the view moves a page; -1 when no drag waits at an edge.
int DragPageLeftMs();

// The pause is over: the view moves a page and the drag goes on there.
void TurnDragPage();

}  // namespace editor
