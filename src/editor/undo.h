#pragma once
// Undo and redo of the changes to the map's cells. Every change goes through
// ChangeCell into the open step; CommitStep closes it as one step (a key's
// one cell, or every cell of a drag). A step holds only cells it changed.
// Counters and the current tile are not map data and are not undone.
#include <cstdint>

namespace editor {

// Sets one cell of a layer (TileCells, RoomCells, TrapCells) to the low 8
// bits of `value`, noting its old value in the open step.
void ChangeCell(std::uint8_t layer, int x, int y, int value);

// Closes the open step: kept as one step when it changed a cell, after the
// steps that had been undone, which can no longer be redone.
void CommitStep();

// Takes back the last step (redo: makes the next undone step again); the
// cursor goes to where it stood after that step and the view to its page,
// drawn anew. False when there is nothing to undo (to redo).
bool UndoLastStep();
bool RedoNextStep();

}  // namespace editor
