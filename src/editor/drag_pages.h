#pragma once
// A drag across pages: while a drag that places tiles or numbers (not a
// rectangle) holds the pointer outside the view, past an edge with more map
// beyond it, the view moves a page that way (as the cursor keys would) after
// a short pause, and the drag goes on to the pointer on the new page: the
// cells from the old page's edge towards the pointer are edited as if the
// pointer had passed them. Held there, it moves on after each pause. The
// whole drag stays one undo step.
#include "platform/display.h"

namespace editor {

constexpr int DragPageDelayMs = 400;

// Notes where a drag's move left the pointer: at an edge with a page beyond,
// the pause starts (once); anywhere else it is over.
void NoteDragPointer(const platform::InputEvent& move);

// How long until the view moves a page; -1 when no drag waits at an edge.
int DragPageLeftMs();

// The pause is over: the view moves a page and the drag goes on there.
void TurnDragPage();

}  // namespace editor
